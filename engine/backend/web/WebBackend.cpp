#include "engine/backend/web/WebBackend.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

#include "engine/audio/AudioEngine.h"
#include "engine/backend/web/WebAssetSource.h"
#include "engine/backend/web/WebAudioBackend.h"
#include "engine/backend/web/WebStore.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/FrameRenderer.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerCustom.h"
#include "engine/events/EventListenerKeyboard.h"
#include "engine/platform/Device.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/render/FontCache.h"
#include "engine/render/TextureCache.h"
#include "engine/script/SceneDump.h"

namespace engine {

namespace {

WebBackend* g_web = nullptr;
const char* kCanvas = "#canvas";
const double kMaxPixelRatio = 2;

EM_JS(void, js_first_frame, (), { Module.vantorFirstFrame(); });
EM_JS(int, js_store_owner, (), { return Module.vantorStoreOwner() ? 1 : 0; });
// The page sizes the canvas's box (web/page.js); from the game's launch on, to the design's shape.
EM_JS(void, js_fit_box, (), { Module.vantorFitBox(); });
// What the page has to tell the player at launch (web/page.js): the name of a text, or nothing.
EM_JS(void, js_start_notice, (char* out, int size), { stringToUTF8(Module.vantorStartNotice() || "", out, size); });
EM_JS(void, js_game_built, (float width, float height), { Module.vantorGameBuilt(width, height); });
EM_JS(void, js_script_done, (int id, int status, const char* message),
      { Module.vantorScriptDone(id, status, UTF8ToString(message)); });
EM_JS(void, js_keep_file, (const char* name, const char* text),
      { Module.vantorFiles[UTF8ToString(name)] = UTF8ToString(text); });
// The canvas's picture of the frame just drawn, before the browser clears it.
EM_JS(void, js_keep_screenshot, (const char* name),
      { Module.vantorFiles[UTF8ToString(name)] = Module.canvas.toDataURL('image/png'); });

// The page's key names (KeyboardEvent.key) as the engine's key codes: Escape and Backspace are
// Back; the arrows, Space and P play.
int keyCodeFor(const char* key) {
    static const std::pair<const char*, int> names[] = {
        {"Escape", KEY_BACK},
        {"Backspace", KEY_BACK},
        {"GoBack", KEY_BACK},
        {"BrowserBack", KEY_BACK},
        {"ArrowLeft", KEY_LEFT},
        {"ArrowRight", KEY_RIGHT},
        {"ArrowUp", KEY_UP},
        {"ArrowDown", KEY_DOWN},
        {" ", KEY_SPACE},
        {"p", KEY_P},
        {"P", KEY_P},
    };
    for (const auto& [name, code] : names) {
        if (std::strcmp(key, name) == 0) return code;
    }
    return KEY_NONE;
}

EM_BOOL onKey(int type, const EmscriptenKeyboardEvent* e, void* self) {
    int code = keyCodeFor(e->key);
    if (code == KEY_NONE) return EM_FALSE;
    // A held key repeats as presses of its own on the page; the game wants one press.
    if (!e->repeat || type == EMSCRIPTEN_EVENT_KEYUP)
        static_cast<WebBackend*>(self)->key(code, type == EMSCRIPTEN_EVENT_KEYDOWN);
    return EM_TRUE;  // Backspace must not leave the page, nor the arrows and Space scroll it
}

EM_BOOL onResize(int, const EmscriptenUiEvent*, void* self) {
    static_cast<WebBackend*>(self)->fitCanvas();
    return EM_FALSE;
}

EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* self) {
    static_cast<WebBackend*>(self)->visibility(e->hidden);
    return EM_FALSE;
}

// Answering true to the loss lets the browser give the context back later.
EM_BOOL onContextLost(int, const void*, void* self) {
    static_cast<WebBackend*>(self)->contextLost();
    return EM_TRUE;
}

EM_BOOL onContextRestored(int, const void*, void* self) {
    static_cast<WebBackend*>(self)->contextRestored();
    return EM_TRUE;
}

}  // namespace

WebBackend* WebBackend::instance() { return g_web; }

void WebBackend::start(const WebOptions& options) {
    if (g_web) return;
    g_web = new WebBackend(options);
    if (!g_web->runner_->launch()) logLevel(LogLevel::Error, "WebBackend: the game could not start");
    // The screens are laid out: the canvas's box keeps their shape at every later page size.
    const Size design = Director::getInstance()->getWinSize();
    js_game_built(design.width, design.height);
    g_web->fitCanvas();
    char notice[64] = {};
    js_start_notice(notice, sizeof notice);
    if (notice[0]) {
        const std::string textKey = notice;
        Director::getInstance()->getEventDispatcher()->dispatchCustom(kEventPortNotice,
                                                                      const_cast<std::string*>(&textKey));
    }
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, g_web, EM_TRUE, &onKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, g_web, EM_TRUE, &onKey);
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, g_web, EM_FALSE, &onResize);
    emscripten_set_visibilitychange_callback(g_web, EM_FALSE, &onVisibility);
    emscripten_set_webglcontextlost_callback(kCanvas, g_web, EM_FALSE, &onContextLost);
    emscripten_set_webglcontextrestored_callback(kCanvas, g_web, EM_FALSE, &onContextRestored);
    emscripten_request_animation_frame_loop(&WebBackend::frameCallback, g_web);
}

WebBackend::WebBackend(const WebOptions& o) : options_(o) {
    Clock::reset();
    if (!o.language.empty()) Device::setLanguageCode(o.language);
    WebStore::install();
    runner_ = std::make_unique<AppRunner>(*this);
    // Another tab holds the browser's store: this one plays on what it read and writes nothing,
    // as a second copy of the game on one data folder does.
    if (!js_store_owner()) KeyValueStore::getInstance()->setReadOnly("the game is open in another tab of this browser");
    // The page's dump lists the sounds started since the one before.
    dumpReader_ = AudioEngine::getInstance()->openPlayedReader();
}

// ---------------------------------------------------------------- canvas and WebGL context

bool WebBackend::openSurface() {
    const GLContextAttrs want = Director::getGLContextAttrs();
    EmscriptenWebGLContextAttributes a;
    emscripten_webgl_init_context_attributes(&a);
    a.alpha = EM_FALSE;  // the game is opaque; the page behind it never shows through
    a.depth = want.depthBits > 0;
    a.stencil = want.stencilBits > 0;
    a.antialias = want.multisamplingCount > 0;
    a.premultipliedAlpha = EM_TRUE;
    // Kept between frames, so that a frame draws again only what changed (the stars of a waiting
    // game, not the whole canvas): the browser then copies the buffer to the page rather than
    // handing it over, a small cost beside drawing every pixel again.
    a.preserveDrawingBuffer = EM_TRUE;
    a.majorVersion = 1;
    a.minorVersion = 0;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(kCanvas, &a);
    if (context <= 0) {
        logLevel(LogLevel::Error, "WebBackend: no WebGL context (%d); frames are not drawn", static_cast<int>(context));
        return false;
    }
    context_ = static_cast<int>(context);
    emscripten_webgl_make_context_current(context);
    fitCanvas();
    return true;
}

void WebBackend::closeSurface() {
    if (context_ > 0) emscripten_webgl_destroy_context(context_);
    context_ = 0;
}

// The page sizes the canvas's box; its backing store has the box's size in device pixels, at most
// two a CSS pixel (a denser screen shows no sharper picture for the GPU's 2.25 times the pixels),
// and the engine follows it: at launch the design width stays and the height follows the box's
// shape; later the box keeps the design's shape, so the screens fill it (AppRunner::resized).
void WebBackend::fitCanvas() {
    js_fit_box();
    double w = 0, h = 0;
    emscripten_get_element_css_size(kCanvas, &w, &h);
    if (w < 1 || h < 1) return;
    double ratio = std::min(emscripten_get_device_pixel_ratio(), kMaxPixelRatio);
    int pw = std::max(1, static_cast<int>(std::lround(w * ratio)));
    int ph = std::max(1, static_cast<int>(std::lround(h * ratio)));
    emscripten_set_canvas_element_size(kCanvas, pw, ph);
    cssSize_ = {static_cast<float>(w), static_cast<float>(h)};
    pixels_ = {static_cast<float>(pw), static_cast<float>(ph)};
    if (runner_) runner_->resized();
}

void WebBackend::contextLost() {
    log("WebBackend: the WebGL context was lost; the game goes on and is drawn again when it comes back");
    runner_->surfaceLost();
}

// Everything GL made before is gone: the renderer starts afresh on the same context, and
// textures and programs are made again from what the engine keeps in memory.
void WebBackend::contextRestored() {
    emscripten_webgl_make_context_current(context_);
    runner_->surfaceRestored();
    log("WebBackend: the WebGL context is back");
}

// ---------------------------------------------------------------- devices and services

double WebBackend::now() const { return emscripten_get_now() / 1000.0; }

std::unique_ptr<AudioBackend> WebBackend::openAudio() { return std::make_unique<WebAudioBackend>(); }

std::unique_ptr<AssetSource> WebBackend::openAssets() { return std::make_unique<WebAssetSource>(options_.assetRoot); }

// ---------------------------------------------------------------- input and lifecycle

void WebBackend::post(InputEvent::Kind kind, Vec2 at, int keyCode) { runner_->post({kind, at, keyCode}); }

// Through what the canvas shows: the design, or more around it once a resize has letterboxed it.
Vec2 WebBackend::toDesign(float cssX, float cssY) const {
    return Director::getInstance()->shownPointAt(cssX / cssSize_.width, cssY / cssSize_.height);
}

// The first pointer down holds the one touch until it is lifted; other pointers meanwhile
// (a second finger, a pen) are not seen.
void WebBackend::pointer(int kind, int pointerId, float x, float y) {
    const Vec2 at = toDesign(x, y);
    if (kind == 0) {
        if (touchPointer_ >= 0 || runner_->isInBackground()) return;
        touchPointer_ = pointerId;
        post(InputEvent::Kind::TouchBegan, at);
        return;
    }
    if (pointerId != touchPointer_) return;
    if (kind == 1) {
        post(InputEvent::Kind::TouchMoved, at);
        return;
    }
    touchPointer_ = -1;
    post(kind == 2 ? InputEvent::Kind::TouchEnded : InputEvent::Kind::TouchCancelled, at);
}

void WebBackend::key(int keyCode, bool pressed) {
    post(pressed ? InputEvent::Kind::KeyPressed : InputEvent::Kind::KeyReleased, {}, keyCode);
}

// Going to the background stores the game; the page may be frozen or thrown away right after,
// so it is delivered at once rather than with the next frame.
void WebBackend::visibility(bool hidden) {
    if (hidden) touchPointer_ = -1;  // the engine cancels the touch
    post(hidden ? InputEvent::Kind::Background : InputEvent::Kind::Foreground);
    runner_->deliverInput();
}

// ---------------------------------------------------------------- frames

int WebBackend::frameCallback(double, void* self) {
    static_cast<WebBackend*>(self)->frame();
    return EM_TRUE;
}

void WebBackend::frame() {
    const double t = now();
    playScript(t);
    runner_->deliverInput();  // in the background too: a page script may bring the game back
    if (!runner_->step(t) || firstFrameShown_) return;
    if (Director::getInstance()->getFramesDrawn() > 0) {
        firstFrameShown_ = true;
        js_first_frame();
    }
}

// ---------------------------------------------------------------- page scripts

void WebBackend::runScript(const std::string& text, int id) {
    Script s(*this);
    s.id = id;
    for (size_t at = 0; at < text.size();) {
        const size_t end = std::min(text.find('\n', at), text.size());
        s.lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    scripts_.push_back(std::move(s));
}

// Plays the running scripts' lines and steps due at time t; a wait or a swipe holds its script
// until its steps' time has passed on the page's clock.
void WebBackend::playScript(double t) {
    using Result = ScriptPlayer::Result;
    while (!scripts_.empty()) {
        Script& s = scripts_.front();
        if (s.player.holding()) {
            if (t < s.stepDue) return;
            s.player.playNextStep();
            s.stepDue += s.player.secondsToNextStep();
            continue;
        }
        if (s.lines.empty()) {
            finishScript(s.status, s.message);
            continue;
        }
        const std::string line = s.lines.front();
        s.lines.pop_front();
        std::string message;
        const Result r = s.player.play(line, message);
        if (r == Result::Quit) {
            finishScript(s.status, s.message);
        } else if (r == Result::Malformed) {
            finishScript(2, message);
        } else {
            if (r == Result::Failed) {
                s.status = 1;
                s.message = message;
            }
            s.stepDue = t + s.player.secondsToNextStep();
        }
    }
}

void WebBackend::scriptTouchDown(Vec2 at) { post(InputEvent::Kind::TouchBegan, at); }
void WebBackend::scriptTouchMove(Vec2 at) { post(InputEvent::Kind::TouchMoved, at); }
void WebBackend::scriptTouchUp(Vec2 at) { post(InputEvent::Kind::TouchEnded, at); }

void WebBackend::scriptKey(int keyCode) {
    key(keyCode, true);
    key(keyCode, false);
}

void WebBackend::scriptBackground(bool background) { visibility(background); }

bool WebBackend::scriptHost(const std::string& key, const std::string& value) {
    return options_.host && options_.host(key, value);
}

bool WebBackend::scriptScreenshot(const std::string& name, std::string& message) {
    if (!FrameRenderer::isAttached() || emscripten_is_webgl_context_lost(context_)) {
        message = "could not write " + name + " (no WebGL context)";
        return false;
    }
    runner_->deliverInput();
    Director::getInstance()->drawScene();
    js_keep_screenshot(name.c_str());
    return true;
}

bool WebBackend::scriptDump(const std::string& name, std::string&) {
    runner_->deliverInput();
    js_keep_file(name.c_str(), dumpJson().c_str());
    return true;
}

void WebBackend::finishScript(int status, const std::string& message) {
    const int id = scripts_.front().id;
    scripts_.pop_front();
    js_script_done(id, status, message.c_str());
}

bool WebBackend::pictureArrived(const std::string& name) {
    const std::string arrived = kArrivals + name, packaged = options_.assetRoot + "/" + name;
    FileUtils* files = FileUtils::getInstance();
    std::string part;
    if (name.empty() || name.find("..") != std::string::npos || !files->getContents(packaged, part)) {
        logLevel(LogLevel::Warning, "WebBackend: '%s' arrived but the package has no such picture; left alone",
                 name.c_str());
        files->removeFile(arrived);
        return false;
    }
    if (std::rename(arrived.c_str(), packaged.c_str()) != 0) {
        logLevel(LogLevel::Warning, "WebBackend: the whole '%s' could not be put in place; the screens keep its part",
                 name.c_str());
        files->removeFile(arrived);
        return false;
    }
    if (!TextureCache::getInstance()->reloadImage(name)) {
        files->writeStringToFile(part, packaged);
        logLevel(LogLevel::Warning, "WebBackend: the whole '%s' that arrived is refused; the screens keep its part",
                 name.c_str());
        return false;
    }
    Director::markFrameDirty();
    return true;
}

std::string WebBackend::dumpJson() { return SceneDump::document(dumpReader_); }

}  // namespace engine

// ---- the page's calls (web/page.js) ----
extern "C" {
EMSCRIPTEN_KEEPALIVE void vantor_web_pointer(int kind, int pointerId, float x, float y) {
    if (engine::WebBackend* web = engine::WebBackend::instance()) web->pointer(kind, pointerId, x, y);
}
EMSCRIPTEN_KEEPALIVE void vantor_web_pagehide() {
    if (engine::WebBackend* web = engine::WebBackend::instance()) web->visibility(true);
}
EMSCRIPTEN_KEEPALIVE void vantor_web_run(const char* script, int id) {
    if (engine::WebBackend* web = engine::WebBackend::instance()) web->runScript(script ? script : "", id);
}
EMSCRIPTEN_KEEPALIVE int vantor_web_picture_arrived(const char* name) {
    engine::WebBackend* web = engine::WebBackend::instance();
    return web && name && web->pictureArrived(name) ? 1 : 0;
}
// A font the page fetched after the first frame is in the package's folder now.
EMSCRIPTEN_KEEPALIVE void vantor_web_font_arrived(const char* name) {
    if (!name) return;
    engine::FontCache::getInstance()->fontArrived(name);
    engine::Director::markFrameDirty();
}
// The returned text lives until the next call.
EMSCRIPTEN_KEEPALIVE const char* vantor_web_dump() {
    static std::string last;
    if (engine::WebBackend* web = engine::WebBackend::instance()) last = web->dumpJson();
    return last.c_str();
}
}
