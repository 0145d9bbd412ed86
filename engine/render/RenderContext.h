#pragma once
#include <cstdint>

namespace engine {

// Whether a GL context is current, and which one. GL objects remember the generation they were
// made in: a texture or program from an earlier context is made again rather than used, and is
// never deleted through a context that does not own it.
class RenderContext {
public:
    static bool isActive();
    static uint32_t generation();  // 0 when no context was ever active
    static void activate();  // a new context is current
    static void deactivate();  // the context is about to go
};

}  // namespace engine
