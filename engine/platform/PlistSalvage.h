#pragma once
#include <string>

#include "engine/platform/Value.h"

namespace engine {

// What can still be read of a settings file (a property list whose root is a dict) that does not
// read as a whole: cut short by a full disk or a crash, a NUL or a stray byte in it, one element
// broken. Each entry of the root dict, a <key> and the value after it, is read on its own; an
// entry that is cut off, holds a NUL or a byte that is no UTF-8, or does not read is left out and
// counted, and the entries after it are still read. Values read this way are what the whole file
// would have said of them; a repeated key keeps its last value, as in a whole file.
class PlistSalvage {
public:
    struct Result {
        ValueMap values;
        int kept = 0;
        int lost = 0;  // entries seen but left out
    };

    static Result read(const std::string& xml);

private:
    // The end of the value element starting at `open` (its '<'), or npos when it has none.
    static size_t valueEnd(const std::string& xml, size_t open);
    static size_t containerEnd(const std::string& xml, size_t open, const std::string& name);
    static bool readEntry(const std::string& entry, ValueMap& into);
};

}  // namespace engine
