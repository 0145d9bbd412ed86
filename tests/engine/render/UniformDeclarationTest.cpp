/*
 * Checks the scan that finds uniform declarations in shader source text. Each declaration found is
 * flattened into one string, so a single vector comparison per case covers its fields, its place
 * in the source and the order of the results.
 */
#include "engine/render/UniformDeclaration.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::UniformDeclaration;

// Each declaration found as "precision|type|names|its own text".
std::vector<std::string> found(const std::string& source) {
    // The last part is cut from the source by begin and end, so a wrong offset shows up as a wrong
    // text. The expected texts include the semicolon, which means end lies one past it.
    std::vector<std::string> out;
    for (const UniformDeclaration& d : UniformDeclaration::scan(source))
        out.push_back(d.precision + "|" + d.type + "|" + d.names + "|" + source.substr(d.begin, d.end - d.begin));
    return out;
}

TEST(UniformDeclaration, FindsEachDeclarationAndPassesOverWhatIsNone) {
    struct Case {
        const char* source;
        std::vector<std::string> expected;
    } cases[] = {
        {"uniform vec4 u_time;", {"|vec4|u_time|uniform vec4 u_time;"}},
        {"precision mediump float;\nuniform highp vec2 u_resolution;\nvoid main() {}",
         {"highp|vec2|u_resolution|uniform highp vec2 u_resolution;"}},
        {"uniform\tmediump\n  vec4  a, b[3] ;", {"mediump|vec4|a, b[3]|uniform\tmediump\n  vec4  a, b[3] ;"}},
        {"uniform float x;uniform sampler2D tex;",
         {"|float|x|uniform float x;", "|sampler2D|tex|uniform sampler2D tex;"}},
        {"uniform lowp;", {}},  // a precision is no type
        {"myuniform vec4 x; uniforms vec4 y;", {}},  // not the word on its own
        {"uniform vec4 x", {}},  // no end
        {"uniform vec4;", {}},  // no name
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        EXPECT_EQ(found(c.source), c.expected);
    }
}

}  // namespace
