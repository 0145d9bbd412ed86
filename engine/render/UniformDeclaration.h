#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace engine {

// One "uniform [precision] type names;" of a shader's source (comments already taken out), as the
// program's uniform list and the shader quads' rewriting both read them.
struct UniformDeclaration {
    size_t begin = 0, end = 0;  // the declaration's text: from "uniform" to its ';' included
    std::string precision;  // lowp, mediump, highp, or empty
    std::string type;
    std::string names;  // what stands between the type and the ';', spaces around it removed

    // Every declaration, in order: "uniform" as a word of its own, followed by space, a type and
    // names up to a ';'. Text that does not read so is passed over.
    static std::vector<UniformDeclaration> scan(const std::string& source);
};

}  // namespace engine
