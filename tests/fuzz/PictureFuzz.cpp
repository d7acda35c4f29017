// Pictures: PNG (libpng), JPEG (libjpeg-turbo) and the encrypted container
// around either, header only and in full.
#include "FuzzSupport.h"
#include "engine/platform/TextureCrypto.h"
#include "engine/render/Image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::quietLog();
    static const bool keyed = [] {
        // The game's own key, so that container inputs reach the picture inside.
        static const uint32_t key[4] = {BRAMBLEWAY_TEXTURE_KEY_WORDS};
        engine::TextureCrypto::setKey(key);
        return true;
    }();
    (void)keyed;
    const std::vector<unsigned char> bytes(data, data + size);
    engine::Image header;
    header.readSize(bytes, "fuzz");
    engine::Image picture;
    if (picture.decode(bytes, "fuzz") &&
        picture.getPixels().size() != static_cast<size_t>(picture.getWidth()) * picture.getHeight() * 4)
        __builtin_trap();  // a decoded picture holds exactly its pixels
    return 0;
}
