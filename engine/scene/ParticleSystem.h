#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/platform/Value.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Node.h"
#include "engine/scene/SpriteFrame.h"

namespace engine {

// A particle emitter read from the common particle plist format: gravity mode (speed, gravity,
// radial and tangential acceleration) or radius mode (radii, rotation per second), emission rate,
// duration, life, angle, sizes, colours and spin with their variances, position variance, blend
// functions, and a texture by file name or as base64 gzip data. Particles move in update(), which
// the system schedules for itself; a finished system may remove itself. Randomness is the
// system's own, so emitting never disturbs the game's rand().
class ParticleSystem : public Node {
public:
    enum class Mode { GRAVITY = 0, RADIUS = 1 };
    enum class PositionType { FREE = 0, RELATIVE = 1, GROUPED = 2 };
    static constexpr float DURATION_INFINITY = -1;
    static constexpr float START_SIZE_EQUAL_TO_END_SIZE = -1;
    static constexpr float START_RADIUS_EQUAL_TO_END_RADIUS = -1;

    static RefPtr<ParticleSystem> create(const std::string& plistFile);   // null + log when unreadable
    static RefPtr<ParticleSystem> createWithDictionary(const ValueMap& dict, const std::string& dirForTexture);
    static RefPtr<ParticleSystem> createWithTotalParticles(int count);

    // ---- emission ----
    void resetSystem();
    void stopSystem();
    bool isActive() const { return active_; }
    bool isFull() const { return static_cast<int>(particles_.size()) >= total_; }
    int getParticleCount() const { return static_cast<int>(particles_.size()); }
    // Where the live particles are, in the system's own coordinates.
    std::vector<Vec2> getParticlePositions() const;
    void setTotalParticles(int n);
    int getTotalParticles() const { return total_; }
    void setAutoRemoveOnFinish(bool on) { autoRemove_ = on; }
    bool isAutoRemoveOnFinish() const { return autoRemove_; }
    void setDuration(float d) { duration_ = d; }
    float getDuration() const { return duration_; }
    void setEmissionRate(float r) { emissionRate_ = r; }
    float getEmissionRate() const { return emissionRate_; }
    void setEmitterMode(Mode m) { mode_ = m; }
    Mode getEmitterMode() const { return mode_; }
    void setPositionType(PositionType t) { positionType_ = t; }
    PositionType getPositionType() const { return positionType_; }
    void setSourcePosition(const Vec2& p) { sourcePosition_ = p; }
    void setPosVar(const Vec2& v) { posVar_ = v; }
    const Vec2& getPosVar() const { return posVar_; }

    // ---- each particle ----
    void setLife(float v) { life_ = v; }
    void setLifeVar(float v) { lifeVar_ = v; }
    void setAngle(float degrees) { angle_ = degrees; }
    float getAngle() const { return angle_; }
    void setAngleVar(float degrees) { angleVar_ = degrees; }
    void setStartSize(float v) { startSize_ = v; }
    float getStartSize() const { return startSize_; }
    void setStartSizeVar(float v) { startSizeVar_ = v; }
    void setEndSize(float v) { endSize_ = v; }
    void setEndSizeVar(float v) { endSizeVar_ = v; }
    void setStartColor(const Color4F& c) { startColor_ = c; }
    const Color4F& getStartColor() const { return startColor_; }
    void setStartColorVar(const Color4F& c) { startColorVar_ = c; }
    void setEndColor(const Color4F& c) { endColor_ = c; }
    const Color4F& getEndColor() const { return endColor_; }
    void setEndColorVar(const Color4F& c) { endColorVar_ = c; }
    void setStartSpin(float v) { startSpin_ = v; }
    void setStartSpinVar(float v) { startSpinVar_ = v; }
    void setEndSpin(float v) { endSpin_ = v; }
    void setEndSpinVar(float v) { endSpinVar_ = v; }
    // Gravity mode.
    void setGravity(const Vec2& g) { gravity_ = g; }
    void setSpeed(float v) { speed_ = v; }
    float getSpeed() const { return speed_; }
    void setSpeedVar(float v) { speedVar_ = v; }
    void setRadialAccel(float v) { radialAccel_ = v; }
    void setRadialAccelVar(float v) { radialAccelVar_ = v; }
    void setTangentialAccel(float v) { tangentialAccel_ = v; }
    void setTangentialAccelVar(float v) { tangentialAccelVar_ = v; }
    void setRotationIsDir(bool on) { rotationIsDir_ = on; }
    // Radius mode.
    void setStartRadius(float v) { startRadius_ = v; }
    void setStartRadiusVar(float v) { startRadiusVar_ = v; }
    void setEndRadius(float v) { endRadius_ = v; }
    void setEndRadiusVar(float v) { endRadiusVar_ = v; }
    void setRotatePerSecond(float v) { rotatePerSecond_ = v; }
    void setRotatePerSecondVar(float v) { rotatePerSecondVar_ = v; }

    // ---- picture ----
    void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return texture_.get(); }
    void setTextureWithRect(Texture2D* texture, const Rect& rect);
    void setTextureWithSpriteFrame(SpriteFrame* frame);
    // Blend factors as the file gives them (the renderer takes SRC_ALPHA as ONE: pictures are
    // premultiplied).
    void setBlendFunc(const BlendFunc& b) { blend_ = b; }
    const BlendFunc& getBlendFunc() const { return blend_; }

    void update(float dt) override;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

private:
    struct Particle {
        Vec2 pos, startPos;
        Color4F color, deltaColor;
        float size = 0, deltaSize = 0;
        float rotation = 0, deltaRotation = 0;
        float timeToLive = 0;
        Vec2 dir;
        float radialAccel = 0, tangentialAccel = 0;
        float angle = 0, degreesPerSecond = 0, radius = 0, deltaRadius = 0;
    };
    bool initWithTotal(int count);
    bool initWithDictionary(const ValueMap& dict, const std::string& dirForTexture);
    void loadTexture(const ValueMap& dict, const std::string& dirForTexture);
    void addParticle();
    Vec2 nodePosition(const Particle& p, const AffineTransform& worldToNode) const;
    float random11();

    std::vector<Particle> particles_;
    std::vector<Quad> drawn_;   // the quads of the last draw, kept for their memory
    int total_ = 0;
    bool active_ = true, autoRemove_ = false;
    float duration_ = DURATION_INFINITY, elapsed_ = 0, emitCounter_ = 0, emissionRate_ = 0;
    Mode mode_ = Mode::GRAVITY;
    PositionType positionType_ = PositionType::FREE;
    Vec2 sourcePosition_, posVar_;
    float life_ = 1, lifeVar_ = 0, angle_ = 90, angleVar_ = 0;
    float startSize_ = 16, startSizeVar_ = 0, endSize_ = START_SIZE_EQUAL_TO_END_SIZE, endSizeVar_ = 0;
    Color4F startColor_, startColorVar_{0, 0, 0, 0}, endColor_{1, 1, 1, 0}, endColorVar_{0, 0, 0, 0};
    float startSpin_ = 0, startSpinVar_ = 0, endSpin_ = 0, endSpinVar_ = 0;
    Vec2 gravity_;
    float speed_ = 0, speedVar_ = 0, radialAccel_ = 0, radialAccelVar_ = 0, tangentialAccel_ = 0,
          tangentialAccelVar_ = 0;
    bool rotationIsDir_ = false;
    float startRadius_ = 0, startRadiusVar_ = 0, endRadius_ = START_RADIUS_EQUAL_TO_END_RADIUS, endRadiusVar_ = 0,
          rotatePerSecond_ = 0, rotatePerSecondVar_ = 0;
    RefPtr<Texture2D> texture_;
    Rect texRect_;
    bool texRotated_ = false;
    BlendFunc blend_ = BlendFunc::ALPHA_PREMULTIPLIED;
    uint32_t random_ = 0;
};

}  // namespace engine
