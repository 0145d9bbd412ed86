#pragma once
#include <map>
#include <string>
#include <vector>

#include "board/BlockGroup.h"
#include "board/BoardModel.h"
#include "board/ColorBlock.h"
#include "data/KtDataChangeListener.h"
#include "engine/base/RefPtr.h"
#include "engine/base/RefVector.h"
#include "engine/events/EventListenerCustom.h"
#include "engine/scene/Node.h"

// The board on the screen: its rules are a BoardModel, which decides where dropped tiles land, what
// gravity moves, which tiles merge and what a merge pays; the board shows each decision with its
// tiles' actions, and the model takes each step when the action's moment comes (a landing, a
// merge's growth and end, a strike, a death). It never drives itself: the game loop polls it every
// frame and calls its checks in a fixed order (dead tiles while busy; on a settled board gravity
// first, then the merge check).
class GridPanel : public engine::Node, public KtDataChangeListener {
public:
    static engine::RefPtr<GridPanel> create(float gridWidth, int gridCountX, int gridCountY);
    ~GridPanel() override;

    // Tag of a falling tile's tail.
    static constexpr int kFallTailTag = 17;
    // Above the tiles and their effects: the combo label.
    static constexpr int kComboLabelZ = 99;

    virtual bool initPanel(float gridWidth, int gridCountX, int gridCountY);
    // Code 2 (colour theme): the background takes the theme's main colour.
    void dataChangedHandle(int code) override;
    virtual float getGridWidth() const { return gridWidth; }
    virtual int getGridCountX() const { return gridCountX; }
    virtual int getGridCountY() const { return gridCountY; }
    virtual bool getIsNeedCheckMove() const { return model.isNeedCheckMove(); }

    // Drops a copy of the piece's tiles with its left column at `column`; the piece is unchanged.
    void fallABlockGroup(BlockGroup* group, int column);
    // The same drop with the piece's own tiles, those as made (copies of the others): the piece is
    // left without tiles. The game's drop: the tiles need not be made again.
    void dropBlockGroup(BlockGroup* group, int column);

    bool isPanelFull() const { return model.isPanelFull(); }
    bool isAllBlockNormal() const { return model.isAllNormal(); }
    bool isNeedCheckMerge() const { return model.isNeedCheckMerge(); }

    void checkBlockMove();
    void checkBlockMerge();
    void cleanDeathBlock();
    void resetPanel();

    void blockMoveEndHandler(ColorBlock* block);
    void blockMergeEndHandler(ColorBlock* block);

    void sortBlockVector();
    int getBlockLocationY(int column) const;
    int getBlockMaxGridY() const;
    int getGridIndex(int x, int y) const { return y * gridCountX + x; }
    bool isGridAdjoin(int x1, int y1, int x2, int y2) const;

    // ---- props, the second chance and the saved board

    // The first tile, in list order, whose cell is (x, y); a moving tile counts at its target.
    ColorBlock* getBlockByGrid(int x, int y) const;
    // The same for cell (index mod gridCountX, index / gridCountX).
    ColorBlock* getBlockByIndex(int index) const;
    // Hammer (and the second chance): breaks the tile found at (x, y), if any.
    void breakBlock(int x, int y);
    // Bomb: every tile whose current cell is in the 3 x 3 square around (x, y), empty or not.
    void bombBlock(int x, int y);
    // Lightning: every tile whose current row is `row`; the flash shows even on an empty row.
    void lightingShockBlock(int row);
    // Second chance: breaks the three bottom rows, bottom first, left to right, 0.12 s apart from 1 s
    // on; the full flag is cleared at once.
    void revive();
    // The saved-board text of the model's board: "level-x-y" per tile in list order, joined by
    // "#"; what the model has decided is already in it (see BoardModel::storedPieces).
    std::string getBlockData() const;
    // What the merges under way will add to the record when they end; stored with a board that
    // has not settled, so that its text and its score are of one moment.
    using PendingMerges = BoardModel::PendingMerges;
    PendingMerges getPendingMerges() const { return model.pendingMerges(); }
    // Stores the board in the game-in-progress record once it is settled, retrying every 0.3 s.
    void saveBlockData();
    // A save that waits for the board to settle.
    bool isSavePending() const { return savePending; }
    // Stores the board at once, settled or not (the app is leaving), with the points of the merges
    // under way; a pending save still follows.
    void storeBoardAsItStands();
    // Replaces the board by the tiles of a saved-board text, skipping malformed pieces, pieces off
    // the grid and pieces on a cell already taken (with a log line); levels above the infinity
    // tile's are read as it. Starts neither gravity nor a merge check.
    void setBlockData(const std::string& text);

    static constexpr int kPropEffectZ = 1;
    static constexpr double kBreakEffectLife = 1.1;
    static constexpr double kSaveRetryDelay = 0.3;
    static constexpr double kReviveFirstBreak = 1.0;
    static constexpr double kReviveBreakGap = 0.12;
    static constexpr int kReviveRows = BoardModel::kReviveRows;

    // The combo label on cell (x, y), from the second merge of a streak on.
    void showCombo(int x, int y);

    // Read access for the game screen and for tests.
    const engine::RefVector<ColorBlock>& getBlocks() const { return blocks; }
    const engine::RefVector<ColorBlock>& getLandedBlocks() const { return landedBlocks; }
    const std::map<int, engine::RefPtr<engine::Node>>& getColumnHighlights() const { return columnHighlights; }
    int getMergeCount() const { return model.mergeCount(); }
    int getLastFallMergeCount() const { return model.lastFallMergeCount(); }
    int getMergeStreak() const { return model.mergeStreak(); }
    bool getPraisePlayed() const { return model.praisePlayed(); }
    // The rules the board shows.
    const BoardModel& getModel() const { return model; }

    // The background follows the colour theme while the board is in the running scene, and the
    // tiles, their tails and the column highlights follow the device's look (high contrast).
    void onEnter() override;
    void onExit() override;

    engine::Node* getBackground() const { return background.get(); }

    void addDumpFields(engine::DumpWriter& out) const override;

private:
    void fall(BlockGroup* group, int column, bool takeTiles);
    ColorBlock::BlockCallback moveEndHandler();
    ColorBlock::BlockCallback mergeEndHandler();
    // A tile joins the board as the model's tile `id`: its moments are the model's steps.
    void adopt(const engine::RefPtr<ColorBlock>& block, int id);
    void onBlockMoment(int id, ColorBlock* block, ColorBlock::Moment moment);
    ColorBlock* blockOf(int id) const;
    // The model's id of a tile on the board, or -1.
    int idOf(const ColorBlock* block) const;
    // The tile lists follow the model's (its order, its landed tiles).
    void syncBlocks();
    void syncLanded();
    void removeAllBlocks();
    // One highlight per column at most, from the landing cell to the top of the grid.
    void showColumnHighlight(int column, ColorBlock* block, int landingRow);
    void removeColumnHighlight(int column);
    void removeHighlightsOf(const ColorBlock* block);
    void removeAllColumnHighlights();
    void addSavedBlock(int level, int x, int y);

    // Looks and sounds that come with the appearance work; the rules above call them at their moments.
    virtual engine::RefPtr<engine::Node> createBackground();
    virtual void showFallTail(ColorBlock* block);
    virtual void hideFallTail(ColorBlock* block);
    virtual engine::RefPtr<engine::Node> createColumnHighlight(int column, ColorBlock* block, int landingRow);
    virtual void playDropSound();
    virtual void playNewRecordSound();
    virtual void praiseCheck();
    void playEffect(const char* name) const;
    void followDeviceLook();

    float gridWidth = 0.0f;
    int gridCountX = 0;
    int gridCountY = 0;
    BoardModel model{1, 1};
    // The model's tiles and landed tiles, in its order.
    engine::RefVector<ColorBlock> blocks;
    engine::RefVector<ColorBlock> landedBlocks;
    std::map<int, ColorBlock*> blockById;  // held by `blocks`
    std::map<int, engine::RefPtr<engine::Node>> columnHighlights;
    std::map<int, const ColorBlock*> highlightOwners;  // the falling tile each highlight is for
    bool savePending = false;
    engine::RefPtr<engine::Node> background;
    engine::RefPtr<engine::EventListenerCustom> lookListener;
};
