/*
 * Looks up palette colours by name and wraps cairo in helpers for paths, outlined shapes, limbs
 * and centred text. The path helpers add a shape to the context's current path, and fillOutline
 * then paints that path and uses it up. Text rests on font handles shared through this file:
 * setFontFile has to succeed first, and until then drawText returns without drawing.
 */
#include "Style.h"

#include <algorithm>
#include <cmath>
#include <map>

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

namespace assets {

namespace {

// One palette for everything: warm jungle greens and browns, a bright sky,
// and strong accents for buttons and hazards.
const std::map<std::string, Rgb>& palette() {
    static const std::map<std::string, Rgb> p = {
        {"ink", {0.17, 0.13, 0.20}},       {"cream", {1.00, 0.96, 0.84}},
        {"white", {1.00, 1.00, 1.00}},     {"paper", {0.98, 0.91, 0.74}},
        {"leaf", {0.37, 0.75, 0.29}},      {"leafDark", {0.18, 0.49, 0.23}},
        {"sky", {0.50, 0.83, 0.94}},       {"skyDeep", {0.27, 0.60, 0.85}},
        {"sea", {0.18, 0.56, 0.81}},       {"seaDeep", {0.10, 0.36, 0.62}},
        {"sand", {0.95, 0.77, 0.43}},      {"earth", {0.60, 0.36, 0.20}},
        {"brownDark", {0.37, 0.21, 0.13}}, {"wood", {0.78, 0.52, 0.29}},
        {"red", {0.89, 0.29, 0.23}},       {"orange", {0.94, 0.54, 0.17}},
        {"yellow", {1.00, 0.82, 0.25}},    {"green", {0.35, 0.74, 0.27}},
        {"blue", {0.22, 0.55, 0.89}},      {"purple", {0.48, 0.29, 0.74}},
        {"ghost", {0.56, 0.89, 0.84}},     {"grey", {0.58, 0.60, 0.66}},
        {"stone", {0.55, 0.56, 0.64}},     {"stoneDark", {0.33, 0.35, 0.45}},
        {"skin", {0.97, 0.77, 0.62}},      {"bandage", {0.91, 0.86, 0.72}},
        {"demon", {0.72, 0.16, 0.20}},     {"poison", {0.55, 0.85, 0.22}},
        {"night", {0.13, 0.15, 0.27}},     {"gold", {1.00, 0.76, 0.15}},
    };
    return p;
}

// g_fontFace draws from g_face, which in turn belongs to g_library, so all three have to stay
// alive as long as text is drawn.
FT_Library g_library = nullptr;
FT_Face g_face = nullptr;
cairo_font_face_t* g_fontFace = nullptr;

}  // namespace

Rgb colour(const std::string& name) {
    auto it = palette().find(name);
    return it == palette().end() ? Rgb{1, 0, 1} : it->second;
}

// t is not clamped: 0 gives a, 1 gives b, and values beyond extrapolate. A channel of 0.2 mixed
// towards 1 with t 0.25 gives 0.2 + 0.8 * 0.25 = 0.4.
Rgb mix(Rgb a, Rgb b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
Rgb lighter(Rgb c, double amount) { return mix(c, {1, 1, 1}, amount); }
Rgb darker(Rgb c, double amount) { return mix(c, {0, 0, 0}, amount); }

void setColour(cairo_t* cr, Rgb c, double alpha) { cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha); }

void roundRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // Capped at half the shorter side so that corners cannot overlap: a 40 x 10 box asked for
    // radius 8 gets 5.
    r = std::min({r, w / 2, h / 2});
    // Without a new sub-path cairo would draw a line from the path's last point to the first arc.
    // It also adds the straight sides between the arcs.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void circlePath(cairo_t* cr, double x, double y, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x, y, r, 0, 2 * M_PI);
    cairo_close_path(cr);
}

void ellipsePath(cairo_t* cr, double x, double y, double rx, double ry) {
    // The scale applies to the path alone; restoring it before any stroke keeps the outline evenly
    // thick. The path itself survives the restore. Neither radius may be 0, as cairo rejects a
    // matrix that cannot be inverted.
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, rx, ry);
    circlePath(cr, 0, 0, 1);
    cairo_restore(cr);
}

void fillOutline(cairo_t* cr, Rgb fill, double lineWidth, Rgb ink) {
    setColour(cr, fill);
    if (lineWidth <= 0) {
        cairo_fill(cr);
        return;
    }
    // The stroke still needs the path, so the fill must preserve it. Half of the stroke's width
    // then covers the edge of the fill.
    cairo_fill_preserve(cr);
    setColour(cr, ink);
    cairo_set_line_width(cr, lineWidth);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

void fillOutline(cairo_t* cr, Rgb fill, double lineWidth) { fillOutline(cr, fill, lineWidth, colour("ink")); }

void limb(cairo_t* cr, double x0, double y0, double x1, double y1, double width, Rgb fill) {
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    setColour(cr, colour("ink"));
    // Three units wider than the colour, so 1.5 of ink show on either side. The line is traced
    // again below because cairo_stroke clears the path.
    cairo_set_line_width(cr, width + 3);
    cairo_stroke(cr);
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    setColour(cr, fill);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

void starPath(cairo_t* cr, double x, double y, double outer, double inner, double rotation) {
    cairo_new_sub_path(cr);
    for (int i = 0; i < 10; ++i) {
        // Steps of 36 degrees; the first tip points straight up when rotation, in radians, is 0.
        const double a = rotation - M_PI / 2 + i * M_PI / 5;
        const double r = (i % 2 == 0) ? outer : inner;
        if (i == 0)
            cairo_move_to(cr, x + r * std::cos(a), y + r * std::sin(a));
        else
            cairo_line_to(cr, x + r * std::cos(a), y + r * std::sin(a));
    }
    cairo_close_path(cr);
}

bool setFontFile(const std::string& boldTtf) {
    if (!g_library && FT_Init_FreeType(&g_library) != 0) return false;
    if (FT_New_Face(g_library, boldTtf.c_str(), 0, &g_face) != 0) return false;
    g_fontFace = cairo_ft_font_face_create_for_ft_face(g_face, 0);
    return g_fontFace != nullptr;
}

cairo_font_face_t* packFontFace() { return g_fontFace; }

void drawText(cairo_t* cr, const std::string& text, double cx, double cy, double pixels, Rgb fill,
              Rgb outline, double outlineWidth, double maxWidth) {
    if (text.empty() || !g_fontFace) return;
    cairo_save(cr);
    cairo_set_font_face(cr, g_fontFace);
    cairo_set_font_size(cr, pixels);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, text.c_str(), &ext);
    if (maxWidth > 0 && ext.width + outlineWidth * 2 > maxWidth) {
        pixels *= maxWidth / (ext.width + outlineWidth * 2);
        cairo_set_font_size(cr, pixels);
        // The centring below needs the box measured at the new size.
        cairo_text_extents(cr, text.c_str(), &ext);
    }
    // The bearings are the offset from pen to ink box. Ink 100 wide with a bearing of 4, centred
    // on 200, puts the pen at 146 and the ink at 150 to 250.
    const double x = cx - ext.width / 2 - ext.x_bearing;
    const double y = cy - ext.height / 2 - ext.y_bearing;
    cairo_move_to(cr, x, y);
    cairo_text_path(cr, text.c_str());
    if (outlineWidth > 0) {
        setColour(cr, outline);
        // Doubled because the fill then covers the inner half of the stroke.
        cairo_set_line_width(cr, outlineWidth * 2);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke_preserve(cr);
    }
    setColour(cr, fill);
    cairo_fill(cr);
    cairo_restore(cr);
}

}  // namespace assets
