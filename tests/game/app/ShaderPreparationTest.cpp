// The programs of every screen are built at launch, so the driver's compiler is needed once and
// no screen stalls its first frame (or its first merge) building one.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/AppDelegate.h"
#include "app/GameScene.h"
#include "board/ColorBlock.h"
#include "board/GridPanel.h"
#include "data/GameData.h"
#include "engine/render/Program.h"
#include "engine/testing/Headless.h"
#include "game/GameLayer.h"
#include "game/PausePanel.h"
#include "host/DesktopHost.h"
#include "ui/SceneFlow.h"
#include "widgets/GameLogic.h"

namespace {

namespace ht = engine::testing;

// Lists the .frag files of the source tree and compares them with what the app prepares. Directory
// order is unspecified, so both lists are sorted first. Equality works both ways: a shader added
// without being prepared fails, and so does a prepared name with no file behind it.
TEST(ShaderPreparation, EveryShaderOfThePackageIsPreparedAtLaunch) {
    std::vector<std::string> inPackage;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(VANTOR_SOURCE_DIR) + "/assets/shaders"))
        if (entry.path().extension() == ".frag") inPackage.push_back("shaders/" + entry.path().filename().string());
    std::vector<std::string> prepared = AppDelegate::shaderFiles();
    std::sort(inPackage.begin(), inPackage.end());
    std::sort(prepared.begin(), prepared.end());
    EXPECT_EQ(prepared, inPackage);
}

TEST(ShaderPreparation, AfterLaunchNoScreenBuildsAProgram) {
    ht::HeadlessOptions o;
    o.screenWidth = 270;
    o.screenHeight = 585;
    o.render = true;
    ht::start(o);
    DesktopHost::reset();
    DesktopHost::configure("splash", "0");
    GameData::getInstance()->finishedGuideGame();
    ht::launchApp();
    ht::advance(1);
    // The baseline is taken once launch has settled; every later screen and effect is measured
    // against this count.
    const uint64_t built = engine::Program::programsBuilt();
    // Strictly greater, because launch must also build programs that are not in the list of
    // fragment files.
    EXPECT_GT(built, AppDelegate::shaderFiles().size());

    SceneFlow::goToGame();
    ht::advance(1);
    auto* scene = dynamic_cast<GameScene*>(ht::currentScene());
    ASSERT_NE(scene, nullptr);
    GridPanel* board = scene->getGameLayer()->getGridPanel();
    ASSERT_NE(board, nullptr);
    board->setBlockData("1-0-0#2-1-0#3-2-0#4-3-0");
    int n = 0;
    for (ColorBlock* tile : board->getBlocks()) {
        // Alternates the two effects over the board, so tiles 0 and 2 merge while 1 and 3 break
        // and both kinds run.
        if (n++ % 2 == 0) {
            tile->showMergeEffect();
        } else {
            tile->blockBreak();
        }
    }
    GameLogic::showFullSceneFireworks();
    ht::advance(0.5);
    PausePanel::create()->showPanel();
    ht::advance(1);
    // Equal counts mean that the game screen, both tile effects, the fireworks and the pause panel
    // found their programs already built.
    EXPECT_EQ(engine::Program::programsBuilt(), built);

    ht::runScene(engine::Scene::create().get());
    DesktopHost::reset();
    ht::stop();
}

}  // namespace
