// Every node of the menu, the game screen and their panels is named in the scene dump as the
// runtime's own demangler names its class.
#include <cxxabi.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <typeinfo>
#include <vector>

#include "app/GameScene.h"
#include "app/MenuScene.h"
#include "data/GameData.h"
#include "engine/testing/Headless.h"
#include "menu/WheelPanel.h"

namespace ht = engine::testing;

namespace {

std::string dumpName(const engine::Node* n) {
    int status = 0;
    char* d = abi::__cxa_demangle(typeid(*n).name(), nullptr, nullptr, &status);
    std::string name = status == 0 && d ? d : typeid(*n).name();
    std::free(d);
    return name.compare(0, 8, "engine::") == 0 ? name.substr(8) : name;
}

void checkTree(const engine::Node* n, std::vector<std::string>& seen) {
    EXPECT_EQ(n->getTypeName(), dumpName(n));
    seen.push_back(n->getTypeName());
    for (const engine::Node* child : n->getChildren()) checkTree(child, seen);
}

TEST(TypeNames, EveryNodeOfTheMenuTheGameAndTheirPanelsIsNamedAsItsClass) {
    ht::start(ht::HeadlessOptions{});
    std::vector<std::string> seen;
    engine::RefPtr<MenuScene> menu = MenuScene::create();
    ht::runScene(menu.get());
    if (engine::RefPtr<WheelPanel> wheel = WheelPanel::create()) wheel->showPanel();
    ht::advance(0.5);
    checkTree(ht::currentScene(), seen);
    GameData::getInstance()->finishedGuideGame();
    engine::RefPtr<GameScene> game = GameScene::create();
    ht::runScene(game.get());
    ht::advance(0.5);
    checkTree(ht::currentScene(), seen);
    ht::stop();
    EXPECT_GT(seen.size(), 100u);  // the walk reached the screens' nodes
}

}  // namespace
