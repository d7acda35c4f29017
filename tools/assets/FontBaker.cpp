/*
 * Draws the printable ASCII glyphs of a font with cairo, each outlined and shaded in a small
 * picture of its own, and writes the text description that places them on a page. drawFontGlyphs
 * yields pictures and metrics but leaves each position at 0,0. Whoever packs the glyphs must set x
 * and y before writeFontDescription reads them. bakeFont runs all the steps for a font with its
 * own page.
 */
#include "FontBaker.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <vector>

#include "Style.h"

namespace assets {

BakedFont drawFontGlyphs(const Item& item) {
    const double pixels = item.params.value("pixels", 64);
    const Rgb fill = colour(item.params.value("fill", "white"));
    const Rgb outline = colour(item.params.value("outline", "ink"));
    // Outline thickness in whole pixels: 64 * 0.07 = 4.48 gives 4.
    const double ow = std::round(pixels * 0.07);

    // Measure with a scratch surface.
    cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 4, 4);
    // Only extents are read through this context, so a 4 x 4 surface serves any font size.
    cairo_t* m = cairo_create(scratch);
    cairo_set_font_face(m, packFontFace());
    cairo_set_font_size(m, pixels);
    cairo_font_extents_t fe;
    cairo_font_extents(m, &fe);
    BakedFont font;
    font.lineHeight = static_cast<int>(std::ceil(fe.ascent + fe.descent + 2 * ow));
    font.base = static_cast<int>(std::round(fe.ascent + ow));

    for (int c = 32; c <= 126; ++c) {
        const char s[2] = {static_cast<char>(c), 0};
        cairo_text_extents_t te;
        cairo_text_extents(m, s, &te);
        BakedGlyph g;
        g.id = c;
        g.xadvance = static_cast<int>(std::round(te.x_advance + ow));
        // A space keeps its advance but gets no picture; its zero width is what the packing loops
        // test to skip it.
        if (c != ' ') {
            // The cell holds the ink, its outline and one clear pixel all round.
            const int width = static_cast<int>(std::ceil(te.width + 2 * ow)) + 2;
            const int height = static_cast<int>(std::ceil(te.height + 2 * ow)) + 2;
            g.xoffset = static_cast<int>(std::floor(te.x_bearing - ow));
            // Cairo's y_bearing is negative for ink above the baseline: base 63, bearing -47 and
            // ow 4 give an offset of 12 from the top of the line.
            g.yoffset = static_cast<int>(std::floor(font.base + te.y_bearing - ow));
            Canvas cell(width, height);
            cairo_t* cr = cell.context();
            cairo_set_font_face(cr, packFontFace());
            cairo_set_font_size(cr, pixels);
            // The pen sits so that the glyph's ink starts ow + 1 inside its cell.
            const double penX = -g.xoffset, penY = -g.yoffset + font.base;
            cairo_move_to(cr, penX, penY);
            cairo_text_path(cr, s);
            setColour(cr, outline);
            cairo_set_line_width(cr, ow * 2);
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
            // The stroke straddles the path, ow outside and ow inside. The fill then covers the
            // inner half, so the path must survive the stroke.
            cairo_stroke_preserve(cr);
            // Spans ascent to baseline in every glyph, so the shading lines up along a text; below
            // the baseline the plain fill colour continues.
            cairo_pattern_t* grad = cairo_pattern_create_linear(0, penY - fe.ascent, 0, penY);
            const Rgb hi = lighter(fill, 0.35);
            cairo_pattern_add_color_stop_rgb(grad, 0, hi.r, hi.g, hi.b);
            cairo_pattern_add_color_stop_rgb(grad, 1, fill.r, fill.g, fill.b);
            cairo_set_source(cr, grad);
            cairo_fill(cr);
            cairo_pattern_destroy(grad);
            g.image = cell.toRgba();
        }
        font.glyphs.push_back(std::move(g));
    }
    cairo_destroy(m);
    cairo_surface_destroy(scratch);
    return font;
}

bool writeFontDescription(const Item& item, const BakedFont& font, const std::string& pageFile, int pageWidth,
                          int pageHeight, const std::string& root) {
    std::ofstream out(root + "/" + item.name);
    out << "info face=\"DejaVu Sans Bold\" size=" << item.params.value("pixels", 64)
        << " bold=1 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 padding=0,0,0,0 spacing=1,1\n";
    out << "common lineHeight=" << font.lineHeight << " base=" << font.base << " scaleW=" << pageWidth
        << " scaleH=" << pageHeight << " pages=1 packed=0\n";
    out << "page id=0 file=\"" << pageFile << "\"\n";
    out << "chars count=" << font.glyphs.size() << "\n";
    for (const BakedGlyph& g : font.glyphs) {
        out << "char id=" << g.id << " x=" << g.x << " y=" << g.y << " width=" << g.image.width
            << " height=" << g.image.height << " xoffset=" << g.xoffset << " yoffset=" << g.yoffset
            << " xadvance=" << g.xadvance << " page=0 chnl=15\n";
    }
    out << "kernings count=0\n";
    // If the file did not open, the writes above did nothing and the stream reports false here.
    return static_cast<bool>(out);
}

bool bakeFont(const Item& item, const std::string& root) {
    BakedFont font = drawFontGlyphs(item);
    const double pixels = item.params.value("pixels", 64);
    const std::string stem = item.name.substr(0, item.name.rfind('.'));
    const std::string pageName = stem + ".png";

    // Shelves of cells, one clear pixel between them and round the page.
    const int pageWidth = pixels > 100 ? 1024 : 512;
    int x = 1, y = 1, shelf = 0;
    for (BakedGlyph& g : font.glyphs) {
        if (g.image.width == 0) continue;
        // On a 512 page with x at 470, a cell 41 wide just fits (470 + 41 + 1 = 512); one of 42
        // starts a new shelf.
        if (x + g.image.width + 1 > pageWidth) {
            x = 1;
            y += shelf + 1;
            shelf = 0;
        }
        g.x = x;
        g.y = y;
        x += g.image.width + 1;
        shelf = std::max(shelf, g.image.height);
    }
    // Doubled until it fits: y 201 with a shelf of 60 needs 262 rows and gets 512.
    int pageHeight = 64;
    while (pageHeight < y + shelf + 1) pageHeight *= 2;

    Rgba page;
    page.width = pageWidth;
    page.height = pageHeight;
    page.pixels.assign(static_cast<size_t>(pageWidth) * pageHeight * 4, 0);
    for (const BakedGlyph& g : font.glyphs) {
        for (int row = 0; row < g.image.height; ++row) {
            std::memcpy(&page.pixels[(static_cast<size_t>(g.y + row) * pageWidth + g.x) * 4],
                        &g.image.pixels[static_cast<size_t>(row) * g.image.width * 4],
                        static_cast<size_t>(g.image.width) * 4);
        }
    }
    // The page goes first because writePng creates the folder that writeFontDescription needs.
    if (!writePng(root + "/" + pageName, page)) return false;
    return writeFontDescription(item, font, pageName.substr(pageName.find_last_of('/') + 1), pageWidth, pageHeight,
                                root);
}

}  // namespace assets
