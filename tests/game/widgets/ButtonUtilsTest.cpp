/*
 * Builds buttons through the KtButtonUtils and GameLogic factories and checks their normal,
 * pressed and disabled looks, their captions and their icons. A test finds the caption or icon
 * through its tag on the button, gets the looks from the menu item, and compares a shown picture
 * with the frame of that name in the shared sprite frame cache. The cache must therefore be filled
 * before a button is made, and a frame missing from it must give no button and a log line.
 * Expected positions are in the button's own points, measured from its lower left corner.
 */
#include "widgets/KtButtonUtils.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "data/ColorThemeData.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Menu.h"
#include "game/widgets/WidgetTestSupport.h"
#include "widgets/GameLogic.h"

namespace {

using engine::Color3B;
using engine::Color4B;
using engine::RefPtr;
using engine::Size;
using engine::Vec2;

const Color4B kWhite = Color4B::WHITE;
const Color4B kBlack = Color4B::BLACK;

engine::SpriteFrame* frame(const std::string& name) {
    return engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
}
engine::Sprite* asSprite(engine::Node* node) { return dynamic_cast<engine::Sprite*>(node); }
// Gives null for a null button, for a button without a tagged child and for a tagged child that is
// not a label, so callers assert on the result before they use it.
engine::Label* caption(engine::Node* button) {
    return button ? dynamic_cast<engine::Label*>(button->getChildByTag(BUTTON_LABEL_TAG)) : nullptr;
}

class KtButtonUtilsTest : public widgettest::WidgetTest {};

using ButtonMaker = std::function<RefPtr<engine::MenuItem>(const std::string& text)>;

// Hides the factories' different parameter lists behind one call that takes only the text, so a
// single loop can put them through the same check. The name tells which factory failed.
struct CaptionCase {
    const char* name;
    ButtonMaker make;
};

// The makers run after this function has returned, so they capture mid by value; a reference to it
// would dangle.
std::vector<CaptionCase> captionCases() {
    const Vec2 mid(0.5f, 0.5f);
    return {
        {"flash",
         [=](const std::string& t) {
             return KtButtonUtils::createFlashBtnWithLabel("icon_play_fill.png", "icon_star.png", t, 40, kWhite, 2,
                                                           kBlack, mid);
         }},
        {"icon flash",
         [=](const std::string& t) {
             return KtButtonUtils::createIconFlashBtnWithLabel("btn_daily.png", "icon_star.png", "icon_coin.png", t, 40,
                                                               kWhite, 0, kBlack, mid);
         }},
        {"two frames",
         [=](const std::string& t) {
             return KtButtonUtils::createIconBtnWithLabel("sound_on.png", "sound_off.png", t, 40, kWhite, 0, kBlack,
                                                          mid);
         }},
        {"shrink",
         [=](const std::string& t) {
             return KtButtonUtils::createScaleBtnWithLabel("icon_home.png", t, 40, kWhite, 0, kBlack, mid);
         }},
        {"shrink tinted",
         [=](const std::string& t) {
             return KtButtonUtils::createScaleBtnWithColorAndLabel("icon_home.png", Color3B(10, 200, 30), t, 40, kWhite,
                                                                   0, kBlack, mid);
         }},
        {"nine-slice",
         [=](const std::string& t) {
             return KtButtonUtils::create9SpriteBtnWithLabel("round_corner.png", Size(300, 120), Color3B::WHITE,
                                                             Color3B(214, 195, 195), t, 40, kWhite, 0, kBlack, mid);
         }},
        {"normal", [](const std::string& t) { return GameLogic::createNormalBtn(t, Size(400, 130), 50); }},
        {"normal with icon",
         [](const std::string& t) {
             return GameLogic::createNormalBtnWithIcon("icon_ad.png", t, Size(400, 130), 50, true);
         }},
        {"scale9 with label",
         [](const std::string& t) {
             return GameLogic::createScale9BtnWithLabel("round_corner.png", Size(300, 100), Color3B::WHITE,
                                                        Color3B::GRAY, t, 40, kBlack);
         }},
    };
}

TEST_F(KtButtonUtilsTest, CaptionOnlyForANonEmptyText) {
    for (const CaptionCase& c : captionCases()) {
        RefPtr<engine::MenuItem> with = c.make("Play");
        // An empty text must leave out the label child altogether, not add a label with nothing in
        // it, which is why the tag lookup below has to come back null.
        RefPtr<engine::MenuItem> without = c.make("");
        ASSERT_TRUE(with) << c.name;
        ASSERT_TRUE(without) << c.name;
        ASSERT_NE(caption(with.get()), nullptr) << c.name;
        EXPECT_EQ(caption(with.get())->getString(), "Play") << c.name;
        EXPECT_EQ(without->getChildByTag(BUTTON_LABEL_TAG), nullptr) << c.name;
    }
}

// The top of a caption's letters and the bottom of the drawn part of the button's picture, in the
// button's own points.
float inkTop(engine::Label* label) {
    // The ink bounds are in the label's own space. The label's transform adds its position, anchor
    // and scale, so the result can be compared directly with pictureBottom.
    return label->getNodeToParentTransform().applyToRect(label->getInkBounds()).getMaxY();
}
float pictureBottom(engine::MenuItemSprite* button) {
    // The cast is unchecked, so pass only buttons whose normal look is an engine::Sprite. The
    // trimmed rectangle leaves out the frame's empty margin, so a caption may rise into that
    // margin as long as it keeps off the drawn part.
    auto* picture = static_cast<engine::Sprite*>(button->getNormalImage());
    return picture->getNodeToParentTransform()
        .applyToRect(picture->getSpriteFrame()->getTrimmedRectInOriginal())
        .getMinY();
}

// Checks a caption under a button: at the ratio when its letters clear the picture, else just low
// enough that they do.
void expectBelowPicture(engine::MenuItemSprite* button, engine::Label* label, float ratioY) {
    const float asked = button->getContentSize().height * ratioY;
    // The highest point the letters may reach: the caption gap below the drawn part of the
    // picture.
    const float clear = pictureBottom(button) - KtButtonUtils::CAPTION_GAP;
    // A caption may only move down from the asked height, never up. Together with the next check
    // this holds whether or not it was moved.
    EXPECT_LE(label->getPosition().y, asked);
    EXPECT_LE(inkTop(label), clear + 0.01f);
    // A caption that was moved must stop exactly at the gap; without this check one pushed much
    // too far down would pass as well.
    if (label->getPosition().y < asked) {
        EXPECT_NEAR(inkTop(label), clear, 0.01f);
    }
}

TEST_F(KtButtonUtilsTest, CaptionSitsAtTheButtonSizeTimesTheRatio) {
    // The ratios cover the middle, a sideways shift, the top right corner and three heights at or
    // below the bottom edge. A y of exactly 0 counts as under the button, since a caption centred
    // on that edge would reach into it.
    const Vec2 ratios[] = {{0.5f, 0.5f}, {0.65f, 0.5f}, {0.5f, -0.05f}, {0.5f, 0.0f}, {0.5f, -0.6f}, {1.0f, 1.0f}};
    for (const Vec2& r : ratios) {
        SCOPED_TRACE(std::to_string(r.x) + "," + std::to_string(r.y));
        RefPtr<engine::MenuItemSprite> b =
            KtButtonUtils::createScaleBtnWithLabel("icon_crown.png", "Best", 32, kWhite, 0, kBlack, r);
        ASSERT_TRUE(b);
        const Size size = b->getContentSize();
        // The expected positions rest on this frame size: a ratio of 0.65, 0.5 puts the caption's
        // centre at 104, 60. Another picture size would need new numbers here and below.
        EXPECT_EQ(size.width, 160.0f);
        EXPECT_EQ(size.height, 120.0f);
        engine::Label* label = caption(b.get());
        ASSERT_NE(label, nullptr);
        EXPECT_FLOAT_EQ(label->getPosition().x, 160.0f * r.x);
        EXPECT_EQ(label->getAnchorPoint(), Vec2(0.5f, 0.5f));
        // Under the button the letters keep off the picture; anywhere else the caption is where asked.
        if (r.y <= 0) {
            expectBelowPicture(b.get(), label, r.y);
        } else {
            EXPECT_FLOAT_EQ(label->getPosition().y, 120.0f * r.y);
        }
    }
    // Far enough below, nothing moves.
    RefPtr<engine::MenuItemSprite> far =
        KtButtonUtils::createScaleBtnWithLabel("icon_crown.png", "Best", 32, kWhite, 0, kBlack, {0.5f, -0.6f});
    // The loop would also accept a caption pushed lower than -0.6. Here it must stand at exactly
    // -72, because at that depth its letters already clear the picture.
    EXPECT_FLOAT_EQ(caption(far.get())->getPosition().y, 120.0f * -0.6f);
}

// A caption on a button shrinks to stay inside it; one that fits keeps its size.
TEST_F(KtButtonUtilsTest, ACaptionOnTheButtonFitsInsideIt) {
    // Both texts ask for 36 points in the same 200 by 80 button. The bounding box is in the
    // button's points, so staying inside means 0 to 200 across and 0 to 80 up.
    for (const char* text : {"OK", "Recoger el premio"}) {
        RefPtr<engine::MenuItemSprite> b = KtButtonUtils::create9SpriteBtnWithLabel(
            "round_corner.png", {200, 80}, Color3B::WHITE, Color3B::WHITE, text, 36, kWhite, 0, kBlack, {0.5f, 0.5f});
        ASSERT_TRUE(b);
        engine::Label* label = caption(b.get());
        ASSERT_NE(label, nullptr);
        const engine::Rect box = label->getBoundingBox();
        EXPECT_GE(box.getMinX(), 0) << text;
        EXPECT_LE(box.getMaxX(), 200) << text;
        EXPECT_GE(box.getMinY(), 0) << text;
        EXPECT_LE(box.getMaxY(), 80) << text;
    }
    RefPtr<engine::MenuItemSprite> small = KtButtonUtils::create9SpriteBtnWithLabel(
        "round_corner.png", {200, 80}, Color3B::WHITE, Color3B::WHITE, "OK", 36, kWhite, 0, kBlack, {0.5f, 0.5f});
    // Being inside the button does not show that a short text was left alone, so its laid out size
    // must still be the 36 that was asked for.
    EXPECT_FLOAT_EQ(caption(small.get())->getLaidOutFontSize(), 36);
}

TEST_F(KtButtonUtilsTest, CaptionCarriesTheGivenStyleInTheLanguageFont) {
    const Color4B gold(255, 215, 0, 255);
    RefPtr<engine::MenuItemSprite> b = KtButtonUtils::createFlashBtnWithLabel(
        "icon_play_fill.png", "icon_star.png", "Go", 48, gold, 3, kBlack, Vec2(0.5f, 0.5f));
    engine::Label* label = caption(b.get());
    ASSERT_NE(label, nullptr);
    EXPECT_FLOAT_EQ(label->getFontSize(), 48.0f);
    EXPECT_EQ(label->getTextColor(), gold);
    EXPECT_EQ(label->getOutlineSize(), 3);
    // Only part of the path is compared, so a resource directory in front of the font's name does
    // not matter.
    EXPECT_NE(label->getFontFile().find("fonts/font_dosis.ttf"), std::string::npos);
}

TEST_F(KtButtonUtilsTest, ShrinkLooksStayCentredInTheButton) {
    RefPtr<engine::MenuItemSprite> plain = KtButtonUtils::createScaleBtn("icon_pause.png");
    RefPtr<engine::MenuItemSprite> tinted =
        KtButtonUtils::createScaleBtnWithColor("icon_pause.png", Color3B(20, 40, 60), Color3B(1, 2, 3));
    for (engine::MenuItemSprite* b : {plain.get(), tinted.get()}) {
        ASSERT_NE(b, nullptr);
        engine::Node* normal = b->getNormalImage();
        ASSERT_NE(normal, nullptr);
        engine::Node* pressed = b->getSelectedImage();
        ASSERT_NE(pressed, nullptr);
        EXPECT_EQ(normal->getScale(), 1.0f);
        EXPECT_EQ(normal->getPosition(), Vec2::ZERO);
        EXPECT_FLOAT_EQ(pressed->getScale(), 0.9f);
        // A look shrunk to 0.9 about its lower left corner would slide towards that corner. Moving
        // it by half of the lost tenth makes the 100 point picture cover 5 to 95, with its middle
        // still at 50.
        EXPECT_FLOAT_EQ(pressed->getPosition().x, 5.0f);  // 0.05 of 100
        EXPECT_FLOAT_EQ(pressed->getPosition().y, 5.0f);
        EXPECT_TRUE(asSprite(pressed)->isFrameDisplayed(frame("icon_pause.png")));
        // The shrunken picture's box lies centred in the button's box.
        const engine::Rect box = pressed->getBoundingBox();
        EXPECT_FLOAT_EQ(box.getMidX(), 50.0f);
        EXPECT_FLOAT_EQ(box.getMidY(), 50.0f);
    }
    // Without a disabled colour the plain button has no disabled look at all. The tinted one uses
    // its first colour for both the normal and the pressed look and the second only when disabled.
    EXPECT_EQ(plain->getDisabledImage(), nullptr);
    EXPECT_EQ(tinted->getNormalImage()->getColor(), Color3B(20, 40, 60));
    EXPECT_EQ(tinted->getSelectedImage()->getColor(), Color3B(20, 40, 60));
    EXPECT_EQ(tinted->getDisabledImage()->getColor(), Color3B(1, 2, 3));

    RefPtr<engine::MenuItemSprite> labelled = KtButtonUtils::createScaleBtnWithColorAndLabel(
        "icon_pause.png", Color3B(20, 40, 60), "", 32, kWhite, 0, kBlack, Vec2(0.5f, 0.5f));
    ASSERT_TRUE(labelled);
    // This factory takes no disabled colour, so the grey of 180 is its own default; the nine-slice
    // buttons below use 166 instead.
    EXPECT_EQ(labelled->getDisabledImage()->getColor(), Color3B(180, 180, 180));
}

TEST_F(KtButtonUtilsTest, FlashLookIsTheNormalFrameWithTheFlashCentredOnTop) {
    RefPtr<engine::MenuItemSprite> b = KtButtonUtils::createFlashBtn("btn_wheel.png", "icon_star.png", "icon_ad.png");
    ASSERT_TRUE(b);
    engine::Sprite* pressed = asSprite(b->getSelectedImage());
    ASSERT_NE(pressed, nullptr);
    EXPECT_TRUE(pressed->isFrameDisplayed(frame("btn_wheel.png")));
    // The pressed look is a second sprite of the normal frame that carries the flash as its only
    // child, so the flash appears and disappears together with that look.
    ASSERT_EQ(pressed->getChildrenCount(), 1u);
    engine::Sprite* flash = asSprite(pressed->getChildren().at(0));
    ASSERT_NE(flash, nullptr);
    EXPECT_TRUE(flash->isFrameDisplayed(frame("icon_star.png")));
    // The middle of a 150 by 150 picture. A child's position counts from its parent's lower left
    // corner, so centring needs half the parent's size, not zero.
    EXPECT_EQ(flash->getPosition(), Vec2(75.0f, 75.0f));
    EXPECT_TRUE(asSprite(b->getDisabledImage())->isFrameDisplayed(frame("icon_ad.png")));
    // The third name is optional, and without it the button gets no disabled look.
    EXPECT_EQ(KtButtonUtils::createFlashBtn("btn_wheel.png", "icon_star.png")->getDisabledImage(), nullptr);

    RefPtr<engine::MenuItemSprite> withIcon = KtButtonUtils::createIconFlashBtnWithLabel(
        "btn_wheel.png", "icon_star.png", "icon_coin.png", "", 40, kWhite, 0, kBlack, Vec2(0.5f, 0.5f));
    ASSERT_TRUE(withIcon);
    EXPECT_EQ(withIcon->getDisabledImage(), nullptr);
    // The icon is a child of the button itself and not of one look, so it is searched for by its
    // frame and its place among the button's children.
    bool iconCentred = false;
    for (engine::Node* child : withIcon->getChildren()) {
        engine::Sprite* s = asSprite(child);
        if (s && s->isFrameDisplayed(frame("icon_coin.png")) && s->getPosition() == Vec2(75.0f, 75.0f))
            iconCentred = true;
    }
    EXPECT_TRUE(iconCentred);
}

TEST_F(KtButtonUtilsTest, TwoFrameButtonShowsItsOwnPressedFrame) {
    RefPtr<engine::MenuItemSprite> b = KtButtonUtils::createIconBtn("sound_on.png", "sound_off.png", "icon_del.png");
    ASSERT_TRUE(b);
    EXPECT_TRUE(asSprite(b->getNormalImage())->isFrameDisplayed(frame("sound_on.png")));
    EXPECT_TRUE(asSprite(b->getSelectedImage())->isFrameDisplayed(frame("sound_off.png")));
    EXPECT_TRUE(asSprite(b->getDisabledImage())->isFrameDisplayed(frame("icon_del.png")));
    // The captioned variant has no parameter for a disabled frame, so that look must be absent.
    EXPECT_EQ(KtButtonUtils::createIconBtnWithLabel("sound_on.png", "sound_off.png", "x", 30, kWhite, 0, kBlack,
                                                    Vec2(0.5f, 0.5f))
                  ->getDisabledImage(),
              nullptr);
}

TEST_F(KtButtonUtilsTest, NineSliceLooksKeepTheSizeInTheirTints) {
    const Size size(420, 150);
    // Three different tints, so that a colour given to the wrong look shows up as a failure.
    RefPtr<engine::MenuItemSprite> b =
        KtButtonUtils::create9SpriteBtn("round_corner.png", size, Color3B(1, 1, 1), Color3B(2, 2, 2), Color3B(3, 3, 3));
    ASSERT_TRUE(b);
    EXPECT_EQ(b->getContentSize(), size);
    struct Look {
        engine::Node* node;
        Color3B color;
    };
    for (const Look& l : {Look{b->getNormalImage(), {1, 1, 1}}, Look{b->getSelectedImage(), {2, 2, 2}},
                          Look{b->getDisabledImage(), {3, 3, 3}}}) {
        ASSERT_NE(dynamic_cast<engine::Scale9Sprite*>(l.node), nullptr);
        // Unlike the shrinking buttons, the pressed look here keeps the full size and stays at the
        // origin; the tint is the only thing that changes.
        EXPECT_EQ(l.node->getContentSize(), size);
        EXPECT_EQ(l.node->getPosition(), Vec2::ZERO);
        EXPECT_EQ(l.node->getColor(), l.color);
    }
    RefPtr<engine::MenuItemSprite> labelled =
        KtButtonUtils::create9SpriteBtnWithLabel("round_corner.png", size, Color3B::WHITE, Color3B(214, 195, 195), "OK",
                                                 40, kWhite, 0, kBlack, Vec2(0.5f, 0.5f));
    ASSERT_TRUE(labelled);
    // The captioned variant takes just the normal and pressed tints and supplies this grey for the
    // disabled look itself.
    EXPECT_EQ(labelled->getDisabledImage()->getColor(), Color3B(166, 166, 166));
    EXPECT_EQ(caption(labelled.get())->getPosition(), Vec2(210.0f, 75.0f));
}

TEST_F(KtButtonUtilsTest, LabelButtonIsTheLabelAlone) {
    RefPtr<engine::MenuItemLabel> b = KtButtonUtils::createLabelBtn("More", 36, kWhite, 2, kBlack);
    ASSERT_TRUE(b);
    // Here the label is the menu item's own content and not a tagged child, so caption() is not
    // the way to reach it.
    engine::Label* label = dynamic_cast<engine::Label*>(b->getLabel());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "More");
    EXPECT_EQ(label->getOutlineSize(), 2);
}

TEST_F(KtButtonUtilsTest, MissingFrameGivesNoButtonAndALogLine) {
    struct Case {
        // Serves twice: it is the frame name that the cache lacks and the text that must turn up
        // in the log. Keep it equal to the missing name inside the lambda.
        const char* name;
        std::function<bool()> made;
    };
    // The cases leave out a frame in different roles: normal, flash, disabled, icon, panel and the
    // second face of a toggle. One missing frame is enough to lose the whole button, even when its
    // other frames exist.
    const Case cases[] = {
        {"no_normal.png", [] { return bool(KtButtonUtils::createScaleBtn("no_normal.png")); }},
        {"no_flash.png", [] { return bool(KtButtonUtils::createFlashBtn("icon_home.png", "no_flash.png")); }},
        {"no_disabled.png",
         [] { return bool(KtButtonUtils::createIconBtn("icon_home.png", "icon_home.png", "no_disabled.png")); }},
        {"no_icon.png",
         [] {
             return bool(KtButtonUtils::createIconFlashBtnWithLabel("icon_home.png", "icon_star.png", "no_icon.png",
                                                                    "x", 30, kWhite, 0, kBlack, Vec2(0.5f, 0.5f)));
         }},
        {"no_panel.png",
         [] {
             return bool(KtButtonUtils::create9SpriteBtn("no_panel.png", Size(10, 10), Color3B::WHITE, Color3B::WHITE,
                                                         Color3B::WHITE));
         }},
        {"no_round.png",
         [] { return bool(GameLogic::createScale9Spite("no_round.png", Size(10, 10), Color3B::WHITE)); }},
        {"no_sound.png", [] { return bool(GameLogic::createSoundBtn("on", "off", "sound_on.png", "no_sound.png")); }},
        {"no_icon_btn.png",
         [] { return bool(GameLogic::createNormalBtnWithIcon("no_icon_btn.png", "x", Size(300, 100), 40, false)); }},
    };
    for (const Case& c : cases) {
        // Created anew for each case and before the factory runs, so it catches that call's
        // message and a line from an earlier case cannot satisfy the check.
        widgettest::LogCapture log;
        EXPECT_FALSE(c.made()) << c.name;
        EXPECT_TRUE(log.contains(c.name)) << c.name;
    }
}

TEST_F(KtButtonUtilsTest, PressingAButtonInAMenuShowsItsPressedLook) {
    RefPtr<engine::MenuItemSprite> b = KtButtonUtils::createScaleBtn("icon_home.png");
    RefPtr<engine::Menu> menu = engine::Menu::createWithItems({b.get()});
    // With the menu at the origin, the button's position of 500, 500 is also the window point
    // touched below.
    menu->setPosition(Vec2::ZERO);
    b->setPosition(500, 500);
    engine::testing::currentScene()->addChild(menu);
    EXPECT_TRUE(b->getNormalImage()->isVisible());
    EXPECT_FALSE(b->getSelectedImage()->isVisible());
    engine::testing::touchDown(500, 500);
    EXPECT_FALSE(b->getNormalImage()->isVisible());
    EXPECT_TRUE(b->getSelectedImage()->isVisible());
    // Releasing must bring the normal look back; a button that stayed in its pressed look would
    // pass the checks made while the finger was down.
    engine::testing::touchUp(500, 500);
    EXPECT_TRUE(b->getNormalImage()->isVisible());
}

// ---- the game's styled buttons ----

class GameLogicButtonTest : public widgettest::WidgetTest {};

TEST_F(GameLogicButtonTest, NormalButtonIsWhiteRoundWithTheThemeColouredCaption) {
    // The caption's colour comes from the current theme, so the expected value is read from the
    // theme and not written out as a number.
    const Color4B main = ColorThemeData::getInstance()->getMainColor();
    RefPtr<engine::MenuItemSprite> b = GameLogic::createNormalBtn("Start", Size(500, 150), 60);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->getContentSize(), Size(500, 150));
    EXPECT_EQ(b->getNormalImage()->getColor(), Color3B::WHITE);
    EXPECT_EQ(b->getSelectedImage()->getColor(), Color3B(214, 195, 195));
    EXPECT_EQ(b->getDisabledImage()->getColor(), Color3B(166, 166, 166));
    engine::Label* label = caption(b.get());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getTextColor(), main);
    EXPECT_FLOAT_EQ(label->getFontSize(), 60.0f);
    EXPECT_EQ(label->getOutlineSize(), 0);
    EXPECT_EQ(label->getPosition(), Vec2(250.0f, 75.0f));
}

TEST_F(GameLogicButtonTest, IconShrinksOnlyWhenTallerThanEightTenthsOfTheButton) {
    // icon_ad.png is 120 high.
    struct Case {
        float buttonHeight;
        float scale;
    };
    // The limit is 0.8 of the button's height. A height of 100 allows 80, so the 120 high icon is
    // scaled to 0.667; 140 allows 112, giving 0.933; 150 allows exactly 120 and leaves it alone.
    // At 200 there is room for 160, yet the icon is not enlarged.
    const Case cases[] = {{100, 0.8f * 100 / 120}, {150, 1.0f}, {200, 1.0f}, {140, 0.8f * 140 / 120}};
    for (const Case& c : cases) {
        RefPtr<engine::MenuItemSprite> b =
            GameLogic::createNormalBtnWithIcon("icon_ad.png", "Watch", Size(400, c.buttonHeight), 40, false);
        ASSERT_TRUE(b) << c.buttonHeight;
        engine::Node* icon = b->getChildByTag(BUTTON_ICON_TAG);
        ASSERT_NE(icon, nullptr);
        EXPECT_FLOAT_EQ(icon->getScale(), c.scale) << c.buttonHeight;
    }
}

TEST_F(GameLogicButtonTest, IconSitsLeftOfTheCaptionOrCentredAlone) {
    const Color4B main = ColorThemeData::getInstance()->getMainColor();
    RefPtr<engine::MenuItemSprite> withText =
        GameLogic::createNormalBtnWithIcon("icon_coin.png", "100", Size(400, 160), 40, true);
    RefPtr<engine::MenuItemSprite> alone =
        GameLogic::createNormalBtnWithIcon("icon_coin.png", "", Size(400, 160), 40, false);
    ASSERT_TRUE(withText);
    ASSERT_TRUE(alone);
    engine::Node* icon = withText->getChildByTag(BUTTON_ICON_TAG);
    ASSERT_NE(icon, nullptr);
    // Beside a caption the icon's centre is at a quarter of the width, 100 of 400, and the
    // caption's is at 0.65 of it, 260. Both stand at half the height.
    EXPECT_EQ(icon->getPosition(), Vec2(100.0f, 80.0f));
    // The two calls also differ in their last argument: the one made with true shows the icon in
    // the theme's main colour, the one made with false leaves it white.
    EXPECT_EQ(icon->getColor(), main.rgb());
    EXPECT_EQ(caption(withText.get())->getPosition(), Vec2(260.0f, 80.0f));
    engine::Node* lone = alone->getChildByTag(BUTTON_ICON_TAG);
    ASSERT_NE(lone, nullptr);
    // With no caption to share the button with, the icon moves to the middle, 200 of 400.
    EXPECT_EQ(lone->getPosition(), Vec2(200.0f, 80.0f));
    EXPECT_EQ(lone->getColor(), Color3B::WHITE);
}

TEST_F(GameLogicButtonTest, IconButtonTakesItsLocalisedCaptionJustBelow) {
    RefPtr<engine::MenuItemSprite> b = GameLogic::createIconBtn("icon_help.png", "str_cancel");
    ASSERT_TRUE(b);
    engine::Label* label = caption(b.get());
    ASSERT_NE(label, nullptr);
    // The second argument is a string key and not the text itself, so this expects the English
    // strings to be in use.
    EXPECT_EQ(label->getString(), "Cancel");
    EXPECT_FLOAT_EQ(label->getFontSize(), 32.0f);
    EXPECT_EQ(label->getTextColor(), kWhite);
    EXPECT_FLOAT_EQ(label->getPosition().x, 55.0f);
    // The asked height is a twentieth of the button's height below its bottom edge. The caption
    // may stand lower than that where its letters would otherwise touch the picture.
    expectBelowPicture(b.get(), label, -0.05f);
    EXPECT_FLOAT_EQ(b->getSelectedImage()->getScale(), 0.9f);
    EXPECT_EQ(b->getDisabledImage()->getColor(), Color3B(180, 180, 180));

    RefPtr<engine::MenuItemSprite> bare = GameLogic::createIconBtn("icon_help.png", "");
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->getChildByTag(BUTTON_LABEL_TAG), nullptr);
}

TEST_F(GameLogicButtonTest, SoundButtonTogglesBetweenOnAndOff) {
    RefPtr<engine::MenuItemToggle> t =
        GameLogic::createSoundBtn("Sound On", "Sound Off", "sound_on.png", "sound_off.png");
    ASSERT_TRUE(t);
    // The toggle holds two complete buttons, each with its own frame and caption. Their order
    // matters: index 0 is the on face and index 1 the off face.
    ASSERT_EQ(t->getSubItems().size(), 2u);
    struct Case {
        unsigned index;
        const char* frame;
        const char* text;
    };
    for (const Case& c : {Case{0, "sound_on.png", "Sound On"}, Case{1, "sound_off.png", "Sound Off"}}) {
        auto* item = dynamic_cast<engine::MenuItemSprite*>(t->getSubItems().at(c.index));
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(asSprite(item->getNormalImage())->isFrameDisplayed(frame(c.frame)));
        engine::Label* label = caption(item);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getString(), c.text);
        EXPECT_FLOAT_EQ(label->getPosition().x, 55.0f);
        // A ratio of 0 asks for the caption's centre on the bottom edge, and the helper accepts it
        // lower when the letters have to clear the picture.
        expectBelowPicture(item, label, 0.0f);
    }
    EXPECT_EQ(t->getSelectedIndex(), 0u);
    // Activating the item directly stands in for a tap, so this needs no menu and no touch.
    t->activate();
    EXPECT_EQ(t->getSelectedIndex(), 1u);
}

TEST_F(GameLogicButtonTest, Scale9ButtonPressesIntoASmallerPanelWithTheSameCorners) {
    const Size size(300, 120);
    RefPtr<engine::MenuItemSprite> b = GameLogic::createScale9BtnWithLabel(
        "round_corner.png", size, Color3B(10, 20, 30), Color3B(90, 90, 90), "Buy", 44, Color4B(1, 2, 3, 255));
    ASSERT_TRUE(b);
    engine::Node* pressed = b->getSelectedImage();
    ASSERT_NE(pressed, nullptr);
    // The pressed panel is laid out anew at 0.9 of the size, 270 by 108, while its scale stays 1.
    // Scaling the node instead would shrink the rounded corners along with it.
    EXPECT_FLOAT_EQ(pressed->getContentSize().width, 270.0f);
    EXPECT_FLOAT_EQ(pressed->getContentSize().height, 108.0f);
    EXPECT_EQ(pressed->getScale(), 1.0f);
    // Half of the lost tenth on each axis, 15 of 300 and 6 of 120, keeps the smaller panel centred
    // in the button.
    EXPECT_FLOAT_EQ(pressed->getPosition().x, 15.0f);
    EXPECT_FLOAT_EQ(pressed->getPosition().y, 6.0f);
    // The pressed look keeps the normal tint, so only its size shows the press; the second colour
    // goes to the disabled look.
    EXPECT_EQ(pressed->getColor(), Color3B(10, 20, 30));
    EXPECT_EQ(b->getNormalImage()->getContentSize(), size);
    EXPECT_EQ(b->getDisabledImage()->getColor(), Color3B(90, 90, 90));
    engine::Label* label = caption(b.get());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getTextColor(), Color4B(1, 2, 3, 255));
    EXPECT_EQ(label->getOutlineSize(), 0);
    EXPECT_EQ(label->getPosition(), Vec2(150.0f, 60.0f));

    RefPtr<engine::Scale9Sprite> panel = GameLogic::createScale9Spite("round_corner.png", size, Color3B(5, 6, 7));
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->getContentSize(), size);
    EXPECT_EQ(panel->getColor(), Color3B(5, 6, 7));
}

}  // namespace
