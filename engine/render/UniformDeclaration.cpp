/*
 * Finds uniform declarations in shader text by plain scanning, without a full parser. scan() looks
 * for the keyword and hands each place to readAt(), which walks one index forward through the
 * small helpers and fills the result only as far as the text fits.
 */
#include "engine/render/UniformDeclaration.h"

#include <cctype>

namespace engine {

namespace {

// The cast matters: the cctype functions are undefined for negative char values.
bool isWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }
bool isSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// The word at `at` (letters, digits, '_'), and `at` moved past it.
std::string wordAt(const std::string& s, size_t& at) {
    const size_t from = at;
    while (at < s.size() && isWordChar(s[at])) ++at;
    return s.substr(from, at - from);
}

// Moves `at` past space; true if there was some.
bool skipSpace(const std::string& s, size_t& at) {
    const size_t from = at;
    while (at < s.size() && isSpace(s[at])) ++at;
    return at > from;
}

std::string trimmed(const std::string& s) {
    size_t from = 0, to = s.size();
    while (from < to && isSpace(s[from])) ++from;
    while (to > from && isSpace(s[to - 1])) --to;
    return s.substr(from, to - from);
}

// A declaration starting at `begin` (where "uniform" stands), or false.
bool readAt(const std::string& s, size_t begin, UniformDeclaration& out) {
    size_t at = begin + 7;  // "uniform"
    if (!skipSpace(s, at)) return false;
    std::string word = wordAt(s, at);
    if (word == "lowp" || word == "mediump" || word == "highp") {
        // Tried on a copy of the index, so that a precision word with no space after it is left as
        // the type.
        size_t next = at;
        if (skipSpace(s, next)) {
            out.precision = word;
            at = next;
            word = wordAt(s, at);
        }
    }
    if (word.empty() || !skipSpace(s, at)) return false;
    const size_t semicolon = s.find(';', at);
    if (semicolon == std::string::npos) return false;
    out.begin = begin;
    out.end = semicolon + 1;
    out.type = word;
    // From "uniform mediump vec4 a, b;" come mediump, vec4 and "a, b". The names are not split or
    // checked, so array brackets stay in.
    out.names = trimmed(s.substr(at, semicolon - at));
    return true;
}

}  // namespace

std::vector<UniformDeclaration> UniformDeclaration::scan(const std::string& source) {
    std::vector<UniformDeclaration> found;
    size_t at = 0;
    while ((at = source.find("uniform", at)) != std::string::npos) {
        UniformDeclaration d;
        // Keeps "myuniform" from matching; readAt() refuses "uniforms" by wanting space after the
        // word.
        const bool wordStart = at == 0 || !isWordChar(source[at - 1]);
        if (wordStart && readAt(source, at, d)) {
            found.push_back(d);
            // Resuming past the ';' keeps the names from being searched again.
            at = d.end;
        } else {
            at += 7;
        }
    }
    return found;
}

}  // namespace engine
