/*
 * Turns a fragment shader file into a program state and feeds it a resolution and four free
 * values. The setters only store their values; updateUniforms copies them into the program state,
 * so it has to run after them and before the draw that uses them. KtShaderSprite does this,
 * calling setTarget when the effect is attached and updateUniforms on each draw.
 */
#include "widgets/KtShaderEffect.h"

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Program.h"
#include "engine/render/Texture2D.h"
#include "widgets/KtShaderSprite.h"

engine::RefPtr<KtShaderEffect> KtShaderEffect::createWithFragFile(const std::string& fragmentFile) {
    return engine::makeRef<KtShaderEffect>([&](KtShaderEffect& e) { return e.initWithFragFile(fragmentFile); });
}

bool KtShaderEffect::initWithFragFile(const std::string& fragmentFile) {
    fragmentFile_ = fragmentFile;
    std::string source;
    if (!engine::FileUtils::getInstance()->getContents(fragmentFile, source) || source.empty()) {
        engine::log("KtShaderEffect: cannot read fragment shader '%s'", fragmentFile.c_str());
        return false;
    }
    engine::RefPtr<engine::Program> program =
        engine::Program::create(engine::Program::positionTextureColorVertexShader(), source);
    // A program that could not be made leaves the state null too, so the single test below covers
    // both failures.
    if (program) programState_ = engine::ProgramState::create(program.get());
    if (!programState_) {
        engine::log("KtShaderEffect: no program for '%s'", fragmentFile.c_str());
        return false;
    }
    // Looked up once here, so that updateUniforms needs no search by name on each draw.
    resolutionLocation_ = programState_->getUniformLocation("u_resolution");
    extraDataLocation_ = programState_->getUniformLocation("u_extraData");
    return true;
}

void KtShaderEffect::setTarget(KtShaderSprite* sprite) {
    engine::Texture2D* texture = sprite ? sprite->getTexture() : nullptr;
    // Without a sprite or a texture the earlier resolution stays in place.
    if (!texture) return;
    resolution_ =
        engine::Size(static_cast<float>(texture->getPixelsWide()), static_cast<float>(texture->getPixelsHigh()));
}

void KtShaderEffect::updateUniforms() {
    if (!programState_) return;
    programState_->setUniformVec2(resolutionLocation_, resolution_.width, resolution_.height);
    programState_->setUniformVec4(extraDataLocation_, extraData_[0], extraData_[1], extraData_[2], extraData_[3]);
}

void KtShaderEffect::setExtraData(float x, float y, float z, float w) {
    extraData_ = {{x, y, z, w}};
    engine::Director::markFrameDirty();  // every sprite drawn through it changes
}
