/*
 * Works out the colours of blocks and captions, builds the shared kinds of buttons and plays the
 * celebration effects. The colour functions meet in hsvColour and darkenedHsv, and the device's
 * high-contrast setting decides whether the darkening search runs. Normal buttons get their
 * caption marked by name when made, which is how setNormalBtnEnabled and refreshNormalCaptions
 * later find and repaint it. The effects add their nodes to the running scene, do nothing without
 * one, and leave the removal of those nodes to the engine's actions and emitters.
 */
#include "widgets/GameLogic.h"

#include <array>
#include <cmath>

#include "data/ColorThemeData.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/JumpTo.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/platform/Device.h"
#include "engine/scene/Label.h"
#include "engine/scene/ParticleFileCache.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "kit/KtSoundEngine.h"
#include "kit/KtTextManager.h"
#include "widgets/KtButtonUtils.h"
#include "widgets/KtLabelUtils.h"
#include "widgets/RightToLeft.h"

namespace {

// The channels are cut to whole numbers, not rounded: 0.5 becomes 127. The contrast search
// measures colours made here, so what it checks is exactly what is shown.
engine::Color4B hsvColour(double hue, double saturation, double value) {
    const engine::RGBf rgb = engine::hsvToRgb({hue, saturation, value});
    return {static_cast<uint8_t>(rgb.r * 255.0), static_cast<uint8_t>(rgb.g * 255.0),
            static_cast<uint8_t>(rgb.b * 255.0), 255};
}

}  // namespace

void GameLogic::getBlockColor(int level, engine::Color4B* out) {
    if (!out) return;
    // Every tile made asks for its colour, and the high-contrast search is dozens of powers: the
    // colours of the levels a game reaches are worked out once for each value of the setting.
    constexpr int kRemembered = 128;
    // The first index is the contrast setting, so switching it selects the other table and nothing
    // has to be cleared. The tables have no lock: calls belong on one thread.
    static std::array<std::array<engine::Color4B, kRemembered>, 2> known;
    static std::array<std::array<bool, kRemembered>, 2> isKnown{};
    const bool highContrast = engine::Device::isHighContrast();
    const size_t look = highContrast ? 1 : 0;
    // Also the bounds check for the tables: a negative level or one from 128 up is worked out anew
    // on each call.
    const bool remembered = level >= 0 && level < kRemembered;
    if (remembered && isKnown[look][static_cast<size_t>(level)]) {
        *out = known[look][static_cast<size_t>(level)];
        return;
    }
    // The golden-ratio step keeps neighbouring levels far apart on the hue circle.
    const double t = static_cast<double>(level) * 0.618033988749895 + 0.244;
    *out = blockColorFromHsv((t - std::floor(t)) * 360.0, BLOCK_SATURATION, BLOCK_VALUE, highContrast);
    if (!remembered) return;
    known[look][static_cast<size_t>(level)] = *out;
    isKnown[look][static_cast<size_t>(level)] = true;
}

// The plain colour of a level, whatever the contrast setting, and without the tables. Level 1
// gives t = 0.862 and a hue of about 310 degrees; level 2 gives 1.480, of which floor leaves
// 0.480, about 173 degrees. floor also brings negative levels into the range 0 to 1. The two
// constants are repeated in getBlockColor and must change together, or a level would have two
// different hues.
engine::Color4B GameLogic::formulaBlockColor(int level) {
    const double t = static_cast<double>(level) * 0.618033988749895 + 0.244;
    return hsvColour((t - std::floor(t)) * 360.0, BLOCK_SATURATION, BLOCK_VALUE);
}

namespace {
// HSV (hue in degrees) darkened, hue and saturation kept, just enough to stand out from `against`
// by `ratio`: the largest value that reaches it.
engine::Color4B darkenedHsv(double hue, double saturation, double value, const engine::Color3B& against, double ratio) {
    const engine::Color4B colour = hsvColour(hue, saturation, value);
    if (engine::contrastRatio(colour.rgb(), against) >= ratio) return colour;
    // Halving search: `high` holds a value that falls short, `low` one that reaches the ratio, or
    // the starting 0. From 0.8 the first try is 0.4; if that passes, the next is 0.6, otherwise
    // 0.2. After 24 halvings the gap is far below one step of a colour channel.
    double low = 0, high = value;
    for (int i = 0; i < 24; ++i) {
        const double mid = 0.5 * (low + high);
        (engine::contrastRatio(hsvColour(hue, saturation, mid).rgb(), against) >= ratio ? low : high) = mid;
    }
    // `low` rather than the last try, which may have fallen short. If nothing reached the ratio,
    // `low` is still 0 and the result is black.
    return hsvColour(hue, saturation, low);
}
}  // namespace

engine::Color4B GameLogic::blockColorFromHsv(double hue, double saturation, double value, bool highContrast) {
    // Hues that come out light (greens, cyans, yellows) are the ones darkened.
    if (!highContrast) return hsvColour(hue, saturation, value);
    // Measured against white, so the result depends only on the hue, saturation and value given,
    // which lets getBlockColor remember it by level.
    return darkenedHsv(hue, saturation, value, engine::Color3B::WHITE, BLOCK_DIGIT_CONTRAST);
}

engine::Color3B GameLogic::darkenedFor(const engine::Color3B& colour, const engine::Color3B& against, double ratio) {
    // A colour that already stands out is returned as it came, which spares it the trip through
    // HSV, where cutting the channels to whole numbers could shift them by one.
    if (engine::contrastRatio(colour, against) >= ratio) return colour;
    const engine::HSV hsv = engine::rgbToHsv({colour.r / 255.0, colour.g / 255.0, colour.b / 255.0});
    return darkenedHsv(hsv.h, hsv.s, hsv.v, against, ratio).rgb();
}

// Black unless high contrast is on and black falls short on this block. White is then taken
// without being measured: in the usual WCAG measure the two contrasts multiply to 21, so a block
// at 3 against black stands at 7 against white.
engine::Color4B GameLogic::recordDigitColor(const engine::Color3B& block) {
    if (!engine::Device::isHighContrast()) return engine::Color4B::BLACK;
    if (engine::contrastRatio(block, engine::Color3B::BLACK) >= HIGH_CONTRAST_TEXT) return engine::Color4B::BLACK;
    return engine::Color4B::WHITE;
}

engine::Color4B GameLogic::normalCaptionColor(bool enabled) {
    const engine::Color4B main = ColorThemeData::getInstance()->getMainColor();
    if (enabled || !engine::Device::isHighContrast()) return main;
    // Only a disabled caption under high contrast gets here. darkenedFor handles no alpha, so the
    // theme colour's own is put back.
    return engine::Color4B(darkenedFor(main.rgb(), engine::Color3B::GRAY, HIGH_CONTRAST_TEXT), main.a);
}

namespace {
// The name that tells the caption of a normal button from other captions.
const char* const kNormalCaptionName = "normal_caption";

// The tag alone is not enough, since createScale9BtnWithLabel gives it to captions that have a
// colour of their own; the name keeps those from being repainted. Null for a null button, a
// missing or unmarked caption, or a child that is not a label.
engine::Label* normalCaption(engine::Node* button) {
    engine::Node* caption = button ? button->getChildByTag(BUTTON_LABEL_TAG) : nullptr;
    if (!caption || caption->getName() != kNormalCaptionName) return nullptr;
    return dynamic_cast<engine::Label*>(caption);
}

// Passes over a null button or one without a caption, so createNormalBtn can call it before anyone
// has checked the button.
void markNormalCaption(engine::Node* button) {
    if (engine::Node* caption = button ? button->getChildByTag(BUTTON_LABEL_TAG) : nullptr)
        caption->setName(kNormalCaptionName);
}
}  // namespace

// Use this rather than setEnabled alone on a normal button: under high contrast the caption's
// colour depends on the enabled state, and would otherwise stay as it was until the next
// refreshNormalCaptions.
void GameLogic::setNormalBtnEnabled(engine::MenuItemSprite* button, bool enabled) {
    if (!button) return;
    button->setEnabled(enabled);
    if (engine::Label* caption = normalCaption(button)) caption->setTextColor(normalCaptionColor(enabled));
}

// Walks the whole tree below `root`, `root` included, and recolours each marked caption from its
// button's present state. Only text colours change, never the lists of children being walked. It
// reads the theme and the contrast setting afresh, so it serves after a change of either.
void GameLogic::refreshNormalCaptions(engine::Node* root) {
    if (!root) return;
    if (auto* button = dynamic_cast<engine::MenuItem*>(root)) {
        if (engine::Label* caption = normalCaption(button))
            caption->setTextColor(normalCaptionColor(button->isEnabled()));
    }
    for (engine::Node* child : root->getChildren()) refreshNormalCaptions(child);
}

namespace {

const engine::Color3B kPressedRound{214, 195, 195};
const char* const kRoundFrame = "round_corner.png";
const float kIconCaptionSize = 32.0f;

engine::RefPtr<engine::Scale9Sprite> ninePanel(const std::string& frame, const engine::Size& size,
                                               const engine::Color3B& color) {
    return KtButtonUtils::createTinted9Sprite(frame, size, color);
}

}  // namespace

// The caption takes the theme colour of this moment, in the enabled look. A later change of theme
// reaches it only through refreshNormalCaptions or setNormalBtnEnabled. The result can be null, so
// callers check it.
engine::RefPtr<engine::MenuItemSprite> GameLogic::createNormalBtn(const std::string& text, const engine::Size& size,
                                                                  float fontSize) {
    const engine::Color4B textColor = ColorThemeData::getInstance()->getMainColor();
    engine::RefPtr<engine::MenuItemSprite> button = KtButtonUtils::create9SpriteBtnWithLabel(
        kRoundFrame, size, engine::Color3B::WHITE, kPressedRound, text, fontSize, textColor, 0, engine::Color4B::BLACK,
        engine::Vec2(0.5f, 0.5f));
    markNormalCaption(button.get());
    return button;
}

engine::RefPtr<engine::MenuItemSprite> GameLogic::createNormalBtnWithIcon(const std::string& iconFrame,
                                                                          const std::string& text,
                                                                          const engine::Size& size, float fontSize,
                                                                          bool tintIcon) {
    // Checked before anything is built: an unknown icon frame means no button at all. Should the
    // sprite still fail further down, the button is returned with its caption only.
    if (iconFrame.empty() || !engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(iconFrame)) {
        engine::log("GameLogic: icon frame '%s' is missing; no button", iconFrame.c_str());
        return {};
    }
    const engine::Color4B mainColor = ColorThemeData::getInstance()->getMainColor();
    // With the icon's centre at 0.25 of the width and the caption's at 0.65, a button 400 wide has
    // them at 100 and 260 from the reading start.
    engine::RefPtr<engine::MenuItemSprite> button = KtButtonUtils::create9SpriteBtnWithLabel(
        kRoundFrame, size, engine::Color3B::WHITE, kPressedRound, text, fontSize, mainColor, 0, engine::Color4B::BLACK,
        engine::Vec2(RightToLeft::x(0.65f, 1.0f), 0.5f));
    if (!button) return {};
    markNormalCaption(button.get());
    engine::RefPtr<engine::Sprite> icon = engine::Sprite::createWithSpriteFrameName(iconFrame);
    if (!icon) return button;
    // Only icons taller than 0.8 of the button shrink; smaller ones keep their drawn size.
    const float iconHeight = icon->getContentSize().height;
    if (iconHeight > 0) {
        // On a button 100 high, an icon 160 high gets 80 / 160 = 0.5, while one 50 high gets 1.6
        // and is left as it is.
        const float fit = 0.8f * size.height / iconHeight;
        if (fit < 1.0f) icon->setScale(fit);
    }
    // The tint is set once: refreshNormalCaptions repaints the caption but not the icon, so a new
    // theme needs the icon coloured again by its owner.
    if (tintIcon) icon->setColor(mainColor.rgb());
    // Icon, then caption, from the reading start (the right in Arabic).
    const float x = text.empty() ? 0.5f : RightToLeft::x(0.25f, 1.0f);
    // Without a caption the icon moves to the middle of the button.
    icon->setPosition(size.width * x, size.height * 0.5f);
    button->addChild(icon, 0, BUTTON_ICON_TAG);
    return button;
}

// Takes a text key and localises it here, unlike the other factories, which expect finished text.
// The caption's height of -0.05 puts it just below the picture's bottom edge.
engine::RefPtr<engine::MenuItemSprite> GameLogic::createIconBtn(const std::string& frame, const std::string& textKey) {
    const std::string text = textKey.empty() ? std::string() : KtTextManager::getInstance()->getStringByName(textKey);
    return KtButtonUtils::createScaleBtnWithColorAndLabel(frame, engine::Color3B::WHITE, text, kIconCaptionSize,
                                                          engine::Color4B::WHITE, 0, engine::Color4B::BLACK,
                                                          engine::Vec2(0.5f, -0.05f));
}

engine::RefPtr<engine::MenuItemToggle> GameLogic::createSoundBtn(const std::string& onText, const std::string& offText,
                                                                 const std::string& onFrame,
                                                                 const std::string& offFrame) {
    const engine::Vec2 below(0.5f, 0.0f);
    engine::RefPtr<engine::MenuItemSprite> on =
        KtButtonUtils::createScaleBtnWithColorAndLabel(onFrame, engine::Color3B::WHITE, onText, kIconCaptionSize,
                                                       engine::Color4B::WHITE, 0, engine::Color4B::BLACK, below);
    engine::RefPtr<engine::MenuItemSprite> off =
        KtButtonUtils::createScaleBtnWithColorAndLabel(offFrame, engine::Color3B::WHITE, offText, kIconCaptionSize,
                                                       engine::Color4B::WHITE, 0, engine::Color4B::BLACK, below);
    // Both states are needed, as the toggle is built from the two pointers. The order in the list
    // gives the states: on first, off second. No callback is set here.
    if (!on || !off) return {};
    return engine::MenuItemToggle::create({on.get(), off.get()});
}

engine::RefPtr<engine::Scale9Sprite> GameLogic::createScale9Spite(const std::string& frame, const engine::Size& size,
                                                                  const engine::Color3B& color) {
    return ninePanel(frame, size, color);
}

// A button with colours chosen by the caller. Its caption is not marked as a normal one, so
// refreshNormalCaptions leaves `textColor` alone. All three panels must exist, or there is no
// button; a failed caption only leaves it bare.
engine::RefPtr<engine::MenuItemSprite> GameLogic::createScale9BtnWithLabel(
    const std::string& frame, const engine::Size& size, const engine::Color3B& normalColor,
    const engine::Color3B& disabledColor, const std::string& text, int fontSize, const engine::Color4B& textColor) {
    engine::RefPtr<engine::Scale9Sprite> normal = ninePanel(frame, size, normalColor);
    if (!normal) return {};
    // A smaller panel rather than a scaled one, so the pressed corners keep their size.
    engine::RefPtr<engine::Scale9Sprite> selected =
        ninePanel(frame, engine::Size(size.width * 0.9f, size.height * 0.9f), normalColor);
    engine::RefPtr<engine::Scale9Sprite> disabled = ninePanel(frame, size, disabledColor);
    if (!selected || !disabled) return {};
    // Half of the tenth taken off, which centres the smaller panel: at a width of 200 it is 180
    // wide and starts at 10.
    selected->setPosition(size.width * 0.05f, size.height * 0.05f);
    engine::RefPtr<engine::MenuItemSprite> button =
        engine::MenuItemSprite::create(normal.get(), selected.get(), disabled.get());
    if (!button || text.empty()) return button;
    engine::RefPtr<engine::Label> label =
        KtLabelUtils::createLabelWithFontSizeAndColor(text, static_cast<float>(fontSize), textColor, "");
    if (!label) {
        engine::log("GameLogic: no caption \"%s\"; the button goes on without it", text.c_str());
        return button;
    }
    label->setPosition(size.width * 0.5f, size.height * 0.5f);
    button->addChild(label, 0, BUTTON_LABEL_TAG);
    return button;
}

// ---- celebrations ----

namespace {

// Fireworks and coins lie above open panels, which sit on the running scene at 900; the confetti
// at 99 lies beneath them.
const int kEffectDepth = 999;
const int kConfettiDepth = 99;
const char* const kFireworksFile = "particles/particle_lihua.plist";
const char* const kPaperFile = "particles/particle_paper.plist";
const char* const kCoinTailFile = "particles/particle_gold_tail.plist";
const char* const kParticleDir = "particles/";
const char* const kConfettiSound = "sounds/effect_confetti.wav";
const char* const kCoinFrame = "icon_coin.png";
const int kCoinCount = 6;
const double kCoinInterval = 0.08;

engine::Scene* runningScene() {
    // Asked first so that looking for a scene does not bring a Director into being.
    if (!engine::Director::hasInstance()) return nullptr;
    return engine::Director::getInstance()->getRunningScene();
}

// The description, read from the package the first time; each emitter is made from it.
const engine::ValueMap& particleDescription(const char* file) {
    const engine::ValueMap& dict = engine::ParticleFileCache::getInstance()->description(file);
    // An empty map is the sign of failure that emitter() and showFlyCoins test. Logging here gives
    // one line for each effect rather than one for each emitter.
    if (dict.empty()) engine::log("GameLogic: particle file '%s' is missing or unreadable; no emitter", file);
    return dict;
}

engine::RefPtr<engine::ParticleSystem> emitter(const engine::ValueMap& dict, const engine::Vec2& position,
                                               float angle) {
    if (dict.empty()) return {};
    engine::RefPtr<engine::ParticleSystem> p = engine::ParticleSystem::createWithDictionary(dict, kParticleDir);
    if (!p) return {};
    // The emitter leaves the scene by itself once its particles are gone, so callers can drop
    // their pointer after addChild.
    p->setAutoRemoveOnFinish(true);
    p->setPosition(position);
    p->setAngle(angle);
    return p;
}

// Paper colours of the confetti, one a kind.
const engine::Color4B kPaperColors[] = {
    {229, 0, 97, 255},  {10, 164, 61, 255}, {255, 215, 0, 255},
    {0, 160, 235, 255}, {230, 0, 40, 255},  {238, 117, 0, 255},
};

}  // namespace

void GameLogic::showFullSceneFireworks() {
    engine::Scene* scene = runningScene();
    if (!scene) return;
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    const engine::ValueMap& dict = particleDescription(kFireworksFile);
    struct Side {
        engine::Vec2 position;
        float angle;
    };
    // One emitter at each side edge, at half height. The angles 110 and 70 mirror each other about
    // 90, straight up in the usual measure, so both jets rise and lean inwards by 20 degrees.
    const Side sides[] = {{{win.width, 0.5f * win.height}, 110.0f}, {{0.0f, 0.5f * win.height}, 70.0f}};
    for (const Side& side : sides) {
        engine::RefPtr<engine::ParticleSystem> p = emitter(dict, side.position, side.angle);
        if (p) scene->addChild(p.get(), kEffectDepth);
    }
    KtSoundEngine::getInstance()->playEffect(kConfettiSound);
}

void GameLogic::showFullSceneColorRibbon() {
    engine::Scene* scene = runningScene();
    if (!scene) return;
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    const engine::ValueMap& dict = particleDescription(kPaperFile);
    struct Side {
        engine::Vec2 position;
        float angle;
    };
    const Side sides[] = {{{win.width, 0.7f * win.height}, 120.0f}, {{0.0f, 0.7f * win.height}, 60.0f}};
    for (const Side& side : sides) {
        // One emitter for each kind of paper on each side, 2 * 6 = 12 in all. `j` picks both the
        // frame, paper_0 to paper_5, and the entry of kPaperColors, so the bound, the pictures and
        // the colours must be changed together.
        for (int j = 0; j < 6; ++j) {
            engine::RefPtr<engine::ParticleSystem> p = emitter(dict, side.position, side.angle);
            if (!p) continue;
            // Replaces the rate from the file for each of the emitters; together they ask for 12 *
            // 400 = 4800 pieces a second.
            p->setEmissionRate(400.0f);
            const std::string frameName = "paper_" + std::to_string(j) + ".png";
            engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
            if (frame)
                p->setTextureWithSpriteFrame(frame);
            else
                engine::log("GameLogic: sprite frame '%s' is missing; the paper keeps the file's picture",
                            frameName.c_str());
            const engine::Color4F color(kPaperColors[j]);
            // The same colour at start and end, opaque at both, so a piece does not fade or change
            // towards another colour as it falls, apart from any variance the file sets.
            p->setStartColor(color);
            p->setEndColor(color);
            scene->addChild(p.get(), kConfettiDepth);
        }
    }
    KtSoundEngine::getInstance()->playEffect(kConfettiSound);
}

// Sends six coins one after another along an arc from `from` to `to`. Both points are in the
// scene's own coordinates, since the coins are its children. Without the coin frame there is
// neither flight nor sound; without the tail file the coins fly bare.
void GameLogic::showFlyCoins(float scale, const engine::Vec2& from, const engine::Vec2& to) {
    engine::Scene* scene = runningScene();
    if (!scene) return;
    engine::SpriteFrame* coinFrame = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(kCoinFrame);
    if (!coinFrame) {
        engine::log("GameLogic: sprite frame '%s' is missing; no flying coins", kCoinFrame);
        return;
    }
    const float distance = (from - to).length();
    const float windowHeight = engine::Director::getInstance()->getWinSize().height;
    // A flight over the whole window height takes 1.5 s.
    const double flightTime = windowHeight > 0 ? distance / windowHeight * 1.5 : 0.0;
    // Tied to the distance, so short and long flights have the same shape of arc. In a window 1200
    // high a flight of 600 takes 0.75 s and rises 180.
    const float jumpHeight = 0.3f * distance;
    const engine::Size coinSize = coinFrame->getOriginalSize();
    const engine::ValueMap& tail = particleDescription(kCoinTailFile);

    for (int i = 0; i < kCoinCount; ++i) {
        engine::RefPtr<engine::Sprite> coin = engine::Sprite::createWithSpriteFrame(coinFrame);
        if (!coin) continue;
        coin->setPosition(from);
        coin->setScale(scale);
        if (!tail.empty()) {
            engine::RefPtr<engine::ParticleSystem> trail =
                engine::ParticleSystem::createWithDictionary(tail, kParticleDir);
            if (trail) {
                // The middle of the coin in the coin's own points, which are unscaled: as a child
                // the trail follows the coin's position and scale. It also goes when the coin is
                // removed, so it needs no removal of its own.
                trail->setPosition(coinSize.width * 0.5f, coinSize.height * 0.5f);
                coin->addChild(trail.get());
            }
        }
        scene->addChild(coin.get(), kEffectDepth);
        // Made anew for each coin, because a running action keeps the progress of a single node.
        engine::RefPtr<engine::FiniteTimeAction> jump = engine::JumpTo::create(flightTime, to, jumpHeight, 1);
        engine::RefPtr<engine::Sequence> flight;
        if (i == 0) {
            // Only the leading coin sounds when it lands.
            flight =
                engine::Sequence::create({jump, engine::CallFunc::create([] {
                                              KtSoundEngine::getInstance()->playEffect("sounds/effect_flycoin.mp3");
                                          }),
                                          engine::RemoveSelf::create()});
        } else {
            // Coin 1 waits 0.08 s and coin 5 waits 0.4 s, so with a flight of 0.75 s the last one
            // lands after 1.15 s. The waiting coins already lie on the scene at `from`. RemoveSelf
            // has to come last, as it takes the coin away.
            flight = engine::Sequence::create(
                {engine::DelayTime::create(i * kCoinInterval), jump, engine::RemoveSelf::create()});
        }
        if (flight) coin->runAction(flight.get());
    }
    // Heard at the start of the flight: runAction only sets the coins going and does not wait for
    // them.
    KtSoundEngine::getInstance()->playEffect("sounds/bonus.mp3");
}
