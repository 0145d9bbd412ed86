/*
 * Holds GLSL source pairs and turns them into linked GL programs when they are first needed in a
 * context. create() scans the sources for uniforms and numbers them without touching GL; use()
 * goes through isUsable(), which tries build() once per context generation, and build() links the
 * program and looks up the GL location of each handle. The GL name, failure flag and sent values
 * are tied to that generation, so isUsable() or use() has to come before calls that need GL
 * locations.
 */
#include "engine/render/Program.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "engine/base/Log.h"
#include "engine/render/Gl.h"
#include "engine/render/GlState.h"
#include "engine/render/RenderContext.h"
#include "engine/render/UniformDeclaration.h"

namespace engine {

namespace {

const char* kPositionVert = R"(
attribute vec4 a_position;
uniform mat4 u_MVPMatrix;
varying vec2 v_position;
void main() {
    gl_Position = u_MVPMatrix * a_position;
    v_position = a_position.xy;
}
)";

const char* kPtcVert = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;
uniform mat4 u_MVPMatrix;
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
void main() {
    gl_Position = u_MVPMatrix * a_position;
    v_fragmentColor = a_color;
    v_texCoord = a_texCoord;
}
)";

const char* kPtcFrag = R"(
precision mediump float;
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform sampler2D u_texture;
void main() {
    gl_FragColor = v_fragmentColor * texture2D(u_texture, v_texCoord);
}
)";

// One-channel pictures (glyph pages) hold coverage only; the vertex colour is the colour.
const char* kAlphaFrag = R"(
precision mediump float;
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform sampler2D u_texture;
void main() {
    gl_FragColor = v_fragmentColor * texture2D(u_texture, v_texCoord).a;
}
)";

// The stencil pass of a clipping node: fragments at or below the threshold leave no mark.
const char* kAlphaTestFrag = R"(
precision mediump float;
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform sampler2D u_texture;
uniform float u_alphaThreshold;
void main() {
    vec4 c = v_fragmentColor * texture2D(u_texture, v_texCoord);
    if (c.a <= u_alphaThreshold) discard;
    gl_FragColor = c;
}
)";

RefPtr<Program> g_builtins[Program::BUILTIN_COUNT];

UniformType typeFromName(const std::string& t) {
    if (t == "float") return UniformType::Float;
    if (t == "vec2") return UniformType::Vec2;
    if (t == "vec3") return UniformType::Vec3;
    if (t == "vec4") return UniformType::Vec4;
    if (t == "mat4") return UniformType::Mat4;
    if (t == "int" || t == "bool") return UniformType::Int;
    if (t == "sampler2D") return UniformType::Sampler2D;
    // A type such as mat3 ends up here: the uniform still gets a handle, with type Unknown.
    return UniformType::Unknown;
}

std::string stripComments(const std::string& src) {
    std::string out;
    out.reserve(src.size());
    for (size_t i = 0; i < src.size(); ++i) {
        if (src.compare(i, 2, "//") == 0) {
            while (i < src.size() && src[i] != '\n') ++i;
            // The inner loop stops on the line break, which the outer ++i then skips, so one is
            // written here in its place.
            out += '\n';
        } else if (src.compare(i, 2, "/*") == 0) {
            size_t end = src.find("*/", i + 2);
            i = end == std::string::npos ? src.size() : end + 1;
            out += ' ';
        } else {
            out += src[i];
        }
    }
    return out;
}

// Returns 0 after logging the driver's message and deleting the shader; otherwise the caller owns
// the shader and must delete it.
unsigned compile(GLenum kind, const std::string& src) {
    unsigned s = Gl::createShader(kind);
    const char* text = src.c_str();
    Gl::shaderSource(s, 1, &text, nullptr);
    Gl::compileShader(s);
    GLint ok = 0;
    Gl::getShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char info[1024] = {0};
        Gl::getShaderInfoLog(s, sizeof info - 1, nullptr, info);
        log("Program: %s shader does not compile: %s", kind == GL_VERTEX_SHADER ? "vertex" : "fragment", info);
        Gl::deleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

const char* Program::positionVertexShader() { return kPositionVert; }
std::string Program::withoutComments(const std::string& source) { return stripComments(source); }
const char* Program::positionTextureColorVertexShader() { return kPtcVert; }
const char* Program::positionTextureColorFragmentShader() { return kPtcFrag; }

RefPtr<Program> Program::create(const std::string& vs, const std::string& fs) {
    if (vs.empty() || fs.empty()) {
        log("Program: empty shader source");
        return {};
    }
    auto p = makeRef<Program>();
    if (!p) return {};
    p->vertexSource_ = vs;
    p->fragmentSource_ = fs;
    // Vertex uniforms are numbered first, and one that both stages declare keeps that single
    // handle.
    p->scanUniforms(vs);
    p->scanUniforms(fs);
    p->mvp_ = p->getUniformLocation("u_MVPMatrix");
    p->texture_ = p->getUniformLocation("u_texture");
    return p;
}

Program* Program::getBuiltin(Builtin which) {
    if (which < 0 || which >= BUILTIN_COUNT) return nullptr;
    // The slot keeps the reference and the caller gets a borrowed pointer, which releaseBuiltins()
    // may end.
    if (!g_builtins[which]) {
        const char* frag = which == POSITION_TEXTURE_COLOR_ALPHA_TEST ? kAlphaTestFrag
                           : which == POSITION_TEXTURE_ALPHA          ? kAlphaFrag
                                                                      : kPtcFrag;
        g_builtins[which] = create(kPtcVert, frag);
    }
    return g_builtins[which].get();
}

void Program::releaseBuiltins() {
    for (auto& p : g_builtins) p.reset();
}

void Program::prepareBuiltins() {
    // With no active context this creates the program objects but compiles nothing, as isUsable()
    // returns early.
    for (int b = 0; b < BUILTIN_COUNT; ++b) getBuiltin(static_cast<Builtin>(b))->isUsable();
}

uint64_t Program::built_ = 0;
bool Program::builtSinceRelease_ = false;

void Program::releaseCompilerIfUsed() {
    // Without a context the flag stays set, so a later call still does the release.
    if (!builtSinceRelease_ || !RenderContext::isActive()) return;
    builtSinceRelease_ = false;
    Gl::releaseShaderCompiler();
#if defined(__GLIBC__)
    // The compiler's tables are many small blocks amid the heap; only a trim gives their pages back.
    malloc_trim(0);
#endif
}

Program::~Program() {
    // In a newer context the same name may belong to another program, so it is deleted only in the
    // generation that made it.
    if (name_ && RenderContext::isActive() && generation_ == RenderContext::generation()) {
        GlState::forgetProgram(name_);
        Gl::deleteProgram(name_);
    }
}

// Every name of every "uniform [precision] type name[, name2[N]];" declaration.
void Program::scanUniforms(const std::string& source) {
    for (const UniformDeclaration& d : UniformDeclaration::scan(stripComments(source))) {
        size_t at = 0;
        while (at < d.names.size()) {
            // For "u_a, u_b[4]" the first round yields "u_a"; the second takes " u_b[4]", cuts it
            // at the bracket and strips the space, leaving "u_b". With no further comma, end is
            // the string's length, and at then passes it and ends the loop.
            const size_t end = std::min(d.names.find(',', at), d.names.size());
            std::string name = d.names.substr(at, end - at);
            at = end + 1;
            name = name.substr(0, name.find('['));
            name.erase(std::remove_if(name.begin(), name.end(),
                                      [](char c) { return std::isspace(static_cast<unsigned char>(c)); }),
                       name.end());
            if (name.empty() || getUniformLocation(name) >= 0) continue;
            uniforms_.push_back({name, typeFromName(d.type), -1});
        }
    }
}

int Program::getUniformLocation(const std::string& name) const {
    // The index is the handle. uniforms_ grows only in create(), so handles last as long as the
    // program, across contexts.
    for (size_t i = 0; i < uniforms_.size(); ++i)
        if (uniforms_[i].name == name) return static_cast<int>(i);
    return -1;
}

UniformType Program::getUniformType(int loc) const {
    if (loc < 0 || loc >= getUniformCount()) return UniformType::Unknown;
    return uniforms_[static_cast<size_t>(loc)].type;
}

const std::string& Program::getUniformName(int loc) const {
    static const std::string none;
    if (loc < 0 || loc >= getUniformCount()) return none;
    return uniforms_[static_cast<size_t>(loc)].name;
}

namespace {

// Matched letter for letter: a declaration with other spacing or its own precision is not found,
// and the source goes on unchanged.
const char kMvpDeclaration[] = "uniform mat4 u_MVPMatrix;";

// The vertex source with its transform declared at medium precision.
std::string withMediumMvp(std::string vs) {
    size_t at = vs.find(kMvpDeclaration);
    if (at != std::string::npos) vs.replace(at, sizeof kMvpDeclaration - 1, "uniform mediump mat4 u_MVPMatrix;");
    return vs;
}

// A linked program, or 0 with the driver's reason for a failed link in `why`.
unsigned link(const std::string& vsSource, const std::string& fsSource, std::string& why) {
    unsigned vs = compile(GL_VERTEX_SHADER, vsSource);
    unsigned fs = vs ? compile(GL_FRAGMENT_SHADER, fsSource) : 0;
    if (!vs || !fs) {
        if (vs) Gl::deleteShader(vs);
        // An empty why tells build() that compiling failed rather than linking, so it neither
        // retries nor logs again.
        why.clear();  // compile() has said why
        return 0;
    }
    unsigned name = Gl::createProgram();
    Gl::attachShader(name, vs);
    Gl::attachShader(name, fs);
    // Attribute locations take effect at link time, so they are bound before it. Names a program
    // lacks do no harm.
    Gl::bindAttribLocation(name, Program::ATTRIB_POSITION, "a_position");
    Gl::bindAttribLocation(name, Program::ATTRIB_TEXCOORD, "a_texCoord");
    Gl::bindAttribLocation(name, Program::ATTRIB_COLOR, "a_color");
    Gl::bindAttribLocation(name, Program::ATTRIB_SIZE, "a_size");
    Gl::bindAttribLocation(name, Program::ATTRIB_LINEAR, "a_linear");
    Gl::bindAttribLocation(name, Program::ATTRIB_TIME, "a_time");
    Gl::bindAttribLocation(name, Program::ATTRIB_EXTRA, "a_extra");
    Gl::linkProgram(name);
    // The shaders are still attached, so GL just marks them here and frees them along with the
    // program.
    Gl::deleteShader(vs);
    Gl::deleteShader(fs);
    GLint ok = 0;
    Gl::getProgramiv(name, GL_LINK_STATUS, &ok);
    if (ok) return name;
    char info[1024] = {0};
    Gl::getProgramInfoLog(name, sizeof info - 1, nullptr, info);
    why = info;
    Gl::deleteProgram(name);
    return 0;
}

}  // namespace

bool Program::build() {
    std::string why;
    ++built_;
    // Set before linking, since a failed build has used the compiler as well.
    builtSinceRelease_ = true;
    name_ = link(vertexSource_, fragmentSource_, why);
    // A uniform both stages declare must have one precision. The vertex stage's transform is high
    // by default; a fragment stage reading it at medium (its default where the GPU has no high
    // precision for fragments, or a file that asks for medium) links only with a medium one.
    if (!name_ && !why.empty() && fragmentSource_.find("u_MVPMatrix") != std::string::npos &&
        vertexSource_.find(kMvpDeclaration) != std::string::npos) {
        std::string second;
        name_ = link(withMediumMvp(vertexSource_), fragmentSource_, second);
        // The second failure is the one reported; if it was a compile error, why becomes empty and
        // compile() has logged it already.
        if (!name_) why = second;
    }
    if (!name_) {
        if (!why.empty()) log("Program: does not link: %s", why.c_str());
        return false;
    }
    for (Uniform& u : uniforms_) {
        // GL answers -1 for a uniform that the linker dropped as unused; its handle stays valid
        // all the same.
        u.glLocation = Gl::getUniformLocation(name_, u.name.c_str());
        u.sentKnown = false;  // a new program starts with its defaults
    }
    attributes_.clear();
    return true;
}

bool Program::isUsable() {
    if (!RenderContext::isActive()) return false;
    // The old context took its program with it, so the name is dropped without a delete. Clearing
    // failed_ gives the sources a fresh try in the new context.
    if (generation_ != RenderContext::generation()) {
        name_ = 0;
        failed_ = false;
        generation_ = RenderContext::generation();
    }
    // A failed build is remembered, so a broken shader costs one attempt per context instead of
    // one per call.
    if (!name_ && !failed_ && !build()) failed_ = true;
    return name_ != 0;
}

bool Program::use() {
    if (!isUsable()) return false;
    GlState::useProgram(name_);
    return true;
}

int Program::getAttribLocation(const std::string& name) {
    if (!name_) return -1;
    // Absent names are cached too, as -1, so they are not asked for again.
    for (const auto& a : attributes_)
        if (a.first == name) return a.second;
    int loc = Gl::getAttribLocation(name_, name.c_str());
    attributes_.emplace_back(name, loc);
    return loc;
}

bool Program::takeUniformChange(int loc, const float* data, int count, int intValue) {
    if (loc < 0 || loc >= getUniformCount()) return false;
    Uniform& u = uniforms_[static_cast<size_t>(loc)];
    // sent holds 16 floats, enough for a mat4; the cap keeps the compare and the copy inside it.
    if (count > 16) count = 16;
    const size_t bytes = static_cast<size_t>(count) * sizeof(float);
    // After a build sentKnown is false, so the first value goes out even if it equals the stored
    // one.
    if (u.sentKnown && u.sentInt == intValue && std::memcmp(u.sent, data, bytes) == 0) return false;
    // The values count as sent from here on, so a caller that gets true must make the GL call, or
    // the next identical request is dropped.
    std::memcpy(u.sent, data, bytes);
    u.sentInt = intValue;
    u.sentKnown = true;
    return true;
}

int Program::glUniformLocation(int loc) const {
    if (loc < 0 || loc >= getUniformCount()) return -1;
    return uniforms_[static_cast<size_t>(loc)].glLocation;
}

}  // namespace engine
