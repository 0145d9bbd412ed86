/*
 * Builds a white notice screen once, in init(), and leaves it on a timer. init() makes the content
 * node before the badge and the labels, because both helpers add their children to it. Entering
 * the scene starts a delay followed by showEndCallback(), which moves to the menu through
 * SceneFlow. A badge or label that cannot be made is skipped, so the timed move does not depend on
 * them.
 */
#include "app/SplashScene.h"

#include "app/GameInfo.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"
#include "host/PlatformHandler.h"
#include "ui/SafeBox.h"
#include "ui/SceneFlow.h"
#include "widgets/KtLabelUtils.h"

// The extern declaration in the header gives this constant external linkage; a const at namespace
// scope is otherwise local to its source.
const char* const img_game_age = "res/game_age.png";

namespace {

constexpr int kShowEndActionTag = 3501;
const engine::Color4B kTextColor(83, 51, 38, 255);

}  // namespace

engine::RefPtr<SplashScene> SplashScene::create() {
    return engine::makeRef<SplashScene>([](SplashScene& s) { return s.init(); });
}

SplashScene::~SplashScene() { engine::TextureCache::getInstance()->removeTextureForKey(img_game_age); }

std::string SplashScene::getAgeText() {
    std::string age = PlatformHandler::getGameAgeStr();
    return age.empty() ? "8+" : age;
}

std::string SplashScene::getHealthAdvice() {
    return "抵制不良游戏，拒绝盗版游戏。\n\n注意自我保护，谨防受骗上当。\n\n"
           "适度游戏益脑，沉迷游戏伤身。\n\n合理安排时间，享受健康生活。";
}

std::string SplashScene::getCopyrightNotice() {
    // The first literal is made a std::string because + cannot join two char pointers.
    return std::string("软件著作权人：") + GameInfo::copyrightHolder() + "\n\n登记号：" +
           GameInfo::registrationNumber();
}

bool SplashScene::init() {
    if (!engine::Scene::init()) return false;
    if (engine::RefPtr<engine::LayerColor> white = engine::LayerColor::create(engine::Color4B::WHITE)) {
        addChild(white.get());
    }
    // On white from edge to edge; the texts keep to the box of phone proportions.
    const SafeBox box = SafeBox::get();
    content = engine::Node::create();
    // The badge and texts have no other parent, so init() fails here, while a missing label is
    // tolerated.
    if (!content) return false;
    box.applyTo(content.get());
    addChild(content.get());
    const engine::Size win = box.layoutSize;
    // Sizes and positions are fractions of the box: at 1125 x 2436 the heading gets font size 72
    // and stands at x 562.5, y 1766.1.
    const double w = win.width, h = win.height;
    addAgeBadge(win.width, win.height);
    addCentredLabel("健康游戏忠告", 0.064 * w, 0.5 * w, 0.725 * h);
    addCentredLabel(getHealthAdvice(), 0.043 * w, 0.5 * w, 0.45 * h);
    addCentredLabel(getCopyrightNotice(), 0.03 * w, 0.5 * w, 0.15 * h);
    return true;
}

void SplashScene::addAgeBadge(float w, float h) {
    engine::RefPtr<engine::Sprite> badge = engine::Sprite::create(img_game_age);
    if (!badge) {
        engine::log("SplashScene: no age badge '%s'; the splash goes on without it", img_game_age);
        return;
    }
    badge->setPosition(static_cast<float>(0.8 * w), static_cast<float>(0.8 * h));
    content->addChild(badge.get());

    // The badge's children are placed in its own coordinates, so they scale with the picture: one
    // 100 wide gives an age text of size 56 and a caption of size 20 below it.
    const engine::Size size = badge->getContentSize();
    const double bw = size.width, bh = size.height;
    engine::RefPtr<engine::Label> age = KtLabelUtils::createLabelWithFontSizeAndColor(
        getAgeText(), static_cast<float>(0.56 * bw), engine::Color4B::WHITE);
    if (age) {
        age->setPosition(static_cast<float>(0.5 * bw), static_cast<float>(0.56 * bh));
        badge->addChild(age.get());
    }
    engine::RefPtr<engine::Label> caption =
        KtLabelUtils::createLabelWithFontSizeAndColor("适龄提示", static_cast<float>(0.2 * bw), engine::Color4B::BLACK);
    if (caption) {
        caption->setPosition(static_cast<float>(0.5 * bw), static_cast<float>(0.14 * bh));
        badge->addChild(caption.get());
    }
}

void SplashScene::addCentredLabel(const std::string& text, double fontSize, double x, double y) {
    engine::RefPtr<engine::Label> label =
        KtLabelUtils::createLabelWithFontSizeAndColor(text, static_cast<float>(fontSize), kTextColor);
    if (!label) return;
    // Lines of different lengths read better centred under one another.
    label->setHorizontalAlignment(engine::TextHAlignment::CENTER);
    label->setPosition(static_cast<float>(x), static_cast<float>(y));
    content->addChild(label.get());
}

void SplashScene::onEnter() {
    engine::Scene::onEnter();
    // Entering again (never in the game's own flow) must not queue a second replacement.
    stopActionByTag(kShowEndActionTag);
    // The lambda holds a plain pointer because the scene runs this action; a counted reference
    // would tie the two in a cycle while the action lasts.
    engine::RefPtr<engine::Sequence> wait = engine::Sequence::create(
        {engine::DelayTime::create(SHOW_SECONDS), engine::CallFunc::create([this] { showEndCallback(); })});
    if (!wait) return;
    // Without the tag, stopActionByTag() above could not find this wait on a second entry.
    wait->setTag(kShowEndActionTag);
    runAction(wait.get());
}

void SplashScene::showEndCallback() {
    engine::RefPtr<SplashScene> keep(this);  // the move ends this scene while its action runs
    SceneFlow::goToMenu();
}
