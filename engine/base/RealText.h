#pragma once
#include <string>

namespace engine {

// Reals as text, the same on every port and in every locale. The standard library's
// floating-point to_chars/from_chars are not in every port's C++ library (the web's lacks them),
// so this does the same with the C library in the "C" locale.
class RealText {
public:
    // The shortest text that reads back as the same double, in std::to_chars' plain form: fixed
    // or scientific, whichever is shorter (fixed on a tie). Finite values only.
    static std::string shortest(double value);
    // The whole text a decimal number: [-]digits[.digits][(e|E)[+|-]digits], at least one digit
    // before the exponent; no blanks, '+', hex, inf or nan. False when out of range.
    static bool read(const std::string& text, double& out);
};

}  // namespace engine
