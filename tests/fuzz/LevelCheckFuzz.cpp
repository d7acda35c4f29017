// The level checker over any text.
#include "FuzzSupport.h"
#include "engine/base/Ref.h"
#include "levelcheck/LevelCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::quietLog();
    levelcheck::checkLevelText(fuzzsupport::text(data, size), "fuzz.tmx");
    // Whatever the check autoreleased goes here, before the next input, so that memory does not
    // build up.
    engine::AutoreleasePool::getInstance()->clear();
    return 0;
}
