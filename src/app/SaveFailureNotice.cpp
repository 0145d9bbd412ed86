#include "app/SaveFailureNotice.h"

#include <memory>
#include <string>

#include "app/SplashScene.h"
#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"
#include "engine/events/Event.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerCustom.h"
#include "engine/platform/KeyValueStore.h"
#include "widgets/KtToastManager.h"

namespace {

const char* const kToastKey = "saveFailureNotice";
const char* const kPortToastKey = "portNotice";
// How often a port's notice looks whether the splash is over.
constexpr float kSplashPoll = 0.25f;

// Filed under the store, the one thing of this run the notice is about.
void showSoon(engine::KeyValueStore* store) {
    // With no director there is no scheduler to wait on, so nothing is shown.
    if (!engine::Director::hasInstance()) return;
    engine::Director::getInstance()->getScheduler()->scheduleOnce(
        [](float) { KtToastManager::showToastWithPlist("str_save_failed", KtToastManager::TOAST_SECONDS); }, store, 0,
        kToastKey);
}

// The splash is no place for it: it would leave with the splash before it could be read.
void showPastSplash(engine::KeyValueStore* store, const std::string& textKey) {
    engine::Scheduler* scheduler = engine::Director::getInstance()->getScheduler();
    scheduler->schedule(
        [scheduler, store, textKey](float) {
            engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
            if (!scene || dynamic_cast<SplashScene*>(scene)) return;
            scheduler->unschedule(kPortToastKey, store);
            KtToastManager::showToastWithPlist(textKey, KtToastManager::TOAST_SECONDS);
        },
        store, kSplashPoll, false, kPortToastKey);
}

}  // namespace

void SaveFailureNotice::watch() {
    engine::KeyValueStore* store = engine::KeyValueStore::getInstance();
    auto told = std::make_shared<bool>(false);
    store->addFlushListener([store, told](engine::KeyValueStore::FlushStage stage) {
        if (stage != engine::KeyValueStore::FlushStage::Failed || *told) return;
        *told = true;
        showSoon(store);
    });
    auto listener = engine::EventListenerCustom::create(engine::kEventPortNotice, [store, told](engine::Event* e) {
        const auto* textKey = static_cast<const std::string*>(e->getUserData());
        if (!textKey || textKey->empty()) return;
        *told = true;
        showPastSplash(store, *textKey);
    });
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(listener.get(), 1);
}
