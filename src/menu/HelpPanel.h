#pragma once
#include <functional>

#include "engine/base/RefPtr.h"
#include "engine/scene/Label.h"
#include "engine/ui/PageView.h"
#include "ui/BasePanel.h"

// Three swipeable help pages: how to play (three animated boxes beside their tips), the four props
// (icon, name and a looping demonstration each) and the tiles (sample tiles with the meaning of the
// unit letters). Two arrows turn the pages too; the title follows the page shown. The panel holds
// no data and changes nothing; its demonstrations stop when it closes.
class HelpPanel : public BasePanel {
public:
    static constexpr int PAGE_COUNT = 3;

    // Null when the panel cannot be built; the caller then shows nothing. Show it with showPanel().
    static engine::RefPtr<HelpPanel> create();
    // The first-game guide: when the profile still asks for it, opens a help panel on the running
    // scene and, once the player has closed it, runs `onClosed` and then records that the guide is
    // done. Answers the panel, or null when no guide is due (or it could not be built).
    static engine::RefPtr<HelpPanel> showFirstGameGuide(std::function<void()> onClosed);

    HelpPanel();
    virtual bool initPanel();

    void onPreviousHelp(engine::Ref* sender);
    void onNextHelp(engine::Ref* sender);
    void onPageChanged(engine::Ref* sender, engine::ui::PageView::EventType event);

    void initHow2Play();
    void initPorpIntroduce();  // "Porp" kept on purpose: outside suites call it by this name
    void initBlockIntroduce();

    engine::Label* getTitleLabel() const { return titleLabel.get(); }
    engine::ui::PageView* getPageView() const { return pageView.get(); }
    int getPageCount() const { return pageCount; }
    engine::MenuItemSprite* getPreviousBtn() const { return previousBtn.get(); }
    engine::MenuItemSprite* getNextBtn() const { return nextBtn.get(); }

    // The level of the sample tile of a row of the tiles page.
    static int sampleTileLevel(int row);

private:
    void buildArrows(const engine::Size& size);
    // A page the size of the page view with its plain content node, appended to the view.
    engine::Node* appendPage();
    void addMoveDemo(engine::Node* box, float t);
    void addTurnDemo(engine::Node* box, float t);
    void addMergeDemo(engine::Node* box, float t);

    engine::RefPtr<engine::Label> titleLabel;
    engine::RefPtr<engine::ui::PageView> pageView;
    int pageCount = 0;
    engine::RefPtr<engine::MenuItemSprite> previousBtn;
    engine::RefPtr<engine::MenuItemSprite> nextBtn;
};
