#include "FontBaker.h"

#include <cmath>
#include <fstream>
#include <vector>

#include "ImageIo.h"
#include "Style.h"

namespace assets {

namespace {

struct Glyph {
    int id = 0;
    int x = 0, y = 0, width = 0, height = 0;
    int xoffset = 0, yoffset = 0, xadvance = 0;
};

}  // namespace

bool bakeFont(const Item& item, const std::string& root) {
    const double pixels = item.params.value("pixels", 64);
    const Rgb fill = colour(item.params.value("fill", "white"));
    const Rgb outline = colour(item.params.value("outline", "ink"));
    const double ow = std::round(pixels * 0.07);
    const std::string stem = item.name.substr(0, item.name.rfind('.'));
    const std::string pageName = stem + ".png";

    // Measure with a scratch surface.
    cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 4, 4);
    cairo_t* m = cairo_create(scratch);
    cairo_set_font_face(m, packFontFace());
    cairo_set_font_size(m, pixels);
    cairo_font_extents_t fe;
    cairo_font_extents(m, &fe);
    const int lineHeight = static_cast<int>(std::ceil(fe.ascent + fe.descent + 2 * ow));
    const int base = static_cast<int>(std::round(fe.ascent + ow));

    std::vector<Glyph> glyphs;
    const int pageWidth = pixels > 100 ? 1024 : 512;
    int x = 1, y = 1, shelf = 0;
    for (int c = 32; c <= 126; ++c) {
        const char s[2] = {static_cast<char>(c), 0};
        cairo_text_extents_t te;
        cairo_text_extents(m, s, &te);
        Glyph g;
        g.id = c;
        g.xadvance = static_cast<int>(std::round(te.x_advance + ow));
        if (c != ' ') {
            g.width = static_cast<int>(std::ceil(te.width + 2 * ow)) + 2;
            g.height = static_cast<int>(std::ceil(te.height + 2 * ow)) + 2;
            g.xoffset = static_cast<int>(std::floor(te.x_bearing - ow));
            g.yoffset = static_cast<int>(std::floor(base + te.y_bearing - ow));
            if (x + g.width + 1 > pageWidth) {
                x = 1;
                y += shelf + 1;
                shelf = 0;
            }
            g.x = x;
            g.y = y;
            x += g.width + 1;
            shelf = std::max(shelf, g.height);
        }
        glyphs.push_back(g);
    }
    cairo_destroy(m);
    cairo_surface_destroy(scratch);
    int pageHeight = 64;
    while (pageHeight < y + shelf + 1) pageHeight *= 2;

    Canvas page(pageWidth, pageHeight);
    cairo_t* cr = page.context();
    cairo_set_font_face(cr, packFontFace());
    cairo_set_font_size(cr, pixels);
    for (const Glyph& g : glyphs) {
        if (g.width == 0) continue;
        const char s[2] = {static_cast<char>(g.id), 0};
        // The pen sits so that the glyph's ink starts ow + 1 inside its cell.
        const double penX = g.x - g.xoffset, penY = g.y - g.yoffset + base;
        cairo_move_to(cr, penX, penY);
        cairo_text_path(cr, s);
        setColour(cr, outline);
        cairo_set_line_width(cr, ow * 2);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke_preserve(cr);
        cairo_pattern_t* grad = cairo_pattern_create_linear(0, penY - fe.ascent, 0, penY);
        const Rgb hi = lighter(fill, 0.35);
        cairo_pattern_add_color_stop_rgb(grad, 0, hi.r, hi.g, hi.b);
        cairo_pattern_add_color_stop_rgb(grad, 1, fill.r, fill.g, fill.b);
        cairo_set_source(cr, grad);
        cairo_fill(cr);
        cairo_pattern_destroy(grad);
    }
    if (!writePng(root + "/" + pageName, page.toRgba())) return false;

    std::ofstream out(root + "/" + item.name);
    out << "info face=\"DejaVu Sans Bold\" size=" << static_cast<int>(pixels)
        << " bold=1 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 padding=0,0,0,0 spacing=1,1\n";
    out << "common lineHeight=" << lineHeight << " base=" << base << " scaleW=" << pageWidth << " scaleH=" << pageHeight
        << " pages=1 packed=0\n";
    out << "page id=0 file=\"" << pageName.substr(pageName.find_last_of('/') + 1) << "\"\n";
    out << "chars count=" << glyphs.size() << "\n";
    for (const Glyph& g : glyphs) {
        out << "char id=" << g.id << " x=" << g.x << " y=" << g.y << " width=" << g.width << " height=" << g.height
            << " xoffset=" << g.xoffset << " yoffset=" << g.yoffset << " xadvance=" << g.xadvance
            << " page=0 chnl=15\n";
    }
    out << "kernings count=0\n";
    return static_cast<bool>(out);
}

}  // namespace assets
