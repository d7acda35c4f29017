// The seam through which a drawing backend turns system-font and TTF text
// into pictures. The SDL backend installs one (SDL2_ttf); the headless backend
// installs none, and labels then know only their estimated metrics (see
// Label) and draw nothing.
//
// The installed rasterizer is not owned: whoever installs it uninstalls it
// (install(nullptr)) before destroying it.
#pragma once

#include <string>

#include "engine/base/Types.h"
#include "engine/text/TextAlignment.h"

namespace engine {

class Texture2D;

struct FontDefinition {
    std::string fontName;     // a family ("arial") or a .ttf file ("fonts/Marker Felt.ttf")
    float fontSize = 12.0f;   // design points
    TextHAlignment alignment = TextHAlignment::LEFT;
    float maxLineWidth = 0.0f;  // design points; 0: lines break only at '\n'
};

class SystemFontRasterizer {
public:
    virtual ~SystemFontRasterizer() = default;

    // `text` (UTF-8, may hold '\n') drawn in white on transparent, one texture
    // pixel per design point; an autoreleased texture, or null when the font
    // or the text cannot be drawn.
    virtual Texture2D* rasterize(const std::string& text, const FontDefinition& font) = 0;

    static void install(SystemFontRasterizer* rasterizer);
    static SystemFontRasterizer* getInstalled();
};

}  // namespace engine
