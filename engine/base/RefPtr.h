#pragma once
#include <cstddef>
#include <new>
#include <utility>

#include "engine/base/Ref.h"

namespace engine {

// Owning pointer for Ref objects. Copy retains, destruction releases.
template <class T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(std::nullptr_t) {}
    RefPtr(T* p) : p_(p) {
        if (p_) p_->retain();
    }
    RefPtr(const RefPtr& o) : RefPtr(o.p_) {}
    RefPtr(RefPtr&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
    template <class U>
    RefPtr(const RefPtr<U>& o) : RefPtr(static_cast<T*>(o.get())) {}
    template <class U>
    RefPtr(RefPtr<U>&& o) noexcept : p_(o.detach()) {}
    ~RefPtr() { reset(); }

    RefPtr& operator=(RefPtr o) noexcept {
        std::swap(p_, o.p_);
        return *this;
    }

    // Takes over the reference the caller holds, without retaining again.
    static RefPtr adopt(T* p) {
        RefPtr r;
        r.p_ = p;
        return r;
    }
    T* detach() {
        T* p = p_;
        p_ = nullptr;
        return p;
    }

    void reset() {
        if (p_) {
            T* p = p_;
            p_ = nullptr;
            p->release();
        }
    }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    operator T*() const { return p_; }

private:
    T* p_ = nullptr;
};

// The factory pattern of the engine and the game: allocate without throwing, run the initialiser,
// hand back the object or nothing.
template <class T, class Init>
RefPtr<T> makeRef(Init&& init) {
    T* raw = new (std::nothrow) T();
    if (!raw) return {};
    RefPtr<T> p = RefPtr<T>::adopt(raw);
    if (!init(*raw)) return {};
    return p;
}

template <class T>
RefPtr<T> makeRef() {
    T* raw = new (std::nothrow) T();
    return RefPtr<T>::adopt(raw);
}

}  // namespace engine
