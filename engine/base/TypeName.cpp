/*
 * Reads a mangled class name as length-prefixed parts and joins them with "::", so
 * "N6engine2ui6ButtonE" becomes "engine::ui::Button". Input that does not fit this form is
 * returned unchanged.
 */
#include "engine/base/TypeName.h"

#include <cctype>
#include <cstdlib>

namespace engine {

namespace {

// One <source-name>: a length, then that many characters. False if it does not read.
bool readPart(const char*& p, std::string& out) {
    if (!std::isdigit(static_cast<unsigned char>(*p))) return false;
    char* end = nullptr;
    const unsigned long length = std::strtoul(p, &end, 10);
    p = end;
    // Checked before the copy, so a length greater than the remaining text fails instead of
    // reading past the terminator.
    for (unsigned long i = 0; i < length; ++i)
        if (p[i] == '\0') return false;
    std::string part(p, length);
    p += length;
    if (part.compare(0, 10, "_GLOBAL__N") == 0) part = "(anonymous namespace)";
    if (!out.empty()) out += "::";
    out += part;
    return true;
}

}  // namespace

std::string readableTypeName(const char* mangled) {
    if (!mangled) return {};
    const char* p = mangled;
    const bool nested = *p == 'N';
    if (nested) ++p;
    std::string name;
    if (p[0] == 'S' && p[1] == 't') {  // std::
        name = "std";
        p += 2;
    }
    do {
        if (!readPart(p, name)) return mangled;
    } while (nested && *p != 'E');
    if (nested) ++p;
    // Leftover text, such as the 'I' that opens template arguments, means the name was only partly
    // read.
    return *p == '\0' ? name : std::string(mangled);
}

}  // namespace engine
