#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace engine {

enum class UniformType { Float, Vec2, Vec3, Vec4, Mat4, Int, Sampler2D, Unknown };

// A GPU program from GLSL ES 1.00 sources. The sources are kept and compiled on first use in a
// context, so programs can be made (and their uniforms looked up) before any GL exists.
// Uniform handles are indices into the uniforms the sources declare; -1 for an undeclared name.
// The standard attributes "a_position", "a_texCoord" and "a_color" sit at locations 0, 1, 2.
class Program : public Ref {
public:
    enum Builtin { POSITION_TEXTURE_COLOR, POSITION_TEXTURE_COLOR_ALPHA_TEST, BUILTIN_COUNT };
    static constexpr int ATTRIB_POSITION = 0, ATTRIB_TEXCOORD = 1, ATTRIB_COLOR = 2;

    static RefPtr<Program> create(const std::string& vertexSource, const std::string& fragmentSource);
    static Program* getBuiltin(Builtin which);   // shared; dropped when the renderer detaches
    static void releaseBuiltins();

    // The standard vertex shaders. Position only: "a_position" placed with "u_MVPMatrix", the
    // untransformed position handed on as "v_position". Position-texture-colour: also
    // "a_texCoord" and "a_color", handed on as "v_texCoord" and "v_fragmentColor".
    static const char* positionVertexShader();
    static const char* positionTextureColorVertexShader();
    static const char* positionTextureColorFragmentShader();   // samples "u_texture"

    int getUniformLocation(const std::string& name) const;
    UniformType getUniformType(int location) const;
    const std::string& getUniformName(int location) const;
    int getUniformCount() const { return static_cast<int>(uniforms_.size()); }
    int getMVPLocation() const { return mvp_; }
    int getTextureLocation() const { return texture_; }

    // GL side. use() compiles when needed and answers false when the program cannot be used.
    bool use();
    int getAttribLocation(const std::string& name);   // after use(); -1 when absent
    int glUniformLocation(int location) const;         // the GL location of a handle, after use()
    bool failed() const { return failed_; }
    ~Program() override;

private:
    struct Uniform {
        std::string name;
        UniformType type = UniformType::Unknown;
        int glLocation = -1;
    };
    void scanUniforms(const std::string& source);
    bool build();

    std::string vertexSource_, fragmentSource_;
    std::vector<Uniform> uniforms_;
    int mvp_ = -1, texture_ = -1;
    unsigned name_ = 0;
    uint32_t generation_ = 0;
    bool failed_ = false;
};

}  // namespace engine
