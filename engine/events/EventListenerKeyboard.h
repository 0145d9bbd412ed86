#pragma once
#include <functional>

#include "engine/events/EventListener.h"

namespace engine {

class Event;

// Key codes the game uses. Back and Escape share one code, as on phones.
enum KeyCode : int { KEY_NONE = 0, KEY_BACK = 6 };

class EventListenerKeyboard : public EventListener {
public:
    static RefPtr<EventListenerKeyboard> create();
    EventListenerKeyboard() : EventListener(Type::Keyboard) {}

    std::function<void(int keyCode, Event*)> onKeyPressed;
    std::function<void(int keyCode, Event*)> onKeyReleased;
};

}  // namespace engine
