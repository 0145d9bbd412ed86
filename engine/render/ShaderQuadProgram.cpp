/*
 * Rewrites a fragment shader so that the uniforms listed in a table arrive as varyings, and builds
 * the vertex shader that feeds them. sources() copies the text between declarations and swaps each
 * listed one for its table entry, while that entry's vertex lines gather in two strings. create()
 * compiles the pair, or returns null when sources() refuses.
 */
#include "engine/render/ShaderQuadProgram.h"

#include <vector>

#include "engine/render/UniformDeclaration.h"

namespace engine {

namespace {

// A per-node input: its uniform's type, what takes its place in the fragment shader, and the
// vertex shader's lines that declare and feed it.
struct Input {
    const char* name;
    const char* type;
    // Needs one or two {p} marks: sources() replaces the first without checking that it exists,
    // and looks for just one more.
    const char* fragment;  // with {p} for the declaration's precision, if it had one
    const char* vertexDeclare;
    const char* vertexFeed;
};

// The matrix travels as two columns and a translation, the latter in a_size.zw: a_linear (2, 0, 0,
// 3) with translation (5, 7) takes the point (1, 1) to (7, 10).
const Input kInputs[] = {
    {"u_resolution", "vec2", "varying {p}vec2 u_resolution;", "varying vec2 u_resolution;",
     "    u_resolution = a_size.xy;\n"},
    {"u_mainColor", "vec4", "varying {p}vec4 u_mainColor;", "varying vec4 u_mainColor;",
     "    u_mainColor = a_color;\n"},
    {"u_time", "vec4", "varying {p}vec4 u_time;", "varying vec4 u_time;", "    u_time = vec4(a_time, 0.0, 0.0);\n"},
    {"u_extraData", "vec4", "varying {p}vec4 u_extraData;", "varying vec4 u_extraData;",
     "    u_extraData = a_extra;\n"},
    {"u_MVPMatrix", "mat4",
     "varying {p}vec4 v_mvpLinear;\nvarying {p}vec2 v_mvpTranslate;\n"
     "#define u_MVPMatrix mat4(v_mvpLinear.xy, 0.0, 0.0, v_mvpLinear.zw, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0, "
     "v_mvpTranslate, 0.0, 1.0)\n",
     "varying vec4 v_mvpLinear;\nvarying vec2 v_mvpTranslate;",
     "    v_mvpLinear = a_linear;\n    v_mvpTranslate = a_size.zw;\n"},
};

const char kVertexHead[] = R"(attribute vec4 a_position;
attribute vec4 a_size;
attribute vec4 a_color;
attribute vec4 a_linear;
attribute vec2 a_time;
attribute vec4 a_extra;
varying vec2 v_position;
)";

// The position is written with w = 1, so it must already be in clip space. main() stays open here;
// sources() adds the feed lines and the closing brace.
const char kVertexMain[] = R"(void main() {
    gl_Position = vec4(a_position.xy, 0.0, 1.0);
    v_position = a_position.zw;
)";

}  // namespace

bool ShaderQuadProgram::sources(const std::string& fragmentSource, std::string& vertexOut, std::string& fragmentOut) {
    vertexOut.clear();
    fragmentOut.clear();
    const std::string source = Program::withoutComments(fragmentSource);
    std::string fragment, declare, feed;
    size_t copied = 0;
    for (const UniformDeclaration& d : UniformDeclaration::scan(source)) {
        // The trailing space belongs to the qualifier: "{p}vec2" becomes "highp vec2", or plain
        // "vec2" without one.
        const std::string precision = d.precision.empty() ? "" : d.precision + " ";
        const std::string &type = d.type, &name = d.names;
        fragment += source.substr(copied, d.begin - copied);
        copied = d.end;
        // Handled before the table lookup, which has no entry for it and would refuse the shader.
        if (name == "u_screenSize" && type == "vec2") {
            fragment += source.substr(d.begin, d.end - d.begin);
            continue;
        }
        const Input* input = nullptr;
        for (const Input& in : kInputs)
            if (name == in.name && type == in.type) input = &in;
        // Both outputs are still empty here, since they are filled only after the loop.
        if (!input) return false;  // a uniform of its own, or one of another type
        std::string replacement = input->fragment;
        replacement.replace(replacement.find("{p}"), 3, precision);
        size_t more = replacement.find("{p}");
        if (more != std::string::npos) replacement.replace(more, 3, precision);
        // The matrix entry ends in a #define, which needs a line to itself whatever surrounded the
        // declaration.
        fragment += "\n" + replacement + "\n";
        declare += std::string(input->vertexDeclare) + "\n";
        feed += input->vertexFeed;
    }
    fragment += source.substr(copied);
    vertexOut = std::string(kVertexHead) + declare + kVertexMain + feed + "}\n";
    fragmentOut = fragment;
    return true;
}

RefPtr<Program> ShaderQuadProgram::create(const std::string& fragmentSource) {
    std::string vertex, fragment;
    if (!sources(fragmentSource, vertex, fragment)) return {};
    return Program::create(vertex, fragment);
}

}  // namespace engine
