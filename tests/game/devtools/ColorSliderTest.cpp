/*
 * Checks a slider made of three atlas pictures: its sizes, the tint of each part and its behaviour
 * when the pictures are missing. The fixture loads the atlas right after starting the engine,
 * because create looks the pictures up by frame name.
 */
#include "devtools/ColorSlider.h"

#include <gtest/gtest.h>

#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/testing/Headless.h"
#include "tests/game/ui/UiTestSupport.h"

namespace ht = engine::testing;

namespace {

class ColorSliderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ht::start();
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("res/test_res.plist");
    }
    void TearDown() override { ht::stop(); }
};

TEST_F(ColorSliderTest, TakesItsThreePicturesFromTheAtlasAndTintsEachPart) {
    engine::RefPtr<ColorSlider> slider = ColorSlider::create("slide_bg.png", "slide_bar.png", "slide_icon.png");
    ASSERT_TRUE(slider);
    EXPECT_EQ(slider->getContentSize(), engine::Size(600, 28));
    EXPECT_EQ(slider->getProgressBarRenderer()->getContentSize(), engine::Size(600, 28));
    EXPECT_EQ(slider->getSlidBallNormalRenderer()->getContentSize(), engine::Size(64, 64));

    // The colours go to the bar, the progress bar and the ball, in that order. Nine different
    // numbers reveal a swapped part or channel.
    slider->setSliderColor({1, 2, 3}, {4, 5, 6}, {7, 8, 9});
    EXPECT_EQ(slider->getBarRenderer()->getColor(), engine::Color3B(1, 2, 3));
    EXPECT_EQ(slider->getProgressBarRenderer()->getColor(), engine::Color3B(4, 5, 6));
    EXPECT_EQ(slider->getSlidBallRenderer()->getColor(), engine::Color3B(7, 8, 9));
    // The ball's pictures take the tint through their parent.
    EXPECT_EQ(slider->getSlidBallNormalRenderer()->getDisplayedColor(), engine::Color3B(7, 8, 9));
}

TEST_F(ColorSliderTest, MissingPicturesLeaveAnEmptySliderAndALogLine) {
    // Must exist before create runs, since the lines about missing pictures are logged during that
    // call.
    uitest::LogCapture log;
    engine::RefPtr<ColorSlider> slider = ColorSlider::create("no_bar.png", "no_progress.png", "no_ball.png");
    ASSERT_TRUE(slider);
    EXPECT_TRUE(log.contains("no_bar.png"));
    EXPECT_TRUE(log.contains("no_ball.png"));
    EXPECT_EQ(slider->getContentSize(), engine::Size(0, 0));
    slider->setSliderColor({1, 2, 3}, {4, 5, 6}, {7, 8, 9});
    // The percentage is kept as a value of its own, so 50 reads back even though the slider has no
    // size.
    slider->setPercent(50);
    EXPECT_EQ(slider->getPercent(), 50);
}

}  // namespace
