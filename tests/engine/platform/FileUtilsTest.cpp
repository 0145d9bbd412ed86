/*
 * Checks how asset names turn into full paths, where the asset root and the user data folder come
 * from, and how files are read and atomically replaced. The tests work on real files below dir(),
 * a path that ends in a slash. FileUtils is reached through one shared instance, so a root, search
 * path or writable path set earlier stays in force until it is set again or the instance is
 * destroyed. Tests that depend on such a setting therefore set it first, then change the disk or
 * environment and ask again.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "PlatformTestSupport.h"
#include "engine/platform/FolderAssetSource.h"

namespace {

using engine::FileUtils;
using platformtest::EnvGuard;
using platformtest::listFolder;
using platformtest::LogCapture;
using platformtest::readFile;
using platformtest::writeFile;

class FileUtilsTest : public platformtest::TempDirTest {};

// Each file holds a different mix of places, so the returned path tells which step of the lookup
// answered: a.txt is in hd, patch and the root, b.txt only in patch, c.txt only in the root.
TEST_F(FileUtilsTest, LookupOrder) {
    const std::string root = dir() + "assets/";
    writeFile(root + "a.txt", "root");
    writeFile(root + "c.txt", "root");
    writeFile(root + "sub/d.txt", "root");
    writeFile(root + "hd/a.txt", "hd");
    writeFile(dir() + "patch/a.txt", "patch");
    writeFile(dir() + "patch/b.txt", "patch");
    writeFile(dir() + "outside.txt", "outside");

    FileUtils* files = FileUtils::getInstance();
    files->setAssetRoot(dir() + "assets");
    EXPECT_EQ(files->getAssetRoot(), root);
    files->setSearchPaths({"hd", dir() + "patch"});  // one under the asset root, one absolute
    // Folders come back with a slash added, but a relative one stays relative: "hd" is kept as
    // "hd/" and joined to the asset root only at lookup.
    EXPECT_EQ(files->getSearchPaths(), (std::vector<std::string>{"hd/", dir() + "patch/"}));

    struct Case {
        std::string name;
        std::string expected;  // "" = not found
    };
    const Case cases[] = {
        {"a.txt", root + "hd/a.txt"},  // first search path wins
        {"b.txt", dir() + "patch/b.txt"},  // then the next
        {"c.txt", root + "c.txt"},  // then the asset root
        {"sub/d.txt", root + "sub/d.txt"},
        {"./sub//d.txt", root + "sub/d.txt"},
        {"sub/../c.txt", root + "c.txt"},
        {"missing.txt", ""},
        {"sub", ""},  // a folder is not a file
        {"", ""},
        {dir() + "outside.txt", dir() + "outside.txt"},  // absolute names are used as they are
        {dir() + "nothing.txt", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(files->fullPathForFilename(c.name), c.expected) << c.name;
        // Both calls must agree on each name, so code may test for a file first and resolve it
        // later.
        EXPECT_EQ(files->isFileExist(c.name), !c.expected.empty()) << c.name;
    }

    // True puts the path in front of the others. a.txt was answered from hd a moment ago, so the
    // new order must also hold for names already looked up.
    files->addSearchPath(dir() + "patch", true);
    EXPECT_EQ(files->fullPathForFilename("a.txt"), dir() + "patch/a.txt");

    EXPECT_TRUE(files->isDirectoryExist("sub"));
    EXPECT_TRUE(files->isDirectoryExist(dir() + "patch"));
    EXPECT_FALSE(files->isDirectoryExist("a.txt"));
}

TEST_F(FileUtilsTest, NamesDoNotClimbOutOfTheirFolder) {
    // The file really exists, so an empty answer below comes from the refusal and not from a
    // missing file. In "a/../../outside.txt" the first ".." only cancels "a"; the second one
    // leaves the root.
    writeFile(dir() + "outside.txt", "outside");
    writeFile(dir() + "assets/in.txt", "in");
    FileUtils* files = FileUtils::getInstance();
    files->setAssetRoot(dir() + "assets");
    for (const char* name : {"../outside.txt", "a/../../outside.txt", ".."}) {
        LogCapture log;
        EXPECT_EQ(files->fullPathForFilename(name), "") << name;
        EXPECT_TRUE(log.has("leaves its folder")) << name;
    }
}

TEST_F(FileUtilsTest, AssetRootDefaults) {
    EnvGuard env({"VANTOR_ASSET_ROOT"});
    EnvGuard::set("VANTOR_ASSET_ROOT", "/somewhere/assets");
    // A fresh instance is needed after each change of the variable, or a root set on the old one
    // could still answer. The folder named here need not exist.
    FileUtils::destroyInstance();
    EXPECT_EQ(FileUtils::getInstance()->getAssetRoot(), "/somewhere/assets/");

    EnvGuard::set("VANTOR_ASSET_ROOT", nullptr);
    FileUtils::destroyInstance();
    // The expected value depends on where the test program lies, so it is asked of locate()
    // instead of being written out.
    EXPECT_EQ(FileUtils::getInstance()->getAssetRoot(), engine::FolderAssetSource::locate());
}

// The package of a build folder (assets/ beside the binary) or of an installed copy
// (../share/<program>/assets), whichever is there first; the environment overrides both.
TEST_F(FileUtilsTest, TheAssetFolderIsFoundBesideTheProgramOrWhereItIsInstalled) {
    EnvGuard env({"VANTOR_ASSET_ROOT"});
    EnvGuard::set("VANTOR_ASSET_ROOT", nullptr);
    using engine::FolderAssetSource;
    const std::string build = dir() + "build/", installed = dir() + "usr/bin/";
    std::filesystem::create_directories(build + "assets");
    std::filesystem::create_directories(installed);
    EXPECT_EQ(FolderAssetSource::locate(build, "vantor"), build + "assets/");
    // Nothing is installed yet, so the answer is empty; the same call succeeds once the share
    // folder has been made.
    EXPECT_EQ(FolderAssetSource::locate(installed, "vantor"), "");
    std::filesystem::create_directories(dir() + "usr/share/vantor/assets");
    EXPECT_EQ(FolderAssetSource::locate(installed, "vantor"), installed + "../share/vantor/assets/");
    EXPECT_EQ(FolderAssetSource::locate(installed, "other"), "");
    EXPECT_EQ(FolderAssetSource::locate("", "vantor"), "");
    // This folder is never created: the variable is taken without a look at the disk, and wins
    // although build/assets exists.
    EnvGuard::set("VANTOR_ASSET_ROOT", (dir() + "elsewhere").c_str());
    EXPECT_EQ(FolderAssetSource::locate(build, "vantor"), dir() + "elsewhere/");
}

TEST_F(FileUtilsTest, WritablePath) {
    EnvGuard env({"XDG_DATA_HOME", "HOME"});
    FileUtils* files = FileUtils::getInstance();
    files->setWritablePath("");  // back to the default

    EnvGuard::set("XDG_DATA_HOME", (dir() + "xdg").c_str());
    EXPECT_EQ(FileUtils::userDataFolder("vantor"), dir() + "xdg/vantor/");
    // With no folder set, the program's own name names it.
    const std::string program = engine::FolderAssetSource::executableName();
    // An empty name would turn the paths expected below into "xdg//", so the test stops here.
    ASSERT_FALSE(program.empty());
    EXPECT_EQ(files->getWritablePath(), dir() + "xdg/" + program + "/");
    // The folder must exist by the time getWritablePath() has answered, so callers can write there
    // at once.
    EXPECT_TRUE(files->isDirectoryExist(dir() + "xdg/" + program));

    EnvGuard::set("XDG_DATA_HOME", nullptr);
    EnvGuard::set("HOME", (dir() + "home").c_str());
    EXPECT_EQ(FileUtils::userDataFolder("vantor"), dir() + "home/.local/share/vantor/");
    // The same instance follows the changed environment: the default is not fixed at the first
    // call.
    EXPECT_EQ(files->getWritablePath(), dir() + "home/.local/share/" + program + "/");
    EXPECT_TRUE(files->isDirectoryExist(dir() + "home/.local/share/" + program));

    files->setWritablePath(dir() + "own");
    EXPECT_EQ(files->getWritablePath(), dir() + "own/");
    EXPECT_TRUE(files->isDirectoryExist(dir() + "own"));
}

TEST_F(FileUtilsTest, ReadsWholeFiles) {
    // The length is given because a plain C string would end at the NUL and leave 4 of the 10
    // bytes. The NUL and the 0xFF show that nothing treats the contents as text.
    const std::string bytes("head\0tail\xFF", 10);
    writeFile(dir() + "bin.dat", bytes);
    FileUtils* files = FileUtils::getInstance();
    std::string out;
    EXPECT_TRUE(files->getContents(dir() + "bin.dat", out));
    EXPECT_EQ(out, bytes);
    EXPECT_EQ(files->getStringFromFile(dir() + "bin.dat"), bytes);
    EXPECT_EQ(files->getDataFromFile(dir() + "bin.dat"), std::vector<uint8_t>(bytes.begin(), bytes.end()));

    writeFile(dir() + "empty.dat", "");
    // An empty file is a success, so only the return value tells it from a missing one.
    EXPECT_TRUE(files->getContents(dir() + "empty.dat", out));
    EXPECT_EQ(out, "");

    LogCapture log;
    // Old contents must not survive a failed read, where a caller that ignores the result would
    // take them for the file's.
    out = "stale";
    EXPECT_FALSE(files->getContents(dir() + "missing.dat", out));
    EXPECT_EQ(out, "");
    EXPECT_TRUE(files->getDataFromFile("missing.dat").empty());
    EXPECT_TRUE(log.has("not found"));
}

TEST_F(FileUtilsTest, AtomicWriteReplacesWholeFiles) {
    FileUtils* files = FileUtils::getInstance();
    const std::string path = dir() + "save/state.plist";
    ASSERT_TRUE(files->createDirectory(dir() + "save/deeper/still"));
    EXPECT_TRUE(files->writeFileAtomically(path, "first"));
    EXPECT_EQ(readFile(path), "first");
    // Contents come first here and the path second, the reverse of writeFileAtomically; both are
    // strings, so a swap would still compile.
    EXPECT_TRUE(files->writeStringToFile("second, longer", path));
    EXPECT_EQ(readFile(path), "second, longer");
    // Writing less than before must leave no tail of the longer text.
    EXPECT_TRUE(files->writeFileAtomically(path, ""));
    EXPECT_EQ(readFile(path), "");
    // No temporary file is left behind.
    EXPECT_EQ(listFolder(dir() + "save"), (std::vector<std::string>{"deeper", "state.plist"}));

    EXPECT_TRUE(files->removeFile(path));
    EXPECT_FALSE(files->removeFile(path));
}

TEST_F(FileUtilsTest, FailedAtomicWriteLeavesEverythingAsItWas) {
    FileUtils* files = FileUtils::getInstance();
    // The target is a folder (with a file in it): the rename must fail.
    writeFile(dir() + "target/keep.txt", "kept");
    struct Case {
        std::string path;
        const char* logged;
    };
    // Each case stops at a different step: the rename onto a folder, the creation in a parent
    // folder that is missing, and a path ending in a slash, which names no file.
    const Case cases[] = {
        {dir() + "target", "rename"},
        {dir() + "no/such/folder/file.txt", "create"},
        {dir(), "no file name"},
    };
    for (const auto& c : cases) {
        LogCapture log;
        EXPECT_FALSE(files->writeFileAtomically(c.path, "new contents")) << c.path;
        EXPECT_TRUE(log.has("cannot write")) << c.path;
        EXPECT_TRUE(log.has(c.logged)) << c.path;
    }
    EXPECT_EQ(readFile(dir() + "target/keep.txt"), "kept");
    // A lone "target" shows that the failed rename left no temporary file, and that the missing
    // parent "no" was not created.
    EXPECT_EQ(listFolder(dir()), (std::vector<std::string>{"target"}));
}

}  // namespace
