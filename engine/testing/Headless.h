#pragma once
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace engine::testing {

struct HeadlessOptions {
    float screenWidth = 1080,
          screenHeight = 2340;  // device pixels; the design policy gives 1125 x ceil(h / (w / 1125))
    std::string dataDir;  // writable dir for the settings store; empty: a new empty temporary dir
    std::string language = "en";  // device language: "en", "zh", "sp" (Spanish), "ar", or any other code
    double wallClock = 1.7e9;  // seconds since 1970, UTC, at start
    bool render = false;  // true: real offscreen GLES rendering, so screenshot() works
};
void start(const HeadlessOptions& options = {});  // fresh engine: director, store, audio recorder, clock
void stop();  // ends the scene; releases every single instance (the game's register with the engine for this)
void runScene(engine::Scene* scene);  // first scene, or an immediate replacement
engine::Node* currentScene();  // the running scene; start() runs an empty one
void launchApp();  // what the app delegate does on launch (runs the first scene)
void advance(double seconds);  // frames of 1/30 s (a last shorter one); scheduler, actions, drawing
void setWallClock(double secondsSince1970);  // also moves with advance()
void touchDown(float x, float y);  // window (design) coordinates, origin bottom-left
void touchMove(float x, float y);
void touchUp(float x, float y);
void keyBack();  // press and release of the Back key (engine key code 6)
void pressKey(int keyCode);  // press and release of any key (engine/events/EventListenerKeyboard.h)
void enterBackground();
void enterForeground();
std::vector<std::string> takePlayedSounds();  // effect and music file names started since the last call, in order
engine::Size windowSize();
bool screenshot(const std::string& pngPath);  // needs render = true
std::string dumpJson();  // the same document as the runner's dump (below)
}  // namespace engine::testing
