#pragma once
#include <string>

#include "engine/platform/Value.h"

namespace engine {

// XML property lists (Apple's DTD): dict, array, string, integer, real, true/false, data (base64),
// date (ISO 8601, UTC, whole seconds). Output is deterministic: keys in sorted order, tabs for
// indentation, reals in their shortest exact form. Null values are left out of dicts and written
// as empty strings elsewhere; text bytes that XML cannot hold are written as U+FFFD.
class Plist {
public:
    // Parses a document whose root is any value. Malformed XML or an unknown element logs a line
    // and answers false, leaving `out` Null.
    static bool parse(const std::string& xml, Value& out);
    // The same, except that a value inside a dict or array that cannot be read as its element
    // says (an <integer>12abc</integer>, a number past 64 bits, an unknown element) does not fail
    // the document: a leaf keeps its text as a string, anything else is left out, and each one
    // is counted in `badValues` and logged. The stored settings read this way, so one odd value
    // costs that value alone.
    static bool parseKeepingBadValues(const std::string& xml, Value& out, int& badValues);
    static std::string write(const Value& root);

    // Through FileUtils: reads a file by name (asset search paths, or a full path).
    static ValueMap readMapFromFile(const std::string& name);  // empty map on any failure
    static ValueVector readVectorFromFile(const std::string& name);
    static bool writeToFile(const Value& root, const std::string& fullPath);  // via writeFileAtomically

private:
    static bool read(const std::string& xml, Value& out, bool keepBadValues, int& badValues);
};

}  // namespace engine
