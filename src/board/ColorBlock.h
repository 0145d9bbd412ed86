#pragma once
#include <functional>

#include "engine/base/Color.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"

namespace engine {
class Label;
class Sprite;
}  // namespace engine
class KtShaderNode;

// Tile states. A settled board is one whose tiles are all normal.
enum BLOCK_STATE : int {
    BLOCK_STATE_NORMAL = 0,  // at rest in its cell
    BLOCK_STATE_MOVING = 1,  // on its way to (moveToGridX, moveToGridY)
    BLOCK_STATE_MERGING = 2,  // running its merge sequence
    BLOCK_STATE_DYING = 3,  // broken or struck, waiting to die
    BLOCK_STATE_DEAD = 4,  // invisible, to be taken off the board
};

// One numbered tile of level n (value 2^n). Its position is the centre of its cell (gridX, gridY) in
// its parent's coordinates; the board and the pieces decide what the cell means.
class ColorBlock : public engine::Node {
public:
    using BlockCallback = std::function<void(ColorBlock*)>;
    // The moments of a tile's life its board keeps its rules in step with.
    enum class Moment { GROWN, MERGE_ENDED, STRUCK, DOOMED, DIED };
    using MomentCallback = std::function<void(ColorBlock*, Moment)>;

    static constexpr float kCellsPerSecond = 12.0f;
    // From this level on a tile shows the infinity icon instead of a number.
    static constexpr int kInfinityLevel = 110;
    // The highest level a tile is read back at: from the infinity icon on every face is the same.
    static constexpr int kMaxStoredLevel = kInfinityLevel;
    // The landing sound plays at most once in this many milliseconds, however many tiles land.
    static constexpr double kLandSoundGapMs = 200.0;
    // The break sound has its own clock and the same limit.
    static constexpr double kBreakSoundGapMs = 200.0;
    // How long a struck tile lasts before it dies: hammer, bomb (delay then shrink), lightning.
    static constexpr double kBreakDieDelay = 1.0;
    static constexpr double kBombDelay = 0.3;
    static constexpr double kBombShrink = 0.2;
    static constexpr double kShockFlashDelay = 0.36;
    static constexpr double kShockFlashTime = 0.4;

    static engine::RefPtr<ColorBlock> create(int level, float width, bool useShader);

    virtual bool initWithParam(int level, float width, bool useShader);
    virtual float getBlockWidth() const { return blockWidth; }
    virtual int getBlockLevel() const { return blockLevel; }
    virtual int getGridX() const { return gridX; }
    virtual void setGridX(int x) { gridX = x; }
    virtual int getGridY() const { return gridY; }
    virtual void setGridY(int y) { gridY = y; }
    virtual int getState() const { return state; }
    virtual int getMoveToGridX() const { return moveToGridX; }
    virtual int getMoveToGridY() const { return moveToGridY; }

    int getLastMergeGridX() const { return lastMergeGridX; }
    int getLastMergeGridY() const { return lastMergeGridY; }
    int getLastMergeDistance() const { return lastMergeDistance; }
    float getMergeDuration() const { return mergeDuration; }
    bool getUseShader() const { return useShader; }

    // The centre of cell (x, y) for a tile of this width.
    engine::Vec2 cellCentre(int x, int y) const;
    void updateGridPosition();

    // Starts a move at 12 cells per second; ignored while moving or towards the tile's own cell.
    void moveToGrid(int x, int y, BlockCallback onEnd);
    void moveEnd();

    void setLastMergeGrid(int x, int y, int distance);
    // Flows into the merge's start tile (or, for the start tile, grows one level) with delays by
    // Manhattan distance, so the farthest ring goes first.
    void mergeBlock(int maxDistance, BlockCallback onEnd);
    void mergeEnd();
    // The visible step of a merge; on the start tile it also raises the level.
    void showMergeEffect();

    void blockDie();

    // Prop reactions; each ends in blockDie(). Broken and struck tiles are dying at once; a bombed
    // tile keeps its state (a tile at rest still counts as normal) until it dies.
    void blockBreak();
    void blockBomb();
    void lightingShock();
    // Due to die soon although its state does not show it yet: bombed, or in a row the second
    // chance is about to break. A saved board leaves such tiles out.
    bool isDoomed() const { return doomed; }
    void setDoomed(bool on);
    // Told of each moment as it comes (the board the tile lies on); empty: told to no one.
    void setMomentCallback(MomentCallback callback) { momentCallback = std::move(callback); }
    // Struck, dead, doomed or flowing into a merge's start tile: on its way off the board.
    bool isLeaving() const { return isStruck() || doomed || isMergingAway(); }

    // Refreshes the face (label, icon, colour) from the level.
    virtual void updateBlockView();
    // updateBlockView() on every tile at or under `root`: the colours follow a change of the device's
    // look (its high-contrast setting).
    static void refreshAllUnder(engine::Node* root);
    void setBlockLevel(int level);
    // At rest in its cell as it was made: no action running, not faded, scaled, turned or hidden.
    // Such a tile can be handed on (to the board, to the next piece) instead of made again.
    bool isAsMade() const;
    const engine::Color4B& getBlockColor() const { return blockColor; }
    // The face follows the tile's opacity; the infinity icon only on tiles that show it.
    void setOpacity(uint8_t opacity) override;

    engine::Label* getNumLabel() const { return numLabel.get(); }
    engine::Sprite* getInfinityIcon() const { return infinityIcon.get(); }
    KtShaderNode* getShaderNode() const { return shaderNode.get(); }
    engine::Sprite* getShapeSprite() const { return shapeSprite.get(); }

    // Forgets when the landing sound last played, as at start-up; the engine's release of its single
    // instances calls it.
    static void resetLandSoundClock();
    // The same for the break sound.
    static void resetBreakSoundClock();

    void addDumpFields(engine::DumpWriter& out) const override;

private:
    // Looks and sounds that come with the appearance work; the logic above calls them at their moments.
    virtual void hideBlockFace();
    virtual void showMergeStreak();
    virtual void showMergeGrowth();
    virtual void playLandSound();
    virtual void playBreakSound();
    void showShockFlash();
    // Broken, struck or bombed to death: the end of a move or merge must not bring it back.
    bool isStruck() const { return state == BLOCK_STATE_DYING || state == BLOCK_STATE_DEAD; }
    bool isMergingAway() const { return state == BLOCK_STATE_MERGING && lastMergeDistance != 0; }
    // A level one higher is the merge's result: capped where an int ends.
    static int grownLevel(int level);
    void buildFace(float width);
    void tell(Moment moment);

    float blockWidth = 1.0f;
    int blockLevel = 1;
    int gridX = 0;
    int gridY = 0;
    int state = BLOCK_STATE_NORMAL;
    bool doomed = false;
    int moveToGridX = 0;
    int moveToGridY = 0;
    engine::RefPtr<engine::Label> numLabel;
    engine::RefPtr<engine::Sprite> infinityIcon;
    engine::RefPtr<KtShaderNode> shaderNode;  // the square of a tile made with useShader
    engine::RefPtr<engine::Sprite> shapeSprite;  // the square of a tile made without
    engine::Color4B blockColor;
    bool useShader = true;
    BlockCallback moveEndCallback;
    BlockCallback mergeEndCallback;
    MomentCallback momentCallback;
    int lastMergeGridX = -1;
    int lastMergeGridY = -1;
    int lastMergeDistance = -1;
    float mergeDuration = 0.2f;
};
