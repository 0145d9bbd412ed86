#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <random>
#include <thread>

#include "PlatformTestSupport.h"
#include "engine/platform/Plist.h"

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

TEST_F(KeyValueStoreTest, TypedReadsAndWrongTypesReadAsDefault) {
    KeyValueStore* store = KeyValueStore::getInstance();
    store->setIntegerForKey("int", 42);
    store->setBoolForKey("bool", true);
    store->setStringForKey("text", "7");
    struct Case {
        const char* key;
        int asInt;           // default -1
        bool asBool;         // default false
        std::string asText;  // default "none"
    };
    const Case cases[] = {
        {"int", 42, false, "none"},
        {"bool", -1, true, "none"},
        {"text", -1, false, "7"},
        {"missing", -1, false, "none"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(store->getIntegerForKey(c.key, -1), c.asInt) << c.key;
        EXPECT_EQ(store->getBoolForKey(c.key, false), c.asBool) << c.key;
        EXPECT_EQ(store->getStringForKey(c.key, "none"), c.asText) << c.key;
    }
    EXPECT_TRUE(store->getBoolForKey("int", true));  // the default, not the number
    store->setStringForKey("int", "now text");       // a key may change type
    EXPECT_EQ(store->getIntegerForKey("int", -1), -1);
    store->deleteValueForKey("int");
    EXPECT_FALSE(store->hasKey("int"));
    EXPECT_EQ(store->getStringForKey("int", "gone"), "gone");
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

TEST_F(KeyValueStoreTest, ValuesOfOtherTypesInTheFileReadAsDefault) {
    writeFile(settingsPath(),
              "<plist><dict><key>gold</key><string>600</string><key>sound</key><integer>1</integer>"
              "<key>ratio</key><real>0.5</real><key>name</key><true/></dict></plist>");
    KeyValueStore* store = KeyValueStore::getInstance();
    EXPECT_EQ(store->getIntegerForKey("gold", 7), 7);
    EXPECT_EQ(store->getStringForKey("gold"), "600");
    EXPECT_FALSE(store->getBoolForKey("sound", false));
    EXPECT_EQ(store->getIntegerForKey("sound"), 1);
    EXPECT_EQ(store->getIntegerForKey("ratio", 9), 9);
    EXPECT_EQ(store->getStringForKey("name", "x"), "x");
    // Values the store cannot type are kept, not dropped, on the next flush.
    ASSERT_TRUE(store->flush());
    EXPECT_EQ(reopen()->values().size(), 4u);
}

TEST_F(KeyValueStoreTest, DamagedFilesReadAsEmptyAndAreKeptAside) {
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
    const Case cases[] = {
        {"truncated", whole.substr(0, whole.size() / 2)},
        {"cut before the end tag", whole.substr(0, whole.size() - 9)},
        {"empty", ""},
        {"garbage", "\x89PNG not a plist at all"},
        {"root is an array", "<plist><array><integer>1</integer></array></plist>"},
        {"unknown element", "<plist><dict><key>gold</key><gold>600</gold></dict></plist>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        writeFile(settingsPath(), c.contents);
        LogCapture log;
        KeyValueStore* store = reopen();
        EXPECT_TRUE(log.has("damaged"));
        EXPECT_TRUE(store->values().empty());
        EXPECT_TRUE(store->flushedValues().empty());
        EXPECT_EQ(store->getIntegerForKey("gold", 5), 5);
        EXPECT_EQ(readFile(settingsPath() + ".corrupt"), c.contents);
        EXPECT_FALSE(engine::FileUtils::getInstance()->isFileExist(settingsPath()));

        // A fresh flush writes the settings file and leaves the kept copy alone.
        store->setIntegerForKey("gold", 10);
        ASSERT_TRUE(store->flush());
        EXPECT_EQ(readFile(settingsPath() + ".corrupt"), c.contents);
        EXPECT_EQ(reopen()->getIntegerForKey("gold"), 10);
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
