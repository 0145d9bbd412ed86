/*
 * Gives a test its own folder on disk and puts process-wide state back afterwards. TempDirTest
 * drops the KeyValueStore and FileUtils instances before it points a new FileUtils at the folder,
 * and drops them again before the folder is deleted. EnvGuard reads the variables when built and
 * writes them back when destroyed, so it must exist before a test changes them.
 */
#pragma once
// Helpers shared by the platform tests: a fresh folder per test, clean single instances, captured
// log lines and saved environment variables.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/KeyValueStore.h"
#include "support/LogCapture.h"

namespace platformtest {

using ::LogCapture;  // the shared one, tests/support/LogCapture.h

inline std::string readFile(const std::string& path) {
    // Binary mode keeps the bytes as they are. A file that cannot be opened reads as an empty
    // string.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeFile(const std::string& path, const std::string& contents) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << contents;
}

inline std::vector<std::string> listFolder(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
    // Directory iteration has no fixed order, so the names are sorted to be comparable.
    std::sort(names.begin(), names.end());
    return names;
}

// Restores the named environment variables when it goes.
class EnvGuard {
public:
    explicit EnvGuard(std::vector<std::string> names) {
        for (auto& n : names) {
            const char* v = std::getenv(n.c_str());
            // nullopt records a variable that was not set, which differs from one set to an empty
            // string.
            saved_.emplace_back(n, v ? std::optional<std::string>(v) : std::nullopt);
        }
    }
    ~EnvGuard() {
        for (auto& [name, value] : saved_) {
            if (value) {
                ::setenv(name.c_str(), value->c_str(), 1);
            } else {
                ::unsetenv(name.c_str());
            }
        }
    }
    // Null unsets the variable. Nothing is saved here, so a guard must already hold the name.
    static void set(const char* name, const char* value) {
        if (value) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// Each test gets its own empty folder as the writable folder and fresh single instances.
class TempDirTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A writable array, since mkdtemp replaces the X characters in place.
        char pattern[] = "/tmp/vantor-platform-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        // The closing slash lets tests append a name directly to dir().
        dir_ = std::string(pattern) + "/";
        engine::KeyValueStore::destroyInstance();
        engine::FileUtils::destroyInstance();
        engine::FileUtils::getInstance()->setWritablePath(dir_);
    }
    void TearDown() override {
        engine::KeyValueStore::destroyInstance();
        engine::FileUtils::destroyInstance();
        // With an error code remove_all reports failure without throwing, so leftovers do not fail
        // the test.
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    const std::string& dir() const { return dir_; }

private:
    std::string dir_;
};

}  // namespace platformtest
