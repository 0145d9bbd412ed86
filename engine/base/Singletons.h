#pragma once
#include <functional>

namespace engine {

// Single instances (engine or game) register how they are released, so that a headless stop()
// leaves nothing behind. Released in reverse order of registration.
void registerSingletonRelease(void (*release)());
void releaseAllSingletons();

}  // namespace engine
