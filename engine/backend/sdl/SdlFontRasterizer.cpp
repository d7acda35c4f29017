/*
 * Renders a label's text into a texture. rasterize checks the size, picks a font file, takes the
 * opened font from the cache, lets SDL2_ttf draw the lines, and copies the result into tightly
 * packed RGBA bytes. Input that cannot be drawn gives a null texture, with a log line in most
 * cases, and both SDL surfaces are freed before returning.
 */
#include "engine/backend/sdl/SdlFontRasterizer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Texture2D.h"

namespace engine {

namespace {

// Beyond this a label is a mistake, not text: refuse it rather than make a
// texture no renderer can hold.
constexpr int kMaxPointSize = 1024;
// Limits the wrap width as well as each side of the finished texture.
constexpr int kMaxPixels = 8192;

std::string lower(std::string s) {
    // The cast to unsigned char matters: std::tolower is undefined for negative values, which
    // UTF-8 bytes can be in a plain char.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool endsWith(const std::string& s, const std::string& tail) {
    // The length test comes first, because the subtraction would wrap around for a tail longer
    // than the string.
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

int wrappedAlign(TextHAlignment a) {
    switch (a) {
        case TextHAlignment::CENTER: return TTF_WRAPPED_ALIGN_CENTER;
        case TextHAlignment::RIGHT: return TTF_WRAPPED_ALIGN_RIGHT;
        case TextHAlignment::LEFT: break;
    }
    return TTF_WRAPPED_ALIGN_LEFT;
}

}  // namespace

SdlFontRasterizer::SdlFontRasterizer() {
    _ready = TTF_WasInit() > 0 || TTF_Init() == 0;
    if (!_ready) log("fonts: SDL2_ttf does not start: %s", TTF_GetError());
}

SdlFontRasterizer::~SdlFontRasterizer() {
    // Fonts are closed while SDL2_ttf is still running; failed ones are null.
    for (auto& f : _fonts) {
        if (f.second) TTF_CloseFont(f.second);
    }
    if (_ready) TTF_Quit();
}

std::string SdlFontRasterizer::fontFileFor(const std::string& fontName) const {
    std::string name = lower(fontName);
    if (endsWith(name, ".ttf") || endsWith(name, ".otf")) {
        // The lookup uses the name as given, since file names may be case sensitive; the lowered
        // copy serves only for matching.
        std::string full = FileUtils::getInstance()->fullPathForFilename(fontName);
        if (!full.empty()) return full;
        log("fonts: no font file %s; using DejaVu Sans", fontName.c_str());
    }
    // Also reached by a missing file, so an absent "Title-Bold.ttf" still gets the bold face.
    return name.find("bold") != std::string::npos ? kDefaultBoldFont : kDefaultFont;
}

TTF_Font* SdlFontRasterizer::open(const std::string& file, int pointSize) {
    // Each size is a font of its own: one file at 24 and 25 points is opened twice.
    auto key = std::make_pair(file, pointSize);
    auto found = _fonts.find(key);
    if (found != _fonts.end()) return found->second;
    TTF_Font* font = TTF_OpenFont(file.c_str(), pointSize);
    if (!font) log("fonts: cannot open %s: %s", file.c_str(), TTF_GetError());
    _fonts[key] = font;
    return font;
}

Texture2D* SdlFontRasterizer::rasterize(const std::string& text, const FontDefinition& definition) {
    if (!_ready || text.empty()) return nullptr;
    // Tested before rounding, so 0.6 is refused although it would round to 1.
    if (!std::isfinite(definition.fontSize) || definition.fontSize < 1.0f || definition.fontSize > kMaxPointSize) {
        log("fonts: refused a font size of %g", static_cast<double>(definition.fontSize));
        return nullptr;
    }
    TTF_Font* font = open(fontFileFor(definition.fontName), static_cast<int>(std::lround(definition.fontSize)));
    if (!font) return nullptr;
    // Set on every call, because the cached font is shared and keeps the alignment of the label
    // drawn before.
    TTF_SetFontWrappedAlign(font, wrappedAlign(definition.alignment));
    float maxWidth = std::isfinite(definition.maxLineWidth) ? definition.maxLineWidth : 0.0f;
    // A wrap of 0 breaks lines only at newlines. Widths below one pixel or not finite also end up
    // here.
    Uint32 wrap = maxWidth >= 1.0f ? static_cast<Uint32>(std::min<float>(maxWidth, kMaxPixels)) : 0;
    int lineWidth = 0, lineHeight = 0;
    // Measures a single unwrapped line before drawing it, so that an enormous surface is not
    // allocated just to be thrown away. Other text is checked by its drawn size below.
    if (wrap == 0 && text.find('\n') == std::string::npos &&
        TTF_SizeUTF8(font, text.c_str(), &lineWidth, &lineHeight) == 0 && lineWidth > kMaxPixels) {
        log("fonts: \"%.40s...\" would be %d pixels wide; not drawn", text.c_str(), lineWidth);
        return nullptr;
    }
    SDL_Surface* drawn = TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), SDL_Color{255, 255, 255, 255}, wrap);
    if (!drawn) {
        log("fonts: cannot draw \"%s\": %s", text.c_str(), TTF_GetError());
        return nullptr;
    }
    // RGBA32 means the bytes lie in the order R, G, B, A on any machine, whatever format the text
    // was drawn in.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(drawn, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(drawn);
    if (!rgba) return nullptr;
    Texture2D* texture = nullptr;
    if (rgba->w > 0 && rgba->h > 0 && rgba->w <= kMaxPixels && rgba->h <= kMaxPixels) {
        std::vector<uint8_t> pixels(static_cast<size_t>(rgba->w) * static_cast<size_t>(rgba->h) * 4);
        SDL_LockSurface(rgba);
        for (int row = 0; row < rgba->h; ++row) {
            // Copied row by row, since pitch may exceed the width times 4 and the padding must not
            // reach the texture.
            const auto* src = static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(row) * rgba->pitch;
            std::copy(src, src + static_cast<size_t>(rgba->w) * 4, pixels.begin() + static_cast<long>(row) * rgba->w * 4);
        }
        SDL_UnlockSurface(rgba);
        texture = Texture2D::createWithRGBA(rgba->w, rgba->h, std::move(pixels));
    } else {
        log("fonts: \"%s\" would be %dx%d pixels; not drawn", text.c_str(), rgba->w, rgba->h);
    }
    SDL_FreeSurface(rgba);
    return texture;
}

}  // namespace engine
