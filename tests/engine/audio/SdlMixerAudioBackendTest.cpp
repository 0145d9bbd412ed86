/*
 * Checks the SDL mixer backend through ids, state queries and log lines, never by listening. The
 * fixture writes small WAV files into a temporary folder, starts SDL audio and collects the log;
 * each test then opens its own backend and plays those files by full path. One test hands the
 * backend to AudioEngine instead and plays by asset name, and the last one plays the game's own
 * files. The log sink, the engine singletons and SDL audio are shared by the whole process, so the
 * teardown puts them back after each test.
 */
#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/SdlMixerAudioBackend.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// WAV numbers are little-endian, so the low byte goes first whatever the host's byte order: 22050
// is 0x5622 and is written as 22 56.
void put16(std::string& s, uint16_t v) {
    s.push_back(static_cast<char>(v & 0xff));
    s.push_back(static_cast<char>(v >> 8));
}
void put32(std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

// A mono 16-bit PCM WAV of a quiet square wave.
std::string squareWav(int samples) {
    std::string data;
    // The sign flips every 50 samples, starting low, so one wave takes 100 samples, 220.5 Hz at
    // the rate below. The cast keeps the two's complement bits of -2000, which is what signed
    // 16-bit samples need.
    for (int i = 0; i < samples; ++i) put16(data, static_cast<uint16_t>((i / 50) % 2 ? 2000 : -2000));
    std::string w = "RIFF";
    // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the format chunk and 8
    // for the data header make 36. For 22050 samples the field is 36 + 44100 = 44136.
    put32(w, static_cast<uint32_t>(36 + data.size()));
    w += "WAVEfmt ";
    put32(w, 16);
    put16(w, 1);
    put16(w, 1);
    put32(w, 22050);
    // Bytes per second: one channel of 2 bytes a sample. It must agree with the rate above and the
    // block size and bit depth below.
    put32(w, 22050 * 2);
    put16(w, 2);
    put16(w, 16);
    w += "data";
    put32(w, static_cast<uint32_t>(data.size()));
    return w + data;
}

class SdlMixerAudioBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The last argument 0 keeps a driver already set in the environment. This has to come
        // before SDL opens its audio subsystem, which reads the variable.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
        // The process id keeps test processes that run at the same time out of each other's files.
        dir = fs::temp_directory_path() / ("vantor-audio-" + std::to_string(::getpid()));
        fs::create_directories(dir / "sounds");
        write("sounds/tone.wav", squareWav(22050));
        write("sounds/other.wav", squareWav(4000));
        write("sounds/broken.wav", "RIFF\x10\0\0\0WAVEjunk");
        // The sink captures this fixture, so it must be replaced before the fixture is destroyed.
        previousSink = setLogSink([this](LogLevel, const std::string& line) { logLines.push_back(line); });
    }
    void TearDown() override {
        setLogSink(previousSink);
        // The engine may still hold a backend given to it by setBackend, so it goes before the SDL
        // subsystem that backend plays through.
        AudioEngine::destroyInstance();
        FileUtils::destroyInstance();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        std::error_code ec;
        // With an error code given, a folder that cannot be removed does not throw out of the
        // teardown.
        fs::remove_all(dir, ec);
    }
    void write(const std::string& name, const std::string& bytes) {
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete when write returns.
        std::ofstream(dir / name, std::ios::binary) << bytes;
    }
    std::string path(const std::string& name) const { return (dir / name).string(); }
    int linesContaining(const std::string& part) const {
        int n = 0;
        // Adds one for each line that holds the text, however often it occurs in that line.
        for (const auto& l : logLines) n += l.find(part) != std::string::npos;
        return n;
    }
    static std::unique_ptr<SdlMixerAudioBackend> open(int channels = 8) {
        SdlMixerAudioBackend::Options o;
        o.channels = channels;
        return SdlMixerAudioBackend::create(o);
    }

    fs::path dir;
    std::vector<std::string> logLines;
    LogSink previousSink;
};

TEST_F(SdlMixerAudioBackendTest, LoopingEffectPausesResumesAndStopsById) {
    auto audio = open();
    ASSERT_TRUE(audio);
    // Looped, so the effect cannot run out by itself between the checks below.
    unsigned id = audio->playEffect(path("sounds/tone.wav"), true, 1.0f, 0.0f, 1.0f);
    ASSERT_NE(id, 0u);
    EXPECT_TRUE(audio->isEffectActive(id));
    EXPECT_FALSE(audio->isEffectPaused(id));
    audio->pauseEffect(id);
    EXPECT_TRUE(audio->isEffectPaused(id));
    audio->resumeEffect(id);
    EXPECT_FALSE(audio->isEffectPaused(id));
    audio->stopEffect(id);
    EXPECT_FALSE(audio->isEffectActive(id));
    audio->resumeEffect(id);  // an id that has ended is ignored
    EXPECT_FALSE(audio->isEffectActive(id));
}

TEST_F(SdlMixerAudioBackendTest, EffectsAreDecodedOncePerPathAndGetFreshIds) {
    auto audio = open();
    ASSERT_TRUE(audio);
    // Pan, gain and pitch at their edges are accepted.
    unsigned a = audio->playEffect(path("sounds/tone.wav"), true, 1.0f, -1.0f, 0.0f);
    unsigned b = audio->playEffect(path("sounds/tone.wav"), true, 2.0f, 1.0f, 1.0f);
    unsigned c = audio->playEffect(path("sounds/other.wav"), true, 0.5f, 0.3f, 0.5f);
    EXPECT_TRUE(a && b && c);
    EXPECT_LT(a, b);
    EXPECT_LT(b, c);
    // Three plays of two paths leave two decoded sounds.
    EXPECT_EQ(audio->cachedEffectCount(), 2u);
    audio->stopAllEffects();
    for (unsigned id : {a, b, c}) EXPECT_FALSE(audio->isEffectActive(id));
}

TEST_F(SdlMixerAudioBackendTest, WhenEveryChannelIsBusyNothingPlaysAndAFreedChannelIsReused) {
    auto audio = open(2);
    ASSERT_TRUE(audio);
    unsigned a = audio->playEffect(path("sounds/tone.wav"), true, 1, 0, 1);
    unsigned b = audio->playEffect(path("sounds/tone.wav"), true, 1, 0, 1);
    ASSERT_TRUE(a && b);
    // The id 0 means nothing was started; with both channels looping, no channel can come free in
    // the meantime.
    EXPECT_EQ(audio->playEffect(path("sounds/other.wav"), false, 1, 0, 1), 0u);
    audio->stopEffect(a);
    // The other channel still plays b, so this sound can only take the one a gave up.
    unsigned c = audio->playEffect(path("sounds/other.wav"), true, 1, 0, 1);
    ASSERT_NE(c, 0u);
    EXPECT_FALSE(audio->isEffectActive(a));
    EXPECT_TRUE(audio->isEffectActive(b));
    EXPECT_TRUE(audio->isEffectActive(c));
    audio->stopEffect(a);  // stopping the old id must not stop what now uses its channel
    EXPECT_TRUE(audio->isEffectActive(c));
}

TEST_F(SdlMixerAudioBackendTest, UnloadableFilesPlayNothingAndAreReportedOnce) {
    auto audio = open();
    ASSERT_TRUE(audio);
    const std::string cases[] = {path("sounds/broken.wav"), path("sounds/absent.wav")};
    for (const auto& p : cases) {
        EXPECT_EQ(audio->playEffect(p, false, 1, 0, 1), 0u) << p;
        EXPECT_EQ(audio->playEffect(p, true, 1, 0, 1), 0u) << p;
        EXPECT_FALSE(audio->playMusic(p, true)) << p;
        EXPECT_FALSE(audio->isMusicPlaying());
        // Three attempts, two as an effect and one as music, share a single log line for the path.
        EXPECT_EQ(linesContaining(p), 1) << p;
    }
    EXPECT_EQ(audio->cachedEffectCount(), 0u);
}

TEST_F(SdlMixerAudioBackendTest, MusicPlaysLoopedStopsAndIsReplaced) {
    auto audio = open();
    ASSERT_TRUE(audio);
    EXPECT_FALSE(audio->isMusicPlaying());
    ASSERT_TRUE(audio->playMusic(path("sounds/tone.wav"), true));
    audio->setMusicVolume(0.25f);
    EXPECT_TRUE(audio->isMusicPlaying());
    // Replaces the looping tone without a stopMusic in between.
    ASSERT_TRUE(audio->playMusic(path("sounds/other.wav"), false));
    EXPECT_TRUE(audio->isMusicPlaying());
    audio->stopMusic();
    EXPECT_FALSE(audio->isMusicPlaying());
    audio->stopMusic();  // twice is harmless
}

TEST_F(SdlMixerAudioBackendTest, AudioEngineResolvesNamesAndNotesWhatStarted) {
    FileUtils::getInstance()->setAssetRoot(dir.string());
    AudioEngine* engine = AudioEngine::getInstance();
    // Opened before anything plays, because names are held only for readers already open.
    const AudioEngine::PlayedReader reader = engine->openPlayedReader();
    engine->setBackend(open());
    ASSERT_NE(dynamic_cast<SdlMixerAudioBackend*>(engine->getBackend()), nullptr);
    engine->playBackgroundMusic("sounds/tone.wav", true);
    EXPECT_TRUE(engine->isBackgroundMusicPlaying());
    unsigned id = engine->playEffect("sounds/other.wav", true);
    EXPECT_NE(id, 0u);
    EXPECT_EQ(engine->playEffect("sounds/broken.wav"), 0u);
    EXPECT_EQ(engine->playEffect("sounds/missing.wav"), 0u);
    // The broken and the missing effect returned 0, so their names must not be among those noted.
    std::vector<std::string> expected{"sounds/tone.wav", "sounds/other.wav"};
    EXPECT_EQ(engine->takePlayed(reader), expected);
    engine->stopBackgroundMusic();
    EXPECT_FALSE(engine->isBackgroundMusicPlaying());
}

}  // namespace

namespace {

// The game's own sound files, mp3 and wav, all decode as effects and as music.
TEST_F(SdlMixerAudioBackendTest, TheGamesSoundFilesPlay) {
    auto audio = open();
    ASSERT_TRUE(audio);
    FileUtils* files = FileUtils::getInstance();
    const char* names[] = {"sounds/bgm_menu.mp3", "sounds/effect_button.wav", "sounds/effect_spin.mp3",
                           "sounds/start_game.wav"};
    for (const char* name : names) {
        std::string p = files->fullPathForFilename(name);
        ASSERT_FALSE(p.empty()) << name;
        unsigned id = audio->playEffect(p, true, 1, 0, 1);
        EXPECT_NE(id, 0u) << name;
        // Frees the channel for the next name.
        audio->stopEffect(id);
        EXPECT_TRUE(audio->playMusic(p, false)) << name;
    }
    audio->stopMusic();
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(logLines.empty()) << logLines.front();
}

}  // namespace
