/*
 * Looks a name up in the packaged folder first and asks the page's player only when it is missing
 * there.
 */
#include "engine/backend/web/WebAssetSource.h"

#include <emscripten.h>

namespace engine {

namespace {

EM_JS(int, js_served_later, (const char* name), { return Module.vantorAudio.serves(UTF8ToString(name)) ? 1 : 0; });

}  // namespace

bool WebAssetSource::exists(const std::string& name) const {
    return folder_.exists(name) || js_served_later(name.c_str()) != 0;
}

}  // namespace engine
