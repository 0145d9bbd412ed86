#pragma once
#include <cstdint>
#include <string>

namespace engine {

// Numbers as the data files write them (property lists, the store, particle and atlas files):
// blanks at either end ignored, a '+' sign allowed, a whole-number text read exactly (no detour
// through double). The locale plays no part.
class NumberText {
public:
    // Decimal digits with an optional sign; false when out of the int64 range.
    static bool readInteger(const std::string& text, int64_t& out);
    // A decimal real (RealText::read) or inf, infinity or nan in any case, with a sign.
    static bool readReal(const std::string& text, double& out);
};

}  // namespace engine
