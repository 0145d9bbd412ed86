/*
 * Reduces each SDL event to at most one InputEvent, sorting it by type into the mouse, finger, key
 * or window path. The mouse and finger paths share source_, which records who holds the single
 * touch: a press is taken only while it is None, a move or release only from the holder. Positions
 * pass through the sizes last given to setGeometry, so until that is called they fall in a 1 by 1
 * square. An event with no meaning here yields a default InputEvent.
 */
#include "engine/backend/sdl/InputMapper.h"

#include "engine/events/EventListenerKeyboard.h"

namespace engine {

void InputMapper::setGeometry(Size windowPoints, const Rect& visibleDesign) {
    // An empty size keeps the previous one, because windowToDesign divides by window_ and a zero
    // there would give infinite or NaN positions.
    if (windowPoints.width > 0 && windowPoints.height > 0) window_ = windowPoints;
    if (visibleDesign.size.width > 0 && visibleDesign.size.height > 0) design_ = visibleDesign;
}

Vec2 InputMapper::windowToDesign(float x, float y) const {
    return normalizedToDesign(x / window_.width, y / window_.height);
}

Vec2 InputMapper::normalizedToDesign(float nx, float ny) const {
    // SDL counts y downwards and the design counts it upwards, hence 1 - ny: with a 390 by 844
    // design at the origin, (0.5, 0.25) becomes (195, 633).
    return {design_.origin.x + nx * design_.size.width, design_.origin.y + (1.0f - ny) * design_.size.height};
}

int InputMapper::keyCodeFor(SDL_Keycode key) {
    switch (key) {
        case SDLK_ESCAPE:
        case SDLK_BACKSPACE:
        case SDLK_AC_BACK: return KEY_BACK;
        case SDLK_LEFT: return KEY_LEFT;
        case SDLK_RIGHT: return KEY_RIGHT;
        case SDLK_UP: return KEY_UP;
        case SDLK_DOWN: return KEY_DOWN;
        case SDLK_SPACE: return KEY_SPACE;
        case SDLK_p: return KEY_P;
        default: return KEY_NONE;
    }
}

InputEvent InputMapper::translate(const SDL_Event& e) {
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEMOTION: return mouse(e);
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: return finger(e);
        case SDL_KEYDOWN:
        case SDL_KEYUP: return key(e);
        case SDL_WINDOWEVENT: return window(e);
        case SDL_APP_WILLENTERBACKGROUND: dropTouch(); return {InputEvent::Kind::Background, {}, 0};
        case SDL_APP_DIDENTERFOREGROUND: return {InputEvent::Kind::Foreground, {}, 0};
        case SDL_QUIT:
        case SDL_APP_TERMINATING: return {InputEvent::Kind::Quit, {}, 0};
        default: return {};
    }
}

InputEvent InputMapper::mouse(const SDL_Event& e) {
    InputEvent out;
    if (e.type == SDL_MOUSEMOTION) {
        // source_ is Mouse only between an accepted press and its release, so plain hovering
        // produces nothing.
        if (e.motion.which == SDL_TOUCH_MOUSEID || source_ != Source::Mouse) return out;
        out.kind = InputEvent::Kind::TouchMoved;
        out.location = windowToDesign(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
        return out;
    }
    const SDL_MouseButtonEvent& b = e.button;
    if (b.which == SDL_TOUCH_MOUSEID || b.button != SDL_BUTTON_LEFT) return out;
    out.location = windowToDesign(static_cast<float>(b.x), static_cast<float>(b.y));
    if (e.type == SDL_MOUSEBUTTONDOWN) {
        if (source_ != Source::None) return {};
        source_ = Source::Mouse;
        out.kind = InputEvent::Kind::TouchBegan;
    } else {
        // A release can arrive after dropTouch has already ended the touch, for instance when
        // focus was lost with the button down; it must not end it again.
        if (source_ != Source::Mouse) return {};
        source_ = Source::None;
        out.kind = InputEvent::Kind::TouchEnded;
    }
    return out;
}

InputEvent InputMapper::finger(const SDL_Event& e) {
    const SDL_TouchFingerEvent& f = e.tfinger;
    InputEvent out;
    out.location = normalizedToDesign(f.x, f.y);
    if (e.type == SDL_FINGERDOWN) {
        if (source_ != Source::None) return {};
        source_ = Source::Finger;
        finger_ = f.fingerId;
        out.kind = InputEvent::Kind::TouchBegan;
        return out;
    }
    // finger_ keeps its old id after a touch ends, so it counts only while source_ is Finger. If
    // finger 5 holds the touch, finger 7's moves and release stop here.
    if (source_ != Source::Finger || f.fingerId != finger_) return {};
    if (e.type == SDL_FINGERUP) {
        source_ = Source::None;
        out.kind = InputEvent::Kind::TouchEnded;
    } else {
        out.kind = InputEvent::Kind::TouchMoved;
    }
    return out;
}

InputEvent InputMapper::key(const SDL_Event& e) const {
    int code = keyCodeFor(e.key.keysym.sym);
    // A held key repeats; Back is one press however long it is held.
    if (code == KEY_NONE || e.key.repeat) return {};
    return {e.type == SDL_KEYDOWN ? InputEvent::Kind::KeyPressed : InputEvent::Kind::KeyReleased, {}, code};
}

InputEvent InputMapper::window(const SDL_Event& e) {
    switch (e.window.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
        // One minimise can raise several of these, so the receiver has to cope with Background
        // arriving repeatedly.
        case SDL_WINDOWEVENT_FOCUS_LOST: dropTouch(); return {InputEvent::Kind::Background, {}, 0};
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_FOCUS_GAINED: return {InputEvent::Kind::Foreground, {}, 0};
        case SDL_WINDOWEVENT_SIZE_CHANGED: return {InputEvent::Kind::Resized, {}, 0};
        case SDL_WINDOWEVENT_EXPOSED: return {InputEvent::Kind::Exposed, {}, 0};
        case SDL_WINDOWEVENT_CLOSE: return {InputEvent::Kind::Quit, {}, 0};
        default: return {};
    }
}

}  // namespace engine
