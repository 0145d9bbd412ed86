// Seeded games played by the autoplayer (drops, props, second chances, pauses, trips to the
// background, game overs, resumed games) replayed frame by frame against a recording: at the end
// of every frame the board's stored text, the score, the records and the store must be what they
// were when the recording was made, and so must the tiles (level, cell, state, place, look) and
// the sounds started in that frame. At every frame the board's tiles must also be those of its
// rules (BoardModel), in step.
//
// The recording is tests/game/board/fixtures/replay.txt.gz, gzip-compressed text. Consecutive
// frames with the same state are one line: "<frames>\t<readable state>\t<hash of the tiles and
// sounds>", the readable state "=" when it is the line before's. To make it again
// (only for a change meant to alter the play), run this test with VANTOR_RECORD_REPLAY=1.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>
#include <zlib.h>

#include "board/BoardModel.h"
#include "board/ColorBlock.h"
#include "board/GridPanel.h"
#include "data/GameData.h"
#include "data/LevelData.h"
#include "engine/core/ActionManager.h"
#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/testing/Headless.h"
#include "game/GameLayer.h"
#include "tests/soak/Autoplayer.h"

namespace {

namespace fs = std::filesystem;
namespace ht = engine::testing;

const char* const kFixture = VANTOR_SOURCE_DIR "/tests/game/board/fixtures/replay.txt.gz";

struct Game {
    unsigned seed;
    int gamesOver;  // played until this many games have ended
};
const Game kGames[] = {{3, 2}, {11, 2}, {29, 2}};
// A bound on the autoplayer's decisions, should a game never end.
constexpr int kMaxSteps = 40000;

uint64_t fnv1a(const std::string& text, uint64_t hash = 1469598103934665603ULL) {
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ULL;
    }
    return hash;
}

GameLayer* findLayer(engine::Node* node) {
    if (!node) return nullptr;
    if (auto* hit = dynamic_cast<GameLayer*>(node)) return hit;
    for (engine::Node* child : node->getChildren())
        if (GameLayer* hit = findLayer(child)) return hit;
    return nullptr;
}

// What the player, the store and a resumed game see: readable, so a mismatch says what went wrong.
std::string readableState(GameLayer* layer) {
    std::ostringstream out;
    if (layer && layer->getGridPanel()) {
        out << "board=" << layer->getGridPanel()->getBlockData() << " state=" << layer->getGameState();
    } else {
        out << "no game";
    }
    const LevelData* record = LevelData::getInstance();
    out << " score=" << record->getScore() << " max=" << record->getMaxNumLevel()
        << " revived=" << record->getIsRevived() << " reward=" << record->getLastRewardLevel() << " props=";
    for (int prop = 0; prop < 4; ++prop) out << record->getPropUsedCount(prop);
    // The record's board in memory and the store's, the same text but between a new game and its flush.
    const engine::KeyValueStore* store = engine::KeyValueStore::getInstance();
    const std::string stored = store->getStringForKey("datkajtabycegamedkleskdd", "");
    out << " saved=" << (record->getBlocksData() == stored ? std::string("(stored)") : record->getBlocksData())
        << " stored=" << stored << " storedScore=" << store->getIntegerForKey("daalelvdkjtldaascore0dj", 0)
        << " storedMax=" << store->getIntegerForKey("dladkjkemaxdhjflaenum3h", 0);
    const GameData* profile = GameData::getInstance();
    out << " best=" << profile->getScoreRecord() << "/" << profile->getNumRecord()
        << " today=" << profile->getTodayScoreRecord() << "/" << profile->getTodayNumRecord()
        << " gold=" << profile->getGoldCount();
    return out.str();
}

// The tiles (level, cell, state, shown) and the sounds of the frame, hashed: they are many. Where a
// tile is drawn along its way follows from its actions, whose ends the states pin to the frame.
uint64_t detailHash(GameLayer* layer, const std::vector<std::string>& sounds) {
    std::ostringstream out;
    if (layer && layer->getGridPanel()) {
        char line[96];
        for (const ColorBlock* b : layer->getGridPanel()->getBlocks()) {
            std::snprintf(line, sizeof line, "%d,%d,%d,%d,%d;", b->getBlockLevel(), b->getGridX(), b->getGridY(),
                          b->getState(), b->isVisible() ? 1 : 0);
            out << line;
        }
    }
    out << "|";
    for (const std::string& s : sounds) out << s << ";";
    return fnv1a(out.str());
}

// The board's tiles are the model's, in its order, with its levels, cells, states and dooms: the
// scene shows what the rules decided. Answers the first difference, or nothing.
std::string sceneAgainstModel(const GridPanel* board) {
    const auto& tiles = board->getModel().tiles();
    const auto& blocks = board->getBlocks();
    if (tiles.size() != blocks.size())
        return std::to_string(blocks.size()) + " tiles on the board, " + std::to_string(tiles.size()) + " in the model";
    for (size_t i = 0; i < tiles.size(); ++i) {
        const BoardModel::Tile& t = tiles[i];
        const ColorBlock* b = blocks[i];
        const bool moving = b->getState() == BLOCK_STATE_MOVING;
        if (t.level != b->getBlockLevel() || t.x != b->getGridX() || t.y != b->getGridY() || t.state != b->getState() ||
            t.doomed != b->isDoomed() || (moving && (t.toX != b->getMoveToGridX() || t.toY != b->getMoveToGridY())))
            return "tile " + std::to_string(i) + " differs from the model's";
    }
    if (board->getLandedBlocks().size() != board->getModel().landed().size()) return "landed tiles differ";
    return {};
}

// Plays one seeded game and answers its frames, consecutive equal states as one line.
std::vector<std::string> playAndRecord(const Game& game, const fs::path& dataDir) {
    std::vector<std::string> lines;
    std::string last;
    int run = 0;
    auto flushRun = [&] {
        if (run > 0) lines.push_back(std::to_string(run) + "\t" + last);
        run = 0;
    };
    std::string lockstep;  // the first frame the scene and the model part
    int frame = 0;
    auto record = [&] {
        GameLayer* layer = findLayer(ht::currentScene());
        ++frame;
        if (lockstep.empty() && layer && layer->getGridPanel()) {
            const std::string difference = sceneAgainstModel(layer->getGridPanel());
            if (!difference.empty()) lockstep = "frame " + std::to_string(frame) + ": " + difference;
        }
        const std::vector<std::string> sounds = ht::takePlayedSounds();
        char hash[24];
        std::snprintf(hash, sizeof hash, "%016" PRIx64, detailHash(layer, sounds));
        std::string state = readableState(layer) + "\t" + hash;
        if (state == last) {
            ++run;
            return;
        }
        flushRun();
        last = state;
        run = 1;
    };
    Autoplayer::launch(dataDir.string(), false, [&] {
        // At the end of every frame, after the timers and the actions.
        engine::Director* director = engine::Director::getInstance();
        engine::ActionManager* actions = director->getActionManager();
        director->getScheduler()->setPostUpdateHook([actions, &record](float dt) {
            actions->update(dt);
            record();
        });
    });
    Autoplayer player(game.seed);
    for (int i = 0; i < kMaxSteps && player.games() < game.gamesOver; ++i) player.step();
    flushRun();
    EXPECT_EQ(lockstep, "") << "seed " << game.seed;
    lines.insert(lines.begin(), "# seed " + std::to_string(game.seed) + ": " + std::to_string(player.pieces()) +
                                    " pieces, " + std::to_string(player.games()) + " games over");
    ht::stop();
    return lines;
}

// In the file a line whose readable state is the one of the line before has "=" in its place.
std::string readablePart(const std::string& line) {
    const size_t first = line.find('\t');
    const size_t last = line.rfind('\t');
    return first == std::string::npos || last == first ? std::string() : line.substr(first + 1, last - first - 1);
}

std::string withReadable(const std::string& line, const std::string& readable) {
    const size_t first = line.find('\t');
    const size_t last = line.rfind('\t');
    return line.substr(0, first + 1) + readable + line.substr(last);
}

void writeFixture(const std::vector<std::string>& lines) {
    std::string text;
    std::string previous;
    for (const std::string& line : lines) {
        const std::string readable = readablePart(line);
        const bool same = line[0] != '#' && readable == previous;
        text += (same ? withReadable(line, "=") : line) + "\n";
        if (line[0] != '#') previous = readable;
    }
    gzFile out = gzopen(kFixture, "wb9");
    ASSERT_NE(out, nullptr) << "cannot write " << kFixture;
    const int written = gzwrite(out, text.data(), static_cast<unsigned>(text.size()));
    ASSERT_EQ(gzclose(out), Z_OK);
    ASSERT_EQ(written, static_cast<int>(text.size()));
}

std::vector<std::string> readFixture() {
    std::string text;
    if (gzFile in = gzopen(kFixture, "rb")) {
        char buffer[65536];
        for (int n; (n = gzread(in, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(n));
        gzclose(in);
    }
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string previous;
    for (std::string line; std::getline(in, line);) {
        if (line.empty()) continue;
        if (line[0] != '#') {
            if (readablePart(line) == "=") line = withReadable(line, previous);
            previous = readablePart(line);
        }
        lines.push_back(line);
    }
    return lines;
}

// Expands "<frames>\t<state>" lines into one state a frame, for the report of the first difference.
std::vector<std::string> framesOf(const std::vector<std::string>& lines, size_t from, size_t to) {
    std::vector<std::string> frames;
    for (size_t i = from; i < to; ++i) {
        const size_t tab = lines[i].find('\t');
        const int count = std::atoi(lines[i].substr(0, tab).c_str());
        for (int k = 0; k < count; ++k) frames.push_back(lines[i].substr(tab + 1));
    }
    return frames;
}

size_t headerAfter(const std::vector<std::string>& lines, size_t from) {
    while (from < lines.size() && lines[from].rfind("# seed", 0) != 0) ++from;
    return from;
}

TEST(BoardReplayTest, SeededGamesMatchTheRecordingAtEveryFrame) {
    const fs::path dataDir = fs::temp_directory_path() / ("vantor-replay-" + std::to_string(::getpid()));
    std::vector<std::string> recorded;
    for (const Game& game : kGames) {
        fs::remove_all(dataDir);
        fs::create_directories(dataDir);
        std::vector<std::string> lines = playAndRecord(game, dataDir);
        recorded.insert(recorded.end(), lines.begin(), lines.end());
    }
    fs::remove_all(dataDir);

    if (std::getenv("VANTOR_RECORD_REPLAY")) {
        writeFixture(recorded);
        GTEST_SKIP() << "recorded " << recorded.size() << " lines into " << kFixture;
    }

    const std::vector<std::string> expected = readFixture();
    ASSERT_FALSE(expected.empty()) << kFixture << " is missing";
    // Game by game, frame by frame: the first frame that differs is the one to report.
    size_t e = 0;
    size_t r = 0;
    while (e < expected.size() || r < recorded.size()) {
        ASSERT_LT(e, expected.size()) << "more games played than recorded";
        ASSERT_LT(r, recorded.size()) << "fewer games played than recorded";
        const size_t eEnd = headerAfter(expected, e + 1);
        const size_t rEnd = headerAfter(recorded, r + 1);
        const std::vector<std::string> want = framesOf(expected, e + 1, eEnd);
        const std::vector<std::string> got = framesOf(recorded, r + 1, rEnd);
        for (size_t f = 0; f < want.size() && f < got.size(); ++f) {
            ASSERT_EQ(got[f], want[f]) << expected[e] << ", frame " << f;
        }
        ASSERT_EQ(got.size(), want.size()) << expected[e] << ": frames played";
        ASSERT_EQ(recorded[r], expected[e]);
        e = eEnd;
        r = rEnd;
    }
}

}  // namespace
