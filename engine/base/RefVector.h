/*
 * Every entry in the list stands for one counted reference: adding or copying an entry retains it,
 * removing it releases it, and moves and swaps carry references over without touching the counts.
 * Null is turned away on the way in, so the other methods use entries without checking. A release
 * can delete the object and run its destructor, so removal takes the entry out of the vector first
 * and releases it last.
 */
#pragma once
#include <algorithm>
#include <cstddef>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

// An ordered list that holds one reference per entry. Iterating yields raw pointers.
template <class T>
class RefVector {
public:
    using const_iterator = typename std::vector<T*>::const_iterator;

    RefVector() = default;
    RefVector(const RefVector& o) : items_(o.items_) { retainAll(); }
    RefVector(RefVector&& o) noexcept : items_(std::move(o.items_)) { o.items_.clear(); }
    RefVector& operator=(const RefVector& o) {
        if (this != &o) {
            // The copy retains the new entries before its destructor releases the old ones, so an
            // object in both lists never drops to zero in between.
            RefVector copy(o);
            swap(copy);
        }
        return *this;
    }
    RefVector& operator=(RefVector&& o) noexcept {
        // The old entries pass to o and are released when o is cleared or destroyed, not here.
        swap(o);
        return *this;
    }
    ~RefVector() { clear(); }

    void swap(RefVector& o) noexcept { items_.swap(o.items_); }

    void pushBack(T* item) {
        if (item) {
            item->retain();
            items_.push_back(item);
        }
    }
    void insert(std::size_t index, T* item) {
        if (!item) return;
        item->retain();
        // index may run from 0 to size(); size() appends.
        items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(index), item);
    }
    void erase(std::size_t index) {
        T* item = items_[index];
        items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
        item->release();
    }
    // Removes the first entry for item; answers whether one was found.
    bool eraseObject(const T* item) {
        auto it = std::find(items_.begin(), items_.end(), item);
        if (it == items_.end()) return false;
        T* p = *it;
        items_.erase(it);
        p->release();
        return true;
    }
    void clear() {
        // The member list is already empty when the releases run, so a destructor that reaches
        // back into it does not disturb the loop.
        std::vector<T*> old;
        old.swap(items_);
        for (T* p : old) p->release();
    }

    bool contains(const T* item) const { return std::find(items_.begin(), items_.end(), item) != items_.end(); }
    long indexOf(const T* item) const {
        auto it = std::find(items_.begin(), items_.end(), item);
        return it == items_.end() ? -1 : static_cast<long>(it - items_.begin());
    }
    std::size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    T* at(std::size_t i) const { return items_.at(i); }
    T* operator[](std::size_t i) const { return items_[i]; }
    T* front() const { return items_.front(); }
    T* back() const { return items_.back(); }
    const_iterator begin() const { return items_.begin(); }
    const_iterator end() const { return items_.end(); }
    const std::vector<T*>& raw() const { return items_; }

    template <class Less>
    void stableSort(Less less) {
        std::stable_sort(items_.begin(), items_.end(), less);
    }

private:
    void retainAll() {
        for (T* p : items_) p->retain();
    }
    std::vector<T*> items_;
};

}  // namespace engine
