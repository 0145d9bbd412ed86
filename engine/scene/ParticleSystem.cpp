#include "engine/scene/ParticleSystem.h"

#include <iterator>

#include <zlib.h>

#include <algorithm>
#include <cmath>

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
uint32_t g_seed = 0x9E3779B9u;

std::vector<uint8_t> base64Decode(const std::string& in) {
    auto value = [](char c) -> int {
        if (c >= 'A' && c <= 'Z') return c - 'A';
        if (c >= 'a' && c <= 'z') return c - 'a' + 26;
        if (c >= '0' && c <= '9') return c - '0' + 52;
        if (c == '+') return 62;
        if (c == '/') return 63;
        return -1;
    };
    std::vector<uint8_t> out;
    uint32_t acc = 0;
    int bits = 0;
    for (char c : in) {
        int v = value(c);
        if (v < 0) continue;   // whitespace, padding
        acc = (acc << 6) | static_cast<uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<uint8_t>((acc >> bits) & 0xFF));
        }
    }
    return out;
}

// gzip or zlib data; empty when it is neither.
std::vector<uint8_t> inflateAll(const std::vector<uint8_t>& in) {
    std::vector<uint8_t> out;
    if (in.empty()) return out;
    z_stream zs{};
    if (inflateInit2(&zs, 15 + 32) != Z_OK) return out;
    zs.next_in = const_cast<Bytef*>(in.data());
    zs.avail_in = static_cast<uInt>(in.size());
    uint8_t buf[16384];
    int rc = Z_OK;
    while (rc == Z_OK) {
        zs.next_out = buf;
        zs.avail_out = sizeof buf;
        rc = inflate(&zs, Z_NO_FLUSH);
        out.insert(out.end(), buf, buf + (sizeof buf - zs.avail_out));
        if (out.size() > (64u << 20)) rc = Z_DATA_ERROR;   // a bomb, not a picture
    }
    inflateEnd(&zs);
    if (rc != Z_STREAM_END) out.clear();
    return out;
}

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
    return static_cast<int>(std::clamp(f, static_cast<float>(lo), static_cast<float>(hi)));
}

bool isBlendFactor(float f) {
    const float factors[] = {0, 1, 0x0300, 0x0301, 0x0302, 0x0303, 0x0304, 0x0305, 0x0306, 0x0307, 0x0308,
                             0x8001, 0x8002, 0x8003, 0x8004};
    return std::find(std::begin(factors), std::end(factors), f) != std::end(factors);
}

// A GL blend factor from the file; anything else would make the draw fail, so the usual one is used.
unsigned blendFactor(const ValueMap& d, const char* key, unsigned fallback) {
    const float f = num(d, key, static_cast<float>(fallback));
    if (isBlendFactor(f)) return static_cast<unsigned>(f);
    log("ParticleSystem: %s %g is not a blend factor; %u used", key, static_cast<double>(f), fallback);
    return fallback;
}

Color4F color(const ValueMap& d, const char* prefix, Color4F fallback) {
    std::string p = prefix;
    return {num(d, (p + "Red").c_str(), fallback.r), num(d, (p + "Green").c_str(), fallback.g),
            num(d, (p + "Blue").c_str(), fallback.b), num(d, (p + "Alpha").c_str(), fallback.a)};
}

float clamp01(float v) { return std::min(1.0f, std::max(0.0f, v)); }

}  // namespace

RefPtr<ParticleSystem> ParticleSystem::create(const std::string& plistFile) {
    const ValueMap& dict = ParticleFileCache::getInstance()->description(plistFile);
    if (dict.empty()) return {};
    size_t slash = plistFile.rfind('/');
    std::string dir = slash == std::string::npos ? std::string() : plistFile.substr(0, slash + 1);
    return createWithDictionary(dict, dir);
}

RefPtr<ParticleSystem> ParticleSystem::createWithDictionary(const ValueMap& dict, const std::string& dir) {
    return makeRef<ParticleSystem>([&](ParticleSystem& p) { return p.initWithDictionary(dict, dir); });
}

RefPtr<ParticleSystem> ParticleSystem::createWithTotalParticles(int count) {
    return makeRef<ParticleSystem>([&](ParticleSystem& p) { return p.initWithTotal(count); });
}


bool ParticleSystem::initWithTotal(int count) {
    random_ = (g_seed += 0x6D2B79F5u);
    setTotalParticles(count);
    setAnchorPoint({0, 0});
    setTexture(TextureCache::getInstance()->getWhiteTexture());   // plain squares until a picture is set
    scheduleUpdate();
    return true;
}

bool ParticleSystem::initWithDictionary(const ValueMap& d, const std::string& dir) {
    int total = wholeNumber(d, "maxParticles", 0, 0, kMaxParticles);
    if (total <= 0) {
        log("ParticleSystem: a particle file without particles");
        return false;
    }
    initWithTotal(total);
    angle_ = num(d, "angle");
    angleVar_ = num(d, "angleVariance");
    duration_ = num(d, "duration", DURATION_INFINITY);
    blend_.src = blendFactor(d, "blendFuncSource", kGlOne);
    blend_.dst = blendFactor(d, "blendFuncDestination", 0x0303);
    startColor_ = color(d, "startColor", {1, 1, 1, 1});
    startColorVar_ = color(d, "startColorVariance", {0, 0, 0, 0});
    endColor_ = color(d, "finishColor", {1, 1, 1, 0});
    endColorVar_ = color(d, "finishColorVariance", {0, 0, 0, 0});
    startSize_ = num(d, "startParticleSize", 16);
    startSizeVar_ = num(d, "startParticleSizeVariance");
    endSize_ = num(d, "finishParticleSize", START_SIZE_EQUAL_TO_END_SIZE);
    endSizeVar_ = num(d, "finishParticleSizeVariance");
    setPosition(num(d, "sourcePositionx"), num(d, "sourcePositiony"));
    posVar_ = {num(d, "sourcePositionVariancex"), num(d, "sourcePositionVariancey")};
    startSpin_ = num(d, "rotationStart");
    startSpinVar_ = num(d, "rotationStartVariance");
    endSpin_ = num(d, "rotationEnd");
    endSpinVar_ = num(d, "rotationEndVariance");
    mode_ = wholeNumber(d, "emitterType", 0, 0, 1) == 1 ? Mode::RADIUS : Mode::GRAVITY;
    gravity_ = {num(d, "gravityx"), num(d, "gravityy")};
    speed_ = num(d, "speed");
    speedVar_ = num(d, "speedVariance");
    radialAccel_ = num(d, "radialAcceleration");
    radialAccelVar_ = num(d, "radialAccelVariance");
    tangentialAccel_ = num(d, "tangentialAcceleration");
    tangentialAccelVar_ = num(d, "tangentialAccelVariance");
    rotationIsDir_ = num(d, "rotationIsDir") != 0;
    startRadius_ = num(d, "maxRadius");
    startRadiusVar_ = num(d, "maxRadiusVariance");
    endRadius_ = num(d, "minRadius");
    endRadiusVar_ = num(d, "minRadiusVariance");
    rotatePerSecond_ = num(d, "rotatePerSecond");
    rotatePerSecondVar_ = num(d, "rotatePerSecondVariance");
    life_ = std::max(0.0f, num(d, "particleLifespan", 1));
    lifeVar_ = num(d, "particleLifespanVariance");
    int pt = wholeNumber(d, "positionType", 0, 0, 2);
    positionType_ = pt == 1 ? PositionType::RELATIVE : pt == 2 ? PositionType::GROUPED : PositionType::FREE;
    emissionRate_ = num(d, "emissionRate", -1);
    if (emissionRate_ < 0) emissionRate_ = life_ > 0 ? static_cast<float>(total_) / life_ : 0;
    loadTexture(d, dir);
    return true;
}

void ParticleSystem::loadTexture(const ValueMap& d, const std::string& dir) {
    std::string name = valueAt(d, "textureFileName").asString();
    TextureCache* cache = TextureCache::getInstance();
    const std::string& path = name.empty() ? name : ParticleFileCache::getInstance()->picturePath(dir, name);
    if (!path.empty()) {
        Texture2D* t = cache->addImage(path);
        // A picture that does not decode leaves the embedded one or plain squares to draw.
        if (t && t->getPixelsWide() > 0) {
            setTexture(t);
            return;
        }
    }
    std::string data = valueAt(d, "textureImageData").asString();
    if (!data.empty()) {
        std::string key = "particle-data:" + (name.empty() ? std::to_string(std::hash<std::string>()(data)) : name);
        if (Texture2D* t = cache->getTextureForKey(key)) {
            setTexture(t);
            return;
        }
        std::vector<uint8_t> raw = base64Decode(data);
        std::vector<uint8_t> png = inflateAll(raw);
        RefPtr<Image> img = Image::createFromMemory(png.empty() ? raw.data() : png.data(), png.empty() ? raw.size() : png.size());
        if (img) {
            setTexture(cache->addImage(img.get(), key));
            return;
        }
    }
    log("ParticleSystem: no picture for the particles ('%s'); they draw as plain squares", name.c_str());
    setTexture(cache->getWhiteTexture());
}

void ParticleSystem::setTotalParticles(int n) {
    total_ = std::max(0, std::min(n, kMaxParticles));
    if (static_cast<int>(particles_.size()) > total_) particles_.resize(static_cast<size_t>(total_));
    particles_.reserve(static_cast<size_t>(total_));
}

void ParticleSystem::setTexture(Texture2D* texture) {
    if (!texture) return;
    setTextureWithRect(texture, Rect(Vec2::ZERO, texture->getContentSize()));
}

void ParticleSystem::setTextureWithRect(Texture2D* texture, const Rect& rect) {
    if (!texture) return;
    texture_ = texture;
    texRect_ = rect;
    texRotated_ = false;
}

void ParticleSystem::setTextureWithSpriteFrame(SpriteFrame* frame) {
    if (!frame || !frame->getTexture()) return;
    texture_ = frame->getTexture();
    texRect_ = frame->getRect();
    texRotated_ = frame->isRotated();
}

void ParticleSystem::resetSystem() {
    active_ = true;
    elapsed_ = 0;
    emitCounter_ = 0;
    if (!particles_.empty()) markDirty();
    particles_.clear();
}

void ParticleSystem::stopSystem() {
    active_ = false;
    elapsed_ = duration_;
    emitCounter_ = 0;
}

float ParticleSystem::random11() {
    // xorshift32: small, fast and the system's own.
    random_ ^= random_ << 13;
    random_ ^= random_ >> 17;
    random_ ^= random_ << 5;
    return static_cast<float>(random_) / 2147483647.5f - 1.0f;
}

void ParticleSystem::addParticle() {
    Particle p;
    p.timeToLive = std::max(0.0f, life_ + lifeVar_ * random11());
    p.pos = {sourcePosition_.x + posVar_.x * random11(), sourcePosition_.y + posVar_.y * random11()};
    Color4F s{clamp01(startColor_.r + startColorVar_.r * random11()), clamp01(startColor_.g + startColorVar_.g * random11()),
              clamp01(startColor_.b + startColorVar_.b * random11()), clamp01(startColor_.a + startColorVar_.a * random11())};
    Color4F e{clamp01(endColor_.r + endColorVar_.r * random11()), clamp01(endColor_.g + endColorVar_.g * random11()),
              clamp01(endColor_.b + endColorVar_.b * random11()), clamp01(endColor_.a + endColorVar_.a * random11())};
    float ttl = p.timeToLive > 0 ? p.timeToLive : 1;
    p.color = s;
    p.deltaColor = {(e.r - s.r) / ttl, (e.g - s.g) / ttl, (e.b - s.b) / ttl, (e.a - s.a) / ttl};
    float startSize = std::max(0.0f, startSize_ + startSizeVar_ * random11());
    float endSize = endSize_ == START_SIZE_EQUAL_TO_END_SIZE ? startSize : std::max(0.0f, endSize_ + endSizeVar_ * random11());
    p.size = startSize;
    p.deltaSize = (endSize - startSize) / ttl;
    float startSpin = startSpin_ + startSpinVar_ * random11();
    float endSpin = endSpin_ + endSpinVar_ * random11();
    p.rotation = startSpin;
    p.deltaRotation = (endSpin - startSpin) / ttl;
    if (positionType_ == PositionType::FREE) p.startPos = convertToWorldSpace(Vec2::ZERO);
    if (positionType_ == PositionType::RELATIVE) p.startPos = position_;
    float a = (angle_ + angleVar_ * random11()) * kDegToRad;
    if (mode_ == Mode::GRAVITY) {
        float speed = speed_ + speedVar_ * random11();
        p.dir = Vec2(std::cos(a), std::sin(a)) * speed;
        p.radialAccel = radialAccel_ + radialAccelVar_ * random11();
        p.tangentialAccel = tangentialAccel_ + tangentialAccelVar_ * random11();
        if (rotationIsDir_) p.rotation = -std::atan2(p.dir.y, p.dir.x) / kDegToRad;
    } else {
        float startRadius = startRadius_ + startRadiusVar_ * random11();
        float endRadius = endRadius_ == START_RADIUS_EQUAL_TO_END_RADIUS ? startRadius : endRadius_ + endRadiusVar_ * random11();
        p.radius = startRadius;
        p.deltaRadius = (endRadius - startRadius) / ttl;
        p.angle = a;
        p.degreesPerSecond = (rotatePerSecond_ + rotatePerSecondVar_ * random11()) * kDegToRad;
    }
    particles_.push_back(p);
}

void ParticleSystem::update(float dt) {
    // Live particles move every frame; the frame after the last one dies shows it gone.
    if (!particles_.empty()) markDirty();
    if (active_) {
        if (emissionRate_ > 0) {
            float rate = 1.0f / emissionRate_;
            if (!isFull()) emitCounter_ += dt;
            while (!isFull() && emitCounter_ > rate) {
                addParticle();
                emitCounter_ -= rate;
            }
        }
        // A system that emits nothing still ends when its time is up.
        elapsed_ += dt;
        if (duration_ != DURATION_INFINITY && duration_ < elapsed_) stopSystem();
    }
    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.timeToLive -= dt;
        if (p.timeToLive <= 0) {
            particles_[i] = particles_.back();
            particles_.pop_back();
            continue;
        }
        if (mode_ == Mode::GRAVITY) {
            Vec2 radial;
            float len = p.pos.length();
            if (len > 0) radial = p.pos / len;
            Vec2 tangential(-radial.y, radial.x);
            Vec2 accel = radial * p.radialAccel + tangential * p.tangentialAccel + gravity_;
            p.dir += accel * dt;
            p.pos += p.dir * dt;
        } else {
            p.angle += p.degreesPerSecond * dt;
            p.radius += p.deltaRadius * dt;
            p.pos = {-std::cos(p.angle) * p.radius, -std::sin(p.angle) * p.radius};
        }
        p.color = {p.color.r + p.deltaColor.r * dt, p.color.g + p.deltaColor.g * dt, p.color.b + p.deltaColor.b * dt,
                   p.color.a + p.deltaColor.a * dt};
        p.size = std::max(0.0f, p.size + p.deltaSize * dt);
        p.rotation += p.deltaRotation * dt;
        ++i;
    }
    if (!particles_.empty()) markDirty();
    if (!active_ && particles_.empty()) {
        if (autoRemove_ && parent_) {
            RefPtr<Node> keep(this);
            removeFromParent();
        }
    }
}

Vec2 ParticleSystem::nodePosition(const Particle& p, const AffineTransform& worldToNode) const {
    // Free particles stay where they were emitted in the world; relative ones follow the
    // system's parent; grouped ones move with the system.
    if (positionType_ == PositionType::FREE) return worldToNode.apply(p.startPos + p.pos);
    if (positionType_ == PositionType::RELATIVE) return p.pos - (position_ - p.startPos);
    return p.pos;
}

std::vector<Vec2> ParticleSystem::getParticlePositions() const {
    AffineTransform worldToNode = positionType_ == PositionType::FREE ? getWorldToNodeTransform() : AffineTransform();
    std::vector<Vec2> out;
    out.reserve(particles_.size());
    for (const Particle& p : particles_) out.push_back(nodePosition(p, worldToNode));
    return out;
}

void ParticleSystem::draw(Renderer* renderer, const Mat4& transform, uint32_t) {
    if (!renderer || particles_.empty() || !texture_) return;
    AffineTransform worldToNode = positionType_ == PositionType::FREE ? getWorldToNodeTransform() : AffineTransform();
    std::vector<Quad>& qs = drawn_;
    qs.clear();
    Rect sub(Vec2::ZERO, texRect_.size);
    Quad base;
    quads::setTexCoords(base, texture_.get(), texRect_, texRotated_, sub);
    float opacity = displayedOpacity_ / 255.0f;
    for (const Particle& p : particles_) {
        Vec2 at = nodePosition(p, worldToNode);
        Quad q = base;
        float h = p.size * 0.5f;
        if (p.rotation != 0) {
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
        Color4F c{p.color.r * displayedColor_.r / 255.0f, p.color.g * displayedColor_.g / 255.0f,
                  p.color.b * displayedColor_.b / 255.0f, p.color.a * opacity};
        quads::setColor(q, quads::premultiplied(c));
        qs.push_back(q);
    }
    renderer->addQuads({texture_.get(), nullptr, blend_}, qs.data(), qs.size(), transform);
}

}  // namespace engine
