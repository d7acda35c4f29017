// Skeletal animation files (our JSON format), parsed as the cache does.
#include "FuzzSupport.h"
#include "engine/skeletal/ArmatureFileParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::quietLog();
    engine::ArmatureFile file;
    engine::parseArmatureFile(fuzzsupport::text(data, size), "fuzz.json", file);
    return 0;
}
