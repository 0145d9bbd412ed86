#include "engine/audio/AudioEngine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/testing/Headless.h"

namespace {

using engine::AudioEngine;

const char* const kButton = "sounds/effect_button.wav";
const char* const kDrop = "sounds/effect_drop.wav";

class AudioEngineTest : public ::testing::Test {
protected:
    void TearDown() override { engine::HeadlessBackend::shutDown(); }
    static AudioEngine* audio() { return AudioEngine::getInstance(); }
};

// The names of the sounds played are held only for a reader that asked for them, and only until
// it takes them: a game played for hours keeps no list that grows with every sound.
TEST_F(AudioEngineTest, PlayedNamesAreHeldOnlyForReadersAndOnlyUntilTaken) {
    engine::HeadlessBackend::Config runner;  // as the runner starts: sounds reach its dumps only
    engine::HeadlessBackend::startUp(runner);
    EXPECT_TRUE(engine::HeadlessBackend::instance()->takePlayedSounds().empty());
    audio()->playEffect(kButton);
    const size_t heldForTheDump = audio()->heldPlayedCount();
    EXPECT_EQ(heldForTheDump, 1u);
    EXPECT_NE(engine::HeadlessBackend::instance()->dumpJson().find(kButton), std::string::npos);
    EXPECT_EQ(audio()->heldPlayedCount(), 0u);

    const AudioEngine::PlayedReader a = audio()->openPlayedReader();
    audio()->playEffect(kButton);
    const AudioEngine::PlayedReader b = audio()->openPlayedReader();
    audio()->playBackgroundMusic("sounds/bgm_menu.mp3", true);
    audio()->playEffect(kDrop);
    EXPECT_EQ(audio()->takePlayed(a), (std::vector<std::string>{kButton, "sounds/bgm_menu.mp3", kDrop}));
    EXPECT_TRUE(audio()->takePlayed(a).empty());
    EXPECT_EQ(audio()->takePlayed(b), (std::vector<std::string>{"sounds/bgm_menu.mp3", kDrop}));
    audio()->closePlayedReader(b);
    EXPECT_TRUE(audio()->takePlayed(b).empty());

    // A reader that never takes holds the latest names only.
    engine::HeadlessBackend::instance()->dumpJson();
    for (size_t i = 0; i < AudioEngine::kMaxHeldNames + 500; ++i) audio()->playEffect(i % 2 ? kButton : kDrop);
    EXPECT_EQ(audio()->heldPlayedCount(), 2 * AudioEngine::kMaxHeldNames);  // a and the dump's
    EXPECT_EQ(audio()->takePlayed(a).size(), AudioEngine::kMaxHeldNames);
    audio()->closePlayedReader(a);
}

TEST_F(AudioEngineTest, TheHarnessTakesTheSoundsSinceItsStartOrLastTake) {
    engine::testing::start();
    audio()->playEffect(kButton);
    EXPECT_EQ(engine::testing::takePlayedSounds(), std::vector<std::string>{kButton});
    audio()->playEffect(kDrop);
    EXPECT_EQ(engine::testing::takePlayedSounds(), std::vector<std::string>{kDrop});
    EXPECT_TRUE(engine::testing::takePlayedSounds().empty());
    // The dump keeps its own place: both sounds are new to it.
    const std::string dump = engine::testing::dumpJson();
    EXPECT_NE(dump.find(kButton), std::string::npos);
    EXPECT_NE(dump.find(kDrop), std::string::npos);
    EXPECT_EQ(audio()->heldPlayedCount(), 0u);
}

}  // namespace
