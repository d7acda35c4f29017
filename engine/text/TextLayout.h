// Line breaking and pen placement shared by every kind of label. Works on
// Unicode code points and a font's measures, in the font's units.
//
// Lines break at '\n' and, when maxLineWidth > 0, before a word that would
// pass it (at the last space of the line, which is dropped with the spaces
// before it); a word wider than the line is broken between characters. A
// line's width is the pen position after its last character.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// UTF-8 to code points into `codes` (cleared first, its storage kept); each
// malformed byte becomes U+FFFD.
void decodeUtf8(const std::string& text, std::vector<uint32_t>& codes);

// A font's measures: plain functions of the font they are handed, so that
// setting them up for a layout (every label made or changed) costs nothing.
struct TextMeasures {
    const void* font = nullptr;
    // Pen movement after `code`.
    float (*advanceOf)(const void* font, uint32_t code) = nullptr;
    // Extra movement between `previous` and `code` (0 when none).
    float (*kerningOf)(const void* font, uint32_t previous, uint32_t code) = nullptr;

    float advance(uint32_t code) const { return advanceOf(font, code); }
    float kerning(uint32_t previous, uint32_t code) const { return kerningOf(font, previous, code); }
};

struct PlacedCharacter {
    uint32_t code = 0;
    int line = 0;
    float penX = 0.0f;  // from the line's left end, kerning applied
};

struct TextLayout {
    std::vector<PlacedCharacter> characters;  // without the '\n's and dropped spaces
    std::vector<float> lineWidths;
    float width = 0.0f;  // the widest line

    int getLineCount() const { return static_cast<int>(lineWidths.size()); }
};

// Lays `codes` out into `layout`, replacing what it held and keeping its
// storage. An empty text has no line.
void layoutText(const std::vector<uint32_t>& codes, float maxLineWidth, const TextMeasures& measures,
                TextLayout& layout);

}  // namespace engine
