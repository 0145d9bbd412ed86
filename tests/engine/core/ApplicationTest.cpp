/*
 * Checks how an application is described and created: the folder name derived from its name, and
 * the registration that createInstance uses to make the single instance.
 */
#include "engine/core/Application.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>

namespace {

// Letters become lower case, digits stay, and other bytes become a dash one by one: the two
// umlauts take two bytes each in UTF-8 and give four dashes. An empty name falls back to app.
TEST(AppInfo, TheNameMakesAFolderName) {
    const std::pair<const char*, const char*> cases[] = {
        {"Vantor", "vantor"}, {"My Game 2", "my-game-2"}, {"", "app"}, {"ÄÖ", "----"}, {"a/b", "a-b"}};
    for (const auto& [name, folder] : cases) {
        engine::AppInfo info;
        info.name = name;
        EXPECT_EQ(info.folderName(), folder) << name;
    }
}

TEST(AppInfo, TheRegistrationLastsAndTheFactoryMakesTheApplication) {
    // The registration is shared by the whole process, so it is saved here and put back at the
    // end.
    const engine::AppInfo before = engine::Application::appInfo();
    struct TestApp : engine::Application {
        bool applicationDidFinishLaunching() override { return true; }
    };
    engine::AppInfo info;
    info.name = "Test";
    info.designSize = {100, 200};
    info.create = [] { return std::make_unique<TestApp>(); };
    engine::Application::registerApp(info);
    EXPECT_EQ(engine::Application::appInfo().name, "Test");
    EXPECT_EQ(engine::Application::appInfo().designSize, engine::Size(100, 200));
    ASSERT_NE(engine::Application::createInstance(), nullptr);
    EXPECT_NE(dynamic_cast<TestApp*>(engine::Application::getInstance()), nullptr);
    engine::Application::destroyInstance();
    EXPECT_EQ(engine::Application::getInstance(), nullptr);
    engine::Application::registerApp(before);
}

}  // namespace
