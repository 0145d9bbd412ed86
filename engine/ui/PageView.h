#pragma once
#include <functional>

#include "engine/base/RefVector.h"
#include "engine/ui/Layout.h"

namespace engine {
class Sprite;
}

namespace engine::ui {

// Horizontal pages the size of the view, side by side in an inner container cut to the view.
// A swipe of a quarter of the width (or a quick flick) turns one page; a shorter drag springs
// back. The page-changed callback runs each time the view comes to rest after a swipe or
// scrollToPage, when getCurrentPageIndex() already names the page shown. An optional row of dots
// shows which page is current.
class PageView : public Layout {
public:
    enum class EventType { TURNING };
    using Callback = std::function<void(Ref* sender, EventType type)>;

    static RefPtr<PageView> create();
    bool init() override;

    void setContentSize(const Size& size) override;
    void addPage(Node* page);  // sized to the view
    void insertPage(Node* page, int index);
    void removePage(Node* page);
    void removeAllPages();
    const RefVector<Node>& getPages() const { return pages_; }
    size_t getPageCount() const { return pages_.size(); }
    Layout* getInnerContainer() const { return inner_.get(); }

    void scrollToPage(int index) { scrollToPage(index, kTurnSeconds); }
    void scrollToPage(int index, float seconds);  // index clamped to the pages
    void setCurrentPageIndex(int index);  // at once, without an event
    int getCurrentPageIndex() const { return current_; }
    void addEventListener(Callback callback) { callback_ = std::move(callback); }
    void setCustomScrollThreshold(float points) { threshold_ = points; }  // 0: a quarter of the width

    // ---- page indicator ----
    void setIndicatorEnabled(bool enabled);
    bool isIndicatorEnabled() const { return indicatorEnabled_; }
    void setIndicatorPositionAsAnchorPoint(const Vec2& anchor);  // (0.5, 0.1): centred, near the bottom
    const Vec2& getIndicatorPositionAsAnchorPoint() const { return indicatorAnchor_; }
    void setIndicatorPosition(const Vec2& position);  // in the view's coordinates
    Vec2 getIndicatorPosition() const;
    void setIndicatorSpaceBetweenIndexNodes(float points);  // centre to centre
    void setIndicatorSelectedIndexColor(const Color3B& color);
    void setIndicatorIndexNodesColor(const Color3B& color);
    void setIndicatorIndexNodesOpacity(uint8_t opacity);
    void setIndicatorSelectedIndexOpacity(uint8_t opacity);
    void setIndicatorIndexNodesScale(float scale);
    Node* getIndicator() const { return indicator_.get(); }  // null while disabled

    void update(float dt) override;
    void onExit() override;
    void addDumpFields(DumpWriter& out) const override;  // currentPage

    static constexpr float kTurnSeconds = 0.3f;
    static constexpr float kFlickSpeed = 800;  // points per second

protected:
    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;

private:
    void layoutPages();
    float minX() const;
    float pageX(int index) const { return -index * contentSize_.width; }
    int clampIndex(int index) const;
    void startScroll(int index, float seconds);
    void stopScroll();
    void settle();
    void rebuildIndicator();
    void refreshIndicator();

    RefPtr<Layout> inner_;
    RefVector<Node> pages_;
    int current_ = 0;
    Callback callback_;
    float threshold_ = 0;
    bool dragging_ = false;
    float dragStartX_ = 0;
    float movedThisFrame_ = 0;
    float velocity_ = 0;
    bool scrolling_ = false;
    float fromX_ = 0, toX_ = 0, time_ = 0, duration_ = 0;

    RefPtr<Node> indicator_;
    bool indicatorEnabled_ = false;
    Vec2 indicatorAnchor_{0.5f, 0.1f};
    float indicatorSpace_ = 40;
    float indicatorScale_ = 0.75f;
    Color3B selectedColor_{100, 100, 255};
    Color3B nodesColor_ = Color3B::WHITE;
    uint8_t nodesOpacity_ = 255;
    uint8_t selectedOpacity_ = 255;
};

}  // namespace engine::ui
