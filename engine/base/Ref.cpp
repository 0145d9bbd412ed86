#include "engine/base/Ref.h"

#include <cassert>

namespace engine {

namespace {
long g_live = 0;  // main thread only, like everything else in the engine
}

Ref::Ref() { ++g_live; }
Ref::~Ref() { --g_live; }

long Ref::liveCount() { return g_live; }

void Ref::release() {
    assert(refCount_ > 0);
    if (--refCount_ == 0) delete this;
}

}  // namespace engine
