// The main panels' elements pinned as numbers on two windows, worked out by hand from W = 1125 and
// each window's H, so that a moved element fails by its name:
// - pause: a glow background of 0.7 W x 1.05 W at the centre; its main menu at (0.5 w, 0.55 h) with
//   three buttons of 0.6 w x 0.2 w stacked 0.1 h apart, the bottom menu at (0.5 w, 0.12 h);
// - wheel: the wheel (640 points, scaled 1.3) at (0.5 W, 0.6 H), the close button at (0.9 W, 0.85 H),
//   the prize line at (0.5 W, 0.32 H), the spin buttons of 0.36 W x 0.13 W at (0.27 W, 0.2 H) and
//   (0.73 W, 0.2 H);
// - daily rewards: a 0.9 W x 0.8 H glow background, the title at 0.95 of its height, the scroll view
//   of 0.94 x 0.86 of the panel around (0.5, 0.45) of it, the first claim button (0.15 x 0.08 of the
//   view's width) 0.38 of a row's width right of the first row's centre.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "app/MenuScene.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/testing/Headless.h"
#include "engine/ui/Menu.h"
#include "engine/ui/ScrollView.h"
#include "game/PausePanel.h"
#include "host/DesktopHost.h"
#include "menu/DailyRewardPanel.h"
#include "menu/WheelPanel.h"
#include "tests/game/layout/PinnedLayout.h"

namespace ht = engine::testing;

namespace {

struct PinnedPanel {
    const char* name;  // the panel and the window
    const char* panel;  // "pause", "wheel" or "daily"
    float screenW, screenH;
    std::vector<pinned::Pin> pins;
};

const PinnedPanel kPinnedPanels[] = {
    {"pause_phone_19_5_by_9",
     "pause",
     1080,
     2340,
     {{"background", 562.5f, 1219, 787.5f, 1181.25f},
      {"main menu", 562.5f, 1278.0625f},
      {"continue", 562.5f, 1553.6875f, 472.5f, 157.5f, true},
      {"restart", 562.5f, 1278.0625f, 472.5f, 157.5f, true},
      {"home", 562.5f, 1002.4375f, 472.5f, 157.5f, true},
      {"bottom menu", 562.5f, 770.125f}}},
    {"pause_phone_16_by_9",
     "pause",
     1080,
     1920,
     {{"background", 562.5f, 1000, 787.5f, 1181.25f},
      {"main menu", 562.5f, 1059.0625f},
      {"continue", 562.5f, 1334.6875f, 472.5f, 157.5f, true},
      {"restart", 562.5f, 1059.0625f, 472.5f, 157.5f, true},
      {"home", 562.5f, 783.4375f, 472.5f, 157.5f, true},
      {"bottom menu", 562.5f, 551.125f}}},
    {"wheel_phone_19_5_by_9",
     "wheel",
     1080,
     2340,
     {{"wheel", 562.5f, 1462.8f, 832, 832},
      {"close", 1012.5f, 2072.3f},
      {"prize line", 562.5f, 780.16f},
      {"spin for gold", 303.75f, 487.6f, 405, 146.25f, true},
      {"spin for a video", 821.25f, 487.6f, 405, 146.25f, true}}},
    {"wheel_phone_16_by_9",
     "wheel",
     1080,
     1920,
     {{"wheel", 562.5f, 1200, 832, 832},
      {"close", 1012.5f, 1700},
      {"prize line", 562.5f, 640},
      {"spin for gold", 303.75f, 400, 405, 146.25f, true},
      {"spin for a video", 821.25f, 400, 405, 146.25f, true}}},
    // The seven rows (7 x 0.2 of the view's width) are shorter than the view: the content fills it.
    {"daily_phone_19_5_by_9",
     "daily",
     1080,
     2340,
     {{"background", 562.5f, 1219, 1012.5f, 1950.4f},
      {"title", 562.5f, 2096.68f},
      {"scroll view", 562.5f, 1121.48f, 951.75f, 1677.344f, true},
      {"first claim", 888.0f, 1864.977f, 142.763f, 76.14f, true}}},
    {"daily_phone_16_by_9",
     "daily",
     1080,
     1920,
     {{"background", 562.5f, 1000, 1012.5f, 1600},
      {"title", 562.5f, 1720},
      {"scroll view", 562.5f, 920, 951.75f, 1376, true},
      {"first claim", 888.0f, 1512.825f, 142.763f, 76.14f, true}}},
};

void PrintTo(const PinnedPanel& c, std::ostream* out) { *out << c.name; }

template <class T>
T* firstOf(engine::Node* node) {
    for (engine::Node* child : node->getChildren()) {
        if (auto* found = dynamic_cast<T*>(child)) return found;
        if (T* found = firstOf<T>(child)) return found;
    }
    return nullptr;
}

class PinnedPanels : public ::testing::TestWithParam<PinnedPanel> {
protected:
    void TearDown() override {
        panel_.reset();
        DesktopHost::reset();
        ht::stop();
    }

    void open() {
        ht::HeadlessOptions o;
        o.screenWidth = GetParam().screenW;
        o.screenHeight = GetParam().screenH;
        ht::start(o);
        DesktopHost::reset();
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("res/tilefuse.plist");
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("res/game_res.plist");
        ht::runScene(MenuScene::create().get());
        const std::string which = GetParam().panel;
        if (which == "pause") panel_ = PausePanel::create();
        if (which == "wheel") panel_ = WheelPanel::create();
        if (which == "daily") panel_ = DailyRewardPanel::create();
        ASSERT_TRUE(panel_) << which;
        panel_->showPanel();
        ht::advance(0.3);  // past the opening animation
    }

    engine::Node* element(const std::string& name) const {
        if (name == "background") return panel_->getBgNode();
        if (auto* pause = dynamic_cast<PausePanel*>(panel_.get())) {
            if (name == "main menu") return pause->getMainMenu();
            if (name == "continue") return pause->getContinueBtn();
            if (name == "restart") return pause->getRestartBtn();
            if (name == "home") return pause->getHomeBtn();
            if (name == "bottom menu") return pause->getHelpBtn() ? pause->getHelpBtn()->getParent() : nullptr;
        }
        if (auto* wheel = dynamic_cast<WheelPanel*>(panel_.get())) {
            if (name == "wheel") return wheel->getWheelSprite();
            if (name == "close") return wheel->getCloseBtn();
            if (name == "prize line") return wheel->getInfoLabel();
            if (name == "spin for gold") return wheel->getCostBtn();
            if (name == "spin for a video") return wheel->getAdBtn();
        }
        if (auto* daily = dynamic_cast<DailyRewardPanel*>(panel_.get())) {
            if (name == "title") return firstOf<engine::Label>(daily->getBgNode());
            if (name == "scroll view") return firstOf<engine::ui::ScrollView>(daily->getBgNode());
            if (name == "first claim") return daily->getClaimBtn(0);
        }
        return nullptr;
    }

    engine::RefPtr<BasePanel> panel_;
};

TEST_P(PinnedPanels, EachElementIsWhereTheLayoutPutsIt) {
    open();
    for (const pinned::Pin& pin : GetParam().pins) pinned::expectAt(element(pin.name), pin);
}

INSTANTIATE_TEST_SUITE_P(Panels, PinnedPanels, ::testing::ValuesIn(kPinnedPanels),
                         [](const ::testing::TestParamInfo<PinnedPanel>& info) { return info.param.name; });

}  // namespace
