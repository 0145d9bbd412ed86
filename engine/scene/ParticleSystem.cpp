/*
 * Runs a particle emitter as a scene node: it turns a particle file's dictionary into settings,
 * emits and ages particles every frame, and draws them as one batch of textured quads. The create
 * functions lead to one of two inits, which take the next random seed, size the particle store and
 * schedule update. From then on update emits through emission and addParticle, then moves, fades
 * and removes particles, while draw and getParticlePositions place them through nodePosition. A
 * particle's life, speed and rates of change are fixed at birth, so changing those settings
 * affects only later particles; mode, gravity and position type are read from s_ at each use.
 */
#include "engine/scene/ParticleSystem.h"

#include <iterator>

#include <zlib.h>

#include <algorithm>
#include <cmath>

#include "engine/base/Base64.h"
#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/ParticleFileCache.h"
#include "engine/scene/QuadBuilder.h"

namespace engine {

namespace {

constexpr float kDegToRad = 3.14159265358979f / 180.0f;
constexpr unsigned kGlOne = 1;
constexpr int kMaxParticles = 100000;
constexpr uint32_t kFirstSeed = 0x9E3779B9u;
// Shared by all systems: each init advances it by a fixed odd step and takes the result as its own
// random state, so the random course of a system depends on how many were initialised before it.
uint32_t g_seed = kFirstSeed;

// gzip or zlib data; empty when it is neither.
std::vector<uint8_t> inflateAll(const std::vector<uint8_t>& in) {
    std::vector<uint8_t> out;
    if (in.empty()) return out;
    // Adding 32 to the window bits makes zlib detect a gzip or zlib header by itself; 15 is its
    // largest window.
    z_stream zs{};
    if (inflateInit2(&zs, 15 + 32) != Z_OK) return out;
    zs.next_in = const_cast<Bytef*>(in.data());
    zs.avail_in = static_cast<uInt>(in.size());
    uint8_t buf[16384];
    int rc = Z_OK;
    while (rc == Z_OK) {
        zs.next_out = buf;
        zs.avail_out = sizeof buf;
        // Cut-off input also ends the loop: once inflate can make no more progress it returns
        // Z_BUF_ERROR rather than Z_OK.
        rc = inflate(&zs, Z_NO_FLUSH);
        out.insert(out.end(), buf, buf + (sizeof buf - zs.avail_out));
        if (out.size() > (64u << 20)) rc = Z_DATA_ERROR;  // a bomb, not a picture
    }
    inflateEnd(&zs);
    // Only a stream that reached its proper end counts. Partial output is dropped, so the caller
    // sees empty and falls back to the raw bytes.
    if (rc != Z_STREAM_END) out.clear();
    return out;
}

// A missing key and a value that is infinite or not a number both give the fallback, so the
// settings never take a non-finite number from the file.
float num(const ValueMap& d, const char* key, float fallback = 0) {
    const Value& v = valueAt(d, key);
    if (v.isNull()) return fallback;
    float f = v.asFloat();
    return std::isfinite(f) ? f : fallback;
}

// A whole number from the file, held to [lo, hi] before it becomes an int (a float outside an
// int's range does not convert).
int wholeNumber(const ValueMap& d, const char* key, int fallback, int lo, int hi) {
    const float f = num(d, key, static_cast<float>(fallback));
    // The cast drops the fraction after clamping: with limits 0 and 2, a value of 1.9 becomes 1
    // and 7 becomes 2.
    return static_cast<int>(std::clamp(f, static_cast<float>(lo), static_cast<float>(hi)));
}

// Comparing floats exactly is sound here, because whole numbers this small have exact float forms;
// a fractional value such as 770.5 matches none and is refused.
bool isBlendFactor(float f) {
    const float factors[] = {0,      1,      0x0300, 0x0301, 0x0302, 0x0303, 0x0304, 0x0305,
                             0x0306, 0x0307, 0x0308, 0x8001, 0x8002, 0x8003, 0x8004};
    return std::find(std::begin(factors), std::end(factors), f) != std::end(factors);
}

// A GL blend factor from the file; anything else would make the draw fail, so the usual one is used.
unsigned blendFactor(const ValueMap& d, const char* key, unsigned fallback) {
    const float f = num(d, key, static_cast<float>(fallback));
    if (isBlendFactor(f)) return static_cast<unsigned>(f);
    log("ParticleSystem: %s %g is not a blend factor; %u used", key, static_cast<double>(f), fallback);
    return fallback;
}

// Reads four keys made of the prefix and a channel name, such as startColorRed. Each channel falls
// back on its own, and nothing is clamped here because variances go through this function too;
// clamping waits until a particle's colour is worked out.
Color4F color(const ValueMap& d, const char* prefix, Color4F fallback) {
    std::string p = prefix;
    return {num(d, (p + "Red").c_str(), fallback.r), num(d, (p + "Green").c_str(), fallback.g),
            num(d, (p + "Blue").c_str(), fallback.b), num(d, (p + "Alpha").c_str(), fallback.a)};
}

float clamp01(float v) { return std::min(1.0f, std::max(0.0f, v)); }

}  // namespace

// The settings come from the shared cache, so starting the same effect again parses nothing. Null
// when the file describes no emitter.
RefPtr<ParticleSystem> ParticleSystem::create(const std::string& plistFile) {
    const Settings* settings = ParticleFileCache::getInstance()->settings(plistFile);
    if (!settings) return {};
    return createWithSettings(*settings);
}

// Parses the dictionary anew at each call, unlike create. A total of zero is how describe reports
// that there is nothing to emit.
RefPtr<ParticleSystem> ParticleSystem::createWithDictionary(const ValueMap& dict, const std::string& dir) {
    const Settings settings = describe(dict, dir);
    if (settings.total <= 0) {
        log("ParticleSystem: a particle file without particles");
        return {};
    }
    return createWithSettings(settings);
}

RefPtr<ParticleSystem> ParticleSystem::createWithSettings(const Settings& settings) {
    return makeRef<ParticleSystem>([&](ParticleSystem& p) { return p.initWithSettings(settings); });
}

RefPtr<ParticleSystem> ParticleSystem::createWithTotalParticles(int count) {
    return makeRef<ParticleSystem>([&](ParticleSystem& p) { return p.initWithTotal(count); });
}

// After this call, systems created in the same order get the same seeds again, and so the same
// random numbers.
void ParticleSystem::restartSeeds() { g_seed = kFirstSeed; }

bool ParticleSystem::initWithTotal(int count) {
    // The addition wraps around at 32 bits, which is well defined for unsigned values: the first
    // system after a restart gets 0x0B62F3AE.
    random_ = (g_seed += 0x6D2B79F5u);
    setTotalParticles(count);
    setAnchorPoint({0, 0});
    setTexture(TextureCache::getInstance()->getWhiteTexture());  // plain squares until a picture is set
    scheduleUpdate();
    return true;
}

bool ParticleSystem::initWithSettings(const Settings& settings) {
    if (settings.total <= 0) return false;
    random_ = (g_seed += 0x6D2B79F5u);
    // This copy replaces the whole of s_, so it must come before the total is clamped and before
    // the white texture is filled in; otherwise it would undo both.
    s_ = settings;
    setTotalParticles(settings.total);
    setAnchorPoint({0, 0});
    if (!s_.texture) setTexture(TextureCache::getInstance()->getWhiteTexture());
    setPosition(s_.position);
    scheduleUpdate();
    return true;
}

// Every setting has a default, so a sparse file still gives a usable emitter. Only maxParticles is
// required: without it the function returns early with a total of zero, before any texture is
// loaded.
ParticleSystem::Settings ParticleSystem::describe(const ValueMap& d, const std::string& dir) {
    Settings s;
    s.total = wholeNumber(d, "maxParticles", 0, 0, kMaxParticles);
    if (s.total <= 0) return s;
    s.angle = num(d, "angle");
    s.angleVar = num(d, "angleVariance");
    s.duration = num(d, "duration", DURATION_INFINITY);
    s.blend.src = blendFactor(d, "blendFuncSource", kGlOne);
    s.blend.dst = blendFactor(d, "blendFuncDestination", 0x0303);
    s.startColor = color(d, "startColor", {1, 1, 1, 1});
    s.startColorVar = color(d, "startColorVariance", {0, 0, 0, 0});
    s.endColor = color(d, "finishColor", {1, 1, 1, 0});
    s.endColorVar = color(d, "finishColorVariance", {0, 0, 0, 0});
    s.startSize = num(d, "startParticleSize", 16);
    s.startSizeVar = num(d, "startParticleSizeVariance");
    // Without a finish size the sentinel goes in, and addParticle then keeps each particle at its
    // start size.
    s.endSize = num(d, "finishParticleSize", START_SIZE_EQUAL_TO_END_SIZE);
    s.endSizeVar = num(d, "finishParticleSizeVariance");
    s.position = {num(d, "sourcePositionx"), num(d, "sourcePositiony")};
    s.posVar = {num(d, "sourcePositionVariancex"), num(d, "sourcePositionVariancey")};
    s.startSpin = num(d, "rotationStart");
    s.startSpinVar = num(d, "rotationStartVariance");
    s.endSpin = num(d, "rotationEnd");
    s.endSpinVar = num(d, "rotationEndVariance");
    s.mode = wholeNumber(d, "emitterType", 0, 0, 1) == 1 ? Mode::RADIUS : Mode::GRAVITY;
    s.gravity = {num(d, "gravityx"), num(d, "gravityy")};
    s.speed = num(d, "speed");
    s.speedVar = num(d, "speedVariance");
    s.radialAccel = num(d, "radialAcceleration");
    s.radialAccelVar = num(d, "radialAccelVariance");
    s.tangentialAccel = num(d, "tangentialAcceleration");
    s.tangentialAccelVar = num(d, "tangentialAccelVariance");
    s.rotationIsDir = num(d, "rotationIsDir") != 0;
    // The file's maximum radius is where a particle starts and its minimum radius is where it
    // ends, so a radius-mode effect with max above min draws inwards.
    s.startRadius = num(d, "maxRadius");
    s.startRadiusVar = num(d, "maxRadiusVariance");
    s.endRadius = num(d, "minRadius");
    s.endRadiusVar = num(d, "minRadiusVariance");
    s.rotatePerSecond = num(d, "rotatePerSecond");
    s.rotatePerSecondVar = num(d, "rotatePerSecondVariance");
    s.life = std::max(0.0f, num(d, "particleLifespan", 1));
    s.lifeVar = num(d, "particleLifespanVariance");
    int pt = wholeNumber(d, "positionType", 0, 0, 2);
    s.positionType = pt == 1 ? PositionType::RELATIVE : pt == 2 ? PositionType::GROUPED : PositionType::FREE;
    s.emissionRate = num(d, "emissionRate", -1);
    // A negative rate means none was given. The default keeps the system about full: 100 particles
    // living 2 seconds need 50 a second. With a life of zero the rate is zero and update emits
    // nothing.
    if (s.emissionRate < 0) s.emissionRate = s.life > 0 ? static_cast<float>(s.total) / s.life : 0;
    loadTexture(s, d, dir);
    return s;
}

// The picture by file name, else the embedded one, else plain squares.
void ParticleSystem::loadTexture(Settings& s, const ValueMap& d, const std::string& dir) {
    auto use = [&s](Texture2D* t) {
        s.texture = t;
        s.texRect = Rect(Vec2::ZERO, t->getContentSize());
        s.texRotated = false;
    };
    std::string name = valueAt(d, "textureFileName").asString();
    TextureCache* cache = TextureCache::getInstance();
    const std::string& path = name.empty() ? name : ParticleFileCache::getInstance()->picturePath(dir, name);
    if (!path.empty()) {
        Texture2D* t = cache->addImage(path);
        // A picture that does not decode leaves the embedded one or plain squares to draw.
        if (t && t->getPixelsWide() > 0) {
            use(t);
            return;
        }
    }
    std::string data = valueAt(d, "textureImageData").asString();
    if (!data.empty()) {
        // The key is the picture's name, or a hash of the data when it has none. It is looked up
        // before decoding, so a picture the texture cache already holds is not unpacked again.
        std::string key = "particle-data:" + (name.empty() ? std::to_string(std::hash<std::string>()(data)) : name);
        if (Texture2D* t = cache->getTextureForKey(key)) {
            use(t);
            return;
        }
        std::vector<uint8_t> raw;
        if (!Base64::decode(data, raw)) {
            log("ParticleSystem: the picture of '%s' is not base64", name.c_str());
            raw.clear();
        }
        std::vector<uint8_t> png = inflateAll(raw);
        // When nothing could be inflated, the decoded bytes are tried as an image file as they
        // are, which covers pictures embedded without compression.
        RefPtr<Image> img =
            Image::createFromMemory(png.empty() ? raw.data() : png.data(), png.empty() ? raw.size() : png.size());
        if (img) {
            if (Texture2D* t = cache->addImage(img.get(), key)) {
                use(t);
                return;
            }
        }
    }
    log("ParticleSystem: no picture for the particles ('%s'); they draw as plain squares", name.c_str());
    use(cache->getWhiteTexture());
}

// Holds the total to 0..kMaxParticles and drops living particles beyond it. Reserving the full
// total up front means that addParticle does not reallocate the store while it stays within that
// total.
void ParticleSystem::setTotalParticles(int n) {
    s_.total = std::max(0, std::min(n, kMaxParticles));
    if (static_cast<int>(particles_.size()) > s_.total) particles_.resize(static_cast<size_t>(s_.total));
    particles_.reserve(static_cast<size_t>(s_.total));
}

// Null is ignored and the current picture stays; otherwise the whole texture is used.
void ParticleSystem::setTexture(Texture2D* texture) {
    if (!texture) return;
    setTextureWithRect(texture, Rect(Vec2::ZERO, texture->getContentSize()));
}

void ParticleSystem::setTextureWithRect(Texture2D* texture, const Rect& rect) {
    if (!texture) return;
    s_.texture = texture;
    s_.texRect = rect;
    s_.texRotated = false;
}

void ParticleSystem::setTextureWithSpriteFrame(SpriteFrame* frame) {
    if (!frame || !frame->getTexture()) return;
    s_.texture = frame->getTexture();
    s_.texRect = frame->getRect();
    // A frame may be stored turned in its sheet; the flag is handed to setTexCoords in draw so
    // that the picture comes out upright.
    s_.texRotated = frame->isRotated();
}

// Starts the effect from the beginning, also after stopSystem. Living particles vanish at once, so
// a redraw is asked for only if there were some.
void ParticleSystem::resetSystem() {
    active_ = true;
    elapsed_ = 0;
    emitCounter_ = 0;
    if (!particles_.empty()) markDirty();
    particles_.clear();
}

// Ends emission only: living particles keep moving in update until their time runs out, and then
// autoRemove_ can take effect.
void ParticleSystem::stopSystem() {
    active_ = false;
    elapsed_ = s_.duration;
    emitCounter_ = 0;
}

float ParticleSystem::random11() {
    // xorshift32: small, fast and the system's own.
    random_ ^= random_ << 13;
    random_ ^= random_ >> 17;
    random_ ^= random_ << 5;
    // Maps the 32-bit state to -1..1: a state near 0 gives about -1, and one near 2^31 gives about
    // 0.
    return static_cast<float>(random_) / 2147483647.5f - 1.0f;
}

// A setting with its variance: the base plus the variance times a random number in -1..1. Most
// variances are zero, and drawing no number for them keeps a burst of sparks cheap.
float ParticleSystem::vary(float base, float variance) { return variance == 0 ? base : base + variance * random11(); }

// Works out once what all particles of a frame share. If any colour variance is non-zero, start
// and change are left unset and addParticle draws the colours for each particle instead.
ParticleSystem::Emission ParticleSystem::emission(const Vec2& worldOrigin) const {
    Emission out;
    out.origin = worldOrigin;
    const Color4F& sv = s_.startColorVar;
    const Color4F& ev = s_.endColorVar;
    out.fixedColour =
        sv.r == 0 && sv.g == 0 && sv.b == 0 && sv.a == 0 && ev.r == 0 && ev.g == 0 && ev.b == 0 && ev.a == 0;
    if (out.fixedColour) {
        const Color4F& s = s_.startColor;
        const Color4F& e = s_.endColor;
        out.start = {clamp01(s.r), clamp01(s.g), clamp01(s.b), clamp01(s.a)};
        out.change = {clamp01(e.r) - out.start.r, clamp01(e.g) - out.start.g, clamp01(e.b) - out.start.b,
                      clamp01(e.a) - out.start.a};
    }
    return out;
}

void ParticleSystem::addParticle(const Emission& emission) {
    // Made in place: a burst makes dozens in a frame.
    particles_.emplace_back();
    Particle& p = particles_.back();
    p.timeToLive = std::max(0.0f, vary(s_.life, s_.lifeVar));
    p.pos = {vary(s_.sourcePosition.x, s_.posVar.x), vary(s_.sourcePosition.y, s_.posVar.y)};
    Color4F s = emission.start, change = emission.change;
    if (!emission.fixedColour) {
        s = {clamp01(vary(s_.startColor.r, s_.startColorVar.r)), clamp01(vary(s_.startColor.g, s_.startColorVar.g)),
             clamp01(vary(s_.startColor.b, s_.startColorVar.b)), clamp01(vary(s_.startColor.a, s_.startColorVar.a))};
        const Color4F e{clamp01(vary(s_.endColor.r, s_.endColorVar.r)), clamp01(vary(s_.endColor.g, s_.endColorVar.g)),
                        clamp01(vary(s_.endColor.b, s_.endColorVar.b)), clamp01(vary(s_.endColor.a, s_.endColorVar.a))};
        change = {e.r - s.r, e.g - s.g, e.b - s.b, e.a - s.a};
    }
    // Turns a whole-life change into a rate: with a life of 2 seconds, a size going from 16 to 4
    // changes by -6 a second. A life of zero would divide by zero, so 1 stands in; update removes
    // such a particle at its next step anyway.
    const float perSecond = 1.0f / (p.timeToLive > 0 ? p.timeToLive : 1.0f);
    p.color = s;
    p.deltaColor = {change.r * perSecond, change.g * perSecond, change.b * perSecond, change.a * perSecond};
    const float startSize = std::max(0.0f, vary(s_.startSize, s_.startSizeVar));
    const float endSize =
        s_.endSize == START_SIZE_EQUAL_TO_END_SIZE ? startSize : std::max(0.0f, vary(s_.endSize, s_.endSizeVar));
    p.size = startSize;
    p.deltaSize = (endSize - startSize) * perSecond;
    const float startSpin = vary(s_.startSpin, s_.startSpinVar);
    const float endSpin = vary(s_.endSpin, s_.endSpinVar);
    p.rotation = startSpin;
    p.deltaRotation = (endSpin - startSpin) * perSecond;
    // Records where the system was at birth, in world coordinates for free particles and in the
    // parent's for relative ones. nodePosition relies on this matching the position type; grouped
    // particles need no origin.
    if (s_.positionType == PositionType::FREE) p.startPos = emission.origin;
    if (s_.positionType == PositionType::RELATIVE) p.startPos = position_;
    const float a = vary(s_.angle, s_.angleVar) * kDegToRad;
    if (s_.mode == Mode::GRAVITY) {
        const float speed = vary(s_.speed, s_.speedVar);
        p.dir = Vec2(std::cos(a), std::sin(a)) * speed;
        p.radialAccel = vary(s_.radialAccel, s_.radialAccelVar);
        p.tangentialAccel = vary(s_.tangentialAccel, s_.tangentialAccelVar);
        // Replaces the start spin with the direction of flight. The sign is turned because
        // rotation counts clockwise in degrees: flying straight up gives -90, which draw turns
        // into a quarter turn counter-clockwise.
        if (s_.rotationIsDir) p.rotation = -std::atan2(p.dir.y, p.dir.x) / kDegToRad;
    } else {
        const float startRadius = vary(s_.startRadius, s_.startRadiusVar);
        const float endRadius =
            s_.endRadius == START_RADIUS_EQUAL_TO_END_RADIUS ? startRadius : vary(s_.endRadius, s_.endRadiusVar);
        p.radius = startRadius;
        p.deltaRadius = (endRadius - startRadius) * perSecond;
        p.angle = a;
        // Holds radians per second, despite the field's name, because update adds it to an angle
        // in radians.
        p.degreesPerSecond = vary(s_.rotatePerSecond, s_.rotatePerSecondVar) * kDegToRad;
    }
}

// Emits first and ages afterwards, so a new particle takes its first step of dt in the frame it is
// born.
void ParticleSystem::update(float dt) {
    // Live particles move every frame; the frame after the last one dies shows it gone.
    if (!particles_.empty()) markDirty();
    if (active_) {
        if (s_.emissionRate > 0) {
            // Seconds between two particles, not a rate. At 50 a second it is 0.02, so a frame of
            // 0.05 emits two and carries about 0.01 over to the next frame.
            float rate = 1.0f / s_.emissionRate;
            // The counter stands still while the system is full; otherwise the time spent full
            // would come out as a burst once places are free.
            if (!isFull()) emitCounter_ += dt;
            // Where free particles start: the system's place in the world, the same for all of a frame.
            if (!isFull() && emitCounter_ > rate) {
                const Emission shared =
                    emission(s_.positionType == PositionType::FREE ? convertToWorldSpace(Vec2::ZERO) : Vec2());
                while (!isFull() && emitCounter_ > rate) {
                    addParticle(shared);
                    emitCounter_ -= rate;
                }
            }
        }
        // A system that emits nothing still ends when its time is up.
        elapsed_ += dt;
        if (s_.duration != DURATION_INFINITY && s_.duration < elapsed_) stopSystem();
    }
    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.timeToLive -= dt;
        if (p.timeToLive <= 0) {
            // The last particle fills the gap, which avoids shifting the rest but changes their
            // order. The index stays where it is, because the particle moved in has not had its
            // step yet.
            particles_[i] = particles_.back();
            particles_.pop_back();
            continue;
        }
        if (s_.mode == Mode::GRAVITY) {
            Vec2 accel = s_.gravity;
            // Most effects have neither acceleration (a tail, sparks): no direction to work out.
            if (p.radialAccel != 0 || p.tangentialAccel != 0) {
                Vec2 radial;
                float len = p.pos.length();
                // A particle exactly at the origin has no outward direction, and the check avoids
                // dividing by zero. Elsewhere, position (3, 4) gives radial (0.6, 0.8) and
                // tangential (-0.8, 0.6), a quarter turn counter-clockwise.
                if (len > 0) radial = p.pos / len;
                Vec2 tangential(-radial.y, radial.x);
                accel = radial * p.radialAccel + tangential * p.tangentialAccel + s_.gravity;
            }
            // Speed is updated before position, so the step already uses the new speed.
            p.dir += accel * dt;
            p.pos += p.dir * dt;
        } else {
            p.angle += p.degreesPerSecond * dt;
            p.radius += p.deltaRadius * dt;
            // The position is rebuilt from angle and radius, so the one drawn at emission is not
            // kept in this mode. The minus signs put angle 0 on the left: radius 10 gives (-10,
            // 0).
            p.pos = {-std::cos(p.angle) * p.radius, -std::sin(p.angle) * p.radius};
        }
        // No clamping is needed: a particle is removed before a step that would use up its life,
        // so the steps taken add up to less than the life and the colour does not pass its end
        // value.
        p.color = {p.color.r + p.deltaColor.r * dt, p.color.g + p.deltaColor.g * dt, p.color.b + p.deltaColor.b * dt,
                   p.color.a + p.deltaColor.a * dt};
        p.size = std::max(0.0f, p.size + p.deltaSize * dt);
        p.rotation += p.deltaRotation * dt;
        ++i;
    }
    if (!particles_.empty()) markDirty();
    if (!active_ && particles_.empty()) {
        if (autoRemove_ && parent_) {
            // Leaving the parent may release the last other reference, so this one keeps the
            // object alive until the call has returned. Code after this block must not touch
            // members.
            RefPtr<Node> keep(this);
            removeFromParent();
        }
    }
}

Vec2 ParticleSystem::nodePosition(const Particle& p, const AffineTransform& worldToNode) const {
    // Free particles stay where they were emitted in the world; relative ones follow the
    // system's parent; grouped ones move with the system.
    if (s_.positionType == PositionType::FREE) return worldToNode.apply(p.startPos + p.pos);
    // Takes back the system's own movement since birth: emitted at x 100 with the system now at
    // 130, a particle is shifted by -30 and so keeps its place in the parent.
    if (s_.positionType == PositionType::RELATIVE) return p.pos - (position_ - p.startPos);
    return p.pos;
}

std::vector<Vec2> ParticleSystem::getParticlePositions() const {
    // Only free particles use the matrix; for the other types a default one is passed and ignored.
    AffineTransform worldToNode = s_.positionType == PositionType::FREE ? getWorldToNodeTransform() : AffineTransform();
    std::vector<Vec2> out;
    out.reserve(particles_.size());
    for (const Particle& p : particles_) out.push_back(nodePosition(p, worldToNode));
    return out;
}

void ParticleSystem::draw(Renderer* renderer, const Mat4& transform, uint32_t) {
    if (!renderer || particles_.empty() || !s_.texture) return;
    AffineTransform worldToNode = s_.positionType == PositionType::FREE ? getWorldToNodeTransform() : AffineTransform();
    // The buffer is a member so that its memory is reused from frame to frame.
    std::vector<Quad>& qs = drawn_;
    qs.clear();
    Rect sub(Vec2::ZERO, s_.texRect.size);
    Quad base;
    // Texture coordinates are the same for every particle, so they are worked out once and copied
    // with the base quad; the loop fills in only corners and colour.
    quads::setTexCoords(base, s_.texture.get(), s_.texRect, s_.texRotated, sub);
    float opacity = displayedOpacity_ / 255.0f;
    for (const Particle& p : particles_) {
        Vec2 at = nodePosition(p, worldToNode);
        Quad q = base;
        float h = p.size * 0.5f;
        if (p.rotation != 0) {
            // The node's rotation counts clockwise and the formula below turns counter-clockwise,
            // hence the minus. The corners turn about the particle's centre.
            float r = -p.rotation * kDegToRad;
            float c = std::cos(r), s = std::sin(r);
            auto place = [&](Vertex& v, float x, float y) {
                v.x = at.x + x * c - y * s;
                v.y = at.y + x * s + y * c;
            };
            place(q.bl, -h, -h);
            place(q.br, h, -h);
            place(q.tl, -h, h);
            place(q.tr, h, h);
        } else {
            quads::setRect(q, Rect(at.x - h, at.y - h, p.size, p.size));
        }
        // The node's displayed colour and opacity apply on top of the particle's own: alpha 0.5
        // under a displayed opacity of 51 gives 0.1.
        Color4F c{p.color.r * displayedColor_.r / 255.0f, p.color.g * displayedColor_.g / 255.0f,
                  p.color.b * displayedColor_.b / 255.0f, p.color.a * opacity};
        quads::setColor(q, quads::premultiplied(c));
        qs.push_back(q);
    }
    renderer->addQuads({s_.texture.get(), nullptr, s_.blend}, qs.data(), qs.size(), transform);
}

}  // namespace engine
