/*
 * Keeps one process-wide rasterizer pointer in a function-local static, null until install sets
 * it, that install overwrites and getInstalled reads.
 */
#include "engine/text/SystemFontRasterizer.h"

namespace engine {

namespace {
SystemFontRasterizer*& installed() {
    static SystemFontRasterizer* rasterizer = nullptr;
    return rasterizer;
}
}  // namespace

void SystemFontRasterizer::install(SystemFontRasterizer* rasterizer) { installed() = rasterizer; }

SystemFontRasterizer* SystemFontRasterizer::getInstalled() { return installed(); }

}  // namespace engine
