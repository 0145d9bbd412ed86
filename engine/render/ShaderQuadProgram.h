#pragma once
#include <string>

#include "engine/base/RefPtr.h"
#include "engine/render/Program.h"

namespace engine {

// Programs for shader quads (Renderer::addShaderQuad) from fragment shaders written for a shader
// node: shaders that read the varying "v_position" (node coordinates) and, as uniforms, any of
// "u_resolution" (vec2), "u_mainColor" (vec4), "u_MVPMatrix" (mat4), "u_time" (vec4),
// "u_extraData" (vec4) and "u_screenSize" (vec2). Each declaration of a per-node one becomes a
// varying of the same name that the engine's vertex shader feeds from the quad's vertices, so
// every quad of one shader is drawn in one call; the file's text and its drawing stay as they
// are. The transform arrives as its 2-D part and translation; its depth row and column are the
// identity's. "u_screenSize" stays a uniform, the same for all.
class ShaderQuadProgram {
public:
    // Null when the shader declares another uniform (it is then drawn on its own).
    static RefPtr<Program> create(const std::string& fragmentSource);
    // The two sources of that program, or empty ones when the shader cannot be drawn so.
    static bool sources(const std::string& fragmentSource, std::string& vertexOut, std::string& fragmentOut);
};

}  // namespace engine
