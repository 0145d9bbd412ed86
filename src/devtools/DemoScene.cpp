/*
 * Builds one static scene from top to bottom: title, icon and tile rows, language lines, a page
 * view, particles and a button row. init stores the window size and loads the atlases first,
 * because the add methods place nodes by fractions of that size and fetch pictures by frame name.
 * Most parts are skipped when their picture or font is missing, so the rest of the scene still
 * appears. The page view and the menu are linked through pageView_, which the arrow buttons use to
 * turn pages.
 */
#include "devtools/DemoScene.h"

#include <string>

#include "engine/audio/AudioEngine.h"
#include "engine/core/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerGradient.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemSprite.h"
#include "engine/ui/MenuItemToggle.h"
#include "engine/ui/PageView.h"

using namespace engine;

namespace {

const char* const kDosis = "fonts/font_dosis.ttf";
const char* const kChinese = "fonts/font_fzcyt.ttf";
const char* const kArial = "fonts/arial.ttf";

RefPtr<Label> makeLabel(const std::string& text, const char* font, float size, Color4B color = Color4B::WHITE,
                        int outline = 0) {
    RefPtr<Label> l = Label::createWithTTF(text, font, size);
    // A null label is passed on to the callers, which test it before they place the text.
    if (!l) return l;
    l->setTextColor(color);
    if (outline > 0) l->enableOutline({0, 0, 0, 255}, outline);
    return l;
}

void playClick(Ref*) { AudioEngine::getInstance()->playEffect("sounds/effect_button.wav"); }

// A rounded button of the atlas with a caption: lighter while pressed.
RefPtr<MenuItemSprite> roundButton(const std::string& caption, Size size, Color3B color, MenuItem::Callback cb) {
    RefPtr<Scale9Sprite> normal = Scale9Sprite::create("round_corner.png", size);
    // The two states need a sprite each, since they carry different colours and a node can have
    // only one parent.
    RefPtr<Scale9Sprite> pressed = Scale9Sprite::create("round_corner.png", size);
    if (!normal || !pressed) return {};
    normal->setColor(color);
    // Halving a channel and adding 128 mixes it evenly with white and cannot pass 255: 90 becomes
    // 173, 214 becomes 235 and 255 stays 255.
    pressed->setColor({static_cast<uint8_t>(color.r / 2 + 128), static_cast<uint8_t>(color.g / 2 + 128),
                       static_cast<uint8_t>(color.b / 2 + 128)});
    RefPtr<MenuItemSprite> item = MenuItemSprite::create(normal, pressed, std::move(cb));
    if (RefPtr<Label> text = makeLabel(caption, kDosis, size.height * 0.5f, {40, 40, 60, 255})) {
        text->setPosition(size.width / 2, size.height / 2);
        // The caption belongs to the item and not to either picture, so it stays visible when
        // normal and pressed are swapped.
        item->addChild(text, 1);
    }
    return item;
}

// A button that shrinks a little while pressed, as the game's icon buttons do.
RefPtr<MenuItemSprite> iconButton(const std::string& frame, MenuItem::Callback cb) {
    RefPtr<Sprite> normal = Sprite::createWithSpriteFrameName(frame);
    RefPtr<Sprite> pressed = Sprite::createWithSpriteFrameName(frame);
    if (!normal || !pressed) return {};
    Size s = normal->getContentSize();
    pressed->setScale(0.9f);
    // Moves the smaller picture back to the centre: one 100 wide is drawn 90 wide, so it starts 5
    // in and leaves 5 on the other side.
    pressed->setPosition(0.05f * s.width, 0.05f * s.height);
    return MenuItemSprite::create(normal, pressed, std::move(cb));
}

Color3B tileColor(int level) {
    // Each level turns the hue by 37 degrees and wraps at 360, so neighbouring levels differ
    // clearly: level 1 gives 37, level 5 gives 185 and level 10 gives 370, which becomes 10.
    HSV hsv{static_cast<double>((level * 37) % 360), 0.62, 0.92};
    RGBf c = hsvToRgb(hsv);
    return {static_cast<uint8_t>(c.r * 255), static_cast<uint8_t>(c.g * 255), static_cast<uint8_t>(c.b * 255)};
}

}  // namespace

RefPtr<DemoScene> DemoScene::create() { return makeRef<DemoScene>([](DemoScene& s) { return s.init(); }); }

bool DemoScene::init() {
    if (!Scene::init()) return false;
    win_ = Director::getInstance()->getWinSize();
    SpriteFrameCache* frames = SpriteFrameCache::getInstance();
    // Both atlases go into the cache before the add methods run, because those look their sprites
    // up by frame name.
    frames->addSpriteFramesWithFile("res/tilefuse.plist");
    frames->addSpriteFramesWithFile("res/game_res.plist");
    addBackground();
    addTitle();
    addSpriteRows();
    addLanguageLabels();
    addPages();
    addParticles();
    // Must come after addPages: the arrow callbacks copy pageView_ when the menu is built and
    // would otherwise keep a null pointer.
    addMenu();
    return true;
}

void DemoScene::addBackground() {
    // The negative order draws the gradient behind the children added at the default order of 0.
    if (RefPtr<LayerGradient> bg = LayerGradient::create({44, 52, 92, 255}, {14, 16, 32, 255})) addChild(bg, -10);
}

void DemoScene::addTitle() {
    if (RefPtr<Label> title = makeLabel("Vantor", kDosis, 120, {255, 214, 90, 255}, 4)) {
        title->setPosition(win_.width / 2, win_.height * 0.935f);
        addChild(title);
    }
    if (RefPtr<Label> sub = makeLabel("engine demo", kDosis, 48, {200, 205, 230, 255})) {
        sub->setPosition(win_.width / 2, win_.height * 0.89f);
        addChild(sub);
    }
}

void DemoScene::addSpriteRows() {
    const char* icons[] = {"icon_coin.png", "icon_star.png", "icon_crown.png", "icon_cup.png",
                           "icon_bomb.png", "icon_hammer.png", "icon_flash.png"};
    const int n = static_cast<int>(sizeof icons / sizeof icons[0]);
    for (int i = 0; i < n; ++i) {
        RefPtr<Sprite> s = Sprite::createWithSpriteFrameName(icons[i]);
        if (!s) continue;
        // Scales by the longer side and only ever down: an icon 220 long gets 0.5, while one 80
        // long would get 1.375 and is held at 1.
        float fit = 110 / std::max(s->getContentSize().width, s->getContentSize().height);
        s->setScale(std::min(1.0f, fit));
        // Centres the row for any count. With seven icons the middle index is 3, so the offsets
        // run from -450 to 450 in steps of 150.
        s->setPosition(win_.width / 2 + (i - (n - 1) / 2.0f) * 150, win_.height * 0.83f);
        addChild(s);
    }
    // Tiles: one nine-slice picture tinted per value, the number on top.
    const int levels[] = {1, 2, 3, 4, 5, 10};
    const float side = 150;
    for (int i = 0; i < 6; ++i) {
        RefPtr<Scale9Sprite> tile = Scale9Sprite::create("block_3d.png", {side, side});
        if (!tile) continue;
        tile->setColor(tileColor(levels[i]));
        tile->setPosition(win_.width / 2 + (i - 2.5f) * 175, win_.height * 0.76f);
        addChild(tile);
        // The shown number is two to the power of the level: level 1 gives 2, level 5 gives 32 and
        // level 10 gives 1024, whose four digits take the smaller font.
        std::string number = std::to_string(1 << levels[i]);
        if (RefPtr<Label> l = makeLabel(number, kDosis, number.size() > 3 ? 50 : 64, {30, 30, 40, 255})) {
            // The label is a child of the tile, so half the side is the tile's own centre and not
            // a scene position.
            l->setPosition(side / 2, side / 2);
            tile->addChild(l);
        }
    }
}

void DemoScene::addLanguageLabels() {
    struct Line {
        const char* tag;
        const char* text;
        const char* font;
    } lines[] = {
        {"en", "Merge three tiles to make the next one", kDosis},
        {"zh", "三个相同的方块合成下一个数字", kChinese},
        {"sp", "¡Junta tres fichas iguales!", kArial},
        {"ar", "حصلت على 100 ذهب", kArial},
    };
    for (int i = 0; i < 4; ++i) {
        float y = win_.height * (0.685f - 0.045f * i);
        if (RefPtr<Label> tag = makeLabel(lines[i].tag, kDosis, 40, {150, 160, 200, 255})) {
            tag->setPosition(win_.width * 0.07f, y);
            addChild(tag);
        }
        if (RefPtr<Label> text = makeLabel(lines[i].text, lines[i].font, 56)) {
            // The text starts at 0.13 of the width, so a limit of 0.82 ends it at 0.95 and keeps a
            // right margin. The left-middle anchor lines up the starts of all four lines.
            text->setMaxLineWidth(win_.width * 0.82f);
            text->setAnchorPoint({0, 0.5f});
            text->setPosition(win_.width * 0.13f, y);
            addChild(text);
        }
    }
}

void DemoScene::addPages() {
    RefPtr<ui::PageView> pages = ui::PageView::create();
    if (!pages) return;
    Size size{win_.width * 0.84f, win_.height * 0.2f};
    pages->setContentSize(size);
    // Places the view by its lower left corner: a width of 0.84 leaves 0.08 on each side, and the
    // view spans 0.3 to 0.5 of the window height.
    pages->setPosition((win_.width - size.width) / 2, win_.height * 0.3f);
    const char* titles[] = {"Swipe me", "Page two", "Last page"};
    const char* frames[] = {"icon_play_fill.png", "icon_star.png", "icon_crown.png"};
    const Color3B tints[] = {{70, 110, 200}, {70, 160, 110}, {190, 90, 110}};
    for (int i = 0; i < 3; ++i) {
        RefPtr<ui::Layout> page = ui::Layout::create();
        pages->addPage(page);
        if (RefPtr<Scale9Sprite> box = Scale9Sprite::create("bg_box_lite.png", {size.width * 0.94f, size.height * 0.86f})) {
            box->setColor(tints[i]);
            // Set a little above the middle to leave room for the page dots: the box covers 0.11
            // to 0.97 of the height, and the dots sit at 0.04.
            box->setPosition(size.width / 2, size.height * 0.54f);
            page->addChild(box);
        }
        if (RefPtr<Sprite> icon = Sprite::createWithSpriteFrameName(frames[i])) {
            icon->setPosition(size.width * 0.2f, size.height * 0.54f);
            page->addChild(icon);
        }
        if (RefPtr<Label> l = makeLabel(titles[i], kDosis, 72, Color4B::WHITE, 3)) {
            l->setPosition(size.width * 0.6f, size.height * 0.54f);
            page->addChild(l);
        }
    }
    pages->setIndicatorEnabled(true);
    pages->setIndicatorPositionAsAnchorPoint({0.5f, 0.04f});
    pages->setIndicatorIndexNodesOpacity(255);
    // A plain pointer is enough here, since the scene holds the reference once the view is its
    // child.
    pageView_ = pages.get();
    addChild(pages);
}

void DemoScene::addParticles() {
    RefPtr<ParticleSystem> stars = ParticleSystem::create("particles/particle_float_star.plist");
    if (!stars) return;
    // The menu's carousel uses this file for a few stars under a tile; here it fills a band.
    stars->setTotalParticles(120);
    stars->setEmissionRate(60);
    stars->setStartSize(stars->getStartSize() * 1.6f);
    stars->setSpeed(90);
    stars->setPosition(win_.width / 2, win_.height * 0.2f);
    // The variance goes both ways from the position, so stars start between 0.08 and 0.92 of the
    // width and 0.17 and 0.23 of the height.
    stars->setPosVar({win_.width * 0.42f, win_.height * 0.03f});
    addChild(stars, 1);
}

void DemoScene::addMenu() {
    RefPtr<Menu> menu = Menu::create();
    if (!menu) return;
    ui::PageView* pages = pageView_;
    // Makes one callback for each direction. It holds copies of the pointer and the step, so it
    // does not depend on this function's locals after addMenu returns.
    auto turn = [pages](int step) {
        return [pages, step](Ref* sender) {
            playClick(sender);
            if (pages) pages->scrollToPage(pages->getCurrentPageIndex() + step);
        };
    };
    RefPtr<MenuItemSprite> prev = iconButton("arrow_next.png", turn(-1));
    // The same arrow picture serves both directions; half a turn makes it point back.
    if (prev) prev->setRotation(180);
    RefPtr<MenuItemSprite> play = roundButton("Play", {380, 130}, {255, 214, 90}, playClick);
    // The two sound pictures get no callback of their own, because the toggle that wraps them
    // handles the tap. Its callback plays the click and changes no sound setting.
    RefPtr<MenuItemSprite> soundOn = iconButton("sound_on.png", nullptr);
    RefPtr<MenuItemSprite> soundOff = iconButton("sound_off.png", nullptr);
    RefPtr<MenuItemToggle> sound;
    if (soundOn && soundOff) sound = MenuItemToggle::create({soundOn, soundOff}, playClick);
    RefPtr<MenuItemSprite> next = iconButton("arrow_next.png", turn(1));
    for (MenuItem* item : std::initializer_list<MenuItem*>{prev, play, sound, next}) {
        if (item) menu->addChild(item);
    }
    // Runs after the loop so that it lays out the buttons really added; one that could not be
    // built leaves no gap.
    menu->alignItemsHorizontallyWithPadding(60);
    menu->setPosition(win_.width / 2, win_.height * 0.11f);
    menu_ = menu.get();
    addChild(menu, 2);
    if (RefPtr<Label> hint = makeLabel("tap, swipe, press Esc", kDosis, 40, {150, 160, 200, 255})) {
        hint->setPosition(win_.width / 2, win_.height * 0.04f);
        addChild(hint);
    }
}
