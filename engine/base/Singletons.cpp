/*
 * Keeps one process-wide list of release functions, without duplicates, and runs it from the back
 * until it is empty.
 */
#include "engine/base/Singletons.h"

#include <algorithm>
#include <vector>

namespace engine {

namespace {
std::vector<void (*)()>& registry() {
    static std::vector<void (*)()> r;
    return r;
}
}  // namespace

void registerSingletonRelease(void (*release)()) {
    auto& r = registry();
    if (std::find(r.begin(), r.end(), release) == r.end()) r.push_back(release);
}

void releaseAllSingletons() {
    auto& r = registry();
    while (!r.empty()) {
        auto fn = r.back();
        // Removed before the call, so a function that registers another leaves the list consistent
        // and the loop reaches the newcomer too.
        r.pop_back();
        fn();
    }
}

}  // namespace engine
