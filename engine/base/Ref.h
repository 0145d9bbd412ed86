#pragma once
#include <cstdint>

namespace engine {

// Intrusive reference count. A new object starts with one reference, owned by whoever made it
// (normally a RefPtr through adopt() or makeRef()).
class Ref {
public:
    Ref();
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    void retain() { ++refCount_; }
    void release();
    uint32_t getReferenceCount() const { return refCount_; }

    // Objects alive in the process; tests use it to prove that nothing leaks.
    static long liveCount();

private:
    uint32_t refCount_ = 1;
};

}  // namespace engine
