/*
 * Ties each flush of the settings store to the page's answer, which may come much later. The hook
 * parks the flush's callback under a fresh token and passes the token to the page; the page hands
 * it back through vantor_web_store_answered, which runs the callback. The tokens, the parked
 * callbacks and the once-only warning flags are shared by the whole module and have no lock.
 */
#include "engine/backend/web/WebStore.h"

#include <emscripten.h>

#include <functional>
#include <map>

#include "engine/base/Log.h"
#include "engine/platform/KeyValueStore.h"

namespace engine {

namespace {

std::map<int, std::function<void(bool)>>& pending() {
    static std::map<int, std::function<void(bool)>> waiting;
    return waiting;
}
int g_nextToken = 1;
bool g_refusalReported = false;
bool g_notOwnerReported = false;

EM_JS(void, js_commit, (int token), { Module.vantorCommit(token); });

}  // namespace

void WebStore::install() {
    KeyValueStore::setCommitHook([](const std::string&, std::function<void(bool)> done) {
        int token = g_nextToken++;
        pending()[token] = std::move(done);
        // The callback is parked first, so that an answer given before this call returns still
        // finds it.
        js_commit(token);
    });
}

void WebStore::uninstall() {
    KeyValueStore::setCommitHook({});
    // Callbacks still waiting are dropped uncalled; a late answer then finds no token and is
    // ignored.
    pending().clear();
}

void WebStore::answered(int token, Answer answer) {
    auto it = pending().find(token);
    if (it == pending().end()) return;
    std::function<void(bool)> done = std::move(it->second);
    // Taken out before it runs, so a repeated answer does nothing.
    pending().erase(it);
    if (answer == Answer::Refused && !g_refusalReported) {
        g_refusalReported = true;
        logLevel(LogLevel::Warning, "settings: the browser did not keep the flush; the game plays on without saving");
    }
    if (answer == Answer::NotOwner && !g_notOwnerReported) {
        g_notOwnerReported = true;
        logLevel(LogLevel::Warning, "settings: the game is open in another tab; this one saves nothing");
    }
    done(answer == Answer::Committed);
}

}  // namespace engine

extern "C" EMSCRIPTEN_KEEPALIVE void vantor_web_store_answered(int token, int answer) {
    using Answer = engine::WebStore::Answer;
    engine::WebStore::answered(token, answer == 1   ? Answer::Committed
                                      : answer == 2 ? Answer::NotOwner
                                                    : Answer::Refused);
}
