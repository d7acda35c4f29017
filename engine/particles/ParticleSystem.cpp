/*
 * Emits, ages and draws the particles of one emitter. create reads a settings file,
 * createWithConfig builds the node, and initWith allocates every slot up front, so the living
 * particles are the first _count entries of _particles. update emits first, then ages and moves,
 * and a dying particle is overwritten by the last living one; draw only reads the result. Each
 * particle stores its anchor apart from its offset, and the position type decides in which space
 * the anchor lies. Without usable settings or a texture the system is still a node, but it emits
 * and draws nothing.
 */
#include "engine/particles/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"

namespace engine {

namespace {

constexpr float kDegreesToRadians = 3.14159265358979f / 180.0f;

// Rounds to the nearest of 256 steps: 0.5 becomes 127.5 + 0.5, stored as 128. scale must lie in
// 0..1, or the result would not fit the byte.
uint8_t channel(float value, float scale = 1.0f) {
    return static_cast<uint8_t>(std::clamp(value, 0.0f, 1.0f) * scale * 255.0f + 0.5f);
}

ParticleColor spreadColour(const ParticleColor& base, const ParticleColor& variance, float (&draws)[4]) {
    return {std::clamp(base.r + variance.r * draws[0], 0.0f, 1.0f), std::clamp(base.g + variance.g * draws[1], 0.0f, 1.0f),
            std::clamp(base.b + variance.b * draws[2], 0.0f, 1.0f), std::clamp(base.a + variance.a * draws[3], 0.0f, 1.0f)};
}

}  // namespace

ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
    // Each file is read (and a bad one reported) once per resource root; a
    // burst made many times a level costs no parsing after the first.
    static std::unordered_map<std::string, ParticleConfig> readFiles;
    FileUtils* files = FileUtils::getInstance();
    const std::string key = files->getResourceRoot() + "\n" + plistFile;
    auto known = readFiles.find(key);
    if (known == readFiles.end()) {
        const ValueMap map = files->getValueMapFromFile(plistFile);
        known = readFiles.emplace(key, ParticleConfig::fromValueMap(map, plistFile)).first;
    }
    ParticleConfig config = known->second;
    Texture2D* texture = nullptr;
    if (config.valid) {
        texture = ParticleConfig::loadTexture(config, plistFile);
        // Clears the stored entry too, so later calls for this file neither search for the texture
        // nor log again.
        if (!texture) config.valid = known->second.valid = false;
    }
    ParticleSystem* system = createWithConfig(config, texture);
    if (system) system->_fileName = plistFile;
    return system;
}

ParticleSystem* ParticleSystem::createWithConfig(const ParticleConfig& config, Texture2D* texture) {
    auto* system = new ParticleSystem();
    if (!system->initWith(config, texture)) {
        delete system;
        return nullptr;
    }
    system->autorelease();
    return system;
}

bool ParticleSystem::initWith(const ParticleConfig& config, Texture2D* texture) {
    if (!Node::init()) return false;
    _config = config;
    _texture.reset(texture);
    _positionType = static_cast<PositionType>(std::clamp(config.positionType, 0, 2));
    // Each new system starts from the same seed, so equal settings and equal time steps replay the
    // same particles.
    _random.seed(DEFAULT_SEED);
    if (_config.valid && _texture) {
        _particles.resize(static_cast<size_t>(_config.maxParticles));
        _active = true;
    } else {
        _config.valid = false;
    }
    return true;
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    if (_config.valid) scheduleUpdate();
}

float ParticleSystem::spread(float value, float variance) {
    // Maps a draw from 0..1 to -1..1: for value 10 and variance 2, a draw of 0.75 gives 11.
    return value + variance * static_cast<float>(_random.nextDouble() * 2.0 - 1.0);
}

// The anchor is fixed at birth: a world point for Free, so the particle stays behind when the
// emitter moves; the emitter's position in its parent for Relative; unused for Grouped, where
// particles follow the emitter.
Vec2 ParticleSystem::currentOrigin() const {
    switch (_positionType) {
    case PositionType::Free:
        return getNodeToWorldTransform().apply(Vec2::ZERO);
    case PositionType::Relative:
        return getPosition();
    case PositionType::Grouped:
        break;
    }
    return Vec2::ZERO;
}

void ParticleSystem::stopSystem() {
    _active = false;
    _elapsed = _config.duration;
    _emitCounter = 0;
}

void ParticleSystem::resetSystem() {
    if (!_config.valid) return;
    _active = true;
    _elapsed = 0;
    _emitCounter = 0;
    _count = 0;
}

void ParticleSystem::emitOne() {
    // Needs _count below maxParticles, which update checks; beyond that the index would run past
    // the array.
    Particle& p = _particles[static_cast<size_t>(_count++)];
    const ParticleConfig& c = _config;
    p.timeToLive = std::max(0.0f, spread(c.life, c.lifeVar));
    // Keeps the divisions below finite when the lifetime is 0; such a particle dies in the ageing
    // pass of the same update.
    const float life = std::max(p.timeToLive, 1e-6f);
    p.pos = Vec2(spread(0, c.posVarX), spread(0, c.posVarY));
    p.origin = currentOrigin();

    float draws[4];
    for (float& d : draws) d = spread(0, 1);
    const ParticleColor start = spreadColour(c.startColor, c.startColorVar, draws);
    for (float& d : draws) d = spread(0, 1);
    const ParticleColor end = spreadColour(c.endColor, c.endColorVar, draws);
    p.color = start;
    p.deltaColor = {(end.r - start.r) / life, (end.g - start.g) / life, (end.b - start.b) / life,
                    (end.a - start.a) / life};

    p.size = std::max(0.0f, spread(c.startSize, c.startSizeVar));
    // Change per second: from 32 to 8 over 2 seconds is -12. A negative endSize keeps the size
    // constant.
    p.deltaSize = c.endSize < 0 ? 0.0f : (std::max(0.0f, spread(c.endSize, c.endSizeVar)) - p.size) / life;
    p.rotation = spread(c.startSpin, c.startSpinVar);
    p.deltaRotation = (spread(c.endSpin, c.endSpinVar) - p.rotation) / life;

    const float angle = spread(c.angle, c.angleVar) * kDegreesToRadians;
    if (c.mode == ParticleConfig::EmitterMode::Gravity) {
        const float speed = spread(c.speed, c.speedVar);
        p.dir = Vec2(std::cos(angle) * speed, std::sin(angle) * speed);
        p.radialAccel = spread(c.radialAccel, c.radialAccelVar);
        p.tangentialAccel = spread(c.tangentialAccel, c.tangentialAccelVar);
    } else {
        const float startRadius = spread(c.startRadius, c.startRadiusVar);
        const float endRadius = c.endRadius < 0 ? startRadius : spread(c.endRadius, c.endRadiusVar);
        p.radius = startRadius;
        p.deltaRadius = (endRadius - startRadius) / life;
        p.angle = angle;
        // Holds radians per second from here on, because update adds it to an angle in radians: 90
        // in the settings is stored as about 1.571.
        p.degreesPerSecond = spread(c.rotatePerSecond, c.rotatePerSecondVar) * kDegreesToRadians;
        // The minus signs put the particle opposite to its angle: angle 0 and radius 100 give an x
        // offset of -100. update uses the same signs.
        p.pos = p.pos + Vec2(-std::cos(angle) * startRadius, -std::sin(angle) * startRadius);
    }
}

void ParticleSystem::update(float dt) {
    if (!_config.valid) return;
    const ParticleConfig& c = _config;
    if (_active) {
        // Without a rate, emission is paced to keep the system about full: 100 particles living 2
        // seconds give 50 a second.
        const float rate = c.emissionRate > 0 ? c.emissionRate : (c.life > 0 ? c.maxParticles / c.life : 0.0f);
        if (rate > 0) {
            const float interval = 1.0f / rate;
            if (_count < c.maxParticles) _emitCounter += dt;
            // The remainder carries over: with an interval of 0.02 and 0.05 on the counter, two
            // particles leave and about 0.01 stays.
            while (_count < c.maxParticles && _emitCounter > interval) {
                emitOne();
                _emitCounter -= interval;
            }
        }
        _elapsed += dt;
        // Tested after emitting, so even a duration of 0 gets one update's worth of emission.
        if (c.duration >= 0 && c.duration < _elapsed) stopSystem();
    }

    for (int i = 0; i < _count;) {
        Particle& p = _particles[static_cast<size_t>(i)];
        p.timeToLive -= dt;
        if (p.timeToLive <= 0) {
            // The last living particle takes the dead one's place.
            p = _particles[static_cast<size_t>(_count - 1)];
            --_count;
            // i stays put, because the particle moved into this slot has not been aged yet.
            continue;
        }
        if (c.mode == ParticleConfig::EmitterMode::Gravity) {
            Vec2 radial;
            const float length = std::sqrt(p.pos.x * p.pos.x + p.pos.y * p.pos.y);
            // At the emitter itself there is no outward direction; radial stays zero, and with it
            // the tangential pull, instead of dividing by 0.
            if (length > 0) radial = Vec2(p.pos.x / length, p.pos.y / length);
            // This is radial turned a quarter counter-clockwise: at (10, 0) a positive value
            // pushes up.
            const Vec2 tangential(-radial.y * p.tangentialAccel, radial.x * p.tangentialAccel);
            const Vec2 accel(c.gravityX + radial.x * p.radialAccel + tangential.x,
                             c.gravityY + radial.y * p.radialAccel + tangential.y);
            p.dir = p.dir + Vec2(accel.x * dt, accel.y * dt);
            p.pos = p.pos + Vec2(p.dir.x * dt, p.dir.y * dt);
        } else {
            p.angle += p.degreesPerSecond * dt;
            p.radius += p.deltaRadius * dt;
            p.pos = Vec2(-std::cos(p.angle) * p.radius, -std::sin(p.angle) * p.radius);
        }
        p.color.r += p.deltaColor.r * dt;
        p.color.g += p.deltaColor.g * dt;
        p.color.b += p.deltaColor.b * dt;
        p.color.a += p.deltaColor.a * dt;
        p.size = std::max(0.0f, p.size + p.deltaSize * dt);
        p.rotation += p.deltaRotation * dt;
        ++i;
    }

    // Comes last because leaving the parent may destroy this system.
    if (!_active && _count == 0 && _autoRemoveOnFinish) removeFromParent();
}

void ParticleSystem::draw(RenderQueue& queue, const AffineTransform& nodeToWorld) {
    if (!_config.valid || !_texture || _count == 0) return;
    // Free and relative particles are anchored outside the emitter: bring
    // their anchors into the emitter's space first.
    AffineTransform toNode = AffineTransform::IDENTITY;
    if (_positionType == PositionType::Free) toNode = getWorldToNodeTransform();
    if (_positionType == PositionType::Relative) toNode = getParentToNodeTransform();
    const BlendMode blend = _config.blendMode();
    const float opacity = getDisplayedOpacity() / 255.0f;
    const Color3B tint = getDisplayedColor();
    Quad quad;
    for (int i = 0; i < _count; ++i) {
        const Particle& p = _particles[static_cast<size_t>(i)];
        if (p.size <= 0) continue;
        const Vec2 anchor = _positionType == PositionType::Grouped ? Vec2::ZERO : toNode.apply(p.origin);
        const Vec2 centre(anchor.x + p.pos.x, anchor.y + p.pos.y);
        const float half = p.size / 2;
        const float radians = p.rotation * kDegreesToRadians;
        const float cs = std::cos(radians), sn = std::sin(radians);
        const Color4B color(channel(p.color.r, tint.r / 255.0f), channel(p.color.g, tint.g / 255.0f),
                            channel(p.color.b, tint.b / 255.0f), channel(p.color.a, opacity));
        // Corners BL, BR, TL, TR, turned clockwise by the particle's rotation.
        const float xs[4] = {-half, half, -half, half};
        const float ys[4] = {-half, -half, half, half};
        const float us[4] = {0, 1, 0, 1};
        const float vs[4] = {1, 1, 0, 0};
        for (int k = 0; k < 4; ++k) {
            // At 90 degrees the top right corner (h, h) lands at (h, -h), where the bottom right
            // was.
            const Vec2 local(centre.x + xs[k] * cs + ys[k] * sn, centre.y - xs[k] * sn + ys[k] * cs);
            quad.corners[k].position = nodeToWorld.apply(local);
            quad.corners[k].u = us[k];
            quad.corners[k].v = vs[k];
            quad.corners[k].color = color;
        }
        queue.addQuad(_texture.get(), quad, blend);
    }
}

}  // namespace engine
