#pragma once
#include <SDL.h>

#include "engine/backend/InputEvent.h"
#include "engine/base/Geometry.h"

namespace engine {

// Turns SDL events into engine input. The mouse (left button) and the first finger share one
// touch: whichever began it owns it until it ends, and everything else is ignored meanwhile.
// Mouse events SDL makes up from fingers are dropped, so a tap is never seen twice.
class InputMapper {
public:
    // Window size in SDL window coordinates (points) and what it shows in design points (the
    // director's visible rectangle: the design, or more around it in a letterboxed window).
    void setGeometry(Size windowPoints, const Rect& visibleDesign);
    void setGeometry(Size windowPoints, Size designSize) {
        setGeometry(windowPoints, Rect(0, 0, designSize.width, designSize.height));
    }
    Vec2 windowToDesign(float x, float y) const;  // SDL window coordinates, origin top-left
    Vec2 normalizedToDesign(float nx, float ny) const;  // SDL finger coordinates, 0..1 from top-left
    static int keyCodeFor(SDL_Keycode key);  // KEY_BACK for Escape, Backspace and AC Back, the play keys, else KEY_NONE

    InputEvent translate(const SDL_Event& event);
    bool hasTouch() const { return source_ != Source::None; }
    // Forgets the touch in progress; the caller delivers its cancellation.
    void dropTouch() { source_ = Source::None; }

private:
    enum class Source { None, Mouse, Finger };
    InputEvent mouse(const SDL_Event& e);
    InputEvent finger(const SDL_Event& e);
    InputEvent key(const SDL_Event& e) const;
    InputEvent window(const SDL_Event& e);

    Size window_{1, 1};
    Rect design_{0, 0, 1, 1};
    Source source_ = Source::None;
    SDL_FingerID finger_ = 0;
};

}  // namespace engine
