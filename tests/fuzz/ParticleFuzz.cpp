// Particle systems: a property list (XML or binary) read as an emitter's
// settings, its embedded texture decoded, and the system run for a second.
#include "FuzzSupport.h"
#include "engine/base/Ref.h"
#include "engine/particles/ParticleConfig.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Texture2D.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::quietLog();
    const std::vector<unsigned char> bytes(data, data + size);
    const engine::ValueMap settings = engine::FileUtils::getInstance()->getValueMapFromData(bytes);
    const engine::ParticleConfig config = engine::ParticleConfig::fromValueMap(settings, "fuzz.plist");
    if (config.valid) {
        engine::Texture2D* texture = engine::ParticleConfig::loadTexture(config, "fuzz.plist");
        if (engine::ParticleSystem* system = engine::ParticleSystem::createWithConfig(config, texture)) {
            for (int frame = 0; frame < 60; ++frame) system->update(1.0f / 60.0f);
        }
    }
    engine::AutoreleasePool::getInstance()->clear();
    return 0;
}
