#pragma once
#include "engine/scene/Scene.h"

namespace engine {
class Menu;
}
namespace engine::ui {
class PageView;
}

// A tour of the engine on the game's own assets: atlas sprites and nine-slices, labels in the
// four languages, a particle system, a page view and a menu of buttons. The placeholder first
// scene until the game's scenes exist, and a quick look at the renderer on a new machine.
class DemoScene : public engine::Scene {
public:
    static engine::RefPtr<DemoScene> create();
    bool init() override;

    engine::ui::PageView* getPageView() const { return pageView_; }
    engine::Menu* getMenu() const { return menu_; }   // previous, play, sound, next

private:
    void addBackground();
    void addTitle();
    void addSpriteRows();
    void addLanguageLabels();
    void addPages();
    void addParticles();
    void addMenu();

    engine::Size win_;
    engine::ui::PageView* pageView_ = nullptr;
    engine::Menu* menu_ = nullptr;
};
