/*
 * Builds the three listener kinds through makeRef and returns each as a RefPtr. Only the custom
 * kind needs filling in after construction, because its name and callback are private and have no
 * setters.
 */
#include "engine/events/EventListenerCustom.h"
#include "engine/events/EventListenerKeyboard.h"
#include "engine/events/EventListenerTouchOneByOne.h"

namespace engine {

RefPtr<EventListenerTouchOneByOne> EventListenerTouchOneByOne::create() {
    return makeRef<EventListenerTouchOneByOne>();
}

RefPtr<EventListenerKeyboard> EventListenerKeyboard::create() { return makeRef<EventListenerKeyboard>(); }

RefPtr<EventListenerCustom> EventListenerCustom::create(const std::string& name, std::function<void(Event*)> cb) {
    auto l = makeRef<EventListenerCustom>();
    if (l) {
        l->eventName_ = name;
        l->callback_ = std::move(cb);
    }
    return l;
}

}  // namespace engine
