// A particle emitter node: it emits textured, coloured, spinning square
// particles from its position and draws them all as one render-queue batch
// (one texture, one blend mode), on top of nothing else it owns.
//
// Settings come from a particle file (ParticleConfig, the property-list
// format of the common particle editors) or are given directly. Two emitter
// modes: gravity (each particle leaves at angle ± variance with a speed and
// is pushed by gravity, a radial and a tangential acceleration) and radius
// (each particle circles the emitter, its radius going from the start to the
// end radius over its life). Sizes, colours and spins go linearly from their
// start to their end value over each particle's life.
//
// Time: the system advances in its per-frame update by the frame's dt, so it
// pauses with the node. It emits at the configured rate (maxParticles / life
// when the file gives none) while active; a finite duration stops emission
// after that many seconds, and a system set to remove itself leaves its parent
// once it has stopped and its last particle has died.
//
// Position types: Free (the default) leaves emitted particles where they were
// emitted in the scene when the emitter moves, so a moving emitter draws a
// trail; Relative keeps them with the emitter's parent; Grouped moves them
// with the emitter.
//
// Determinism: every random draw comes from the system's own drand48-family
// generator, seeded with setSeed (default DEFAULT_SEED), so the same seed,
// settings and frames give the same particles on every run and platform.
//
// Memory: the particle store is sized once to maxParticles; updating and
// drawing allocate nothing. A system whose settings were refused draws
// nothing and emits nothing, and never fails otherwise.
#pragma once

#include <string>
#include <vector>

#include "engine/base/Random48.h"
#include "engine/base/Ref.h"
#include "engine/particles/ParticleConfig.h"
#include "engine/scene/Node.h"

namespace engine {

class Texture2D;

class ParticleSystem : public Node {
public:
    static constexpr long DEFAULT_SEED = 48271;
    enum class PositionType { Free = 0, Relative = 1, Grouped = 2 };

    // From a particle file; a missing or refused file gives an empty system
    // that draws nothing (logged), never null. A file is read once per
    // resource root and run: later systems of it reuse its settings (its
    // texture comes from the texture cache), and a bad file is reported once.
    static ParticleSystem* create(const std::string& plistFile);
    // From settings and a texture (null: nothing is drawn).
    static ParticleSystem* createWithConfig(const ParticleConfig& config, Texture2D* texture);

    const char* getTypeName() const override { return "ParticleSystem"; }
    void onEnter() override;
    void update(float dt) override;
    void draw(RenderQueue& queue, const AffineTransform& nodeToWorld) override;

    void setSeed(long seed) { _random.seed(seed); }
    void setPositionType(PositionType type) { _positionType = type; }
    PositionType getPositionType() const { return _positionType; }
    void setAutoRemoveOnFinish(bool remove) { _autoRemoveOnFinish = remove; }
    bool isAutoRemoveOnFinish() const { return _autoRemoveOnFinish; }

    // Stops emitting; living particles play out.
    void stopSystem();
    // Kills every particle and starts emitting again from time 0.
    void resetSystem();
    // Emitting (a finite duration not yet over, not stopped).
    bool isActive() const { return _active; }
    int getParticleCount() const { return _count; }
    const ParticleConfig& getConfig() const { return _config; }
    Texture2D* getTexture() const { return _texture.get(); }
    // The file the settings came from ("" when given directly).
    const std::string& getFileName() const { return _fileName; }

    // One living particle, in the emitter's space for Grouped (else see the
    // position type above); exposed for tests and dumps.
    struct Particle {
        Vec2 pos;          // offset from where the emitter was when it was emitted
        Vec2 origin;       // that place: world (Free), parent (Relative) or zero (Grouped)
        Vec2 dir;          // gravity mode: velocity, points per second
        float radialAccel = 0, tangentialAccel = 0;
        float angle = 0, degreesPerSecond = 0;            // radius mode
        float radius = 0, deltaRadius = 0;
        ParticleColor color, deltaColor;                  // per second
        float size = 0, deltaSize = 0;
        float rotation = 0, deltaRotation = 0;            // degrees clockwise
        float timeToLive = 0;
    };
    const Particle& particleAt(int index) const { return _particles[static_cast<size_t>(index)]; }

protected:
    ParticleSystem() = default;
    bool initWith(const ParticleConfig& config, Texture2D* texture);

private:
    void emitOne();
    float spread(float value, float variance);  // value ± variance
    // Where new particles are anchored, by position type.
    Vec2 currentOrigin() const;

    ParticleConfig _config;
    RefPtr<Texture2D> _texture;
    std::string _fileName;
    std::vector<Particle> _particles;  // capacity maxParticles, the first _count alive
    int _count = 0;
    float _emitCounter = 0;
    float _elapsed = 0;
    bool _active = false;
    bool _autoRemoveOnFinish = false;
    PositionType _positionType = PositionType::Free;
    Random48 _random;
};

}  // namespace engine
