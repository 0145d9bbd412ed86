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
// The standard attributes "a_position", "a_texCoord" and "a_color" sit at locations 0, 1, 2, and
// those of shader quads ("a_size", "a_linear", "a_time", "a_extra") at 3 to 6. A uniform is sent to
// GL only when its value differs from the one last sent.
class Program : public Ref {
public:
    // The standard program, its variant for one-channel (alpha) pictures, and the alpha test of
    // clipping stencils.
    enum Builtin { POSITION_TEXTURE_COLOR, POSITION_TEXTURE_ALPHA, POSITION_TEXTURE_COLOR_ALPHA_TEST, BUILTIN_COUNT };
    static constexpr int ATTRIB_POSITION = 0, ATTRIB_TEXCOORD = 1, ATTRIB_COLOR = 2, ATTRIB_SIZE = 3, ATTRIB_LINEAR = 4,
                         ATTRIB_TIME = 5, ATTRIB_EXTRA = 6;

    static RefPtr<Program> create(const std::string& vertexSource, const std::string& fragmentSource);
    static Program* getBuiltin(Builtin which);  // shared; dropped when the renderer detaches
    static void releaseBuiltins();
    // Builds every builtin now (in the current context), so that a screen's first frame finds
    // them made.
    static void prepareBuiltins();

    // The driver keeps its compiler's tables (megabytes) from the first program it builds until
    // told it may let them go. A frame that built programs ends with this: when any was built
    // since the last call, the compiler is released and the freed memory handed back to the
    // system. A later build brings the compiler back (at a cost), so an app builds the programs
    // it knows it will use together, early.
    static void releaseCompilerIfUsed();
    static uint64_t programsBuilt() { return built_; }

    // The standard vertex shaders. Position only: "a_position" placed with "u_MVPMatrix", the
    // untransformed position handed on as "v_position". Position-texture-colour: also
    // "a_texCoord" and "a_color", handed on as "v_texCoord" and "v_fragmentColor".
    static const char* positionVertexShader();
    static const char* positionTextureColorVertexShader();
    static const char* positionTextureColorFragmentShader();  // samples "u_texture"
    // GLSL source with its comments taken out (each as a space or a line break).
    static std::string withoutComments(const std::string& source);

    int getUniformLocation(const std::string& name) const;
    UniformType getUniformType(int location) const;
    const std::string& getUniformName(int location) const;
    int getUniformCount() const { return static_cast<int>(uniforms_.size()); }
    int getMVPLocation() const { return mvp_; }
    int getTextureLocation() const { return texture_; }

    // GL side. isUsable() compiles when needed (in the current context) and answers whether the
    // program can be used; use() also makes it the one in use.
    bool isUsable();
    bool use();
    int getAttribLocation(const std::string& name);  // after use(); -1 when absent; asked of GL once
    int glUniformLocation(int location) const;  // the GL location of a handle, after use()
    // Whether these values differ from those last sent for the uniform; if so they count as sent.
    bool takeUniformChange(int location, const float* data, int count, int intValue);
    bool failed() const { return failed_; }
    ~Program() override;

private:
    struct Uniform {
        std::string name;
        UniformType type = UniformType::Unknown;
        int glLocation = -1;
        bool sentKnown = false;
        float sent[16] = {0};
        int sentInt = 0;
    };
    void scanUniforms(const std::string& source);
    bool build();

    std::string vertexSource_, fragmentSource_;
    std::vector<Uniform> uniforms_;
    std::vector<std::pair<std::string, int>> attributes_;  // asked of GL, in this context
    int mvp_ = -1, texture_ = -1;
    unsigned name_ = 0;
    uint32_t generation_ = 0;
    bool failed_ = false;
    static uint64_t built_;
    static bool builtSinceRelease_;
};

}  // namespace engine
