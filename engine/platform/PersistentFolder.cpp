#include "engine/platform/PersistentFolder.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace engine {

void persistSaveFolder() {
#ifdef __EMSCRIPTEN__
    // A page without a lasting store (node, a test page) keeps files in memory.
    EM_ASM({
        if (Module["persistSaveFolder"]) Module["persistSaveFolder"]();
    });
#endif
}

}  // namespace engine
