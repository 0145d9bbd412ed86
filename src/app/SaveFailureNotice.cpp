/*
 * Listens for failed flushes of the settings store and schedules a toast at the first one only;
 * later failures pass unannounced.
 */
#include "app/SaveFailureNotice.h"

#include <memory>

#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"
#include "engine/platform/KeyValueStore.h"
#include "widgets/KtToastManager.h"

namespace {

const char* const kToastKey = "saveFailureNotice";

// Filed under the store, the one thing of this run the notice is about.
void showSoon(engine::KeyValueStore* store) {
    // With no director there is no scheduler to wait on, so nothing is shown.
    if (!engine::Director::hasInstance()) return;
    engine::Director::getInstance()->getScheduler()->scheduleOnce(
        [](float) { KtToastManager::showToastWithPlist("str_save_failed", KtToastManager::TOAST_SECONDS); }, store, 0,
        kToastKey);
}

}  // namespace

void SaveFailureNotice::watch() {
    engine::KeyValueStore* store = engine::KeyValueStore::getInstance();
    // Shared, because a std::function can be copied and the copies must see the same flag.
    auto told = std::make_shared<bool>(false);
    store->addFlushListener([store, told](engine::KeyValueStore::FlushStage stage) {
        if (stage != engine::KeyValueStore::FlushStage::Failed || *told) return;
        *told = true;
        showSoon(store);
    });
}
