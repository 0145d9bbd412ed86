#pragma once
// A fresh headless engine per test, with the kit's fixture files as the app package.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/platform/FileUtils.h"
#include "engine/testing/Headless.h"

namespace kittest {

inline std::string fixtureRoot() { return std::string(VANTOR_SOURCE_DIR) + "/tests/game/kit/fixtures"; }

// Starts the harness in `language` with the fixture folder as the asset root.
inline void startWithFixtures(const std::string& language = "en", const std::string& dataDir = "") {
    engine::testing::HeadlessOptions options;
    options.language = language;
    options.dataDir = dataDir;
    engine::testing::start(options);
    engine::FileUtils::getInstance()->setAssetRoot(fixtureRoot());
}

class HeadlessKitTest : public ::testing::Test {
protected:
    void SetUp() override { startWithFixtures(); }
    void TearDown() override { engine::testing::stop(); }
};

// A data folder that outlives one start/stop, for "the app was started again" tests.
class KeptDataDir {
public:
    KeptDataDir() {
        char pattern[] = "/tmp/vantor-kit-XXXXXX";
        if (::mkdtemp(pattern)) path_ = pattern;
    }
    ~KeptDataDir() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

}  // namespace kittest
