/*
 * Builds a help panel of three swipeable pages and runs their looping demonstrations with engine
 * actions. initPanel makes the title, then the arrows, then the page view, and each page builder
 * appends one page to it; the props page measures an arrow, so the arrows must exist first. Arrows
 * and swipes both go through the page view, whose event sets the title from the page index, so
 * titles and pages must keep the same order. A picture, tile or label that cannot be made is left
 * out and the rest is still shown.
 */
#include "menu/HelpPanel.h"

#include <algorithm>

#include <string>
#include <vector>

#include "board/BlockGroup.h"
#include "board/ColorBlock.h"
#include "data/GameData.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Menu.h"
#include "kit/KtSoundEngine.h"
#include "kit/KtTextManager.h"
#include "menu/HelpPropDemo.h"
#include "ui/SafeBox.h"
#include "widgets/GameLogic.h"
#include "widgets/KtLabelUtils.h"
#include "widgets/RightToLeft.h"

namespace {

const engine::Color3B kBoxTint(16, 16, 16);
const engine::Color3B kDotTint(224, 160, 60);
const float kTextSize = 40;

// Looked up by page number, so the order must match the order in which initPanel appends the
// pages: how to play, props, tiles.
const char* const kTitleKeys[HelpPanel::PAGE_COUNT] = {"str_how2play", "str_prop_intr", "str_block_intr"};
// Entry i here, entry i of kPropNames and case i of HelpPropDemo::create describe the same prop,
// so the three change together: 2 is the bomb in each.
const char* const kPropIcons[] = {"icon_del.png", "icon_hammer.png", "icon_bomb.png", "icon_flash.png"};
const char* const kPropNames[] = {"str_prop_delete", "str_prop_hammer", "str_prop_bomb", "str_prop_lighting"};

// One line of the tiles page. textKey wins when both texts are set; a row with neither would build
// a std::string from null, which C++ does not allow.
struct SampleRow {
    int level;
    const char* textKey;  // localised text, or null for the fixed line below
    const char* fixedText;
};
// A tile of level 110 or more shows the infinity sign that the last line speaks of.
const SampleRow kSampleRows[] = {
    {8, "str_normal_block", nullptr}, {10, nullptr, "1K = 2^10 = 1,024"},
    {20, nullptr, "1M = 2^20"},       {30, nullptr, "1G = 2^30"},
    {40, nullptr, "1T = 2^40"},       {50, nullptr, "1P = 2^50"},
    {60, nullptr, "1E = 2^60"},       {70, nullptr, "1Z = 2^70"},
    {80, nullptr, "1Y = 2^80"},       {90, nullptr, "1B = 2^90"},
    {100, nullptr, "1N = 2^100"},     {ColorBlock::kInfinityLevel, "str_infinity_block", nullptr},
};
const int kSampleRowCount = static_cast<int>(sizeof(kSampleRows) / sizeof(kSampleRows[0]));

// Wrapped at `maxWidth`; shrunk when it would still be taller than its row allows.
engine::RefPtr<engine::Label> textLabel(const std::string& text, float maxWidth, float maxHeight) {
    engine::RefPtr<engine::Label> label =
        KtLabelUtils::createLabelWithFontSizeAndColor(text, kTextSize, engine::Color4B::WHITE);
    if (label) {
        label->setMaxLineWidth(maxWidth);
        label->setFitBox({maxWidth, maxHeight});
    }
    return label;
}

engine::RefPtr<engine::Sprite> frameSprite(const char* frame) {
    engine::RefPtr<engine::Sprite> sprite = engine::Sprite::createWithSpriteFrameName(frame);
    if (!sprite) engine::log("HelpPanel: frame \"%s\" missing", frame);
    return sprite;
}

// A point given in fractions of a node's size.
engine::Vec2 inBox(const engine::Node* box, float a, float b) {
    // Measured from the lower-left corner in the node's own coordinates, so it suits a child's
    // position: (0.5, 0.75) in a box of 400 by 300 gives (200, 225).
    return {a * box->getContentSize().width, b * box->getContentSize().height};
}

void addSpriteAt(engine::Node* box, const char* frame, float a, float b, float rotation) {
    engine::RefPtr<engine::Sprite> sprite = frameSprite(frame);
    if (!sprite) return;
    sprite->setPosition(inBox(box, a, b));
    sprite->setRotation(rotation);
    box->addChild(sprite.get());
}

// The parent holds the tile from here on, which is why callers can keep just the raw pointer once
// the returned reference is gone. Null when the tile cannot be made, and then nothing is added.
engine::RefPtr<ColorBlock> addTile(engine::Node* parent, int level, float t, const engine::Vec2& at) {
    engine::RefPtr<ColorBlock> tile = ColorBlock::create(level, t, false);
    if (tile) {
        tile->setPosition(at);
        parent->addChild(tile.get());
    }
    return tile;
}

}  // namespace

engine::RefPtr<HelpPanel> HelpPanel::create() {
    return engine::makeRef<HelpPanel>([](HelpPanel& panel) { return panel.initPanel(); });
}

engine::RefPtr<HelpPanel> HelpPanel::showFirstGameGuide(std::function<void()> onClosed) {
    if (!GameData::getInstance()->getIsNeedGuide()) return nullptr;
    engine::RefPtr<HelpPanel> panel = create();
    if (!panel) return panel;
    // The order matters to onClosed: while it runs, the profile has not yet been told that the
    // guide is finished. The profile is told on closing, not on showing, so a guide that was
    // opened but not closed is not recorded as done.
    panel->setRemoveCallback([onClosed] {
        if (onClosed) onClosed();
        GameData::getInstance()->finishedGuideGame();
    });
    panel->showPanel();
    return panel;
}

HelpPanel::HelpPanel() {
    bgType = PANEL_BG_GLOW;
    showCloseBtn = true;
}

bool HelpPanel::initPanel() {
    const engine::Size win = SafeBox::size();
    const engine::Size size(0.9f * win.width, 0.8f * win.height);
    if (!initWithSize(size)) return false;

    titleLabel =
        KtLabelUtils::createLabelWithFontSizeAndColor(KtTextManager::text(kTitleKeys[0]), 64, engine::Color4B::WHITE);
    if (titleLabel) {
        titleLabel->setPosition(0.5f * size.width, 0.95f * size.height);
        bgNode->addChild(titleLabel.get());
    }
    // Before the pages: initPorpIntroduce takes half an arrow's width off the room for its
    // demonstrations, and with no arrow yet it would count that width as 0.
    buildArrows(size);

    pageView = engine::ui::PageView::create();
    if (!pageView) return false;
    // The view ends at 0.92 of the panel's height, below the title centred at 0.95. appendPage
    // copies this size to every page, so it has to be set before the first one.
    pageView->setContentSize({size.width, 0.92f * size.height});
    pageView->setAnchorPoint({0, 0});
    pageView->setPosition(0, 0);
    pageView->setIndicatorEnabled(true);
    pageView->setIndicatorPositionAsAnchorPoint({0.5f, 0.02f});
    pageView->setIndicatorIndexNodesOpacity(255);
    pageView->setIndicatorSelectedIndexOpacity(255);
    // White for the page shown, the boxes' dark tint for the others: legible on every theme.
    pageView->setIndicatorSelectedIndexColor(engine::Color3B::WHITE);
    pageView->setIndicatorIndexNodesColor(kBoxTint);
    pageView->addEventListener(
        [this](engine::Ref* sender, engine::ui::PageView::EventType event) { onPageChanged(sender, event); });
    bgNode->addChild(pageView.get());

    initHow2Play();
    initPorpIntroduce();
    initBlockIntroduce();
    // Counted from the view and not taken from PAGE_COUNT: a page whose nodes cannot be made is
    // not added, and onNextHelp must stop at the last page there is.
    pageCount = static_cast<int>(pageView->getPageCount());
    pageView->setCurrentPageIndex(0);
    return true;
}

void HelpPanel::buildArrows(const engine::Size& size) {
    engine::RefPtr<engine::Menu> menu = engine::Menu::create();
    if (!menu) return;
    menu->setPosition(0, 0);
    // Order 9 keeps the arrows above the page view, which is added later at the default order and
    // would otherwise cover them.
    bgNode->addChild(menu.get(), 9);
    previousBtn = GameLogic::createIconBtn("arrow_next.png", "");
    nextBtn = GameLogic::createIconBtn("arrow_next.png", "");
    if (previousBtn) {
        // Centred on the panel's edge, so half of the arrow lies over the page.
        previousBtn->setPosition(0, 0.5f * size.height);
        previousBtn->setRotation(180);
        previousBtn->setCallback([this](engine::Ref* sender) { onPreviousHelp(sender); });
        menu->addItem(previousBtn.get());
    }
    if (nextBtn) {
        nextBtn->setPosition(size.width, 0.5f * size.height);
        nextBtn->setCallback([this](engine::Ref* sender) { onNextHelp(sender); });
        menu->addItem(nextBtn.get());
    }
    if (!previousBtn || !nextBtn) engine::log("HelpPanel: arrow buttons missing; pages still turn by swiping");
}

// Null when a node cannot be made, and then the view gets no page. The returned pointer is not
// owned: the page holds the content and the view holds the page.
engine::Node* HelpPanel::appendPage() {
    engine::RefPtr<engine::ui::Layout> page = engine::ui::Layout::create();
    engine::RefPtr<engine::Node> content = engine::Node::create();
    if (!page || !content) return nullptr;
    page->setContentSize(pageView->getContentSize());
    content->setContentSize(pageView->getContentSize());
    content->setPosition(0, 0);
    page->addChild(content.get());
    pageView->addPage(page.get());
    return content.get();
}

int HelpPanel::sampleTileLevel(int row) {
    // 0 stands for "no such row": row 2 gives level 20, row 12 gives 0.
    if (row < 0 || row >= kSampleRowCount) return 0;
    return kSampleRows[row].level;
}

void HelpPanel::onPreviousHelp(engine::Ref*) {
    KtSoundEngine::getInstance()->playButtonSound();
    if (!pageView) return;
    const int current = pageView->getCurrentPageIndex();
    if (current != 0) pageView->scrollToPage(current - 1);
}

void HelpPanel::onNextHelp(engine::Ref*) {
    KtSoundEngine::getInstance()->playButtonSound();
    if (!pageView) return;
    const int current = pageView->getCurrentPageIndex();
    // With three pages this scrolls on from 0 and 1 but not from 2. pageCount is 0 until initPanel
    // has added the pages, so an earlier call does nothing beyond the sound.
    if (current < pageCount - 1) pageView->scrollToPage(current + 1);
}

void HelpPanel::onPageChanged(engine::Ref*, engine::ui::PageView::EventType) {
    if (!pageView || !titleLabel) return;
    const int page = pageView->getCurrentPageIndex();
    // Guards the lookup in kTitleKeys, which has no entry outside 0 to 2. The kind of event is
    // ignored, as the index is read from the view itself.
    if (page < 0 || page >= PAGE_COUNT) return;
    titleLabel->setString(KtTextManager::text(kTitleKeys[page]));
}

// ---- how to play ----

void HelpPanel::initHow2Play() {
    engine::Node* content = appendPage();
    if (!content) return;
    const float P = content->getContentSize().width, Q = content->getContentSize().height;
    // The boxes are 0.4 P by 0.3 P, so about 5.7 tiles wide and 4.3 high; the demonstrations place
    // their tiles in steps of t and count on that room.
    const float t = 0.07f * P;
    const engine::Size boxSize(0.4f * P, 0.3f * P);
    for (int i = 0; i < 3; ++i) {
        const float y = 0.84f * Q - 0.29f * Q * i;
        // Demonstration and tip change sides in Arabic.
        engine::RefPtr<engine::Scale9Sprite> box = GameLogic::createScale9Spite("bg_box_lite.png", boxSize, kBoxTint);
        if (box) {
            box->setPosition(RightToLeft::x(0.28f * P, P), y);
            content->addChild(box.get());
            if (i == 0) addMoveDemo(box.get(), t);
            if (i == 1) addTurnDemo(box.get(), t);
            if (i == 2) addMergeDemo(box.get(), t);
        }
        const std::string tipKey = "str_help_tips_" + std::to_string(i);
        engine::RefPtr<engine::Label> tip = textLabel(KtTextManager::text(tipKey.c_str()), 0.4f * P, 0.27f * Q);
        if (tip) {
            tip->setHorizontalAlignment(engine::TextHAlignment::CENTER);
            tip->setAnchorPoint({0.5f, 0.5f});
            tip->setPosition(RightToLeft::x(0.72f * P, P), y);
            content->addChild(tip.get());
        }
    }
}

// A pair slides left, right and down in turn, fading where it arrives.
void HelpPanel::addMoveDemo(engine::Node* box, float t) {
    addSpriteAt(box, "arrow_left.png", 0.17f, 0.75f, 0);
    addSpriteAt(box, "arrow_left.png", 0.83f, 0.75f, 180);
    addSpriteAt(box, "arrow_left.png", 0.5f, 0.25f, -90);
    addSpriteAt(box, "help_hand.png", 0.85f, 0.15f, 0);
    engine::RefPtr<engine::Node> pair = engine::Node::create();
    if (!pair) return;
    const engine::Vec2 start = inBox(box, 0.5f, 0.75f);
    pair->setPosition(start);
    box->addChild(pair.get());
    // The tiles sit half a tile above and below the pair's origin, so moving the pair carries
    // both, while each tile fades by an action of its own.
    ColorBlock* upper = addTile(pair.get(), 1, t, {0, 0.5f * t}).get();
    ColorBlock* lower = addTile(pair.get(), 2, t, {0, -0.5f * t}).get();
    engine::Node* pairRaw = pair.get();
    const float bw = box->getContentSize().width, bh = box->getContentSize().height;
    std::vector<engine::RefPtr<engine::FiniteTimeAction>> steps;
    // Each stop leaves the pair inside the box: sideways its centre is 0.6 t from the edge and a
    // tile reaches 0.5 t, at the bottom it is t from the floor and the pair reaches down exactly
    // t.
    for (const engine::Vec2& to :
         {engine::Vec2(0.6f * t, 0.75f * bh), engine::Vec2(bw - 0.6f * t, 0.75f * bh), engine::Vec2(0.5f * bw, t)}) {
        steps.push_back(engine::MoveTo::create(1.0, to));
        steps.push_back(engine::CallFunc::create([upper, lower] {
            for (ColorBlock* tile : {upper, lower})
                if (tile) tile->runAction(engine::FadeTo::create(0.5, 0).get());
        }));
        // The sequence does not wait for the fades started on the tiles, so this delay covers
        // their 0.5 s and adds 0.6 s of empty box. One leg lasts 1.0 + 1.1 + 0.5 = 2.6 seconds.
        steps.push_back(engine::DelayTime::create(0.5 + 0.6));
        steps.push_back(engine::CallFunc::create([pairRaw, start, upper, lower] {
            pairRaw->setPosition(start);
            for (ColorBlock* tile : {upper, lower}) {
                if (!tile) continue;
                tile->stopAllActions();
                tile->setOpacity(255);
            }
        }));
        steps.push_back(engine::DelayTime::create(0.5));
    }
    // The loop runs on the pair, so stopping the tiles' actions does not end it. The pair also
    // holds both tiles, which keeps the raw pointers in the callbacks valid while it runs.
    pair->runAction(engine::RepeatForever::create(engine::Sequence::create(steps)).get());
}

// A pair that turns a quarter every two seconds under a tapping hand.
void HelpPanel::addTurnDemo(engine::Node* box, float t) {
    addSpriteAt(box, "arrow_exchange.png", 0.25f, 0.6f, 0);
    engine::RefPtr<BlockGroup> piece = BlockGroup::create(t, 1, 2);
    if (piece) {
        piece->setGroupType(BLOCK_GROUP_PAIR);
        piece->addABlock(1, 0, 0);
        piece->addABlock(2, 0, 1);
        const engine::Vec2 centre = inBox(box, 0.55f, 0.6f);
        BlockGroup* raw = piece.get();
        // The piece keeps its centre whichever way it lies.
        auto place = [raw, centre, t] {
            // The position is the piece's lower-left corner and a turn swaps the counts: half is
            // (0.5 t, t) for the standing pair and (t, 0.5 t) for the lying one.
            const engine::Vec2 half(0.5f * t * raw->getXBlockCount(), 0.5f * t * raw->getYBlockCount());
            raw->setPosition(centre - half);
        };
        place();
        box->addChild(piece.get());
        auto turn = engine::CallFunc::create([raw, place] {
            // Turn first, then place: place reads the block counts, which are those of the new
            // shape only after transform.
            raw->transform();
            place();
        });
        piece->runAction(
            engine::RepeatForever::create(engine::Sequence::create({engine::DelayTime::create(2.0), turn})).get());
    }
    engine::RefPtr<engine::Sprite> hand = frameSprite("help_hand.png");
    if (!hand) return;
    hand->setPosition(inBox(box, 0.85f, 0.15f));
    box->addChild(hand.get());
    engine::RefPtr<engine::Sprite> dot = frameSprite("dot.png");
    if (!dot) return;
    // Makes the dot 0.8 of a tile wide whatever the picture's size; a width of 0 is passed over,
    // as it would divide by zero.
    if (dot->getContentSize().width > 0) dot->setScale(0.8f * t / dot->getContentSize().width);
    dot->setColor(kDotTint);
    dot->setPosition(inBox(hand.get(), 0.15f, 0.87f));
    hand->addChild(dot.get(), -1);
}

// Two tiles of 2 fall onto a third; the three merge into a 4 that drops into its place.
void HelpPanel::addMergeDemo(engine::Node* box, float t) {
    const float bw = box->getContentSize().width, bh = box->getContentSize().height;
    // Level n stands for 2^n, so the floor row reads 8, 2, 4 and the merged tile is another 4.
    addTile(box, 3, t, {0.5f * bw - t, 0.6f * t});
    ColorBlock* bottom = addTile(box, 1, t, {0.5f * bw, 0.6f * t}).get();
    addTile(box, 2, t, {0.5f * bw + t, 0.6f * t});
    // In a box about 4.3 t high the two tiles fall from 3.8 t and 2.8 t to 2.6 t and 1.6 t. Both
    // cover about 1.2 t in the same time, so they stay together and land stacked on the tile at
    // 0.6 t.
    const engine::Vec2 upperStart(0.5f * bw, bh - 0.5f * t), lowerStart(0.5f * bw, bh - 1.5f * t);
    const engine::Vec2 resultStart(0.5f * bw, 2.6f * t);
    ColorBlock* upper = addTile(box, 1, t, upperStart).get();
    ColorBlock* lower = addTile(box, 1, t, lowerStart).get();
    ColorBlock* result = addTile(box, 2, t, resultStart).get();
    // The callbacks below use these four without a test, so the loop starts only when all of them
    // exist; the outer two floor tiles take no part in it.
    if (!bottom || !upper || !lower || !result) return;
    result->setOpacity(0);
    const std::vector<ColorBlock*> ones = {bottom, upper, lower};
    auto fall = engine::CallFunc::create([upper, lower, t] {
        upper->runAction(engine::MoveTo::create(0.5, {upper->getPositionX(), 2.6f * t}).get());
        lower->runAction(engine::MoveTo::create(0.5, {lower->getPositionX(), 1.6f * t}).get());
    });
    auto vanish = engine::CallFunc::create([ones] {
        for (ColorBlock* tile : ones) tile->runAction(engine::FadeTo::create(1.0, 0).get());
    });
    const engine::Vec2 bottomPlace = bottom->getPosition();
    auto settle = engine::CallFunc::create([result, bottomPlace] {
        result->setOpacity(255);
        result->runAction(engine::MoveTo::create(0.6, bottomPlace).get());
    });
    // Puts back the opacity and positions that the next round starts from. Stopping the tiles'
    // actions leaves the loop alone, since that runs on the box.
    auto reset = engine::CallFunc::create([ones, upper, lower, result, upperStart, lowerStart, resultStart] {
        for (ColorBlock* tile : ones) {
            tile->stopAllActions();
            tile->setOpacity(255);
        }
        result->stopAllActions();
        result->setOpacity(0);
        upper->setPosition(upperStart);
        lower->setPosition(lowerStart);
        result->setPosition(resultStart);
    });
    // Actions started inside a callback run on the tiles beside this sequence, so each delay is
    // the action's length plus a pause: 1.1, 2.1 and 2.6 seconds, then 0.5 at rest, 6.3 a round. A
    // longer move or fade needs a longer delay here, or the next step cuts in.
    box->runAction(engine::RepeatForever::create(engine::Sequence::create({fall, engine::DelayTime::create(0.5 + 0.6),
                                                                           vanish, engine::DelayTime::create(1.0 + 1.1),
                                                                           settle, engine::DelayTime::create(0.6 + 2.0),
                                                                           reset, engine::DelayTime::create(0.5)}))
                       .get());
}

// ---- props ----

void HelpPanel::initPorpIntroduce() {
    engine::Node* content = appendPage();
    if (!content) return;
    const float P = content->getContentSize().width, Q = content->getContentSize().height;
    engine::Size guide(0.5f * P, 0.2f * Q);
    if (guide.width > 2.25f * guide.height) guide.width = 2.25f * guide.height;
    // The demonstrations' hand rests on their boxes' outer lower corner; it stays clear of the
    // page arrow at the panel's edge.
    const float handHalf = 0.5f * HelpPropDemo::handSize().width;
    // The demonstrations lie where a row ends: on the right by the next arrow, or in Arabic on the
    // left by the previous one.
    const engine::MenuItemSprite* edgeArrow = RightToLeft::isActive() ? previousBtn.get() : nextBtn.get();
    const float arrowHalf = edgeArrow ? 0.5f * edgeArrow->getContentSize().width : 0.0f;
    // The box begins at 0.44 P, which leaves 0.56 P to the page's edge; half an arrow, half a hand
    // and a small gap come off. With P = 1000, an arrow 80 wide and a hand 60 wide, the limit is
    // 560 - 40 - 30 - 5 = 485.
    guide.width = std::min(guide.width, 0.56f * P - arrowHalf - handHalf - 0.005f * P);
    // Icon, name and demonstration read from the right in Arabic.
    for (int i = 0; i < 4; ++i) {
        const float y = 0.88f * Q - 0.24f * Q * i;
        if (engine::RefPtr<engine::Sprite> icon = frameSprite(kPropIcons[i])) {
            icon->setScale(0.8f);
            // The icon ends at 0.13 P and the name starts there; at most 0.3 P wide, the name
            // stops at 0.43 P, just short of the demonstration at 0.44 P.
            RightToLeft::place(icon.get(), {0.13f * P, y}, P, {1.0f, 0.5f});
            content->addChild(icon.get());
        }
        if (engine::RefPtr<engine::Label> name = textLabel(KtTextManager::text(kPropNames[i]), 0.3f * P, 0.22f * Q)) {
            RightToLeft::place(name.get(), {0.13f * P, y}, P, {0.0f, 0.5f});
            content->addChild(name.get());
        }
        if (engine::RefPtr<engine::Node> demo = HelpPropDemo::create(i, guide)) {
            demo->setPosition(RightToLeft::x(0.44f * P + 0.5f * guide.width, P), y);
            content->addChild(demo.get());
        }
    }
}

// ---- tiles ----

void HelpPanel::initBlockIntroduce() {
    engine::Node* content = appendPage();
    if (!content) return;
    const float P = content->getContentSize().width, Q = content->getContentSize().height;
    const float s = 0.075f * Q;
    for (int i = 0; i < kSampleRowCount; ++i) {
        const SampleRow& row = kSampleRows[i];
        // Rows step by 0.078 Q and tiles are 0.075 Q high, so neighbours do not touch. The twelve
        // centres run from 0.9425 Q down to 0.0845 Q, above the page dots at 0.02; the step is
        // fixed, so further rows would run into them.
        const float y = 0.98f * Q - 0.5f * s - 0.078f * Q * i;
        // Tile and text read from the right in Arabic.
        engine::RefPtr<ColorBlock> tile = ColorBlock::create(row.level, s, true);
        if (tile) {
            tile->setPosition(RightToLeft::x(0.12f * P + 0.5f * s, P), y);
            content->addChild(tile.get());
        }
        const std::string text = row.textKey ? KtTextManager::text(row.textKey) : std::string(row.fixedText);
        if (engine::RefPtr<engine::Label> label = textLabel(text, 0.8f * P, 0.075f * Q)) {
            RightToLeft::place(label.get(), {0.12f * P + 1.3f * s, y}, P, {0.0f, 0.5f});
            content->addChild(label.get());
        }
    }
}
