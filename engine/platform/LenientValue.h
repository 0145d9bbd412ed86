#pragma once
#include <string>

#include "engine/platform/Value.h"

namespace engine {

// Reads a stored value as the type its reader expects, taking what has a plain meaning: a number
// stored as text ("3700") or as a real (3700.5 reads as 3700), true/false as 1/0 and back, 0/1 or
// "yes"/"no" as a flag, a number as its decimal text. What has none (text that is not a number, a
// number past the int range, a dict) is Unreadable, and the caller falls back to its default.
class LenientValue {
public:
    enum class Reading { Missing, Exact, Lenient, Unreadable };

    static Reading toInt(const Value& v, int& out);
    static Reading toBool(const Value& v, bool& out);
    static Reading toString(const Value& v, std::string& out);

    // A short description of a stored value for a log line: `a string "12abc"`, `the real 3700.5`.
    static std::string describe(const Value& v);
};

}  // namespace engine
