// Draws system-font and TTF label text with SDL2_ttf, in white on
// transparent (labels tint it), one texture pixel per design point.
//
// A font name ending in ".ttf" or ".otf" is a file in the asset pack; any
// other name is a family, drawn with DejaVu Sans (its bold face when the
// name says "bold"), as is a font file that is missing. Lines break at '\n'
// and, with a maximum line width, at word ends; the alignment applies to
// each line. Opened fonts stay cached by file and size.
// Create it after SDL is initialised, install it with
// SystemFontRasterizer::install, and uninstall it before destroying it.
#pragma once

#include <map>
#include <string>
#include <utility>

#include "engine/text/SystemFontRasterizer.h"

typedef struct _TTF_Font TTF_Font;

namespace engine {

class SdlFontRasterizer : public SystemFontRasterizer {
public:
    SdlFontRasterizer();
    ~SdlFontRasterizer() override;
    SdlFontRasterizer(const SdlFontRasterizer&) = delete;
    SdlFontRasterizer& operator=(const SdlFontRasterizer&) = delete;

    bool isReady() const { return _ready; }
    Texture2D* rasterize(const std::string& text, const FontDefinition& font) override;

    // The font file a definition is drawn with.
    std::string fontFileFor(const std::string& fontName) const;

    static constexpr const char* kDefaultFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr const char* kDefaultBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

private:
    TTF_Font* open(const std::string& file, int pointSize);

    bool _ready = false;
    std::map<std::pair<std::string, int>, TTF_Font*> _fonts;  // null: failed, not retried
};

}  // namespace engine
