#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/render/CustomCommand.h"
#include "engine/render/ProgramState.h"
#include "engine/scene/Node.h"
#include "engine/scene/ShaderQuadPicture.h"

// A rectangle drawn by a fragment shader of the app package. Every shader gets the same inputs:
//   u_resolution (vec2)  the rectangle's size in points
//   u_mainColor  (vec4)  the main colour, 0-1
//   u_MVPMatrix  (mat4)  projection x model-view
//   u_time       (vec4)  (elapsed seconds, life time, 0, 0)
//   u_screenSize (vec2)  the device frame in pixels
//   u_extraData  (vec4)  four free values whose meaning each shader and its caller agree on
// and the varying v_position, the fragment's place in node coordinates (0..w by 0..h).
//
// The node's content size is the rectangle and its anchor the centre. It counts time from the
// moment it runs in a scene (or from the last revive); with a positive life time it stops drawing
// once that many seconds have passed, but stays in the scene for its owner to remove or revive.
// Nothing touches GL until the node is drawn, so headless runs without pictures use it freely.
class KtShaderNode : public engine::Node {
public:
    // An empty vertexFile means the engine's standard position-only vertex shader. A missing or
    // unreadable shader leaves a node that logs once and draws nothing.
    static engine::RefPtr<KtShaderNode> create(const std::string& vertexFile, const std::string& fragmentFile,
                                               float width, float height);
    // Reads these fragment shaders (with the standard vertex shader) and, where a context is
    // current, builds the programs their nodes will draw with, now rather than on the first
    // frame of each screen that shows them.
    static void prepareShaders(const std::vector<std::string>& fragmentFiles);

    KtShaderNode();
    ~KtShaderNode() override;

    // Always true: a node whose shader cannot be loaded still exists and simply draws nothing.
    virtual bool initWithVertex(const std::string& vertexFile, const std::string& fragmentFile, float width,
                                float height);
    void loadShaderVertex(const std::string& vertexFile, const std::string& fragmentFile);

    // Takes one reference on the state; finds the six uniforms and sets the screen size at once.
    virtual void setProgramState(engine::ProgramState* state);
    engine::ProgramState* getProgramState() const { return programState_.get(); }

    void setMainColor(const engine::Color4B& color);  // each channel / 255
    const engine::Color4F& getMainColor() const { return mainColor_; }
    void setExtraData(float x, float y, float z, float w);
    const std::array<float, 4>& getExtraData() const { return extraData_; }
    // For a shader that leaves its inside clear (a frame): only a band this wide along the
    // edges is drawn, so the inside costs no fill. 0 (the default) draws the whole rectangle.
    void setClearInside(float band);
    // For a large shader whose picture does not change with time (a background, a glow): where
    // frames are drawn whole, the picture is drawn once into a texture, pixel for pixel as the
    // shader draws it, and each frame shows that texture; it is drawn again only when the node's
    // size, colour, data or scale on screen change. Where the surface keeps its pixels (only what
    // changed is drawn again) the frame holds it instead. A shader that reads the time is always
    // drawn itself.
    void setKeepsPicture(bool keep);
    bool keepsPicture() const { return picture_ != nullptr; }
    // How often the kept picture has been drawn by the shader (0 without one).
    int pictureDraws() const { return picture_ ? picture_->timesDrawn() : 0; }

    virtual float getLifeTime() const { return lifeTime_; }
    virtual void setLifeTime(float seconds);  // <= 0: for ever
    virtual bool getIsEnable() const { return isEnable_; }
    virtual void setIsEnable(bool enable);

    bool isLifeEnd() const;  // a positive life time has run out
    void revive();  // drawing on again, time from zero

    float getElapsedTime() const { return elapsedTime_; }
    const engine::Size& getShaderSize() const { return shaderSize_; }
    const std::string& getVertexFile() const { return vertexFile_; }
    const std::string& getFragmentFile() const { return fragmentFile_; }
    // Whether the shader reads u_time, so the screen changes every frame while the node draws.
    bool isTimeDriven() const;

    // Writes u_resolution, u_mainColor, u_time and u_extraData into the program state.
    void updateUniforms();

    void update(float dt) override;
    void draw(engine::Renderer* renderer, const engine::Mat4& transform, uint32_t flags) override;
    void addDumpFields(engine::DumpWriter& out) const override;

private:
    bool drawsNow() const;
    bool drawPicture(engine::Renderer* renderer, const engine::ShaderQuad& quad, const engine::Mat4& transform);
    bool shaderUnusable();
    void prepareCommand();

    float lifeTime_ = -1;
    bool isEnable_ = true;
    engine::Size shaderSize_;
    engine::Color4F mainColor_{0, 0, 1, 1};
    std::array<float, 4> extraData_{{0, 0, 0, 0}};
    float band_ = 0;
    float elapsedTime_ = 0;
    std::string vertexFile_, fragmentFile_;
    engine::CustomCommand command_;
    bool commandReady_ = false;
    engine::RefPtr<engine::ProgramState> programState_;
    engine::RefPtr<engine::Program> batchProgram_;  // the shader-quad form, when the shader has one
    int resolutionLocation_ = -1, mainColorLocation_ = -1, mvpLocation_ = -1, timeLocation_ = -1,
        screenSizeLocation_ = -1, extraDataLocation_ = -1;
    bool failureLogged_ = false;
    std::unique_ptr<engine::ShaderQuadPicture> picture_;
};
