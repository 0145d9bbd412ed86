#include "widgets/KtShaderNode.h"

#include <algorithm>
#include <map>
#include <new>

#include "engine/base/Log.h"
#include "engine/base/Singletons.h"
#include "engine/core/Director.h"
#include "engine/core/DumpWriter.h"
#include "engine/core/FrameRenderer.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Program.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShaderQuadProgram.h"

namespace {

constexpr int kVertexCount = 6;

// Reads a shader file of the app package; empty (with a log line naming the node's use) when
// it is missing or empty.
std::string readShader(const std::string& file, const char* kind) {
    std::string source;
    if (!engine::FileUtils::getInstance()->getContents(file, source) || source.empty()) {
        engine::log("KtShaderNode: cannot read %s shader '%s'; the node draws nothing", kind, file.c_str());
        return {};
    }
    return source;
}

// Tiles come and go by the dozen and all draw the same shader: each pair of shader files is read
// once and made into one program (and, with the standard vertex shader, one shader-quad program
// that batches), compiled once per context. A file that cannot be read is remembered too, so no
// node reads the package again. Every node still has its own program state. Released with the
// other single instances when the engine stops.
struct SharedShader {
    engine::RefPtr<engine::Program> program;
    engine::RefPtr<engine::Program> batch;
};
// fragment file -> vertex file -> shader: found without copying the names.
std::map<std::string, std::map<std::string, SharedShader>>* g_shaders = nullptr;

void releaseShaders() {
    delete g_shaders;
    g_shaders = nullptr;
}

SharedShader loadShader(const std::string& vertexFile, const std::string& fragmentFile) {
    SharedShader made;
    std::string fragment = readShader(fragmentFile, "fragment");
    std::string vertex =
        vertexFile.empty() ? std::string(engine::Program::positionVertexShader()) : readShader(vertexFile, "vertex");
    if (fragment.empty() || vertex.empty()) return made;
    made.program = engine::Program::create(vertex, fragment);
    if (vertexFile.empty()) made.batch = engine::ShaderQuadProgram::create(fragment);
    return made;
}

const SharedShader& sharedShader(const std::string& vertexFile, const std::string& fragmentFile) {
    static const SharedShader none;
    if (!g_shaders) {
        g_shaders = new (std::nothrow) std::map<std::string, std::map<std::string, SharedShader>>();
        if (!g_shaders) return none;
        engine::registerSingletonRelease(&releaseShaders);
    }
    auto byFragment = g_shaders->find(fragmentFile);
    if (byFragment != g_shaders->end()) {
        auto byVertex = byFragment->second.find(vertexFile);
        if (byVertex != byFragment->second.end()) return byVertex->second;
    }
    return (*g_shaders)[fragmentFile][vertexFile] = loadShader(vertexFile, fragmentFile);
}

}  // namespace

engine::RefPtr<KtShaderNode> KtShaderNode::create(const std::string& vertexFile, const std::string& fragmentFile,
                                                  float width, float height) {
    return engine::makeRef<KtShaderNode>(
        [&](KtShaderNode& n) { return n.initWithVertex(vertexFile, fragmentFile, width, height); });
}

void KtShaderNode::prepareShaders(const std::vector<std::string>& fragmentFiles) {
    for (const std::string& file : fragmentFiles) {
        const SharedShader& shared = sharedShader("", file);
        // The program draw() will use: the batching one when it builds, else the plain one.
        if (shared.batch && shared.batch->isUsable()) continue;
        if (shared.program) shared.program->isUsable();
    }
}

KtShaderNode::KtShaderNode() = default;

KtShaderNode::~KtShaderNode() = default;

bool KtShaderNode::initWithVertex(const std::string& vertexFile, const std::string& fragmentFile, float width,
                                  float height) {
    vertexFile_ = vertexFile;
    fragmentFile_ = fragmentFile;
    loadShaderVertex(vertexFile, fragmentFile);
    elapsedTime_ = 0;
    shaderSize_ = engine::Size(width, height);

    scheduleUpdate();
    setContentSize(shaderSize_);
    setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    return true;
}

void KtShaderNode::loadShaderVertex(const std::string& vertexFile, const std::string& fragmentFile) {
    const SharedShader& shared = sharedShader(vertexFile, fragmentFile);
    batchProgram_ = shared.batch;
    engine::RefPtr<engine::ProgramState> state;
    if (shared.program) state = engine::ProgramState::create(shared.program.get());
    if (!state && programState_) {
        // A failed reload leaves no shader rather than a stale one.
        programState_.reset();
        command_.setProgramState(nullptr);
        markDirty();
        return;
    }
    if (state) setProgramState(state.get());
}

void KtShaderNode::setProgramState(engine::ProgramState* state) {
    if (state == programState_.get()) return;
    programState_ = state;
    command_.setProgramState(state);
    failureLogged_ = false;
    resolutionLocation_ = mainColorLocation_ = mvpLocation_ = timeLocation_ = screenSizeLocation_ = extraDataLocation_ =
        -1;
    if (state) {
        resolutionLocation_ = state->getUniformLocation("u_resolution");
        mainColorLocation_ = state->getUniformLocation("u_mainColor");
        mvpLocation_ = state->getUniformLocation("u_MVPMatrix");
        timeLocation_ = state->getUniformLocation("u_time");
        screenSizeLocation_ = state->getUniformLocation("u_screenSize");
        extraDataLocation_ = state->getUniformLocation("u_extraData");
        // The engine has no separate retina factor: the frame size is already in pixels.
        const engine::Size& frame = engine::Director::getInstance()->getFrameSize();
        state->setUniformVec2(screenSizeLocation_, frame.width, frame.height);
    }
    markDirty();
}

void KtShaderNode::setMainColor(const engine::Color4B& color) {
    mainColor_ = engine::Color4F(color);
    markDirty();
}

void KtShaderNode::setExtraData(float x, float y, float z, float w) {
    extraData_ = {{x, y, z, w}};
    markDirty();
}

void KtShaderNode::setLifeTime(float seconds) {
    lifeTime_ = seconds;
    markDirty();
}

void KtShaderNode::setClearInside(float band) {
    band_ = band > 0 ? band : 0;
    markDirty();
}

void KtShaderNode::setKeepsPicture(bool keep) {
    if (keep == keepsPicture()) return;
    if (keep)
        picture_.reset(new (std::nothrow) engine::ShaderQuadPicture());
    else
        picture_.reset();
    markDirty();
}

void KtShaderNode::setIsEnable(bool enable) {
    isEnable_ = enable;
    markDirty();
}

bool KtShaderNode::isLifeEnd() const { return lifeTime_ > 0 && elapsedTime_ > lifeTime_; }

void KtShaderNode::revive() {
    isEnable_ = true;
    elapsedTime_ = 0;
    markDirty();
}

bool KtShaderNode::isTimeDriven() const {
    return timeLocation_ >= 0 && programState_ && !programState_->getProgram()->failed();
}

void KtShaderNode::updateUniforms() {
    if (!programState_) return;
    engine::ProgramState* s = programState_.get();
    s->setUniformVec2(resolutionLocation_, shaderSize_.width, shaderSize_.height);
    // Opacity set on the node (a tile fading out passes its opacity down) scales the alpha; at
    // full opacity the shader sees the main colour unchanged.
    const float opacity = static_cast<float>(getDisplayedOpacity()) / 255.0f;
    s->setUniformVec4(mainColorLocation_, mainColor_.r, mainColor_.g, mainColor_.b, mainColor_.a * opacity);
    s->setUniformVec4(timeLocation_, elapsedTime_, lifeTime_, 0, 0);
    s->setUniformVec4(extraDataLocation_, extraData_[0], extraData_[1], extraData_[2], extraData_[3]);
}

// A shader that reads the time changes its picture every frame while it draws; any shader
// changes it in the frame its life runs out.
void KtShaderNode::update(float dt) {
    const bool drew = drawsNow();
    elapsedTime_ += dt;
    if (drew != drawsNow() || (drew && isTimeDriven())) markDirty();
}

bool KtShaderNode::drawsNow() const { return isEnable_ && !isLifeEnd(); }

// The engine reports a shader that fails to compile or link; the node names its file once and
// stops queuing a command that can never draw.
bool KtShaderNode::shaderUnusable() {
    if (!programState_) return true;
    if (!programState_->getProgram()->failed()) return false;
    if (!failureLogged_) {
        std::string files = "'" + fragmentFile_ + "'";
        if (!vertexFile_.empty()) files += " with vertex shader '" + vertexFile_ + "'";
        engine::log("KtShaderNode: shader %s does not build; the node draws nothing", files.c_str());
        failureLogged_ = true;
    }
    return true;
}

// A shader-quad program that builds draws the node in a batch with every node of its shader;
// otherwise it is drawn as a command of its own, through the program as the file gives it.
void KtShaderNode::draw(engine::Renderer* renderer, const engine::Mat4& transform, uint32_t flags) {
    if (!renderer || !drawsNow() || !programState_) return;
    if (batchProgram_ && batchProgram_->isUsable()) {
        engine::ShaderQuad q;
        q.program = batchProgram_.get();
        q.blend = engine::BlendFunc::ALPHA_NON_PREMULTIPLIED;
        q.size = shaderSize_;
        const float opacity = static_cast<float>(getDisplayedOpacity()) / 255.0f;
        const float color[4] = {mainColor_.r, mainColor_.g, mainColor_.b, mainColor_.a * opacity};
        std::copy(color, color + 4, q.color);
        // A shader that does not read the time draws the same picture at every moment.
        const bool timed = isTimeDriven();
        q.time[0] = timed ? elapsedTime_ : 0;
        q.time[1] = timed ? lifeTime_ : 0;
        std::copy(extraData_.begin(), extraData_.end(), q.extra);
        const engine::Size& frame = engine::Director::getInstance()->getFrameSize();
        q.screen[0] = frame.width;
        q.screen[1] = frame.height;
        q.band = band_;
        if (picture_ && !timed && drawPicture(renderer, q, transform)) return;
        renderer->addShaderQuad(q, transform);
        return;
    }
    if (shaderUnusable()) return;
    prepareCommand();
    updateUniforms();
    command_.init(0, transform, flags);
    programState_->setUniformMat4(mvpLocation_, transform);
    // The renderer counts the command as one draw call of six vertices.
    renderer->addCommand(&command_);
}

// Where frames are drawn whole, the kept texture instead of the shader. On a surface that keeps
// its pixels between frames the frame itself holds the still picture (only what moves over it is
// drawn again, shader and all, and only there), so a texture would cost memory and save nothing:
// the picture is let go.
bool KtShaderNode::drawPicture(engine::Renderer* renderer, const engine::ShaderQuad& quad,
                               const engine::Mat4& transform) {
    if (engine::FrameRenderer::partialFrames()) {
        if (picture_->holdsPicture()) picture_->release();
        return false;
    }
    return picture_->draw(renderer, quad, transform, engine::Director::getInstance()->getFrameSize());
}

// Two triangles covering the rectangle in node coordinates, written once, when first wanted.
void KtShaderNode::prepareCommand() {
    if (commandReady_) return;
    const float w = shaderSize_.width, h = shaderSize_.height;
    const float vertices[kVertexCount * 2] = {0, 0, w, 0, w, h, 0, 0, 0, h, w, h};
    command_.setVertexLayout({{"a_position", 2, 0, false, false}}, 2 * sizeof(float));
    command_.setVertexData(vertices, sizeof vertices, kVertexCount);
    command_.setPrimitive(engine::CustomCommand::Primitive::TRIANGLES);
    command_.setBlendFunc(engine::BlendFunc::ALPHA_NON_PREMULTIPLIED);
    commandReady_ = true;
}

void KtShaderNode::addDumpFields(engine::DumpWriter& out) const {
    out.field("shader", fragmentFile_);
    out.field("enabled", isEnable_);
    out.field("lifeTime", static_cast<double>(lifeTime_));
    out.field("elapsedTime", static_cast<double>(elapsedTime_));
}
