// The settings store's file: checked and salvaged from any bytes, and what is
// read always writes back into a store that reads the same.
#include "FuzzSupport.h"
#include "engine/platform/StoreFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const engine::StoreFormat::Reading read = engine::StoreFormat::decode(fuzzsupport::text(data, size));
    const engine::StoreFormat::Reading again = engine::StoreFormat::decode(engine::StoreFormat::encode(read.entries));
    if (!again.good || again.entries != read.entries) __builtin_trap();
    return 0;
}
