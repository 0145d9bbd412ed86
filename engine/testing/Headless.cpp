/*
 * Drives an engine without a window from plain functions, for tests. Input, time and output calls
 * are passed to the single HeadlessBackend, while scene and window queries go to the Director.
 * Apart from start() and stop(), each function first makes sure that a backend exists.
 */
#include "engine/testing/Headless.h"

#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/base/Clock.h"
#include "engine/core/Director.h"

namespace engine::testing {

namespace {
// Starts the engine with default options if there is none, so a test that needs other options must
// call start() first.
HeadlessBackend* backend() {
    if (!HeadlessBackend::instance()) start();
    return HeadlessBackend::instance();
}
}  // namespace

void start(const HeadlessOptions& o) {
    HeadlessBackend::Config c;
    c.screenPixels = {o.screenWidth, o.screenHeight};
    c.dataDir = o.dataDir;
    c.language = o.language;
    c.wallClock = o.wallClock;
    c.render = o.render;
    c.notesPlayedSounds = true;
    HeadlessBackend::startUp(c);
}

void stop() { HeadlessBackend::shutDown(); }

void runScene(engine::Scene* scene) {
    // Called for its side effect: the engine must be running before the Director is used.
    backend();
    Director::getInstance()->runWithScene(scene);
}

engine::Node* currentScene() {
    backend();
    return Director::getInstance()->getRunningScene();
}

void launchApp() { backend()->launchApp(); }
void advance(double seconds) { backend()->advance(seconds); }
void setWallClock(double s) {
    // Starting sets the wall clock from the options, so it has to happen before the new time is
    // set, not after.
    backend();
    Clock::setWallTime(s);
}
void touchDown(float x, float y) { backend()->touchDown({x, y}); }
void touchMove(float x, float y) { backend()->touchMove({x, y}); }
void touchUp(float x, float y) { backend()->touchUp({x, y}); }
void keyBack() { backend()->keyBack(); }
void pressKey(int keyCode) { backend()->pressKey(keyCode); }
void enterBackground() { backend()->enterBackground(); }
void enterForeground() { backend()->enterForeground(); }
std::vector<std::string> takePlayedSounds() { return backend()->takePlayedSounds(); }
engine::Size windowSize() {
    backend();
    return Director::getInstance()->getWinSize();
}
bool screenshot(const std::string& pngPath) { return backend()->screenshot(pngPath); }
std::string dumpJson() { return backend()->dumpJson(); }

}  // namespace engine::testing
