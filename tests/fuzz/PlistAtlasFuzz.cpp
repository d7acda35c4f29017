// Sprite-frame atlases: a property list (XML or binary, through libplist)
// read into the frame cache, then let go again.
#include "FuzzSupport.h"
#include "engine/base/Ref.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/SpriteFrameCache.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::quietLog();
    const std::vector<unsigned char> bytes(data, data + size);
    const engine::ValueMap atlas = engine::FileUtils::getInstance()->getValueMapFromData(bytes);
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    frames->addSpriteFramesWithDictionary(atlas, "fuzz.png", "fuzz.plist");
    frames->removeSpriteFrames();
    engine::AutoreleasePool::getInstance()->clear();
    return 0;
}
