#pragma once
#include <array>
#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/render/ProgramState.h"

class KtShaderSprite;

// A fragment shader for a textured sprite, run with the engine's standard position-texture-colour
// vertex shader (varyings v_fragmentColor and v_texCoord, the picture in u_texture). Besides the
// picture it feeds u_resolution, the target texture's size in pixels, and u_extraData, four
// free values.
class KtShaderEffect : public engine::Ref {
public:
    // Nothing when the file cannot be read.
    static engine::RefPtr<KtShaderEffect> createWithFragFile(const std::string& fragmentFile);

    bool initWithFragFile(const std::string& fragmentFile);

    // Takes the size in pixels of the sprite's texture as the resolution.
    virtual void setTarget(KtShaderSprite* sprite);
    // Writes u_resolution and u_extraData into the program state.
    virtual void updateUniforms();

    void setExtraData(float x, float y, float z, float w);
    const std::array<float, 4>& getExtraData() const { return extraData_; }
    const engine::Size& getResolution() const { return resolution_; }
    engine::ProgramState* getProgramState() const { return programState_.get(); }
    const std::string& getFragmentFile() const { return fragmentFile_; }

private:
    engine::RefPtr<engine::ProgramState> programState_;
    engine::Size resolution_;
    std::array<float, 4> extraData_{{0, 0, 0, 0}};
    int resolutionLocation_ = -1, extraDataLocation_ = -1;
    std::string fragmentFile_;
};
