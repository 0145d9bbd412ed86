/*
 * Exercises page views, scroll views, sliders and layouts through touches and a clock that the
 * tests advance by hand. A common fixture starts and stops the engine and offers a timed drag;
 * fixtures built on it add one widget to the scene, some with a listener that records events. A
 * test moves the finger or calls the widget, lets time pass for the animation, then compares
 * positions, values and recorded events.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Sprite.h"
#include "engine/testing/Headless.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemSprite.h"
#include "engine/ui/PageView.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "tests/support/FrameChecks.h"

namespace ht = engine::testing;
using namespace engine;
using engine::ui::PageView;
using engine::ui::ScrollView;
using engine::ui::Slider;

namespace {

// Derived fixtures call this SetUp before creating widgets, and release their widget before
// calling this TearDown, so that the engine runs for as long as they hold it.
class WidgetTest : public ::testing::Test {
protected:
    void SetUp() override { ht::start(); }
    void TearDown() override { ht::stop(); }
    // Splits the way into equal moves and lets time pass after each, so steps sets the speed as
    // well as the smoothness: 300 points in 6 steps are 50 points per 1/30 second, or 1500 a
    // second. The release follows the last pause at the end point.
    static void drag(Vec2 from, Vec2 to, int steps, double secondsPerStep = 1.0 / 30) {
        ht::touchDown(from.x, from.y);
        for (int i = 1; i <= steps; ++i) {
            Vec2 p = from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps));
            ht::touchMove(p.x, p.y);
            ht::advance(secondsPerStep);
        }
        ht::touchUp(to.x, to.y);
    }
};

// ---------------------------------------------------------------- page view

class PageViewTest : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        view = PageView::create();
        view->setContentSize({600, 400});
        view->setPosition(100, 500);  // x 100..700, y 500..900
        // The pages get no size of their own here; the view is expected to give them its 600 by
        // 400.
        for (int i = 0; i < 3; ++i) view->addPage(ui::Layout::create());
        view->addEventListener([this](Ref* sender, PageView::EventType) {
            EXPECT_EQ(sender, view.get());
            // Stores the page current at the moment of the event, so a test can tell an event sent
            // before a later page change from one sent after it.
            events.push_back(view->getCurrentPageIndex());
        });
        ht::currentScene()->addChild(view);
    }
    void TearDown() override {
        view.reset();
        WidgetTest::TearDown();
    }
    // 0 on the first page and 600 lower for each page after it, because the container moves left
    // as the pages advance.
    float innerX() const { return view->getInnerContainer()->getPositionX(); }

    RefPtr<PageView> view;
    std::vector<int> events;
};

TEST_F(PageViewTest, PagesTakeTheViewsSizeSideBySide) {
    ASSERT_EQ(view->getPageCount(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(view->getPages()[i]->getContentSize(), Size(600, 400));
        EXPECT_EQ(view->getPages()[i]->getPosition(), Vec2(600.0f * i, 0));
    }
    EXPECT_EQ(view->getInnerContainer()->getContentSize(), Size(1800, 400));
    EXPECT_TRUE(view->isClippingEnabled());
}

// The cases build on one another: each starts on the page the previous one ended on. Speed matters
// as well as distance: 80 points in 8 steps (300 a second) spring back, while only 60 points in
// one step (1800 a second) turn the page.
TEST_F(PageViewTest, SwipesTurnOnePageAndShortDragsSpringBack) {
    struct Case {
        float dx;
        int steps;
        int page;
        const char* what;
    } cases[] = {
        {-300, 6, 1, "half a page to the left"}, {-300, 6, 2, "again"},
        {-400, 6, 2, "past the last page"},      {80, 8, 2, "a slow short drag back"},
        {200, 4, 1, "a quarter and more back"},  {60, 1, 0, "a quick flick back"},
    };
    for (const auto& c : cases) {
        events.clear();
        drag({400, 700}, {400 + c.dx, 700}, c.steps);
        ht::advance(0.5);
        EXPECT_EQ(view->getCurrentPageIndex(), c.page) << c.what;
        EXPECT_FLOAT_EQ(innerX(), -600.0f * c.page) << c.what;
        // One event per drag, even when the view settles on the page it started from.
        EXPECT_EQ(events, std::vector<int>{c.page}) << c.what;
    }
}

TEST_F(PageViewTest, ScrollToPageTakesItsTimeThenReports) {
    view->scrollToPage(2, 2.0f);
    // The target page counts as current as soon as the scroll begins; the event waits until the
    // movement is over.
    EXPECT_EQ(view->getCurrentPageIndex(), 2);
    ht::advance(1.0);
    EXPECT_TRUE(events.empty());
    // Halfway through the time the container is already past -600, half of its way to -1200, so
    // the movement is faster at first than at the end.
    EXPECT_LT(innerX(), -600.0f);
    EXPECT_GT(innerX(), -1200.0f);
    EXPECT_TRUE(nextFrameChanges());
    ht::advance(1.1);
    EXPECT_EQ(events, std::vector<int>{2});
    EXPECT_FLOAT_EQ(innerX(), -1200.0f);
    EXPECT_FALSE(nextFrameChanges());

    view->scrollToPage(9, 0.5f);  // clamped to the last page
    EXPECT_EQ(view->getCurrentPageIndex(), 2);
    view->setCurrentPageIndex(0);  // a jump reports nothing
    EXPECT_FLOAT_EQ(innerX(), 0.0f);
    ht::advance(1);
    // The second 2 comes from the scroll to page 9, which had no distance left to cover. The
    // listener reads the index when called, so that event must have come before the jump to page
    // 0.
    EXPECT_EQ(events, (std::vector<int>{2, 2}));
}

// Both swipes cover 300 points to the left, enough to turn a page from inside the view. One starts
// left of x 100, the other below y 500.
TEST_F(PageViewTest, TouchesOutsideTheViewDoNotTurn) {
    drag({50, 700}, {-250, 700}, 6);
    drag({400, 450}, {100, 450}, 6);
    ht::advance(0.5);
    EXPECT_EQ(view->getCurrentPageIndex(), 0);
    EXPECT_TRUE(events.empty());
}

TEST_F(PageViewTest, IndicatorDotsSitAtTheirAnchorAndMarkTheCurrentPage) {
    view->setIndicatorEnabled(true);
    view->setIndicatorPositionAsAnchorPoint({0.5f, 0.04f});
    view->setIndicatorIndexNodesOpacity(128);
    view->setIndicatorSelectedIndexColor({255, 0, 0});
    Node* dots = view->getIndicator();
    ASSERT_NE(dots, nullptr);
    // The anchor is a fraction of the view's size: 0.5 * 600 = 300 and 0.04 * 400 = 16.
    EXPECT_EQ(dots->getPosition(), Vec2(300, 16));
    ASSERT_EQ(dots->getChildrenCount(), 3u);
    // The dots are centred on the indicator's origin, so the first and last of three mirror each
    // other.
    EXPECT_EQ(dots->getChildren()[0]->getPosition().x, -dots->getChildren()[2]->getPosition().x);
    EXPECT_EQ(dots->getChildren()[0]->getColor(), Color3B(255, 0, 0));
    EXPECT_EQ(dots->getChildren()[1]->getOpacity(), 128);
    view->setCurrentPageIndex(1);
    EXPECT_EQ(dots->getChildren()[1]->getColor(), Color3B(255, 0, 0));
    EXPECT_EQ(dots->getChildren()[0]->getColor(), Color3B::WHITE);
    view->addPage(ui::Layout::create());
    EXPECT_EQ(dots->getChildrenCount(), 4u);
    // Switching the indicator off makes getIndicator() answer null; dots is a plain pointer that
    // keeps nothing alive, so it is not used after this line.
    view->setIndicatorEnabled(false);
    EXPECT_EQ(view->getIndicator(), nullptr);
}

TEST_F(PageViewTest, AButtonOnAPageStillGetsItsTap) {
    int taps = 0;
    auto picture = Node::create();
    picture->setContentSize({100, 100});
    auto menu = Menu::create();
    menu->setPosition(0, 0);
    auto button = MenuItemSprite::create(picture, nullptr, [&](Ref*) { ++taps; });
    button->setPosition(300, 200);  // page coordinates; the page is at the view's origin
    menu->addChild(button);
    view->getPages()[0]->addChild(menu);
    // The button's (300, 200) on the page plus the view's (100, 500) gives this point. The finger
    // does not move, so the page view must leave the tap to the button.
    ht::touchDown(400, 700);
    ht::touchUp(400, 700);
    EXPECT_EQ(taps, 1);
}

// ---------------------------------------------------------------- scroll view

class ScrollViewTest : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        view = ScrollView::create();
        view->setContentSize({500, 400});
        view->setInnerContainerSize({500, 1000});
        view->setPosition(100, 100);  // x 100..600, y 100..500
        ht::currentScene()->addChild(view);
    }
    void TearDown() override {
        view.reset();
        WidgetTest::TearDown();
    }
    // Runs from -600 (400 of view minus 1000 of content) at the top to 0 at the bottom, so a
    // rising value means scrolling down.
    float innerY() const { return view->getInnerContainerPosition().y; }
    RefPtr<ScrollView> view;
};

// Children handed to the view end up in its inner container with their order kept, and
// removeChild() on the view has to find them there. The scrolled percentage counts from the top,
// so it is 0 while the container stands at -600.
TEST_F(ScrollViewTest, StartsAtTheTopAndTakesChildrenIntoTheContainer) {
    EXPECT_FLOAT_EQ(innerY(), -600.0f);
    EXPECT_FLOAT_EQ(view->getScrolledPercentVertical(), 0.0f);
    auto child = Node::create();
    view->addChild(child, 99);
    EXPECT_EQ(child->getParent(), view->getInnerContainer());
    EXPECT_EQ(child->getLocalZOrder(), 99);
    view->removeChild(child);
    EXPECT_EQ(child->getParent(), nullptr);
    view->setInnerContainerSize({100, 100});  // never smaller than the view
    EXPECT_EQ(view->getInnerContainerSize(), Size(500, 400));
}

TEST_F(ScrollViewTest, DraggingMovesTheContentAndStopsAtTheEdges) {
    // Without inertia the content stays where the finger left it, so the expected positions are
    // exact.
    view->setInertiaScrollEnabled(false);
    struct Case {
        float dy;
        float innerY;
        const char* what;
    } cases[] = {
        {250, -350, "up by 250"},  {100, -250, "up by 100 more"},     {900, 0, "far past the bottom of the content"},
        {-150, -150, "back down"}, {-2000, -600, "far past the top"},
    };
    // Positions add up from case to case: -600 + 250 = -350, then -250, then 900 more is held at
    // 0. The long drags leave the view on the way and must still count, because they began inside
    // it.
    for (const auto& c : cases) {
        drag({300, 150}, {300, 150 + c.dy}, 5);
        ht::advance(0.5);
        EXPECT_FLOAT_EQ(innerY(), c.innerY) << c.what;
    }
    EXPECT_FLOAT_EQ(view->getScrolledPercentVertical(), 0.0f);
}

TEST_F(ScrollViewTest, AFlickCoastsWithinTheEdges) {
    // Two moves of 100 points, each 1/30 second long, release the content at about 3000 points a
    // second, so it must go on rising by itself and then come to rest.
    drag({300, 150}, {300, 350}, 2);  // 100 points a frame
    float released = innerY();
    ht::advance(0.1);
    EXPECT_GT(innerY(), released);
    ht::advance(3);
    EXPECT_LE(innerY(), 0.0f);
    EXPECT_GE(innerY(), -600.0f);
    EXPECT_FALSE(view->isScrolling());
    EXPECT_FALSE(nextFrameChanges());
}

TEST_F(ScrollViewTest, JumpsAndScrollsByPercent) {
    view->jumpToBottom();
    EXPECT_FLOAT_EQ(innerY(), 0.0f);
    view->jumpToPercentVertical(50);
    EXPECT_FLOAT_EQ(innerY(), -300.0f);
    int ended = 0;
    view->addEventListener(
        [&](Ref*, ScrollView::EventType t) { ended += t == ScrollView::EventType::SCROLLING_ENDED; });
    view->scrollToTop(1.0f);
    ht::advance(0.5);
    EXPECT_LT(innerY(), -300.0f);
    EXPECT_EQ(ended, 0);
    ht::advance(0.6);
    EXPECT_FLOAT_EQ(innerY(), -600.0f);
    EXPECT_EQ(ended, 1);
}

TEST_F(ScrollViewTest, ScrollBarFollowsThePosition) {
    Rect top = view->getScrollBarRect();
    // The bar takes the same share of the view as the view takes of the content: 400 of 1000, so
    // 160 points.
    EXPECT_FLOAT_EQ(top.size.height, 400.0f * 400 / 1000);
    EXPECT_FLOAT_EQ(top.getMaxY(), 400.0f);
    view->jumpToBottom();
    EXPECT_FLOAT_EQ(view->getScrollBarRect().getMinY(), 0.0f);
    view->setInnerContainerSize({500, 400});
    EXPECT_EQ(view->getScrollBarRect().size.width, 0.0f) << "nothing to scroll, no bar";
}

TEST_F(ScrollViewTest, ChildWidgetsOutsideTheClipAreNotHit) {
    auto inner = ui::Layout::create();
    // The child fills the container, which reaches from scene y -500 to 500. The point (300, 50)
    // is thus within the child's own bounds but under the view's lower edge at 100.
    inner->setContentSize({500, 1000});
    view->addChild(inner);
    // The container's lower 600 points are below the view: a point there is clipped away.
    EXPECT_TRUE(inner->hitTest({300, 300}));
    EXPECT_FALSE(inner->hitTest({300, 50}));
}

// ---------------------------------------------------------------- slider

class SliderTest : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        // The pictures go into the texture cache under these keys before the slider asks for them
        // by name, so no files are needed.
        addPicture("test/bar.png", 400, 20);
        addPicture("test/ball.png", 40, 40);
        addPicture("test/ball_down.png", 40, 40);
        slider = Slider::create("test/bar.png", "test/ball.png");
        slider->loadProgressBarTexture("test/bar.png");
        slider->loadSlidBallTexturePressed("test/ball_down.png");
        slider->setAnchorPoint({0.5f, 0.5f});
        slider->setPosition(500, 1000);  // bar x 300..700, y 990..1010
        slider->addEventListener([this](Ref*, Slider::EventType t) {
            // Keeps the value of every reported change in order, so a test sees missing and
            // repeated reports alike.
            if (t == Slider::EventType::ON_PERCENTAGE_CHANGED) changes.push_back(slider->getPercent());
            if (t == Slider::EventType::ON_SLIDEBALL_UP) ++ups;
        });
        ht::currentScene()->addChild(slider);
    }
    void TearDown() override {
        slider.reset();
        WidgetTest::TearDown();
    }
    static void addPicture(const std::string& key, int w, int h) {
        RefPtr<Image> img = Image::create(w, h);
        TextureCache::getInstance()->addImage(img, key);
    }
    RefPtr<Slider> slider;
    std::vector<int> changes;
    int ups = 0;
};

// A quarter of the 400 wide bar puts the ball at x 100, at half the bar's height. 250 of 1000 is
// the same quarter and must give the same place. Values above the maximum are held to it.
TEST_F(SliderTest, TakesTheBarsSizeAndPlacesTheBallAtTheValue) {
    EXPECT_EQ(slider->getContentSize(), Size(400, 20));
    slider->setPercent(25);
    EXPECT_EQ(slider->getSlidBallRenderer()->getPosition(), Vec2(100, 10));
    slider->setPercent(500);
    EXPECT_EQ(slider->getPercent(), 100);
    slider->setMaxPercent(1000);
    slider->setPercent(250);
    EXPECT_EQ(slider->getSlidBallRenderer()->getPosition(), Vec2(100, 10));
    EXPECT_TRUE(changes.empty()) << "setting the value is not an event";
}

TEST_F(SliderTest, DraggingSetsTheValueAndReportsEachChange) {
    slider->setMaxPercent(1000);
    // A touch on the bar sets the value at once: (400 - 300) / 400 of 1000 is 250.
    ht::touchDown(400, 1000);
    EXPECT_EQ(slider->getPercent(), 250);
    EXPECT_TRUE(slider->getSlidBallPressedRenderer()->isVisible());
    EXPECT_FALSE(slider->getSlidBallNormalRenderer()->isVisible());
    ht::touchMove(500, 1030);  // the finger may stray off the bar while dragging
    // The repeated move leaves the value at 500 and must not be reported again; changes holds 500
    // only once.
    ht::touchMove(500, 1030);
    ht::touchMove(900, 1000);  // beyond the end
    ht::touchUp(900, 1000);
    EXPECT_EQ(slider->getPercent(), 1000);
    EXPECT_EQ(changes, (std::vector<int>{250, 500, 1000}));
    EXPECT_EQ(ups, 1);
    EXPECT_TRUE(slider->getSlidBallNormalRenderer()->isVisible());
}

TEST_F(SliderTest, TouchesOffTheSliderOrWhileDisabledChangeNothing) {
    ht::touchDown(500, 1100);
    ht::touchUp(500, 1100);
    slider->setEnabled(false);
    ht::touchDown(500, 1000);
    ht::touchUp(500, 1000);
    EXPECT_EQ(slider->getPercent(), 0);
    EXPECT_TRUE(changes.empty());
    slider->setEnabled(true);
    // The ball rests at x 300, yet a touch at x 500 counts: the touch area is as high as the 40
    // point ball, y 980..1020, along the bar. Half of the default maximum of 100 gives 50.
    ht::touchDown(500, 1015);  // on the ball's height above the thin bar
    ht::touchUp(500, 1015);
    EXPECT_EQ(slider->getPercent(), 50);
}

// The tint is set once, on the renderer that stands for the whole ball, and must show in the
// displayed colour of both the normal and the pressed picture.
TEST_F(SliderTest, TintingTheBallTintsEveryBallPicture) {
    slider->getSlidBallRenderer()->setColor({45, 97, 200});
    EXPECT_EQ(slider->getSlidBallNormalRenderer()->getDisplayedColor(), Color3B(45, 97, 200));
    EXPECT_EQ(slider->getSlidBallPressedRenderer()->getDisplayedColor(), Color3B(45, 97, 200));
}

// Compares the number of live objects before and after. The inner scope matters:
// removeFromParent() ends the scene's hold and the closing brace the local one, so anything still
// counted afterwards was left behind by the layout.
TEST_F(WidgetTest, LayoutKeepsItsBackgroundSettingsAndLeavesNothingBehind) {
    long before = Ref::liveCount();
    {
        auto layout = ui::Layout::create();
        layout->setBackGroundColorType(ui::Layout::BackGroundColorType::SOLID);
        layout->setBackGroundColor({16, 16, 16});
        layout->setBackGroundColorOpacity(200);
        layout->setClippingEnabled(true);
        layout->setContentSize({300, 300});
        ht::currentScene()->addChild(layout);
        ht::advance(0.1);
        EXPECT_TRUE(layout->isClippingEnabled());
        EXPECT_EQ(layout->getBackGroundColor(), Color3B(16, 16, 16));
        layout->removeFromParent();
    }
    EXPECT_EQ(Ref::liveCount(), before);
}

}  // namespace

namespace {

TEST_F(ScrollViewTest, AButtonScrolledOutOfViewCatchesNoTap) {
    int taps = 0;
    auto picture = Node::create();
    picture->setContentSize({200, 100});
    auto menu = Menu::create();
    menu->setPosition(0, 0);
    auto button = MenuItemSprite::create(picture, nullptr, [&](Ref*) { ++taps; });
    // In scene terms x is 100 + 250 = 350. With the container at -600, y is 100 - 600 + 550 = 50;
    // at fifty percent the container is at -300 and y becomes 350.
    button->setPosition(250, 550);  // container coordinates
    menu->addChild(button);
    view->addChild(menu, 99);
    // At the top the button is drawn at y 0..100 on screen, below the view (which starts at 100):
    // cut off, so a tap there is not for it.
    ht::touchDown(350, 50);
    ht::touchUp(350, 50);
    EXPECT_EQ(taps, 0);
    view->jumpToPercentVertical(50);  // now at y 300..400, inside the view
    ht::touchDown(350, 350);
    ht::touchUp(350, 350);
    EXPECT_EQ(taps, 1);
}

}  // namespace

namespace {

// All three widgets share one scene and one dump. The scroll view has 300 points of content in 100
// points of height, and at the bottom its percentage must read 100.
TEST_F(WidgetTest, DumpShowsWidgetState) {
    auto pages = PageView::create();
    pages->setContentSize({100, 100});
    pages->addPage(ui::Layout::create());
    pages->addPage(ui::Layout::create());
    pages->setCurrentPageIndex(1);
    ht::currentScene()->addChild(pages);
    auto slider = Slider::create();
    slider->setMaxPercent(1000);
    slider->setPercent(250);
    ht::currentScene()->addChild(slider);
    auto scroll = ScrollView::create();
    scroll->setContentSize({100, 100});
    scroll->setInnerContainerSize({100, 300});
    scroll->jumpToBottom();
    ht::currentScene()->addChild(scroll);
    std::string dump = ht::dumpJson();
    for (const char* field : {"\"currentPage\":1", "\"percent\":250", "\"maxPercent\":1000", "\"scrolledPercent\":100"})
        EXPECT_NE(dump.find(field), std::string::npos) << field;
}

}  // namespace
