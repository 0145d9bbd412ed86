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

    // Everything an emitter is set up with: what a particle file describes, and the setters below.
    struct Settings {
        int total = 0;
        float duration = DURATION_INFINITY, emissionRate = 0;
        Mode mode = Mode::GRAVITY;
        PositionType positionType = PositionType::FREE;
        Vec2 position;  // the node's, as the file places it
        Vec2 sourcePosition, posVar;
        float life = 1, lifeVar = 0, angle = 90, angleVar = 0;
        float startSize = 16, startSizeVar = 0, endSize = START_SIZE_EQUAL_TO_END_SIZE, endSizeVar = 0;
        Color4F startColor, startColorVar{0, 0, 0, 0}, endColor{1, 1, 1, 0}, endColorVar{0, 0, 0, 0};
        float startSpin = 0, startSpinVar = 0, endSpin = 0, endSpinVar = 0;
        Vec2 gravity;
        float speed = 0, speedVar = 0, radialAccel = 0, radialAccelVar = 0, tangentialAccel = 0, tangentialAccelVar = 0;
        bool rotationIsDir = false;
        float startRadius = 0, startRadiusVar = 0, endRadius = START_RADIUS_EQUAL_TO_END_RADIUS, endRadiusVar = 0,
              rotatePerSecond = 0, rotatePerSecondVar = 0;
        RefPtr<Texture2D> texture;
        Rect texRect;
        bool texRotated = false;
        BlendFunc blend = BlendFunc::ALPHA_PREMULTIPLIED;
    };

    // A particle file's emitter; its settings are read once a file (ParticleFileCache).
    static RefPtr<ParticleSystem> create(const std::string& plistFile);  // null + log when unreadable
    static RefPtr<ParticleSystem> createWithDictionary(const ValueMap& dict, const std::string& dirForTexture);
    static RefPtr<ParticleSystem> createWithSettings(const Settings& settings);
    static RefPtr<ParticleSystem> createWithTotalParticles(int count);
    // Each system draws its own numbers, seeded in the order systems are made; from here on the
    // order starts again as in a new process, so that a run started again replays.
    static void restartSeeds();
    // The settings a particle file's dictionary gives (its picture loaded); total 0 when it has
    // no particles.
    static Settings describe(const ValueMap& dict, const std::string& dirForTexture);
    const Settings& getSettings() const { return s_; }

    // ---- emission ----
    void resetSystem();
    void stopSystem();
    bool isActive() const { return active_; }
    bool isFull() const { return static_cast<int>(particles_.size()) >= s_.total; }
    int getParticleCount() const { return static_cast<int>(particles_.size()); }
    // Where the live particles are, in the system's own coordinates.
    std::vector<Vec2> getParticlePositions() const;
    void setTotalParticles(int n);
    int getTotalParticles() const { return s_.total; }
    void setAutoRemoveOnFinish(bool on) { autoRemove_ = on; }
    bool isAutoRemoveOnFinish() const { return autoRemove_; }
    void setDuration(float d) { s_.duration = d; }
    float getDuration() const { return s_.duration; }
    void setEmissionRate(float r) { s_.emissionRate = r; }
    float getEmissionRate() const { return s_.emissionRate; }
    void setEmitterMode(Mode m) { s_.mode = m; }
    Mode getEmitterMode() const { return s_.mode; }
    void setPositionType(PositionType t) { s_.positionType = t; }
    PositionType getPositionType() const { return s_.positionType; }
    void setSourcePosition(const Vec2& p) { s_.sourcePosition = p; }
    void setPosVar(const Vec2& v) { s_.posVar = v; }
    const Vec2& getPosVar() const { return s_.posVar; }

    // ---- each particle ----
    void setLife(float v) { s_.life = v; }
    void setLifeVar(float v) { s_.lifeVar = v; }
    void setAngle(float degrees) { s_.angle = degrees; }
    float getAngle() const { return s_.angle; }
    void setAngleVar(float degrees) { s_.angleVar = degrees; }
    void setStartSize(float v) { s_.startSize = v; }
    float getStartSize() const { return s_.startSize; }
    void setStartSizeVar(float v) { s_.startSizeVar = v; }
    void setEndSize(float v) { s_.endSize = v; }
    void setEndSizeVar(float v) { s_.endSizeVar = v; }
    void setStartColor(const Color4F& c) { s_.startColor = c; }
    const Color4F& getStartColor() const { return s_.startColor; }
    void setStartColorVar(const Color4F& c) { s_.startColorVar = c; }
    void setEndColor(const Color4F& c) { s_.endColor = c; }
    const Color4F& getEndColor() const { return s_.endColor; }
    void setEndColorVar(const Color4F& c) { s_.endColorVar = c; }
    void setStartSpin(float v) { s_.startSpin = v; }
    void setStartSpinVar(float v) { s_.startSpinVar = v; }
    void setEndSpin(float v) { s_.endSpin = v; }
    void setEndSpinVar(float v) { s_.endSpinVar = v; }
    // Gravity mode.
    void setGravity(const Vec2& g) { s_.gravity = g; }
    void setSpeed(float v) { s_.speed = v; }
    float getSpeed() const { return s_.speed; }
    void setSpeedVar(float v) { s_.speedVar = v; }
    void setRadialAccel(float v) { s_.radialAccel = v; }
    void setRadialAccelVar(float v) { s_.radialAccelVar = v; }
    void setTangentialAccel(float v) { s_.tangentialAccel = v; }
    void setTangentialAccelVar(float v) { s_.tangentialAccelVar = v; }
    void setRotationIsDir(bool on) { s_.rotationIsDir = on; }
    // Radius mode.
    void setStartRadius(float v) { s_.startRadius = v; }
    void setStartRadiusVar(float v) { s_.startRadiusVar = v; }
    void setEndRadius(float v) { s_.endRadius = v; }
    void setEndRadiusVar(float v) { s_.endRadiusVar = v; }
    void setRotatePerSecond(float v) { s_.rotatePerSecond = v; }
    void setRotatePerSecondVar(float v) { s_.rotatePerSecondVar = v; }

    // ---- picture ----
    void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return s_.texture.get(); }
    void setTextureWithRect(Texture2D* texture, const Rect& rect);
    void setTextureWithSpriteFrame(SpriteFrame* frame);
    // Blend factors as the file gives them (the renderer takes SRC_ALPHA as ONE: pictures are
    // premultiplied).
    void setBlendFunc(const BlendFunc& b) { s_.blend = b; }
    const BlendFunc& getBlendFunc() const { return s_.blend; }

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
    bool initWithSettings(const Settings& settings);
    static void loadTexture(Settings& s, const ValueMap& dict, const std::string& dirForTexture);
    // What the particles emitted in one frame share: where free ones start, and their colours
    // when the settings give them no variance.
    struct Emission {
        Vec2 origin;
        bool fixedColour = false;
        Color4F start, change;
    };
    Emission emission(const Vec2& worldOrigin) const;
    void addParticle(const Emission& emission);
    Vec2 nodePosition(const Particle& p, const AffineTransform& worldToNode) const;
    float random11();
    float vary(float base, float variance);

    std::vector<Particle> particles_;
    std::vector<Quad> drawn_;  // the quads of the last draw, kept for their memory
    Settings s_;
    bool active_ = true, autoRemove_ = false;
    float elapsed_ = 0, emitCounter_ = 0;
    uint32_t random_ = 0;
};

}  // namespace engine
