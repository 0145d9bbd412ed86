/*
 * Feeds hand-made SDL events to an InputMapper and checks the engine events and design points that
 * come out, with no window opened. The small builders fill in the fields a test cares about and
 * leave the rest zero. A mapper is given its geometry first and then remembers the touch it is
 * following, so the result of translate depends on the events before it. The tables that reuse one
 * mapper rely on that order.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/backend/sdl/DesktopBackend.h"
#include "engine/backend/sdl/InputMapper.h"
#include "engine/events/EventListenerKeyboard.h"

using namespace engine;
using Kind = InputEvent::Kind;

namespace {

// An id of 0 stands for a real mouse here; SDL_TOUCH_MOUSEID marks the mouse events SDL makes up
// from a finger.
SDL_Event mouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.x = x;
    e.button.y = y;
    e.button.button = button;
    e.button.which = which;
    return e;
}
SDL_Event mouseMotion(int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.which = which;
    return e;
}
// SDL gives finger positions as fractions of the window, 0 to 1, unlike the mouse's window points.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}
SDL_Event keyEvent(Uint32 type, SDL_Keycode sym, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    e.key.repeat = repeat;
    return e;
}
SDL_Event windowEvent(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}

// A window filled by its design, with no bars: 1125 x 844 / 390 is about 2435, so both axes have
// nearly the same scale.
InputMapper phone() {
    InputMapper m;
    m.setGeometry({390, 844}, {1125, 2435});
    return m;
}

TEST(InputMapper, WindowPointsMapToDesignPointsFromTheBottomLeft) {
    InputMapper m = phone();
    struct Case {
        float x, y;
        Vec2 design;
    } cases[] = {
        {0, 844, {0, 0}},
        {0, 0, {0, 2435}},
        {390, 0, {1125, 2435}},
        {195, 422, {562.5f, 1217.5f}},
    };
    for (const auto& c : cases) {
        Vec2 d = m.windowToDesign(c.x, c.y);
        EXPECT_NEAR(d.x, c.design.x, 1e-3) << c.x << "," << c.y;
        EXPECT_NEAR(d.y, c.design.y, 1e-3) << c.x << "," << c.y;
    }
    // Fractions also count from the top: 0.25 down is 0.75 up, or 1826.25 of 2435.
    Vec2 f = m.normalizedToDesign(0.5f, 0.25f);
    EXPECT_NEAR(f.x, 562.5f, 1e-3);
    EXPECT_NEAR(f.y, 0.75f * 2435, 1e-2);
}

// In a letterboxed window the bars lie outside the design: the window's left edge is left of 0.
TEST(InputMapper, ALetterboxedWindowMapsOntoWhatItShows) {
    InputMapper m;
    // 780 x 844 points showing a 1125 x 2435 design in the middle, bars to each side.
    const float shownWidth = 780.0f * 2435.0f / 844.0f;
    // The visible part of the design plane is passed as a rectangle that reaches beyond the
    // design. The height fits, so the width shown is 780 x 2435 / 844, about 2250.4, and its left
    // edge lies near -562.7.
    m.setGeometry({780, 844}, Rect((1125 - shownWidth) / 2, 0, shownWidth, 2435));
    const Vec2 centre = m.windowToDesign(390, 422);
    EXPECT_NEAR(centre.x, 562.5f, 1e-2);
    EXPECT_NEAR(centre.y, 1217.5f, 1e-2);
    EXPECT_NEAR(m.windowToDesign(0, 844).x, (1125 - shownWidth) / 2, 1e-2);
    // The design's own left edge is where the bar ends.
    const float barWidth = 780.0f * (shownWidth - 1125) / 2 / shownWidth;
    // Each bar takes half of the surplus width, scaled back to window points: about 195 of the
    // 780.
    EXPECT_NEAR(m.windowToDesign(barWidth, 844).x, 0, 1e-2);
}

TEST(InputMapper, BackKeysAreKeySixPlayKeysTheirOwnAndOthersAreIgnored) {
    struct Case {
        SDL_Keycode key;
        int code;
    } cases[] = {{SDLK_ESCAPE, KEY_BACK}, {SDLK_BACKSPACE, KEY_BACK}, {SDLK_AC_BACK, KEY_BACK}, {SDLK_LEFT, KEY_LEFT},
                 {SDLK_RIGHT, KEY_RIGHT}, {SDLK_UP, KEY_UP},          {SDLK_DOWN, KEY_DOWN},    {SDLK_SPACE, KEY_SPACE},
                 {SDLK_p, KEY_P},         {SDLK_a, KEY_NONE},         {SDLK_RETURN, KEY_NONE}};
    InputMapper m = phone();
    for (const auto& c : cases) {
        EXPECT_EQ(InputMapper::keyCodeFor(c.key), c.code) << c.key;
        InputEvent down = m.translate(keyEvent(SDL_KEYDOWN, c.key));
        InputEvent up = m.translate(keyEvent(SDL_KEYUP, c.key));
        // The code doubles as the condition, which relies on KEY_NONE being zero: an unmapped key
        // must give no event for its press or its release.
        EXPECT_EQ(down.kind, c.code ? Kind::KeyPressed : Kind::None) << c.key;
        EXPECT_EQ(up.kind, c.code ? Kind::KeyReleased : Kind::None) << c.key;
        if (c.code) {
            EXPECT_EQ(down.keyCode, c.code) << c.key;
            EXPECT_EQ(up.keyCode, c.code) << c.key;
        }
    }
    // A held key sends further key-down events with the repeat mark set; dropping them leaves one
    // press for each hold.
    EXPECT_EQ(m.translate(keyEvent(SDL_KEYDOWN, SDLK_ESCAPE, 1)).kind, Kind::None) << "auto-repeat";
}

// One sequence on one mapper, so the rows cannot be reordered. Whichever pointer goes down first
// owns the touch until it lifts, and the others are ignored meanwhile. Finger 4 goes down while
// finger 3 holds the touch, so its move and lift give nothing, while finger 3 goes on to move and
// end.
TEST(InputMapper, MouseAndFirstFingerShareOneTouch) {
    InputMapper m = phone();
    struct Step {
        SDL_Event event;
        Kind expected;
        const char* what;
    } steps[] = {
        {mouseMotion(10, 10), Kind::None, "motion without a button"},
        {mouseButton(SDL_MOUSEBUTTONDOWN, 195, 422, SDL_BUTTON_RIGHT), Kind::None, "right button"},
        {mouseButton(SDL_MOUSEBUTTONDOWN, 195, 422), Kind::TouchBegan, "left down"},
        {finger(SDL_FINGERDOWN, 7, 0.1f, 0.1f), Kind::None, "finger while the mouse holds the touch"},
        {mouseMotion(200, 400), Kind::TouchMoved, "drag"},
        {mouseButton(SDL_MOUSEBUTTONUP, 200, 400), Kind::TouchEnded, "left up"},
        {finger(SDL_FINGERDOWN, 3, 0.5f, 0.5f), Kind::TouchBegan, "first finger"},
        {mouseButton(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID), Kind::None,
         "mouse copy of a finger"},
        {finger(SDL_FINGERDOWN, 4, 0.2f, 0.2f), Kind::None, "second finger"},
        {finger(SDL_FINGERMOTION, 4, 0.2f, 0.3f), Kind::None, "second finger moves"},
        {finger(SDL_FINGERMOTION, 3, 0.5f, 0.6f), Kind::TouchMoved, "first finger moves"},
        {finger(SDL_FINGERUP, 4, 0.2f, 0.3f), Kind::None, "second finger lifts"},
        {finger(SDL_FINGERUP, 3, 0.5f, 0.6f), Kind::TouchEnded, "first finger lifts"},
        {mouseButton(SDL_MOUSEBUTTONUP, 5, 5), Kind::None, "stray up"},
    };
    for (auto& s : steps) EXPECT_EQ(m.translate(s.event).kind, s.expected) << s.what;
    // The stray button up in the last row must not have left a touch behind.
    EXPECT_FALSE(m.hasTouch());
}

TEST(InputMapper, LosingTheWindowDropsTheTouch) {
    InputMapper m = phone();
    struct Case {
        Uint8 event;
        Kind kind;
    } cases[] = {
        {SDL_WINDOWEVENT_MINIMIZED, Kind::Background},
        {SDL_WINDOWEVENT_HIDDEN, Kind::Background},
        {SDL_WINDOWEVENT_FOCUS_LOST, Kind::Background},
        {SDL_WINDOWEVENT_RESTORED, Kind::Foreground},
        {SDL_WINDOWEVENT_FOCUS_GAINED, Kind::Foreground},
        {SDL_WINDOWEVENT_SIZE_CHANGED, Kind::Resized},
        {SDL_WINDOWEVENT_CLOSE, Kind::Quit},
        {SDL_WINDOWEVENT_MOVED, Kind::None},
    };
    for (const auto& c : cases) {
        // Each case starts with a touch held, to see whether the window event takes it away.
        m.translate(mouseButton(SDL_MOUSEBUTTONDOWN, 1, 1));
        EXPECT_EQ(m.translate(windowEvent(c.event)).kind, c.kind) << int(c.event);
        // The touch is dropped by the events that mean the background; a resize, a close or a
        // return to the foreground leaves it held.
        EXPECT_EQ(m.hasTouch(), c.kind != Kind::Background) << int(c.event);
        // Releases the touch where it survived and is a stray up where it did not, so the next
        // case can begin a new one.
        m.translate(mouseButton(SDL_MOUSEBUTTONUP, 1, 1));
    }
    // Checks the release by itself: after the focus is lost, the button that comes up belongs to
    // no touch, and a TouchEnded here would follow a touch already cancelled.
    m.translate(mouseButton(SDL_MOUSEBUTTONDOWN, 1, 1));
    m.translate(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    EXPECT_EQ(m.translate(mouseButton(SDL_MOUSEBUTTONUP, 1, 1)).kind, Kind::None) << "the cancelled touch does not end";
    // The application-wide quit maps to the same kind as closing the window.
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    EXPECT_EQ(m.translate(quit).kind, Kind::Quit);
}

}  // namespace
