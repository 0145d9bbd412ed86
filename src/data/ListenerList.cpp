/*
 * Keeps listeners in order and balances their references: add retains an entry that is also an
 * engine::Ref, and remove or clear releases it.
 */
#include "data/ListenerList.h"

#include <algorithm>

void ListenerList::add(KtDataChangeListener* listener, int code) {
    if (!listener) return;
    auto* ref = dynamic_cast<engine::Ref*>(listener);
    if (ref) ref->retain();
    listener->dataChangedHandle(code);
    entries_.push_back({listener, ref});
}

void ListenerList::remove(KtDataChangeListener* listener) {
    auto it =
        std::find_if(entries_.begin(), entries_.end(), [listener](const Entry& e) { return e.listener == listener; });
    if (it == entries_.end()) return;
    engine::Ref* ref = it->ref;
    entries_.erase(it);
    if (ref) ref->release();
}

void ListenerList::notify(int code) {
    // The extra references keep each listener alive until the walk ends, even if a handler removes
    // it; a removed one still gets this call.
    std::vector<Entry> copy = entries_;
    for (const Entry& e : copy) {
        if (e.ref) e.ref->retain();
    }
    for (const Entry& e : copy) e.listener->dataChangedHandle(code);
    for (const Entry& e : copy) {
        if (e.ref) e.ref->release();
    }
}

void ListenerList::clear() {
    std::vector<Entry> old;
    // The list is emptied first, so a release that calls back finds no entries.
    old.swap(entries_);
    for (const Entry& e : old) {
        if (e.ref) e.ref->release();
    }
}
