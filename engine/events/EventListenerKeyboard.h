#pragma once
#include <functional>

#include "engine/events/EventListener.h"

namespace engine {

class Event;

// Key codes the game uses. Back, Escape and Backspace share one code, as on phones; the others
// are the keys of keyboard play (arrows, space, P).
enum KeyCode : int {
    KEY_NONE = 0,
    KEY_BACK = 6,
    KEY_LEFT = 21,
    KEY_RIGHT = 22,
    KEY_UP = 19,
    KEY_DOWN = 20,
    KEY_SPACE = 62,
    KEY_P = 44,
};

class EventListenerKeyboard : public EventListener {
public:
    static RefPtr<EventListenerKeyboard> create();
    EventListenerKeyboard() : EventListener(Type::Keyboard) {}

    std::function<void(int keyCode, Event*)> onKeyPressed;
    std::function<void(int keyCode, Event*)> onKeyReleased;
};

}  // namespace engine
