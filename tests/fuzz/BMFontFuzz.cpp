// Bitmap fonts in the text BMFont format.
#include "FuzzSupport.h"
#include "engine/base/Ref.h"
#include "engine/text/BMFontConfiguration.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::quietLog();
    engine::BMFontConfiguration* font =
        engine::BMFontConfiguration::createWithString(fuzzsupport::text(data, size), "", "fuzz.fnt");
    (void)font;  // autoreleased
    // Without this, the fonts of all earlier inputs would stay in the pool and memory would grow
    // for as long as the run lasts.
    engine::AutoreleasePool::getInstance()->clear();
    return 0;
}
