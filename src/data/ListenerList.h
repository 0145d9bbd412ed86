#pragma once
#include <cstddef>
#include <vector>

#include "data/KtDataChangeListener.h"
#include "engine/base/Ref.h"

// The ordered listener list every data source keeps. A listener that is also an engine object
// (every node is) is held with a reference while it is in the list.
class ListenerList {
public:
    ListenerList() = default;
    ListenerList(const ListenerList&) = delete;
    ListenerList& operator=(const ListenerList&) = delete;
    ~ListenerList() { clear(); }

    // Tells the listener the current state at once, then appends it.
    void add(KtDataChangeListener* listener, int code);
    // Takes out the first entry for the listener.
    void remove(KtDataChangeListener* listener);
    // Calls every listener in list order; the list may change meanwhile (it is walked on a copy).
    void notify(int code);
    void clear();
    size_t size() const { return entries_.size(); }

private:
    struct Entry {
        KtDataChangeListener* listener;
        engine::Ref* ref;  // the same object as an engine::Ref, or null
    };
    std::vector<Entry> entries_;
};
