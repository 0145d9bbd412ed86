#pragma once
// The board's look and sound tests: a headless engine with the game's atlases (the tiles' round
// corner and infinity icon are atlas frames) and helpers to find what the board shows.
#include <string>
#include <vector>

#include "BoardTestSupport.h"
#include "engine/scene/Label.h"
#include "engine/scene/SpriteFrameCache.h"

class BoardLookFixture : public BoardFixture {
protected:
    void SetUp() override { startEngine(false); }

    static void startEngine(bool render) {
        engine::testing::HeadlessOptions options;
        options.render = render;
        engine::testing::start(options);
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("res/tilefuse.plist");
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("res/game_res.plist");
        engine::testing::takePlayedSounds();
    }

    static std::vector<std::string> sounds() { return engine::testing::takePlayedSounds(); }

    static int count(const std::vector<std::string>& played, const std::string& name) {
        int n = 0;
        for (const std::string& s : played) n += s == name ? 1 : 0;
        return n;
    }

    // Puts single tiles into columns from the bottom up, letting each land; nothing may merge.
    static void stack(GridPanel* board, int column, const std::vector<int>& levels) {
        for (int level : levels) drop(board, single(level), column);
    }

    // The board's labels above the tiles (the combo labels).
    static std::vector<engine::Label*> comboLabels(const GridPanel* board) {
        std::vector<engine::Label*> out;
        for (engine::Node* child : board->getChildren()) {
            auto* label = dynamic_cast<engine::Label*>(child);
            if (label && child->getLocalZOrder() == GridPanel::kComboLabelZ) out.push_back(label);
        }
        return out;
    }
};
