/*
 * Drives KtSoundEngine through its switches, music and effects, and observes it from two sides: a
 * recording audio backend shows what is playing, and the key-value store shows what was saved.
 * Three switches interact: the master switch covers music and effects, and each of those also has
 * its own. Music chosen while silent is remembered and started later, whereas an effect requested
 * while silent is dropped. The fixture starts a new harness per test and clears the list of played
 * sounds, which is static and would otherwise carry over.
 */
#include "kit/KtSoundEngine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/platform/KeyValueStore.h"
#include "game/kit/KitTestSupport.h"

namespace {

constexpr const char* kMenuMusic = "sounds/bgm_menu.mp3";
constexpr const char* kGameMusic = "sounds/bgm_game.mp3";
constexpr const char* kButton = "sounds/effect_button.wav";
constexpr const char* kSpin = "sounds/effect_spin.mp3";
constexpr const char* kFall = "sounds/effect_fall.wav";

// The cast is unchecked, so it holds only while the harness runs with a RecordingAudioBackend
// installed.
engine::RecordingAudioBackend* device() {
    return static_cast<engine::RecordingAudioBackend*>(engine::AudioEngine::getInstance()->getBackend());
}
engine::KeyValueStore* store() { return engine::KeyValueStore::getInstance(); }
// Every sound started in the test so far, gathered from the harness as it goes.
std::vector<std::string>& playedSoFar() {
    static std::vector<std::string> played;
    // Appends what the harness reports since the last call, so counts keep growing through a test
    // and can be read repeatedly.
    for (std::string& s : engine::testing::takePlayedSounds()) played.push_back(std::move(s));
    return played;
}
size_t playedCount(const std::string& name) {
    size_t n = 0;
    for (const std::string& s : playedSoFar()) n += s == name;
    return n;
}
// Counts every paused effect on the device without looking at its loop flag; the test that uses it
// starts nothing but loops.
size_t pausedLoops() {
    size_t n = 0;
    for (const auto& e : device()->activeEffects()) n += e.second.paused;
    return n;
}

class KtSoundEngineTest : public kittest::HeadlessKitTest {
protected:
    void SetUp() override {
        // The harness must be running before playedSoFar asks it for sounds. That call first
        // collects what is pending, and the clear then drops it together with the sounds of
        // earlier tests.
        kittest::HeadlessKitTest::SetUp();
        playedSoFar().clear();
    }
    KtSoundEngine* sound() { return KtSoundEngine::getInstance(); }
};

TEST_F(KtSoundEngineTest, FreshInstallHasEverySwitchOn) {
    EXPECT_TRUE(sound()->isSoundEnable());
    EXPECT_TRUE(sound()->isBGMEnable());
    EXPECT_TRUE(sound()->isEffectEnable());
    EXPECT_EQ(sound()->getCurrentBgm(), "");
    EXPECT_FALSE(sound()->isCurrentBgmLoop());
}

TEST_F(KtSoundEngineTest, SwitchesAreReadUnderTheirStoredKeys) {
    struct Case {
        const char* key;
        bool sound, bgm, effect;
    };
    // The keys are written out here instead of using the data_ constants. If a constant's text
    // changed, values already stored under the old key would no longer be found, and this table
    // would fail.
    const Case cases[] = {
        {"dalfkalkdga1dlenable", false, true, true},
        {"datdajfkladhbe2kjahgyuenable", true, false, true},
        {"datebfakkedh3dgeldenable", true, true, false},
    };
    for (const Case& c : cases) {
        // Both singletons are dropped so that the next sound() call builds an engine that reads
        // the value stored just below.
        KtSoundEngine::releaseInstance();
        engine::KeyValueStore::destroyInstance();
        store()->setBoolForKey(c.key, false);
        EXPECT_EQ(sound()->isSoundEnable(), c.sound) << c.key;
        EXPECT_EQ(sound()->isBGMEnable(), c.bgm) << c.key;
        EXPECT_EQ(sound()->isEffectEnable(), c.effect) << c.key;
        // Removes the key so that the next row sees only its own switch turned off.
        store()->deleteValueForKey(c.key);
    }
}

TEST_F(KtSoundEngineTest, MasterSwitchIsStoredOnlyWhenItChanges) {
    // The switch is on already, so this call must not write anything.
    sound()->setSoundEnable(true);
    EXPECT_TRUE(store()->flushedValues().empty());
    EXPECT_FALSE(store()->hasKey(data_IsSoundEnable));

    sound()->setSoundEnable(false);
    const engine::ValueMap& flushed = store()->flushedValues();
    // One real change writes all three switches, not just the one that changed.
    ASSERT_EQ(flushed.size(), 3u);
    EXPECT_FALSE(engine::valueAt(flushed, data_IsSoundEnable).asBool());
    EXPECT_TRUE(engine::valueAt(flushed, data_IsBGMEnable).asBool());
    EXPECT_TRUE(engine::valueAt(flushed, data_IsEffectEnable).asBool());
}

// Needs two starts on the same data, so it manages the harness itself and keeps the folder in an
// object that outlives both.
TEST(KtSoundEngineRestart, EffectsSwitchSurvivesARestartOnlyAfterSaveData) {
    kittest::KeptDataDir dir;
    // The unsaved pass has to come first. After a saved pass the folder would hold the switch as
    // off, and the unsaved pass would read that instead of the default.
    for (bool save : {false, true}) {
        kittest::startWithFixtures("en", dir.path());
        KtSoundEngine::getInstance()->setEffectEnable(false);
        if (save) KtSoundEngine::getInstance()->saveData();
        engine::testing::stop();

        kittest::startWithFixtures("en", dir.path());
        EXPECT_EQ(KtSoundEngine::getInstance()->isEffectEnable(), !save) << "saved: " << save;
        EXPECT_TRUE(KtSoundEngine::getInstance()->isSoundEnable());
        engine::testing::stop();
    }
}

TEST_F(KtSoundEngineTest, SameMusicIsNotRestartedWhilePlaying) {
    sound()->playBgm(kMenuMusic, true);
    // The same name while playing is ignored completely, including the different loop argument.
    sound()->playBgm(kMenuMusic, false);
    EXPECT_EQ(playedCount(kMenuMusic), 1u);
    EXPECT_TRUE(device()->musicLoops());
    EXPECT_TRUE(sound()->isCurrentBgmLoop());  // left as it was

    sound()->stopBgm();
    EXPECT_FALSE(device()->isMusicPlaying());
    // Stopping keeps the name, so the engine must ask whether music is playing, not just compare
    // names; otherwise the next call would start nothing.
    EXPECT_EQ(sound()->getCurrentBgm(), kMenuMusic);
    sound()->playBgm(kMenuMusic, false);
    EXPECT_EQ(playedCount(kMenuMusic), 2u);
    EXPECT_FALSE(device()->musicLoops());

    sound()->playBgm(kGameMusic, true);
    EXPECT_NE(device()->musicName().find(kGameMusic), std::string::npos);
}

TEST_F(KtSoundEngineTest, EmptyMusicNameStopsAndForgets) {
    sound()->playBgm(kMenuMusic, true);
    sound()->playBgm("", false);
    EXPECT_FALSE(device()->isMusicPlaying());
    EXPECT_EQ(sound()->getCurrentBgm(), "");
    // Turning the master switch off and on restarts remembered music. After the empty name there
    // is nothing left to restart.
    sound()->setSoundEnable(false);
    sound()->setSoundEnable(true);
    EXPECT_FALSE(device()->isMusicPlaying());
}

TEST_F(KtSoundEngineTest, MusicChosenWhileSilentStartsWhenSoundComesBack) {
    sound()->setSoundEnable(false);
    sound()->playBgm(kMenuMusic, true);
    EXPECT_FALSE(device()->isMusicPlaying());
    EXPECT_EQ(sound()->getCurrentBgm(), kMenuMusic);
    EXPECT_EQ(playedCount(kMenuMusic), 0u);

    sound()->setSoundEnable(true);
    EXPECT_TRUE(device()->isMusicPlaying());
    EXPECT_TRUE(device()->musicLoops());
    // The count was 0 while silent, so this single start comes from the switch and not from the
    // earlier playBgm call.
    EXPECT_EQ(playedCount(kMenuMusic), 1u);
}

TEST_F(KtSoundEngineTest, MusicSwitchStopsAndRestartsTheCurrentMusic) {
    sound()->playBgm(kMenuMusic, true);
    sound()->setBGMEnable(false);
    EXPECT_FALSE(device()->isMusicPlaying());
    EXPECT_FALSE(engine::valueAt(store()->flushedValues(), data_IsBGMEnable).asBool());
    sound()->playBgm(kGameMusic, false);  // recorded, silent
    EXPECT_FALSE(device()->isMusicPlaying());

    // Turning the master switch back on must still respect the music switch, which is off at this
    // point.
    sound()->setSoundEnable(false);
    sound()->setSoundEnable(true);  // the music switch still holds it back
    EXPECT_FALSE(device()->isMusicPlaying());

    sound()->setBGMEnable(true);
    EXPECT_TRUE(device()->isMusicPlaying());
    // The loop flag belongs to the music recorded last, which was asked for with false, and not to
    // the menu music that looped before.
    EXPECT_FALSE(device()->musicLoops());
    EXPECT_NE(device()->musicName().find(kGameMusic), std::string::npos);
}

TEST_F(KtSoundEngineTest, EffectsPlayOnlyWithBothSwitchesOn) {
    struct Case {
        bool sound, effect, plays;
    };
    const Case cases[] = {{true, true, true}, {false, true, false}, {true, false, false}, {false, false, false}};
    for (const Case& c : cases) {
        sound()->setSoundEnable(c.sound);
        sound()->setEffectEnable(c.effect);
        // Counts accumulate over the rows, so each row compares with the count taken just before
        // its own call.
        size_t before = playedCount(kButton);
        sound()->playEffect(kButton);
        sound()->playLoopEffect(kSpin);
        EXPECT_EQ(playedCount(kButton) - before, c.plays ? 1u : 0u) << c.sound << c.effect;
        EXPECT_EQ(sound()->getLoopEffects().count(kSpin), c.plays ? 1u : 0u) << c.sound << c.effect;
        // Ends the loop of a row that played, so the next row starts without a known loop.
        sound()->stopLoopEffect(kSpin);
    }
    // Both switches are on again, which leaves the empty names as the only reason for nothing to
    // start.
    sound()->setSoundEnable(true);
    sound()->setEffectEnable(true);
    sound()->playEffect("");
    sound()->playLoopEffect("");
    EXPECT_TRUE(sound()->getLoopEffects().empty());
}

TEST_F(KtSoundEngineTest, LoopingEffectStartsOncePerName) {
    sound()->playLoopEffect(kSpin);
    sound()->playLoopEffect(kSpin);
    EXPECT_EQ(playedCount(kSpin), 1u);
    ASSERT_EQ(device()->activeEffects().size(), 1u);
    // The map has exactly one entry, as the ASSERT above makes sure, so its first element is the
    // spin effect.
    EXPECT_TRUE(device()->activeEffects().begin()->second.loop);

    sound()->stopLoopEffect(kSpin);
    EXPECT_TRUE(device()->activeEffects().empty());
    sound()->stopLoopEffect(kSpin);  // no longer known: nothing
    sound()->playLoopEffect(kSpin);
    EXPECT_EQ(playedCount(kSpin), 2u);
    EXPECT_EQ(device()->activeEffects().size(), 1u);
}

TEST_F(KtSoundEngineTest, SwitchesPauseAndResumeLoopingEffects) {
    sound()->playLoopEffect(kSpin);
    sound()->playLoopEffect(kFall);
    sound()->playBgm(kMenuMusic, true);

    sound()->setSoundEnable(false);
    EXPECT_EQ(pausedLoops(), 2u);
    EXPECT_FALSE(device()->isMusicPlaying());
    sound()->stopLoopEffect(kFall);  // stopping does not ask the switches
    // The effect was paused when it was stopped, and it must leave the device all the same. One
    // paused loop remains.
    EXPECT_EQ(device()->activeEffects().size(), 1u);

    sound()->setEffectEnable(false);
    sound()->setSoundEnable(true);  // resumes whatever the effects switch says
    EXPECT_EQ(pausedLoops(), 0u);
    EXPECT_TRUE(device()->isMusicPlaying());

    // The effects switch is already off here, yet the call must pause the loop that the master
    // switch has just resumed. Unlike the master switch, this setter therefore can't return early
    // when the value is unchanged.
    sound()->setEffectEnable(false);
    EXPECT_EQ(pausedLoops(), 1u);
    sound()->setEffectEnable(true);
    EXPECT_EQ(pausedLoops(), 0u);
}

// The two kinds differ after a failure: the loop is not recorded, so it can be tried again, while
// the music name stays as the current one.
TEST_F(KtSoundEngineTest, MissingSoundFilePlaysNothing) {
    sound()->playLoopEffect("sounds/not_there.wav");
    sound()->playBgm("sounds/not_there.mp3", true);
    EXPECT_TRUE(sound()->getLoopEffects().empty());
    EXPECT_FALSE(device()->isMusicPlaying());
    EXPECT_EQ(sound()->getCurrentBgm(), "sounds/not_there.mp3");
}

TEST_F(KtSoundEngineTest, VolumeGoesToTheMusicDevice) {
    sound()->setBgmVolume(0.25f);
    EXPECT_FLOAT_EQ(device()->musicVolume(), 0.25f);
    // Setting the volume writes nothing to the store.
    EXPECT_TRUE(store()->flushedValues().empty());
}

}  // namespace
