/*
 * Drives the colour theme menu panel and checks what the player gets from it: choosing an owned
 * theme, buying one with gold, or watching a video when gold is short. The fixture opens a panel,
 * taps swatches and confirms dialogs, moving the test clock on by hand so that animations and
 * answers arrive. Results are read back from the shared game data, theme data and ad manager, from
 * the sounds played and from the calls the desktop host recorded. Sound and call lists are emptied
 * by reading, so tests drain them just before the step they measure.
 */
#include "menu/ColorThemePanel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/ColorThemeData.h"
#include "data/GameData.h"
#include "engine/core/FrameRenderer.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/scene/SpriteFrameCache.h"
#include "host/DesktopHost.h"
#include "host/KtAdManager.h"
#include "tests/game/menu/MenuPanelTestSupport.h"
#include "ui/ConfirmPanel.h"
#include "widgets/KtShaderNode.h"

namespace ht = engine::testing;

namespace {

const char* const kClick = "sounds/effect_button.wav";
const char* const kCoins = "sounds/effect_coins.wav";

// Counts the theme notifications after the first one that adding brings.
class ThemeCounter : public engine::Ref, public KtDataChangeListener {
public:
    int calls = 0;
    void dataChangedHandle(int code) override {
        if (code == KT_DATA_THEME) ++calls;
    }
};

// The host settings are static and outlive a test, so they are reset on both sides of it: a reward
// answer configured in one test must not reach the next.
class ColorThemePanelTest : public uitest::PanelTest {
protected:
    void SetUp() override {
        uitest::PanelTest::SetUp();
        DesktopHost::reset();
    }
    void TearDown() override {
        DesktopHost::reset();
        uitest::PanelTest::TearDown();
    }
    // Returns null on failure instead of asserting, because gtest's ASSERT macros need a void
    // function; the tests wrap the call in ASSERT_TRUE. The sounds of opening are thrown away so
    // that a later check sees those of the taps alone.
    ColorThemePanel* open() {
        panel = ColorThemePanel::create();
        EXPECT_TRUE(panel);
        if (!panel) return nullptr;
        panel->showPanel();
        ht::advance(0.3);
        ht::takePlayedSounds();
        return panel.get();
    }
    // Reaches the amount by the difference, through the ordinary spend and add calls: from 600 to
    // 100 it spends 500, from 99 to 150 it adds 51. When the amount already matches, neither call
    // is made.
    void setGold(int gold) {
        GameData* data = GameData::getInstance();
        if (data->getGoldCount() > gold) data->spendGoldCoin(data->getGoldCount() - gold);
        if (data->getGoldCount() < gold) data->addGoldCoin(gold - data->getGoldCount());
    }
    void tapTheme(int t) {
        uitest::tap(uitest::worldCentre(panel->getThemeBtn(t)));
        ht::advance(0.3);
    }
    ConfirmPanel* dialog() {
        std::vector<ConfirmPanel*> dialogs = menutest::openPanels<ConfirmPanel>();
        return dialogs.empty() ? nullptr : dialogs.back();
    }
    // A failed ASSERT here leaves this helper and not the calling test, so tests that depend on
    // the dialog check for it themselves first.
    void confirmDialog() {
        ASSERT_NE(dialog(), nullptr);
        uitest::tap(uitest::worldCentre(dialog()->getConfirmBtn()));
        ht::advance(0.3);
    }

    // Holds a reference of its own, so the panel object can still be asked about after it has
    // closed and left the scene.
    engine::RefPtr<ColorThemePanel> panel;
};

TEST_F(ColorThemePanelTest, AFreshInstallShowsNineSwatchesWithPricesOnAllButTheChosenFirst) {
    ASSERT_TRUE(open());
    ColorThemeData* themes = ColorThemeData::getInstance();
    for (int t = 0; t < ColorThemeData::THEME_COUNT; ++t) {
        SCOPED_TRACE(t);
        engine::MenuItemSprite* btn = panel->getThemeBtn(t);
        ASSERT_NE(btn, nullptr);
        EXPECT_EQ(btn->getTag(), t);
        std::vector<KtShaderNode*> swatch = menutest::findAll<KtShaderNode>(btn);
        ASSERT_EQ(swatch.size(), 1u);
        EXPECT_EQ(swatch[0]->getFragmentFile(), "shaders/center_glow_bg.frag");
        EXPECT_FLOAT_EQ(swatch[0]->getMainColor().r, themes->getThemeColor(t).r / 255.0f);
        EXPECT_FLOAT_EQ(swatch[0]->getMainColor().g, themes->getThemeColor(t).g / 255.0f);
        CurrencyNode* price = panel->getPriceNode(t);
        ASSERT_NE(price, nullptr);
        EXPECT_EQ(price->getNumLabel()->getString(), "100");
        EXPECT_EQ(price->isVisible(), t != 0);
    }
    EXPECT_EQ(panel->getCheckMark()->getPosition(), panel->getThemeBtn(0)->getPosition());
    EXPECT_EQ(panel->getThemeBtn(-1), nullptr);
    EXPECT_EQ(panel->getPriceNode(9), nullptr);
    EXPECT_TRUE(menutest::sceneShowsText("Themes"));
}

TEST_F(ColorThemePanelTest, TheGridStandsInAScrollViewBelowTheTitleInThreeRowsOfThree) {
    ASSERT_TRUE(open());
    const engine::Size win = uitest::winSize();
    engine::ui::ScrollView* view = panel->getScrollView();
    ASSERT_NE(view, nullptr);
    const float sw = 0.94f * win.width, sh = 0.86f * win.height;
    EXPECT_EQ(view->getContentSize(), engine::Size(sw, sh));
    EXPECT_NEAR(view->getPosition().x, 0.5f * win.width - sw / 2, 0.01f);
    EXPECT_NEAR(view->getPosition().y, 0.45f * win.height - sh / 2, 0.01f);
    // In a window 1125 wide the view is 1057.5 wide, a swatch about 264.4 by 380.7 and a price
    // strip about 92.5 high, so one row takes (380.7 + 92.5) * 1.1, about 520.6.
    const float bw = sw / 4, bh = 0.36f * sw, ph = 0.35f * bw, row = (bh + ph) * 1.1f;
    const float h = view->getInnerContainerSize().height, c = sw / 3;
    // The inner container is at least as high as the view. Rows are counted down from its top
    // edge, so the first one stays at the top even when three rows do not fill the view.
    EXPECT_FLOAT_EQ(h, std::max(3 * row, sh));
    for (int t : {0, 4, 8}) {
        SCOPED_TRACE(t);
        const int i = t / 3, j = t % 3;
        EXPECT_NEAR(panel->getThemeBtn(t)->getPositionX(), c / 2 + c * j, 0.01f);
        EXPECT_NEAR(panel->getThemeBtn(t)->getPositionY(), h - 0.55f * bh - row * i, 0.01f);
        EXPECT_EQ(panel->getThemeBtn(t)->getContentSize(), engine::Size(bw, bh));
        EXPECT_NEAR(panel->getPriceNode(t)->getPositionX(), c / 2 - bw / 2 + c * j, 0.01f);
        // Measured from the row's top, the swatch is centred at 0.55 of its height and ends at
        // 1.05; a gap of 0.05 follows, and the price strip starts at 1.1.
        EXPECT_NEAR(panel->getPriceNode(t)->getPositionY(), h - 1.1f * bh - ph / 2 - row * i, 0.01f);
    }
}

TEST_F(ColorThemePanelTest, TappingAnOwnedThemeChoosesItMovesTheTickAndRepaints) {
    ColorThemeData* themes = ColorThemeData::getInstance();
    themes->ownTheme(4);
    ASSERT_TRUE(open());
    engine::RefPtr<ThemeCounter> counter = engine::makeRef<ThemeCounter>();
    themes->addAListener(counter.get());
    // Adding a listener notifies it at once, so the count is cleared here and the 1 expected below
    // belongs to the tap.
    counter->calls = 0;

    tapTheme(4);
    EXPECT_EQ(ht::takePlayedSounds(), std::vector<std::string>{kClick});
    EXPECT_EQ(themes->getThemeIndex(), 4);
    EXPECT_EQ(counter->calls, 1);
    EXPECT_EQ(panel->getCheckMark()->getPosition(), panel->getThemeBtn(4)->getPosition());
    auto* glow = dynamic_cast<KtShaderNode*>(panel->getBgNode());
    ASSERT_NE(glow, nullptr);
    EXPECT_FLOAT_EQ(glow->getMainColor().r, themes->getThemeColor(4).r / 255.0f);
    EXPECT_FLOAT_EQ(glow->getMainColor().b, themes->getThemeColor(4).b / 255.0f);
    EXPECT_EQ(menutest::openPanels<ConfirmPanel>().size(), 0u);

    // The theme already chosen: nothing changes and nobody hears of it.
    tapTheme(4);
    EXPECT_EQ(counter->calls, 1);
    EXPECT_EQ(themes->getThemeIndex(), 4);
    themes->removeAListener(counter.get());
}

TEST_F(ColorThemePanelTest, BuyingWithExactlyThePriceSpendsItOwnsTheThemeAndLeavesTheChoiceAlone) {
    setGold(100);
    ASSERT_TRUE(open());
    tapTheme(2);
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(dialog()->getMessageLabel()->getString(), "Buy this theme for 100 gold?");
    EXPECT_EQ(dialog()->getContentSize(), uitest::winSize());
    EXPECT_EQ(dialog()->getPanelSize(), engine::Size(0.8f * uitest::winSize().width, 0.6f * uitest::winSize().width));
    // Drops the click of the swatch tap, so the list checked below holds the confirmation's click
    // followed by the coins.
    ht::takePlayedSounds();

    confirmDialog();
    EXPECT_EQ(GameData::getInstance()->getGoldCount(), 0);
    EXPECT_EQ(ColorThemeData::getInstance()->getThemeState(2), 1);
    EXPECT_EQ(ColorThemeData::getInstance()->getThemeIndex(), 0);
    EXPECT_FALSE(panel->getPriceNode(2)->isVisible());
    EXPECT_EQ(panel->getCheckMark()->getPosition(), panel->getThemeBtn(0)->getPosition());
    EXPECT_EQ(ht::takePlayedSounds(), (std::vector<std::string>{kClick, kCoins}));
    EXPECT_EQ(dialog(), nullptr);

    // Now owned: the next tap chooses it.
    tapTheme(2);
    EXPECT_EQ(ColorThemeData::getInstance()->getThemeIndex(), 2);
}

TEST_F(ColorThemePanelTest, GoldSpentElsewhereBeforeTheConfirmationBuysNothing) {
    setGold(150);
    ASSERT_TRUE(open());
    tapTheme(5);
    ASSERT_NE(dialog(), nullptr);
    // 150 was enough when the dialog opened, so it offers a purchase, but just 50 is left when it
    // is confirmed. The balance therefore has to be checked again at that moment, not only at the
    // tap.
    ASSERT_TRUE(GameData::getInstance()->spendGoldCoin(100));
    ht::takePlayedSounds();
    confirmDialog();
    EXPECT_EQ(GameData::getInstance()->getGoldCount(), 50);
    EXPECT_EQ(ColorThemeData::getInstance()->getThemeState(5), 0);
    EXPECT_TRUE(panel->getPriceNode(5)->isVisible());
    EXPECT_EQ(ht::takePlayedSounds(), std::vector<std::string>{kClick});
}

TEST_F(ColorThemePanelTest, CancellingThePurchaseKeepsTheGold) {
    ASSERT_TRUE(open());
    tapTheme(7);
    ASSERT_NE(dialog(), nullptr);
    uitest::tap(uitest::worldCentre(dialog()->getCancelBtn()));
    ht::advance(0.3);
    EXPECT_EQ(GameData::getInstance()->getGoldCount(), 600);
    EXPECT_EQ(ColorThemeData::getInstance()->getThemeState(7), 0);
}

// Owned is what is stored, 1 or more: a state edited to 0 or -1 is a theme still for sale, one of 2
// is owned.
TEST_F(ColorThemePanelTest, AThemeIsOwnedOnlyWhenItsStoredStateIsOneOrMore) {
    const struct {
        int stored;
        bool owned;
    } cases[] = {{-1, false}, {0, false}, {1, true}, {2, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        engine::KeyValueStore* store = engine::KeyValueStore::getInstance();
        ColorThemeData::getInstance();  // the first start's values are written first
        store->setIntegerForKey("akdjalkjhtgsvedtgdhjajer_6", c.stored);
        // The live instance was made before the store was edited; releasing it makes the next
        // getInstance read the edited value.
        ColorThemeData::releaseInstance();
        ColorThemeData* themes = ColorThemeData::getInstance();
        EXPECT_EQ(themes->getThemeState(6), c.stored);
        setGold(500);
        ASSERT_TRUE(open());
        EXPECT_EQ(panel->getPriceNode(6)->isVisible(), !c.owned);
        tapTheme(6);
        if (!c.owned) {
            ASSERT_NE(dialog(), nullptr);  // asked to buy it
            dialog()->onCancel(nullptr);
            ht::advance(0.3);
        }
        EXPECT_EQ(themes->getThemeIndex(), c.owned ? 6 : 0);
        // Back to the first theme, so a choice of 6 made in one case cannot make the next one pass
        // by itself.
        themes->setThemeIndex(0);
        panel->removePanel();
        ht::advance(0.5);
    }
}

// One answer of the video ad and what should follow it: result is what the host is told to report,
// and wait is how many seconds pass before gold and toast are looked at. A host that reports
// nothing needs a wait just over the ad manager's own limit.
struct AdCase {
    const char* result;
    int goldAfter;
    const char* toast;
    double wait;
};

TEST_F(ColorThemePanelTest, ShortOfGoldTheVideoOfferPaysOnlyForAFinishedVideo) {
    const AdCase cases[] = {
        {"1", 199, "You got 100 gold!", 0.1},
        {"-1", 99, "The video did not finish, so there is no reward this time.", 0.1},
        {"none", 99, "The video did not finish, so there is no reward this time.",
         KtAdManager::kRewardWaitSeconds + 0.1},
    };
    for (const AdCase& c : cases) {
        SCOPED_TRACE(c.result);
        DesktopHost::reset();
        ASSERT_TRUE(DesktopHost::configure("reward_ready", "1"));
        ASSERT_TRUE(DesktopHost::configure("reward_result", c.result));
        // One short of the price, so the dialog offers a video. After the first case the balance
        // is 199, and this call brings it back down to 99.
        setGold(99);
        const int adsBefore = GameData::getInstance()->getTodayRewardAdCount();
        ASSERT_TRUE(open());
        tapTheme(3);
        ASSERT_NE(dialog(), nullptr);
        EXPECT_EQ(dialog()->getMessageLabel()->getString(), "Not enough gold! Watch a video to get 100 gold?");
        DesktopHost::takeCalls();
        confirmDialog();
        std::vector<std::string> calls = DesktopHost::takeCalls();
        EXPECT_NE(std::find(calls.begin(), calls.end(), "showRewardAd"), calls.end());
        ht::advance(c.wait);
        EXPECT_EQ(GameData::getInstance()->getGoldCount(), c.goldAfter);
        EXPECT_EQ(GameData::getInstance()->getTodayRewardAdCount(), adsBefore + (c.goldAfter == 199 ? 1 : 0));
        EXPECT_TRUE(menutest::sceneShowsText(c.toast));
        // The answer and its tag are both cleared once handled, otherwise the next listener to
        // look could act on the same answer again.
        EXPECT_EQ(KtAdManager::getInstance()->getRewardResult(), 0);
        EXPECT_EQ(KtAdManager::getInstance()->getRewardTag(), 0);
        EXPECT_EQ(ColorThemeData::getInstance()->getThemeState(3), 0);
        panel->removePanel();
        ht::advance(4.5);
    }
}

TEST_F(ColorThemePanelTest, AnAnswerForAnotherFeatureIsLeftAlone) {
    ASSERT_TRUE(open());
    KtAdManager* ads = KtAdManager::getInstance();
    // The ad manager's answer is shared between features, and the tag says whose it is. With the
    // wheel's tag set, the open theme panel must neither pay nor clear it, so the wheel can still
    // collect.
    ads->setRewardTag(KT_REWARD_TAG_WHEEL);
    ads->rewardHandle(true);
    EXPECT_EQ(GameData::getInstance()->getGoldCount(), 600);
    EXPECT_EQ(ads->getRewardResult(), 1);
    EXPECT_EQ(ads->getRewardTag(), KT_REWARD_TAG_WHEEL);
}

TEST_F(ColorThemePanelTest, TheCustomColourLeavesTheTickWhereItWas) {
    ColorThemeData* themes = ColorThemeData::getInstance();
    themes->ownTheme(6);
    themes->setThemeIndex(6);
    ASSERT_TRUE(open());
    themes->setMainColor(10, 20, 30, 255);
    EXPECT_EQ(panel->getCheckMark()->getPosition(), panel->getThemeBtn(6)->getPosition());
    auto* glow = dynamic_cast<KtShaderNode*>(panel->getBgNode());
    ASSERT_NE(glow, nullptr);
    EXPECT_FLOAT_EQ(glow->getMainColor().r, 10 / 255.0f);
}

TEST_F(ColorThemePanelTest, TheBackButtonAndTheBackKeyCloseItAndItStopsListening) {
    const size_t themeListeners = ColorThemeData::getInstance()->listenerCount();
    const size_t adListeners = KtAdManager::getInstance()->listenerCount();
    addLayer(true);
    ASSERT_TRUE(open());
    EXPECT_EQ(ColorThemeData::getInstance()->listenerCount(), themeListeners + 1);
    EXPECT_EQ(KtAdManager::getInstance()->listenerCount(), adListeners + 1);

    // The back button is the first item of the panel's own menu, at the top left.
    std::vector<engine::MenuItemSprite*> items = menutest::findAll<engine::MenuItemSprite>(panel->getBgNode());
    ASSERT_FALSE(items.empty());
    engine::MenuItemSprite* back = items.front();
    EXPECT_NEAR(back->getPositionX(), 0.06f * uitest::winSize().width, 0.01f);
    uitest::tap(uitest::worldCentre(back));
    ht::advance(0.3);
    EXPECT_EQ(ht::takePlayedSounds(), std::vector<std::string>{kClick});
    EXPECT_FALSE(uitest::inScene(panel.get()));
    // The test still holds the panel, so the counts fall back because closing unregisters it, not
    // because it was destroyed.
    EXPECT_EQ(ColorThemeData::getInstance()->listenerCount(), themeListeners);
    EXPECT_EQ(KtAdManager::getInstance()->listenerCount(), adListeners);

    ASSERT_TRUE(open());
    ht::keyBack();
    ht::advance(0.3);
    EXPECT_FALSE(uitest::inScene(panel.get()));
    EXPECT_EQ(layer->backs, 0);
}

TEST_F(ColorThemePanelTest, BackClosesTheThemePanelAndLeavesItsDialog) {
    addLayer(true);
    ASSERT_TRUE(open());
    tapTheme(1);
    ASSERT_NE(dialog(), nullptr);
    // The key goes to the theme panel even with the dialog open, so the dialog is left alone in
    // the scene.
    ht::keyBack();
    ht::advance(0.3);
    EXPECT_FALSE(uitest::inScene(panel.get()));
    ASSERT_NE(dialog(), nullptr);
    // The dialog outlives the panel and still buys.
    confirmDialog();
    EXPECT_EQ(ColorThemeData::getInstance()->getThemeState(1), 1);
    EXPECT_EQ(GameData::getInstance()->getGoldCount(), 500);
}

TEST_F(ColorThemePanelTest, InAShortViewTheGridScrollsByDraggingBetweenTheSwatches) {
    layer.reset();
    scene.reset();
    ht::stop();
    ht::HeadlessOptions options;
    options.screenWidth = 1536;
    options.screenHeight = 2048;
    ht::start(options);
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("res/tilefuse.plist");
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("res/game_res.plist");
    scene = engine::Scene::create();
    ht::runScene(scene.get());
    ASSERT_TRUE(open());
    engine::ui::ScrollView* view = panel->getScrollView();
    ASSERT_NE(view, nullptr);
    // A tablet shows the phone layout scaled down, so all three rows are in view at first; a view
    // shorter than its rows (as a layout for a squatter shape would make it) scrolls.
    EXPECT_LE(view->getInnerContainerSize().height, view->getContentSize().height);
    const engine::Size full = view->getContentSize();
    view->setContentSize({full.width, 0.6f * full.height});
    view->jumpToTop();
    ASSERT_GT(view->getInnerContainerSize().height, view->getContentSize().height);
    EXPECT_FLOAT_EQ(view->getScrolledPercentVertical(), 0);

    // Between the first and second columns, from the middle of the view upward.
    const float x = (uitest::worldCentre(panel->getThemeBtn(0)).x + uitest::worldCentre(panel->getThemeBtn(1)).x) / 2;
    const engine::Vec2 mid = uitest::worldCentre(view);
    // Ten moves of 40 over a third of a second carry the content up by 400 in all. Time passes
    // between moves so that the view sees a drag and not a jump, and the 2 seconds after release
    // let any further movement settle.
    ht::touchDown(x, mid.y);
    for (int step = 1; step <= 10; ++step) {
        ht::advance(1.0 / 30);
        ht::touchMove(x, mid.y + 40 * step);
    }
    ht::touchUp(x, mid.y + 400);
    ht::advance(2.0);
    EXPECT_FLOAT_EQ(view->getScrolledPercentVertical(), 100);
    EXPECT_EQ(menutest::openPanels<ConfirmPanel>().size(), 0u);
    // The last row can then be tapped.
    tapTheme(8);
    EXPECT_NE(dialog(), nullptr);
}

TEST_F(ColorThemePanelTest, TapsWhileItClosesOpenNothing) {
    ASSERT_TRUE(open());
    // The handler is called directly, past the touch handling; what is tested is that it refuses
    // by itself once closing has begun.
    panel->removePanel();
    panel->onColorTheme(panel->getThemeBtn(5));
    ht::advance(0.3);
    EXPECT_EQ(menutest::openPanels<ConfirmPanel>().size(), 0u);
}

class ColorThemePanelPictureTest : public ColorThemePanelTest {
protected:
    // Starts its own scene in place of the parent's set-up, which it does not call; the tear-down
    // is still the inherited one.
    void SetUp() override {
        startScene(true);
        DesktopHost::reset();
    }
};

TEST_F(ColorThemePanelPictureTest, ThePanelAsDrawn) {
    ColorThemeData::getInstance()->ownTheme(3);
    ColorThemeData::getInstance()->setThemeIndex(3);
    ASSERT_TRUE(open());
    ht::advance(0.5);
    const std::string shot = std::string(VANTOR_TEST_BINARY_DIR) + "/color_theme_panel.png";
    ASSERT_TRUE(ht::screenshot(shot));

    std::vector<uint8_t> px;
    int w = 0, h = 0;
    ASSERT_TRUE(engine::FrameRenderer::readPixels(px, w, h));
    // The centre of swatch 1 glows in its own colour (217, 50, 105): red above blue above green.
    const engine::Vec2 c = uitest::worldCentre(panel->getThemeBtn(1));
    const engine::Size win = ht::windowSize();
    // Scene coordinates grow upward and image rows downward, so y is flipped after scaling to
    // pixels. With 100 rows for a window 200 high, y = 150 scales to 75 and lands in row 24; y = 0
    // gives the last row, 99.
    const int ix = static_cast<int>(c.x * w / win.width), iy = h - 1 - static_cast<int>(c.y * h / win.height);
    const uint8_t* p = &px[(static_cast<size_t>(iy) * w + ix) * 4];
    EXPECT_GT(p[0], p[2]);
    EXPECT_GT(p[2], p[1]);
}

}  // namespace
