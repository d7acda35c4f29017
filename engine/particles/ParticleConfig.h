// The settings of one particle emitter, as the common particle editors write
// them into a property list (an XML or binary plist whose root dictionary
// holds keys such as "maxParticles", "particleLifespan", "startColorRed").
//
// Units: points for sizes, positions, radii, speeds (points per second) and
// accelerations (points per second squared); degrees for angles (0 points
// right, counter-clockwise, as editors show them) and spins (clockwise, as
// the scene graph turns nodes); seconds for times; colour channels 0..1.
// A duration of -1 emits forever. An end size or end radius of -1 means
// "the same as at the start".
//
// Reading is strict about what could hurt and lenient about the rest: a
// missing key reads as its default (below), colour channels are clamped to
// 0..1, negative sizes, lives and counts read as 0. A file is refused (logged,
// `valid` false) when it is not a dictionary, when a number is not finite,
// when the emitter type is unknown, when it asks for more than
// MAX_PARTICLES particles or for none, or when its texture cannot be found or
// decoded. A refused system draws nothing. Embedded textures are base64 text
// of a PNG, optionally gzip or zlib compressed; their text and inflated size
// are bounded, so a hostile file cannot make the loader allocate without end.
#pragma once

#include <string>

#include "engine/base/Value.h"
#include "engine/render/Renderer.h"

namespace engine {

class Texture2D;

struct ParticleColor {
    float r = 0, g = 0, b = 0, a = 0;
};

struct ParticleConfig {
    static constexpr int MAX_PARTICLES = 10000;
    static constexpr size_t MAX_EMBEDDED_TEXT_BYTES = 8u << 20;      // base64 text
    static constexpr size_t MAX_EMBEDDED_IMAGE_BYTES = 16u << 20;    // after inflating

    enum class EmitterMode { Gravity = 0, Radius = 1 };

    bool valid = false;
    EmitterMode mode = EmitterMode::Gravity;
    int maxParticles = 0;
    float duration = -1;        // seconds, -1: forever
    float emissionRate = 0;     // particles per second; 0: maxParticles / life
    float life = 0, lifeVar = 0;
    float angle = 0, angleVar = 0;
    float startSize = 0, startSizeVar = 0;
    float endSize = -1, endSizeVar = 0;
    float startSpin = 0, startSpinVar = 0;
    float endSpin = 0, endSpinVar = 0;
    ParticleColor startColor, startColorVar, endColor, endColorVar;
    float posVarX = 0, posVarY = 0;

    // Gravity mode.
    float gravityX = 0, gravityY = 0;
    float speed = 0, speedVar = 0;
    float radialAccel = 0, radialAccelVar = 0;
    float tangentialAccel = 0, tangentialAccelVar = 0;

    // Radius mode: particles start at startRadius from the emitter and move
    // to endRadius over their life while turning rotatePerSecond degrees a second.
    float startRadius = 0, startRadiusVar = 0;
    float endRadius = -1, endRadiusVar = 0;
    float rotatePerSecond = 0, rotatePerSecondVar = 0;

    // GL blend factors as the files store them (770 source alpha, 1 one,
    // 771 one minus source alpha); a destination of one draws additively.
    int blendSource = 770, blendDestination = 771;
    // 0 free, 1 relative, 2 grouped (see ParticleSystem::PositionType).
    int positionType = 0;

    std::string textureFileName;   // as written in the file
    std::string textureImageData;  // base64, possibly compressed

    BlendMode blendMode() const { return blendDestination == 1 ? BlendMode::Additive : BlendMode::Alpha; }

    // Reads the dictionary of a particle file; `nameForLog` names it in log lines.
    static ParticleConfig fromValueMap(const ValueMap& map, const std::string& nameForLog);

    // The texture of a config read from the file `plistName`: the file named
    // by textureFileName (beside the plist first, then as written), else the
    // embedded picture. Cached in the director's texture cache; null (logged)
    // when neither can be used.
    static Texture2D* loadTexture(const ParticleConfig& config, const std::string& plistName);
};

}  // namespace engine
