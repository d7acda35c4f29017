// Bakes a bitmap font in the text BMFont format: outlined glyphs (printable
// ASCII) and the .fnt description that says where each lies on its page.
//
// A font stands on a page of its own ("<stem>.png" beside the .fnt), or, when
// its catalogue entry names an "atlas", its glyphs are packed into that
// atlas's page as unlisted pictures, so that text drawn beside the atlas's
// frames shares their texture (and their draw call). Each glyph cell keeps a
// transparent pixel round its ink either way, so that filtered sampling reads
// the same texels on either page.
#pragma once

#include <string>
#include <vector>

#include "Catalogue.h"
#include "ImageIo.h"

namespace assets {

struct BakedGlyph {
    int id = 0;
    Rgba image;  // the glyph's cell; empty for a space
    int xoffset = 0, yoffset = 0, xadvance = 0;
    int x = 0, y = 0;  // top-left of the cell on its page, once placed
};

struct BakedFont {
    int lineHeight = 0;
    int base = 0;
    std::vector<BakedGlyph> glyphs;
};

// item: a catalogue font entry ("pixels", "fill", "outline").
BakedFont drawFontGlyphs(const Item& item);

// Writes the .fnt of a font whose glyphs are placed on `pageFile` (a name
// relative to the .fnt's folder) of pageWidth x pageHeight pixels.
bool writeFontDescription(const Item& item, const BakedFont& font, const std::string& pageFile, int pageWidth,
                          int pageHeight, const std::string& root);

// A font on a page of its own: the page and the .fnt; false when a file
// cannot be written.
bool bakeFont(const Item& item, const std::string& root);

}  // namespace assets
