// What the prop bar does on the game screen: delete throws the piece away, the use limit and short
// gold bring their notices, gold for an ad arrives through the ad state. Aiming is in GameLayerAimTest.
#include <string>
#include <vector>

#include "data/GameData.h"
#include "game/game/GameLayerTestSupport.h"
#include "host/KtAdManager.h"
#include "ui/ConfirmPanel.h"
#include "widgets/MessageToast.h"

using gametest::GameScreenTest;
using gametest::kFrame;

namespace {

// The player has seen every prop's guide, so a choice goes straight to the prop.
void seeAllGuides() {
    // Indices 0 to 3 cover the four props. While a guide was still pending, a choice would not
    // reach the prop and the gold and state checks below would not hold.
    for (int prop = 0; prop < 4; ++prop) GameData::getInstance()->propGuideFinish(prop);
}

// Sets an exact balance whatever the profile held before: the old amount is spent down to zero
// first, then the new one is added. Without the first step the amount would land on top of the
// starting gold.
void setGold(int amount) {
    GameData* profile = GameData::getInstance();
    profile->spendGoldCoin(profile->getGoldCount());
    profile->addGoldCoin(amount);
}

// The open dialogs, picked by type from the running scene's direct children, so toasts and other
// panels are not counted.
std::vector<ConfirmPanel*> dialogs() {
    std::vector<ConfirmPanel*> out;
    for (engine::Node* child : engine::testing::currentScene()->getChildren())
        if (auto* d = dynamic_cast<ConfirmPanel*>(child)) out.push_back(d);
    return out;
}

// Looks only at the layer's direct children, where a thrown tile hangs while it flies; tiles held
// deeper down, under the piece or the board, do not count.
int flungTiles(GameLayer* layer) {
    int n = 0;
    for (engine::Node* child : layer->getChildren()) n += dynamic_cast<ColorBlock*>(child) ? 1 : 0;
    return n;
}

TEST_F(GameScreenTest, DeleteThrowsThePieceAwayAndPlayResumes) {
    startGame();
    seeAllGuides();
    engine::testing::advance(kFrame);
    setGold(100);
    setPiece(3, 5);
    engine::testing::takePlayedSounds();
    layer->onDelete(nullptr);
    std::vector<std::string> sounds = engine::testing::takePlayedSounds();
    EXPECT_EQ(count(sounds, "sounds/effect_button.wav"), 1);
    EXPECT_EQ(count(sounds, "sounds/effect_coins.wav"), 1);
    // One delete costs 20 gold: 100 - 20 = 80.
    EXPECT_EQ(GameData::getInstance()->getGoldCount(), 80);
    EXPECT_EQ(LevelData::getInstance()->getPropUsedCount(PROP_DELETE), 1);
    // The payment, the use count and the emptied piece are settled within the call, and the chosen
    // prop is already back to -1. Only the state stays behind until the animation is over.
    EXPECT_EQ(layer->getGameState(), GAME_STATE_USE_PROP);
    EXPECT_EQ(layer->getCurPropIndex(), -1);
    EXPECT_TRUE(piece()->isEmpty());
    ASSERT_EQ(flungTiles(layer), 2);

    engine::testing::advance(0.15);
    EXPECT_EQ(count(engine::testing::takePlayedSounds(), "sounds/effect_drop.wav"), 1);
    engine::testing::advance(0.4);  // 0.55 s: the tiles are gone, the state not yet back
    EXPECT_EQ(flungTiles(layer), 0);
    EXPECT_EQ(layer->getGameState(), GAME_STATE_USE_PROP);
    EXPECT_TRUE(piece()->isEmpty());
    // 0.15 + 0.4 + 0.1 = 0.65 s after the delete. Play must be back before waitForPiece, which
    // gives up with -1 on the first frame it finds another state and no piece.
    engine::testing::advance(0.1);
    EXPECT_EQ(layer->getGameState(), GAME_STATE_PLAYING);
    ASSERT_GT(waitForPiece(), 0);
}

TEST_F(GameScreenTest, DeleteFlingsTheLeftTileLeftAndTheRightTileRight) {
    startGame();
    seeAllGuides();
    engine::testing::advance(kFrame);
    setPiece(3, 5);
    layer->onPropHandler(PROP_DELETE);
    // Early enough to catch both tiles in flight, as they are gone by 0.55 s.
    engine::testing::advance(0.25);
    std::vector<ColorBlock*> flung;
    for (engine::Node* child : layer->getChildren())
        if (auto* b = dynamic_cast<ColorBlock*>(child)) flung.push_back(b);
    ASSERT_EQ(flung.size(), 2u);
    // The tiles are told apart by level, 3 for the left and 5 for the right, so the order of the
    // layer's children does not matter.
    ColorBlock* left = flung[0]->getBlockLevel() == 3 ? flung[0] : flung[1];
    ColorBlock* right = left == flung[0] ? flung[1] : flung[0];
    EXPECT_LT(left->getRotation(), 0.0f);
    EXPECT_GT(right->getRotation(), 0.0f);
    EXPECT_LT(left->getPositionX(), right->getPositionX());
}

TEST_F(GameScreenTest, DeleteWithoutAPieceCostsNothing) {
    startGame();
    seeAllGuides();
    engine::testing::advance(kFrame);
    setGold(100);
    // With nothing to throw away the choice is dropped again: no gold spent, no use counted, no
    // change of state.
    piece()->cleanAllBlocks();
    layer->onPropHandler(PROP_DELETE);
    EXPECT_EQ(GameData::getInstance()->getGoldCount(), 100);
    EXPECT_EQ(LevelData::getInstance()->getPropUsedCount(PROP_DELETE), 0);
    EXPECT_EQ(layer->getGameState(), GAME_STATE_PLAYING);
    EXPECT_EQ(layer->getCurPropIndex(), -1);
}

TEST_F(GameScreenTest, ThirdUseOfAPropBringsTheLimitNotice) {
    startGame();
    seeAllGuides();
    engine::testing::advance(kFrame);
    setGold(500);
    for (int i = 0; i < 2; ++i) {
        // waitForPiece runs at least one frame and answers 1 or more on success, so this fails
        // only on its -1.
        ASSERT_GT(waitForPiece(), -1);
        layer->onDelete(nullptr);
        // Longer than the 0.65 s after which play is known to be back. The wait that follows
        // matters too, as a delete without a piece would be free and not count as a use.
        engine::testing::advance(0.7);
        ASSERT_GT(waitForPiece(), 0);
    }
    EXPECT_EQ(GameData::getInstance()->getGoldCount(), 460);
    // Two uses took 500 to 460. The third is refused before it costs anything: the piece stays and
    // one notice opens.
    layer->onDelete(nullptr);
    EXPECT_EQ(GameData::getInstance()->getGoldCount(), 460);
    EXPECT_FALSE(piece()->isEmpty());
    EXPECT_EQ(layer->getGameState(), GAME_STATE_PLAYING);
    EXPECT_EQ(dialogs().size(), 1u);
}

// Each price from both sides: one coin short brings the gold offer and spends nothing; the price
// itself buys (delete at once, the others open their aim and pay at the hit).
TEST_F(GameScreenTest, EachPropIsBoughtAtItsPriceAndNotOneCoinBelow) {
    struct Case {
        int prop;
        int gold;
        bool bought;
    };
    const Case cases[] = {
        {PROP_DELETE, 19, false}, {PROP_DELETE, 20, true}, {PROP_HAMMER, 49, false},   {PROP_HAMMER, 50, true},
        {PROP_BOMB, 99, false},   {PROP_BOMB, 100, true},  {PROP_LIGHTING, 99, false}, {PROP_LIGHTING, 100, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("prop " + std::to_string(c.prop) + " with " + std::to_string(c.gold) + " gold");
        startGame();
        seeAllGuides();
        engine::testing::advance(kFrame);
        setGold(c.gold);
        layer->onPropHandler(c.prop);
        EXPECT_EQ(dialogs().size(), c.bought ? 0u : 1u);
        if (c.prop == PROP_DELETE) {
            EXPECT_EQ(GameData::getInstance()->getGoldCount(), c.bought ? 0 : c.gold);
            EXPECT_EQ(piece()->isEmpty(), c.bought);
        } else {
            EXPECT_EQ(GameData::getInstance()->getGoldCount(), c.gold);  // paid at the hit
            EXPECT_EQ(layer->getGameState(), c.bought ? GAME_STATE_USE_PROP : GAME_STATE_PLAYING);
        }
        EXPECT_EQ(LevelData::getInstance()->getPropUsedCount(c.prop), c.bought && c.prop == PROP_DELETE ? 1 : 0);
        TearDown();  // a fresh game for the next row
    }
}

// The limit from both sides for every prop: after one use a prop can still be chosen, after two it
// brings the limit notice and nothing else (no aim, no gold, no third count).
TEST_F(GameScreenTest, EachPropCanBeUsedTwiceAGame) {
    for (int prop = PROP_DELETE; prop <= PROP_LIGHTING; ++prop) {
        for (int used : {1, 2}) {
            SCOPED_TRACE("prop " + std::to_string(prop) + " used " + std::to_string(used) + " times");
            startGame();
            seeAllGuides();
            engine::testing::advance(kFrame);
            setGold(500);
            for (int i = 0; i < used; ++i) LevelData::getInstance()->propUsed(prop);
            layer->onPropHandler(prop);
            const bool refused = used == 2;
            EXPECT_EQ(dialogs().size(), refused ? 1u : 0u);
            if (refused) {
                EXPECT_EQ(layer->getGameState(), GAME_STATE_PLAYING);
                EXPECT_FALSE(piece()->isEmpty());
            } else if (prop == PROP_DELETE) {
                EXPECT_TRUE(piece()->isEmpty());
            } else {
                EXPECT_EQ(layer->getGameState(), GAME_STATE_USE_PROP);
            }
            EXPECT_EQ(GameData::getInstance()->getGoldCount(), !refused && prop == PROP_DELETE ? 480 : 500);
            EXPECT_EQ(LevelData::getInstance()->getPropUsedCount(prop), !refused && prop == PROP_DELETE ? 2 : used);
            TearDown();  // a fresh game for the next row
        }
    }
}

TEST_F(GameScreenTest, ShortGoldOffersGoldForAnAd) {
    startGame();
    seeAllGuides();
    engine::testing::advance(kFrame);
    setGold(40);
    layer->onHammer(nullptr);  // 50
    ASSERT_EQ(dialogs().size(), 1u);
    EXPECT_EQ(layer->getGameState(), GAME_STATE_PLAYING);
    // The choice stays remembered while the offer is open, unlike a finished or dropped prop,
    // which leaves -1.
    EXPECT_EQ(layer->getCurPropIndex(), PROP_HAMMER);
    dialogs()[0]->onConfirm(nullptr);
    EXPECT_EQ(KtAdManager::getInstance()->getRewardTag(), KT_REWARD_TAG_PROP_GOLD);

    // The paid video adds 100 gold, 40 + 100 = 140, and counts once for the day. The result goes
    // back to 0 as it is taken, which is what keeps a repeated notification from paying twice.
    KtAdManager::getInstance()->rewardHandle(true);
    EXPECT_EQ(GameData::getInstance()->getGoldCount(), 140);
    EXPECT_EQ(GameData::getInstance()->getTodayRewardAdCount(), 1);
    EXPECT_EQ(KtAdManager::getInstance()->getRewardResult(), 0);
    // The same outcome again, after it was taken, pays nothing.
    KtAdManager::getInstance()->dataChanged();
    EXPECT_EQ(GameData::getInstance()->getGoldCount(), 140);
}

// A video for gold the host never answers ends as a failed one; the answer, if it comes after all,
// pays nothing.
TEST_F(GameScreenTest, AnUnansweredVideoForGoldEndsAsAFailedOne) {
    startGame();
    seeAllGuides();
    engine::testing::advance(kFrame);
    setGold(40);
    layer->onHammer(nullptr);
    ASSERT_EQ(dialogs().size(), 1u);
    dialogs()[0]->onConfirm(nullptr);
    engine::testing::advance(KtAdManager::kRewardWaitSeconds - 0.5);
    EXPECT_TRUE(gametest::sceneChildren<MessageToast>().empty());
    engine::testing::advance(1.0);
    EXPECT_EQ(gametest::sceneChildren<MessageToast>().size(), 1u);
    EXPECT_EQ(KtAdManager::getInstance()->getRewardTag(), 0);
    EXPECT_EQ(GameData::getInstance()->getGoldCount(), 40);
    // The video was watched after all: its answer, late, still pays, once.
    KtAdManager::getInstance()->rewardHandle(true);
    KtAdManager::getInstance()->rewardHandle(true);
    EXPECT_EQ(GameData::getInstance()->getGoldCount(), 140);
    EXPECT_EQ(GameData::getInstance()->getTodayRewardAdCount(), 1);
    EXPECT_EQ(layer->getGameState(), GAME_STATE_PLAYING);
}

TEST_F(GameScreenTest, AdOutcomeOfAnotherFeatureIsLeftAlone) {
    startGame();
    seeAllGuides();
    engine::testing::advance(kFrame);
    setGold(0);
    // The outcome carries the tag of another feature, so the game screen must neither pay nor
    // consume it. The result stays 1 for its owner to pick up.
    KtAdManager::getInstance()->setRewardTag(KT_REWARD_TAG_WHEEL);
    KtAdManager::getInstance()->rewardHandle(true);
    EXPECT_EQ(GameData::getInstance()->getGoldCount(), 0);
    EXPECT_EQ(KtAdManager::getInstance()->getRewardResult(), 1);
}

TEST_F(GameScreenTest, PropButtonsActOnlyDuringPlay) {
    startGame();
    seeAllGuides();
    setGold(200);
    engine::testing::takePlayedSounds();
    // No frame has run since startGame, so the game is not in play and the button gives neither
    // sound nor charge.
    layer->onDelete(nullptr);  // still in the first state
    EXPECT_EQ(GameData::getInstance()->getGoldCount(), 200);
    EXPECT_TRUE(engine::testing::takePlayedSounds().empty());
    // Before play even the index is not stored; once play has begun the same call stores it.
    layer->onPropHandler(7);
    EXPECT_EQ(layer->getCurPropIndex(), -1);
    engine::testing::advance(kFrame);
    layer->onPropHandler(7);  // out of range: remembered, nothing else
    EXPECT_EQ(layer->getCurPropIndex(), 7);
    EXPECT_EQ(layer->getGameState(), GAME_STATE_PLAYING);
}

TEST_F(GameScreenTest, StrayTapDuringTheDeleteAnimationJustResumesPlay) {
    startGame();
    seeAllGuides();
    engine::testing::advance(kFrame);
    setGold(100);
    // A tile on the board to tap.
    swipeDown();
    ASSERT_GT(waitForPiece(), 0);
    layer->onDelete(nullptr);
    ASSERT_EQ(layer->getGameState(), GAME_STATE_USE_PROP);
    ASSERT_FALSE(board()->getBlocks().empty());
    const ColorBlock* tile = board()->getBlocks().front();
    const engine::Vec2 at = board()->convertToWorldSpace(tile->getPosition());
    engine::testing::takePlayedSounds();
    engine::testing::touchDown(at.x, at.y);
    engine::testing::touchUp(at.x, at.y);
    EXPECT_EQ(count(engine::testing::takePlayedSounds(), "sounds/tap_block.mp3"), 1);
    EXPECT_EQ(layer->getGameState(), GAME_STATE_PLAYING);
    EXPECT_EQ(GameData::getInstance()->getGoldCount(), 80);
    EXPECT_EQ(board()->getBlocks().size(), 2u);
}

}  // namespace
