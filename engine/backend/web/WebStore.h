#pragma once

namespace engine {

// The settings store's commits in the browser: after each flush the page writes the writable
// folder to IndexedDB (web/store.js), and the flush counts once that transaction has committed.
// When the browser refuses (private mode, quota) the game plays on; the log and the page say so
// once. A second tab of the page is not the store's owner and writes nothing.
class WebStore {
public:
    static void install();
    static void uninstall();
    enum class Answer { Refused = 0, Committed = 1, NotOwner = 2 };
    // The page's answer for one commit.
    static void answered(int token, Answer answer);
};

}  // namespace engine
