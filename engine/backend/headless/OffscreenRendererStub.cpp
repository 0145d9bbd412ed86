#include "engine/backend/headless/OffscreenRenderer.h"

#include "engine/base/Log.h"

// Stand-in until the GLES renderer lands: headless runs step frames without drawing.
namespace engine {

bool OffscreenRenderer::start(const Size&) {
    log("OffscreenRenderer: not available in this build; screenshots are off");
    return false;
}
void OffscreenRenderer::stop() {}
bool OffscreenRenderer::isRunning() { return false; }
bool OffscreenRenderer::screenshot(const std::string&) { return false; }

}  // namespace engine
