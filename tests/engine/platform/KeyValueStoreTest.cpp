#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <thread>

#include "PlatformTestSupport.h"
#include "engine/base/Clock.h"
#include "engine/platform/Plist.h"
#include "support/OtherCopy.h"
#include "support/RecordedSystemCalls.h"

namespace {

using engine::KeyValueStore;
using engine::Plist;
using engine::Value;
using engine::ValueMap;
using platformtest::LogCapture;
using platformtest::readFile;
using platformtest::writeFile;

class KeyValueStoreTest : public platformtest::TempDirTest {
protected:
    std::string settingsPath() const { return dir() + "settings.plist"; }
    static KeyValueStore* reopen() {
        KeyValueStore::destroyInstance();
        return KeyValueStore::getInstance();
    }
};

TEST_F(KeyValueStoreTest, DefaultsWhenThereIsNoFile) {
    KeyValueStore* store = KeyValueStore::getInstance();
    EXPECT_EQ(store->filePath(), settingsPath());
    EXPECT_EQ(store->getIntegerForKey("gold"), 0);
    EXPECT_EQ(store->getIntegerForKey("gold", 600), 600);
    EXPECT_FALSE(store->getBoolForKey("sound"));
    EXPECT_TRUE(store->getBoolForKey("sound", true));
    EXPECT_EQ(store->getStringForKey("board"), "");
    EXPECT_EQ(store->getStringForKey("board", "1-0-0"), "1-0-0");
    EXPECT_FALSE(store->hasKey("gold"));
    EXPECT_TRUE(store->flushedValues().empty());
    EXPECT_FALSE(engine::FileUtils::getInstance()->isFileExist(settingsPath()));  // nothing written yet
}

// A value stored as another type reads as the asked one where its meaning is plain, and as the
// caller's default (with a log line, once a key) where it has none.
TEST_F(KeyValueStoreTest, TypedReadsTakeOtherTypesWhereTheMeaningIsPlain) {
    enum Flag { NO, YES, DEFAULT };
    struct Case {
        const char* label;
        Value stored;
        int asInt;  // default -1
        Flag asBool;
        const char* asText;  // default "none"
    };
    const Case cases[] = {
        {"integer", Value(42), 42, YES, "42"},
        {"zero", Value(0), 0, NO, "0"},
        {"true", Value(true), 1, YES, "none"},
        {"false", Value(false), 0, NO, "none"},
        {"number as text", Value("3700"), 3700, DEFAULT, "3700"},
        {"number as padded text", Value(" -5 "), -5, DEFAULT, " -5 "},
        {"real as text", Value("3700.5"), 3700, DEFAULT, "3700.5"},
        {"real", Value(3700.5), 3700, YES, "3700.5"},
        {"negative real", Value(-2.9), -2, YES, "-2.9"},
        {"flag as text", Value("yes"), -1, YES, "yes"},
        {"flag as TRUE", Value("TRUE"), -1, YES, "TRUE"},
        {"not a number", Value("12abc"), -1, DEFAULT, "12abc"},
        {"past the int range", Value(int64_t{100000000000}), -1, YES, "100000000000"},
        {"past the int range as text", Value("99999999999"), -1, DEFAULT, "99999999999"},
        {"a real past the int range", Value(1e20), -1, YES, "1e+20"},
        {"infinity", Value(HUGE_VAL), -1, YES, "inf"},
        {"nan", Value(std::nan("")), -1, DEFAULT, "nan"},
        {"a dict", Value(ValueMap{{"a", Value(1)}}), -1, DEFAULT, "none"},
        {"missing", Value(), -1, DEFAULT, "none"},
    };
    KeyValueStore* store = KeyValueStore::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        store = reopen();
        if (!c.stored.isNull()) {
            writeFile(settingsPath(), Plist::write(Value(ValueMap{{"k", c.stored}})));
            store = reopen();
        } else {
            store->deleteValueForKey("k");
        }
        EXPECT_EQ(store->getIntegerForKey("k", -1), c.asInt);
        const bool withFalse = store->getBoolForKey("k", false);
        const bool withTrue = store->getBoolForKey("k", true);
        EXPECT_EQ(withFalse != withTrue ? DEFAULT : withFalse ? YES : NO, c.asBool);
        EXPECT_EQ(store->getStringForKey("k", "none"), std::string(c.asText));
    }
    // Once a key: the game reads its values again and again.
    writeFile(settingsPath(), Plist::write(Value(ValueMap{{"gold", Value("12abc")}})));
    store = reopen();
    LogCapture log;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(store->getIntegerForKey("gold", 7), 7);
    EXPECT_EQ(log.count("\"gold\""), 1u);
    // Values set in this run read as set; a key may change type.
    store->setIntegerForKey("gold", 42);
    EXPECT_EQ(store->getIntegerForKey("gold", -1), 42);
    store->setStringForKey("gold", "now text");
    EXPECT_EQ(store->getIntegerForKey("gold", -1), -1);
    store->deleteValueForKey("gold");
    EXPECT_FALSE(store->hasKey("gold"));
    EXPECT_EQ(store->getStringForKey("gold", "gone"), "gone");
}

TEST_F(KeyValueStoreTest, FlushAndReloadRoundTrip) {
    KeyValueStore* store = KeyValueStore::getInstance();
    store->setIntegerForKey("gold", 600);
    store->setIntegerForKey("negative", -3);
    store->setBoolForKey("music", false);
    store->setBoolForKey("sound", true);
    store->setStringForKey("board", "3-0-0#4-1-0");
    store->setStringForKey("unicode", "金币 <&>");
    EXPECT_TRUE(store->flushedValues().empty());
    ASSERT_TRUE(store->flush());
    EXPECT_EQ(store->flushedValues(), store->values());

    store->setIntegerForKey("gold", 1);  // not flushed: the dump still shows the flushed state
    EXPECT_EQ(engine::valueAt(store->flushedValues(), "gold").asInt(), 600);

    store = reopen();
    EXPECT_EQ(store->getIntegerForKey("gold"), 600);
    EXPECT_EQ(store->getIntegerForKey("negative"), -3);
    EXPECT_FALSE(store->getBoolForKey("music", true));
    EXPECT_TRUE(store->getBoolForKey("sound"));
    EXPECT_EQ(store->getStringForKey("board"), "3-0-0#4-1-0");
    EXPECT_EQ(store->getStringForKey("unicode"), "金币 <&>");
    EXPECT_EQ(store->flushedValues(), store->values());  // as loaded
    EXPECT_EQ(store->values().size(), 6u);
}

TEST_F(KeyValueStoreTest, WithACommitHookAFlushCountsOnlyOnceCommitted) {
    std::vector<std::pair<std::string, std::function<void(bool)>>> commits;
    KeyValueStore::setCommitHook(
        [&](const std::string& path, std::function<void(bool)> done) { commits.emplace_back(path, std::move(done)); });
    KeyValueStore* store = KeyValueStore::getInstance();
    std::vector<KeyValueStore::FlushStage> stages;
    store->addFlushListener([&](KeyValueStore::FlushStage s) { stages.push_back(s); });
    using Stage = KeyValueStore::FlushStage;
    store->setIntegerForKey("gold", 600);
    ASSERT_TRUE(store->flush());
    ASSERT_EQ(commits.size(), 1u);
    EXPECT_EQ(commits[0].first, settingsPath());
    EXPECT_NE(readFile(settingsPath()).find("600"), std::string::npos);  // written, not yet durable
    EXPECT_TRUE(store->flushedValues().empty());
    EXPECT_EQ(stages, std::vector<Stage>{Stage::Writing});

    store->setIntegerForKey("gold", 700);
    ASSERT_TRUE(store->flush());
    commits[1].second(false);  // refused: the dump keeps what was last committed
    EXPECT_TRUE(store->flushedValues().empty());
    commits[0].second(true);  // an older commit answered late shows its own values
    EXPECT_EQ(engine::valueAt(store->flushedValues(), "gold").asInt(), 600);
    EXPECT_EQ(stages, (std::vector<Stage>{Stage::Writing, Stage::Writing, Stage::Failed, Stage::Written}));
    EXPECT_EQ(store->failedFlushCount(), 1);

    ASSERT_TRUE(store->flush());
    store = reopen();
    commits[2].second(true);  // the store it was for is gone: nothing changes, nothing breaks
    EXPECT_EQ(store->getIntegerForKey("gold"), 700);
    EXPECT_EQ(engine::valueAt(store->flushedValues(), "gold").asInt(), 700);  // as loaded
    KeyValueStore::setCommitHook({});

    ASSERT_TRUE(store->flush());
    EXPECT_EQ(commits.size(), 3u);
}

// One malformed value in a well-formed file costs that value alone: the rest of the profile is
// read, nothing is kept aside, and the odd values stay in the file until the game writes them.
TEST_F(KeyValueStoreTest, OneOddValueInTheFileCostsThatValueAlone) {
    writeFile(settingsPath(),
              "<plist><dict>"
              "<key>gold</key><string>3700</string>"
              "<key>score</key><real>3700.5</real>"
              "<key>bad</key><integer>12abc</integer>"
              "<key>huge</key><integer>100000000000000000000</integer>"
              "<key>odd</key><gold>600</gold>"
              "<key>nested</key><dict><key>x</key><integer>1</integer><key>y</key><foo><bar/></foo></dict>"
              "<key>saved</key><string>true</string>"
              "<key>level</key><integer>11</integer>"
              "</dict></plist>");
    LogCapture log;
    KeyValueStore* store = reopen();
    EXPECT_FALSE(log.has("damaged"));
    EXPECT_TRUE(log.has("value(s) that do not read as their type"));
    EXPECT_EQ(store->getIntegerForKey("gold", 0), 3700);
    EXPECT_EQ(store->getIntegerForKey("score", 0), 3700);
    EXPECT_EQ(store->getIntegerForKey("bad", 5), 5);
    EXPECT_EQ(store->getIntegerForKey("huge", 5), 5);
    EXPECT_EQ(store->getIntegerForKey("odd", 0), 600);
    EXPECT_TRUE(store->getBoolForKey("saved", false));
    EXPECT_EQ(store->getIntegerForKey("level", 0), 11);
    EXPECT_EQ(engine::valueAt(store->values(), "nested").asValueMap().size(), 1u);
    for (const std::string& name : platformtest::listFolder(dir()))
        EXPECT_EQ(name.find("corrupt"), std::string::npos) << name;
    ASSERT_TRUE(store->flush());
    store = reopen();
    EXPECT_EQ(store->values().size(), 8u);
    EXPECT_EQ(store->getStringForKey("bad", ""), "12abc");
}

// Damaged files kept aside, newest last (their names sort by time, then by count).
std::vector<std::string> keptAside(const std::string& dir) {
    std::vector<std::string> kept;
    for (const std::string& name : platformtest::listFolder(dir))
        if (name.rfind("settings.plist.corrupt-", 0) == 0) kept.push_back(dir + name);
    return kept;
}

// A file of which nothing can be read (not a property list, no entry readable), or one past the
// reader's cap (100 MB under an unknown key took 14.7 s and 800 MB to read, and was written again
// at every flush), reads as empty and is kept aside under a name of its own: a second damaged file
// never replaces the first, and only the latest few are kept.
TEST_F(KeyValueStoreTest, DamagedFilesReadAsEmptyAndEachIsKeptAside) {
    std::string whole;
    {
        KeyValueStore* store = KeyValueStore::getInstance();
        store->setIntegerForKey("gold", 600);
        store->setStringForKey("board", "1-2-3");
        ASSERT_TRUE(store->flush());
        whole = readFile(settingsPath());
        KeyValueStore::destroyInstance();
    }
    struct Case {
        const char* label;
        std::string contents;
    };
    const std::string huge = "<plist><dict><key>x</key><string>" + std::string(KeyValueStore::kMaxReadBytes, 'a') +
                             "</string></dict></plist>";
    const Case cases[] = {
        {"cut before its first entry", whole.substr(0, whole.find("<key>") + 3)},
        {"cut in its first value", whole.substr(0, whole.find("1-2"))},
        {"empty", ""},
        {"garbage", "\x89PNG not a plist at all"},
        {"root is an array", "<plist><array><integer>1</integer></array></plist>"},
        {"a key without a value", "<plist><dict><key>gold</key></dict></plist>"},
        {"its only entry no UTF-8", "<plist><dict><key>gold</key><string>\xff</string></dict></plist>"},
        {"past the reader's cap", huge},
    };
    std::vector<std::string> contents;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        writeFile(settingsPath(), c.contents);
        LogCapture log;
        KeyValueStore* store = reopen();
        EXPECT_TRUE(log.has("damaged"));
        EXPECT_TRUE(store->values().empty());
        EXPECT_TRUE(store->flushedValues().empty());
        EXPECT_EQ(store->getIntegerForKey("gold", 5), 5);
        EXPECT_FALSE(engine::FileUtils::getInstance()->isFileExist(settingsPath()));
        contents.push_back(c.contents);
        const std::vector<std::string> kept = keptAside(dir());
        const size_t expected = std::min<size_t>(contents.size(), KeyValueStore::kKeptDamagedFiles);
        ASSERT_EQ(kept.size(), expected);
        for (size_t i = 0; i < expected; ++i)
            EXPECT_EQ(readFile(kept[i]), contents[contents.size() - expected + i]) << kept[i];

        // A fresh flush writes the settings file and leaves the kept copies alone.
        store->setIntegerForKey("gold", 10);
        ASSERT_TRUE(store->flush());
        EXPECT_EQ(keptAside(dir()), kept);
        EXPECT_EQ(reopen()->getIntegerForKey("gold"), 10);
    }
    // Many in one second keep their order by count.
    engine::Clock::setWallTime(4000000000.0);  // 2096, after the files above
    for (int i = 0; i < 12; ++i) {
        writeFile(settingsPath(), "junk " + std::to_string(i));
        reopen();
    }
    std::vector<std::string> lastFive;
    for (const std::string& k : keptAside(dir())) lastFive.push_back(readFile(k));
    std::sort(lastFive.begin(), lastFive.end());
    EXPECT_EQ(lastFive, (std::vector<std::string>{"junk 10", "junk 11", "junk 7", "junk 8", "junk 9"}));

    // The name tells when: the UTC time of the wall clock. One kept under a clock set back stays.
    for (double when : {4102488000.0, 1798207200.0}) {  // 2100-01-01 12:00, then 2026-12-25 14:00 UTC
        engine::Clock::setWallTime(when);
        writeFile(settingsPath(), "junk");
        reopen();
    }
    engine::Clock::reset();
    const std::vector<std::string> kept = keptAside(dir());
    ASSERT_EQ(kept.size(), static_cast<size_t>(KeyValueStore::kKeptDamagedFiles));
    EXPECT_EQ(kept.front(), settingsPath() + ".corrupt-20261225T140000Z");
    EXPECT_EQ(kept.back(), settingsPath() + ".corrupt-21000101T120000Z");
}

std::string replacedOnce(std::string text, const std::string& what, const std::string& by) {
    const size_t at = text.find(what);
    EXPECT_NE(at, std::string::npos) << what;
    if (at != std::string::npos) text.replace(at, what.size(), by);
    return text;
}

// Salvage over reset: a damaged file (cut short, a NUL, a bad byte, one broken element) keeps
// every entry that reads on its own, each lost one taking its default. It stays in place, with a
// copy kept aside, until the next flush replaces it with what was kept.
TEST_F(KeyValueStoreTest, ADamagedFileKeepsEveryEntryThatReadsOnItsOwn) {
    const ValueMap written = {
        {"a.gold", Value(3700)},  {"b.board", Value("5-1-0#6-2-0")},
        {"c.flag", Value(true)},  {"d.nested", Value(ValueMap{{"x", Value(1)}, {"y", Value("two")}})},
        {"e.days", Value(20450)}, {"f.name", Value("tiles & <more>")},
    };
    const std::string whole = Plist::write(Value(written));
    struct Case {
        const char* label;
        std::string contents;
        std::vector<std::string> lost;
    };
    const Case cases[] = {
        {"cut short in a value", whole.substr(0, whole.find("20450") + 2), {"e.days", "f.name"}},
        {"cut short in a key", whole.substr(0, whole.find("f.name") + 2), {"f.name"}},
        {"its last line lost", whole.substr(0, whole.size() - 9), {}},
        {"a NUL in a value",
         replacedOnce(whole, "3700",
                      std::string("37\0"
                                  "0",
                                  4)),
         {"a.gold"}},
        {"a NUL in a key", replacedOnce(whole, "c.flag", std::string("c.f\0ag", 6)), {"c.flag"}},
        {"a byte that is no UTF-8", replacedOnce(whole, "5-1-0", "5-\xff-0"), {"b.board"}},
        {"one element broken", replacedOnce(whole, "20450</integer>", "20450</intger>"), {"e.days"}},
        {"a stray < in a key", replacedOnce(whole, "c.flag", "c.fl<ag"), {"c.flag"}},
        {"a value without its end", replacedOnce(whole, "3700</integer>", "3700"), {"a.gold"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        writeFile(settingsPath(), c.contents);
        LogCapture log;
        KeyValueStore* store = reopen();
        EXPECT_TRUE(log.has("is damaged")) << c.label;
        EXPECT_TRUE(store->wasSalvaged());
        EXPECT_FALSE(store->isReadOnly());
        for (const auto& [key, value] : written) {
            const bool lost = std::find(c.lost.begin(), c.lost.end(), key) != c.lost.end();
            const Value& read = engine::valueAt(store->values(), key);
            if (lost) {
                EXPECT_TRUE(read.isNull()) << key;
            } else {
                EXPECT_EQ(read, value) << key;
            }
        }
        EXPECT_EQ(store->values().size(), written.size() - c.lost.size());
        // The file is kept where it is until a flush replaces it; a copy is kept aside.
        EXPECT_EQ(readFile(settingsPath()), c.contents);
        ASSERT_FALSE(keptAside(dir()).empty());
        EXPECT_EQ(readFile(keptAside(dir()).back()), c.contents);
        ASSERT_TRUE(store->flush());
        LogCapture later;
        store = reopen();
        EXPECT_FALSE(store->wasSalvaged());
        EXPECT_FALSE(later.has("damaged"));
        EXPECT_EQ(store->values().size(), written.size() - c.lost.size());
    }
}

// The writer never writes what its reader would refuse: values the game has not used in this run
// that push the file past kMaxFileBytes (300,000 '>' are written as 1.2 MB of "&gt;", 400,000 bad
// bytes as 1.2 MB of U+FFFD) are dropped, the largest first, each with a log line. A file above
// the bound is still read, up to kMaxReadBytes, so nothing the game wrote is lost over it.
TEST_F(KeyValueStoreTest, TheWriterStaysWithinWhatItsReaderReads) {
    const ValueMap stored = {
        {"gold", Value(3700)},
        {"board", Value("1-2-3")},
        {"angles", Value(std::string(250000, '>'))},  // 1,000,000 bytes written
        {"mangled", Value(std::string(400000, '\xff'))},  // 1,200,000 bytes written
        {"small", Value("kept")},
    };
    const std::string big = Plist::write(Value(stored));
    ASSERT_GT(big.size(), 2 * KeyValueStore::kMaxFileBytes);
    writeFile(settingsPath(), big);
    LogCapture log;
    KeyValueStore* store = reopen();
    EXPECT_TRUE(log.has("more than the game writes"));
    EXPECT_EQ(store->getIntegerForKey("gold", 600), 3700);  // read, not reset
    EXPECT_EQ(store->getStringForKey("board", ""), "1-2-3");
    EXPECT_EQ(readFile(keptAside(dir()).back()), big);
    ASSERT_TRUE(store->flush());
    EXPECT_EQ(log.count("is no value of the game's"), 1u);
    EXPECT_TRUE(log.has("\"mangled\""));
    const std::string after = readFile(settingsPath());
    EXPECT_LE(after.size(), KeyValueStore::kMaxFileBytes);
    LogCapture next;
    store = reopen();
    EXPECT_FALSE(next.has("more than the game writes"));
    EXPECT_FALSE(next.has("damaged"));
    EXPECT_FALSE(store->hasKey("mangled"));
    EXPECT_EQ(store->getStringForKey("angles", ""), std::string(250000, '>'));
    EXPECT_EQ(store->getStringForKey("small", ""), "kept");
    EXPECT_EQ(store->getIntegerForKey("gold", 0), 3700);

    // The game's own values are written whatever their size, and read back.
    store->setStringForKey("mine", std::string(2 * KeyValueStore::kMaxFileBytes, 'm'));
    LogCapture own;
    ASSERT_TRUE(store->flush());
    EXPECT_TRUE(own.has("written all the same"));
    store = reopen();
    EXPECT_EQ(store->getStringForKey("mine", "").size(), 2 * KeyValueStore::kMaxFileBytes);
    EXPECT_EQ(store->getIntegerForKey("gold", 0), 3700);
}

// What a child process answers within a time, or nullopt when it had to be killed for hanging.
std::optional<int> exitWithin(pid_t pid, double seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    int status = 0;
    while (std::chrono::steady_clock::now() < until) {
        if (::waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    return std::nullopt;
}

// A FIFO in the file's place held the game before its first frame for ever, with the lock held.
// Only a regular file is read: anything else is moved aside unread (what a link points to is
// never touched) and the store starts empty and writes a file of its own.
TEST_F(KeyValueStoreTest, OnlyARegularFileIsRead) {
    struct Case {
        const char* label;
        std::function<void(const std::string&)> make;
    };
    const Case cases[] = {
        {"a FIFO", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
        {"a socket",
         [](const std::string& p) {
             const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un at{};
             at.sun_family = AF_UNIX;
             std::snprintf(at.sun_path, sizeof at.sun_path, "%s", p.c_str());
             ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
             ::close(fd);
         }},
        {"a link to a device", [](const std::string& p) { ASSERT_EQ(::symlink("/dev/zero", p.c_str()), 0); }},
        {"a folder",
         [](const std::string& p) {
             ASSERT_EQ(::mkdir(p.c_str(), 0700), 0);
             writeFile(p + "/inside", "x");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        c.make(settingsPath());
        const pid_t pid = ::fork();
        if (pid == 0) {
            KeyValueStore store(settingsPath());
            const bool started = store.values().empty() && !store.isReadOnly();
            store.setIntegerForKey("gold", 5);
            _exit(started && store.flush() ? 0 : 1);
        }
        ASSERT_GT(pid, 0);
        const std::optional<int> status = exitWithin(pid, 20);
        ASSERT_TRUE(status.has_value()) << "opening the store hung";
        EXPECT_EQ(*status, 0);
        EXPECT_EQ(reopen()->getIntegerForKey("gold", 0), 5);
        struct stat zero;
        ASSERT_EQ(::stat("/dev/zero", &zero), 0);
        EXPECT_TRUE(S_ISCHR(zero.st_mode));
        KeyValueStore::destroyInstance();
        for (const std::string& kept : keptAside(dir())) std::filesystem::remove_all(kept);
        std::filesystem::remove(settingsPath());
    }
}

// One copy writes a folder, whatever happens beside it: the lock is on the folder itself, so a
// lock file removed, replaced or made a folder lets no second copy in; a folder moved away and
// replaced under a running copy is seen at its next flush, and that copy stops writing; a lock
// that cannot be taken at all is "not ours", said once.
TEST_F(KeyValueStoreTest, TheFolderLockCannotBeSlippedPast) {
    const std::pair<const char*, std::function<void(const std::string&)>> tamperings[] = {
        {"the lock file removed", [](const std::string& lock) { std::filesystem::remove(lock); }},
        {"a folder in the lock file's place",
         [](const std::string& lock) {
             std::filesystem::remove(lock);
             std::filesystem::create_directory(lock);
         }},
        {"the lock file replaced",
         [](const std::string& lock) {
             std::filesystem::remove_all(lock);
             writeFile(lock, "");
         }},
    };
    for (const auto& [label, tamper] : tamperings) {
        SCOPED_TRACE(label);
        KeyValueStore::destroyInstance();
        writeFile(settingsPath() + ".lock", "");
        OtherCopy other(settingsPath());
        ASSERT_TRUE(other.holdsTheFolder());
        tamper(settingsPath() + ".lock");
        LogCapture log;
        KeyValueStore* second = reopen();
        EXPECT_TRUE(second->isReadOnly());
        EXPECT_TRUE(log.has("another copy of the game is using"));
        EXPECT_FALSE(second->flush());
        KeyValueStore::destroyInstance();
    }

    // The folder moved away and another made in its place, which another copy then holds.
    const std::string data = dir() + "data";
    {
        KeyValueStore first(data + "/settings.plist");
        first.setIntegerForKey("gold", 1);
        ASSERT_TRUE(first.flush());
        std::filesystem::rename(data, data + ".old");
        std::filesystem::create_directory(data);
        OtherCopy other(data + "/settings.plist");
        ASSERT_TRUE(other.holdsTheFolder());
        first.setIntegerForKey("gold", 2);
        LogCapture log;
        EXPECT_FALSE(first.flush());
        EXPECT_TRUE(log.has("no longer the folder"));
        EXPECT_TRUE(log.has("another copy of the game is using"));
        EXPECT_FALSE(std::filesystem::exists(data + "/settings.plist"));
    }
    // Moved away and back (or nothing else there): the copy locks it again and writes on.
    {
        KeyValueStore first(data + "/settings.plist");
        first.setIntegerForKey("gold", 3);
        ASSERT_TRUE(first.flush());
        std::filesystem::rename(data, data + ".away");
        std::filesystem::rename(data + ".away", data);
        first.setIntegerForKey("gold", 4);
        EXPECT_TRUE(first.flush());
    }
}

// Uses up this process's file descriptors while it lives, so that no file can be opened.
class NoFreeDescriptors {
public:
    NoFreeDescriptors() {
        ::getrlimit(RLIMIT_NOFILE, &old_);
        rlimit low = old_;
        low.rlim_cur = std::min<rlim_t>(old_.rlim_cur, 256);
        ::setrlimit(RLIMIT_NOFILE, &low);
        for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;) fds_.push_back(fd);
    }
    ~NoFreeDescriptors() {
        for (int fd : fds_) ::close(fd);
        ::setrlimit(RLIMIT_NOFILE, &old_);
    }

private:
    rlimit old_{};
    std::vector<int> fds_;
};

// A file that is there but cannot be read when the store opens still holds the player's values,
// while the game runs on defaults: nothing in this run replaces it, and the next start reads it.
TEST_F(KeyValueStoreTest, AFileUnreadableAtOpeningIsNeverReplacedInThatRun) {
    const std::string before = Plist::write(Value(ValueMap{{"gold", Value(123456)}, {"board", Value("3-0-0")}}));
    writeFile(settingsPath(), before);
    LogCapture log;
    std::optional<KeyValueStore> store;
    {
        NoFreeDescriptors exhausted;
        store.emplace(settingsPath());
    }
    EXPECT_EQ(store->getIntegerForKey("gold", 600), 600);
    store->setIntegerForKey("gold", 600);
    EXPECT_FALSE(store->flush());
    EXPECT_FALSE(store->flush());
    EXPECT_EQ(readFile(settingsPath()), before);

    KeyValueStore nextStart(settingsPath());
    EXPECT_EQ(nextStart.getIntegerForKey("gold", 0), 123456);
    EXPECT_EQ(nextStart.getStringForKey("board", ""), "3-0-0");
}

// A lock that cannot be taken on a folder that is there (no descriptor left, here) is no proof
// the folder is free: the copy plays without writing it, and says so once.
TEST_F(KeyValueStoreTest, AnUnusableLockMeansNotOurs) {
    writeFile(settingsPath(), Plist::write(Value(ValueMap{{"gold", Value(470)}})));
    const std::string before = readFile(settingsPath());
    LogCapture log;
    std::optional<KeyValueStore> store;
    {
        NoFreeDescriptors exhausted;
        store.emplace(settingsPath());
    }
    EXPECT_TRUE(store->isReadOnly());
    EXPECT_TRUE(log.has("cannot lock"));
    store->setIntegerForKey("gold", 600);
    EXPECT_FALSE(store->flush());
    EXPECT_FALSE(store->flush());
    EXPECT_EQ(log.count("is not written in this run"), 1u);
    EXPECT_EQ(readFile(settingsPath()), before);
}

TEST_F(KeyValueStoreTest, FailedFlushKeepsThePreviousFile) {
    KeyValueStore* store = KeyValueStore::getInstance();
    store->setIntegerForKey("gold", 1);
    ASSERT_TRUE(store->flush());
    const std::string before = readFile(settingsPath());

    // A store whose folder name is taken by a file cannot write its file.
    writeFile(dir() + "blocked", "x");
    KeyValueStore blocked(dir() + "blocked/settings.plist");
    blocked.setIntegerForKey("gold", 2);
    LogCapture log;
    EXPECT_FALSE(blocked.flush());
    EXPECT_TRUE(log.has("flush to"));
    EXPECT_TRUE(blocked.flushedValues().empty());
    EXPECT_EQ(readFile(settingsPath()), before);
}

// ---- durability order ------------------------------------------------------------

// What a power cut may leave depends on the order alone: the contents reach the disk before the
// new name does, and the folder is synced after the rename so that the name itself is kept.
TEST_F(KeyValueStoreTest, AFlushWritesSyncsClosesRenamesAndThenSyncsTheFolder) {
    KeyValueStore* store = KeyValueStore::getInstance();
    store->setIntegerForKey("gold", 600);
    const std::vector<std::string> durable = {
        "open temp",   "write temp",   "fsync temp",  "close temp", "rename temp settings.plist",
        "open folder", "fsync folder", "close folder"};
    {
        RecordedSystemCalls sys;
        ASSERT_TRUE(store->flush());
        EXPECT_EQ(sys.calls(), durable);
        EXPECT_FALSE(sys.anyOpen());
    }
    // A write cut short by a signal is made again, and the order holds.
    RecordedSystemCalls sys;
    sys.failNext("write temp", EINTR);
    store->setIntegerForKey("gold", 700);
    ASSERT_TRUE(store->flush());
    std::vector<std::string> retried = durable;
    retried.insert(retried.begin() + 1, "write temp");
    EXPECT_EQ(sys.calls(), retried);
    EXPECT_EQ(reopen()->getIntegerForKey("gold"), 700);
}

// A call that fails before the rename leaves the old file as it was and no temp file; the store
// keeps what it last flushed, and the next flush writes the new values.
TEST_F(KeyValueStoreTest, AFailureAtAnyStepBeforeTheRenameKeepsTheOldFile) {
    struct Case {
        const char* call;
        int err;
        const char* logged;
    };
    const Case cases[] = {
        {"open temp", ENOSPC, "(create "},
        {"write temp", ENOSPC, "(write "},
        {"fsync temp", EIO, "(fsync "},
        {"close temp", EIO, "(close "},
        {"rename temp settings.plist", EXDEV, "(rename "},
    };
    KeyValueStore* store = KeyValueStore::getInstance();
    int gold = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        store->setIntegerForKey("gold", gold);
        ASSERT_TRUE(store->flush());
        const std::string before = readFile(settingsPath());
        RecordedSystemCalls sys;
        sys.failNext(c.call, c.err);
        LogCapture log;
        const int failedBefore = store->failedFlushCount();
        store->setIntegerForKey("gold", gold + 1);
        EXPECT_FALSE(store->flush());
        EXPECT_TRUE(log.has(c.logged));
        EXPECT_TRUE(log.has(std::strerror(c.err)));
        EXPECT_TRUE(log.has("the previous file is kept"));
        EXPECT_EQ(store->failedFlushCount(), failedBefore + 1);
        EXPECT_EQ(readFile(settingsPath()), before);
        EXPECT_EQ(engine::valueAt(store->flushedValues(), "gold").asInt(), gold);
        EXPECT_EQ(std::count(sys.calls().begin(), sys.calls().end(), "rename temp settings.plist"),
                  std::string(c.call).rfind("rename", 0) == 0 ? 1 : 0);
        EXPECT_FALSE(sys.anyOpen());
        for (const std::string& name : platformtest::listFolder(dir()))
            EXPECT_EQ(name.find(".tmp-"), std::string::npos) << name;
        EXPECT_TRUE(store->flush());
        EXPECT_EQ(reopen()->getIntegerForKey("gold"), gold + 1);
        store = KeyValueStore::getInstance();
        gold += 10;
    }
}

// After the rename the file is the new one whatever the folder's sync answers; a failed sync is
// logged and made again by the next flush, even by one whose own write fails.
TEST_F(KeyValueStoreTest, AFailedFolderSyncIsLoggedAndTheNextFlushSyncsItAgain) {
    KeyValueStore* store = KeyValueStore::getInstance();
    RecordedSystemCalls sys;
    store->setIntegerForKey("gold", 600);
    sys.failNext("fsync folder", EIO);
    {
        LogCapture log;
        EXPECT_TRUE(store->flush());
        EXPECT_TRUE(log.has("cannot sync folder"));
        EXPECT_TRUE(log.has("the next flush syncs its folder again"));
        EXPECT_EQ(store->failedFlushCount(), 0);
        EXPECT_EQ(engine::valueAt(store->flushedValues(), "gold").asInt(), 600);
    }
    sys.clear();
    sys.failNext("fsync temp", EIO);
    store->setIntegerForKey("gold", 700);
    EXPECT_FALSE(store->flush());
    EXPECT_EQ(sys.calls(), (std::vector<std::string>{"open temp", "write temp", "fsync temp", "close temp",
                                                     "unlink temp", "open folder", "fsync folder", "close folder"}));
    // Paid: a later failure syncs nothing, and a later flush is quiet.
    sys.clear();
    sys.failNext("fsync temp", EIO);
    EXPECT_FALSE(store->flush());
    EXPECT_EQ(std::count(sys.calls().begin(), sys.calls().end(), "fsync folder"), 0);
    LogCapture log;
    EXPECT_TRUE(store->flush());
    EXPECT_FALSE(log.has("sync"));
    EXPECT_EQ(readFile(settingsPath()), Plist::write(Value(store->values())));
}

// Every flush is told to the listeners: writing, then written or failed.
TEST_F(KeyValueStoreTest, FlushListenersHearEveryFlushAndItsOutcome) {
    KeyValueStore* store = KeyValueStore::getInstance();
    std::vector<KeyValueStore::FlushStage> heard;
    const int id = store->addFlushListener([&](KeyValueStore::FlushStage s) { heard.push_back(s); });
    ASSERT_TRUE(store->flush());
    using S = KeyValueStore::FlushStage;
    EXPECT_EQ(heard, (std::vector<S>{S::Writing, S::Written}));
    EXPECT_EQ(store->failedFlushCount(), 0);

    // A port that holds its own lock (the browser's) says when nothing may be written.
    heard.clear();
    store->setReadOnly("another tab holds the data");
    LogCapture log;
    EXPECT_FALSE(store->flush());
    EXPECT_FALSE(store->flush());
    EXPECT_EQ(heard, (std::vector<S>{S::Failed, S::Failed}));
    EXPECT_EQ(store->failedFlushCount(), 2);
    EXPECT_EQ(log.count("another tab holds the data"), 1u);
    store->removeFlushListener(id);
    EXPECT_FALSE(store->flush());
    EXPECT_EQ(heard.size(), 2u);
}

// Two copies of the game on one data folder would each write their own progress over the other's
// (two runners each earning 3 x 100 gold from 3700 left 4000): the second one reads the folder and
// runs without writing, saying so; the folder is free again once the first has gone.
TEST_F(KeyValueStoreTest, ASecondCopyOnTheSameFolderDoesNotWrite) {
    KeyValueStore* first = KeyValueStore::getInstance();
    first->setIntegerForKey("gold", 3700);
    ASSERT_TRUE(first->flush());
    const std::string written = readFile(settingsPath());

    // The other copy is another process: it takes the folder first and holds it.
    KeyValueStore::destroyInstance();
    {
        OtherCopy other(settingsPath());
        ASSERT_TRUE(other.holdsTheFolder());
        LogCapture log;
        KeyValueStore* second = reopen();
        EXPECT_TRUE(log.has("another copy of the game is using"));
        EXPECT_TRUE(second->isReadOnly());
        EXPECT_EQ(second->getIntegerForKey("gold", 0), 3700);  // it plays on what is there
        second->setIntegerForKey("gold", 4000);
        EXPECT_FALSE(second->flush());
        EXPECT_EQ(readFile(settingsPath()), written);
    }
    KeyValueStore* later = reopen();
    EXPECT_FALSE(later->isReadOnly());
    later->setIntegerForKey("gold", 3800);
    EXPECT_TRUE(later->flush());
}

// A full disk or a file-size limit: the write fails and is logged, the game is not ended by
// SIGXFSZ in the middle of a flush, and the file already there is whole.
TEST_F(KeyValueStoreTest, AWriteThatCannotFitFailsAndKeepsTheFile) {
    const std::string path = dir() + "limited/settings.plist";
    writeFile(path, Plist::write(Value(ValueMap{{"gold", Value(470)}})));
    const std::string before = readFile(path);
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        engine::setLogEcho(false);
        KeyValueStore store(path);
        rlimit limit{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        store.setIntegerForKey("gold", 500);
        store.setStringForKey("filler", std::string(8192, 'x'));
        const bool first = store.flush();
        const bool second = store.flush();
        _exit(!first && !second && store.failedFlushCount() == 2 ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_FALSE(WIFSIGNALED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(readFile(path), before);
    for (const std::string& name : platformtest::listFolder(dir() + "limited"))
        EXPECT_EQ(name.find(".tmp-"), std::string::npos) << name;
}

// ---- killed while flushing -----------------------------------------------------

constexpr int kKeys = 8;

// Sets every key to the same counter and flushes, again and again, telling the parent each
// counter that has been flushed.
[[noreturn]] void writerChild(const std::string& path, int reportFd) {
    KeyValueStore store(path);
    int n = store.getIntegerForKey("k0", 0);
    for (int round = 0; round < 200000; ++round) {
        ++n;
        for (int k = 0; k < kKeys; ++k) store.setIntegerForKey("k" + std::to_string(k), n);
        // Text whose length changes, so a torn file could not pass for a whole one.
        store.setStringForKey("text", std::string(static_cast<size_t>(n % 97), 'x') + std::to_string(n));
        if (!store.flush()) _exit(3);
        if (::write(reportFd, &n, sizeof n) != static_cast<ssize_t>(sizeof n)) _exit(4);
    }
    _exit(0);
}

bool readRecord(int fd, int& out, int timeoutMs) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, timeoutMs) <= 0) return false;
    return ::read(fd, &out, sizeof out) == static_cast<ssize_t>(sizeof out);
}

TEST_F(KeyValueStoreTest, KilledWhileFlushingLeavesOneWholeState) {
    const std::string path = settingsPath();
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> pauseMicros(0, 3000);
    int previous = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);

    for (int kill = 0; kill < 12 && std::chrono::steady_clock::now() < deadline; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            writerChild(path, fds[1]);
        }
        ::close(fds[1]);

        int last = 0;
        bool started = readRecord(fds[0], last, 20000);  // it has flushed at least once
        if (started) {
            std::this_thread::sleep_for(std::chrono::microseconds(pauseMicros(rng)));
        }
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        int n = 0;
        while (readRecord(fds[0], n, 0)) last = n;
        ::close(fds[0]);
        ASSERT_TRUE(started) << "the writer never flushed";
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself with status " << status;

        Value root;
        ASSERT_TRUE(Plist::parse(readFile(path), root)) << readFile(path);
        const ValueMap& m = root.asValueMap();
        const int state = engine::valueAt(m, "k0").asInt();
        for (int k = 0; k < kKeys; ++k) {
            EXPECT_EQ(engine::valueAt(m, "k" + std::to_string(k)), Value(state)) << "key k" << k;
        }
        EXPECT_EQ(engine::valueAt(m, "text").asString(),
                  std::string(static_cast<size_t>(state % 97), 'x') + std::to_string(state));
        // Everything reported as flushed is on disk; at most one more flush got through.
        EXPECT_TRUE(state == last || state == last + 1) << "file " << state << ", reported " << last;
        EXPECT_GT(state, previous);
        previous = state;
    }
    EXPECT_FALSE(engine::FileUtils::getInstance()->isFileExist(path + ".corrupt"));

    // Opening the store again clears the temp files the killed writers left.
    reopen();
    for (const std::string& name : platformtest::listFolder(dir())) {
        EXPECT_EQ(name.find(".settings.plist.tmp-"), std::string::npos) << name;
    }
}

TEST_F(KeyValueStoreTest, OpeningRemovesOnlyTheTempFilesOfWritersThatAreGone) {
    pid_t gone = ::fork();
    ASSERT_GE(gone, 0);
    if (gone == 0) ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    const std::string leftover = dir() + ".settings.plist.tmp-" + std::to_string(gone) + "-3";
    const std::string running = dir() + ".settings.plist.tmp-" + std::to_string(::getppid()) + "-1";
    const std::string otherFile = dir() + ".scores.plist.tmp-" + std::to_string(gone) + "-1";
    const std::string notATemp = dir() + ".settings.plist.tmp-notes";
    for (const std::string& p : {leftover, running, otherFile, notATemp}) writeFile(p, "half");
    writeFile(settingsPath(), Plist::write(Value(ValueMap{{"gold", Value(7)}})));

    KeyValueStore* store = reopen();

    EXPECT_EQ(store->getIntegerForKey("gold", 0), 7);
    EXPECT_FALSE(engine::FileUtils::getInstance()->isFileExist(leftover));
    for (const std::string& kept : {running, otherFile, notATemp}) {
        EXPECT_TRUE(engine::FileUtils::getInstance()->isFileExist(kept)) << kept;
    }
}

}  // namespace
