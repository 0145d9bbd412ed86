#pragma once
#include <functional>
#include <string>

#include "engine/ui/Layout.h"
#include "engine/ui/Widget.h"

namespace engine {
class Sprite;
}

namespace engine::ui {

// A horizontal slider: a bar, a progress bar that fills it from the left up to the value, and a
// ball at the value. The value is a whole number from 0 to the maximum (100 unless set). A
// touch on the bar or the ball moves the ball there and drags it; every change of the value is
// reported, as are the ball's press and release.
class Slider : public Widget {
public:
    enum class TextureResType { LOCAL, PLIST };  // a picture file, or a sprite-frame name
    enum class EventType { ON_PERCENTAGE_CHANGED, ON_SLIDEBALL_DOWN, ON_SLIDEBALL_UP, ON_SLIDEBALL_CANCEL };
    using Callback = std::function<void(Ref* sender, EventType type)>;

    static RefPtr<Slider> create();
    static RefPtr<Slider> create(const std::string& bar, const std::string& ball,
                                 TextureResType type = TextureResType::LOCAL);
    bool init() override;

    void loadBarTexture(const std::string& name, TextureResType type = TextureResType::LOCAL);
    void loadProgressBarTexture(const std::string& name, TextureResType type = TextureResType::LOCAL);
    void loadSlidBallTextures(const std::string& normal, const std::string& pressed = "",
                              const std::string& disabled = "", TextureResType type = TextureResType::LOCAL);
    void loadSlidBallTextureNormal(const std::string& name, TextureResType type = TextureResType::LOCAL);
    void loadSlidBallTexturePressed(const std::string& name, TextureResType type = TextureResType::LOCAL);
    void loadSlidBallTextureDisabled(const std::string& name, TextureResType type = TextureResType::LOCAL);

    void setPercent(int percent);  // clamped to 0..max; no event
    int getPercent() const { return percent_; }
    void setMaxPercent(int maxPercent);  // at least 1
    int getMaxPercent() const { return maxPercent_; }
    void addEventListener(Callback callback) { callback_ = std::move(callback); }

    Sprite* getBarRenderer() const { return bar_.get(); }
    Sprite* getProgressBarRenderer() const { return progress_.get(); }
    Node* getSlidBallRenderer() const { return ball_.get(); }  // tinting it tints all three balls
    Sprite* getSlidBallNormalRenderer() const { return ballNormal_.get(); }
    Sprite* getSlidBallPressedRenderer() const { return ballPressed_.get(); }
    Sprite* getSlidBallDisabledRenderer() const { return ballDisabled_.get(); }

    void setEnabled(bool enabled) override;
    bool hitTest(const Vec2& world) const override;
    void addDumpFields(DumpWriter& out) const override;  // percent, maxPercent

protected:
    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;

private:
    static bool loadInto(Sprite* sprite, const std::string& name, TextureResType type);
    int percentAt(const Vec2& world) const;
    void dragTo(Touch* touch);
    void layout();
    void updateBall();
    void emit(EventType type);

    RefPtr<Sprite> bar_, progress_;
    RefPtr<Layout> progressClip_;
    RefPtr<Node> ball_;
    RefPtr<Sprite> ballNormal_, ballPressed_, ballDisabled_;
    bool hasPressed_ = false, hasDisabled_ = false;
    int percent_ = 0;
    int maxPercent_ = 100;
    Callback callback_;
};

}  // namespace engine::ui
