// The pack's one drawing style: a small palette, thick dark outlines, flat
// fills with a single lighter band for shading, and rounded shapes. Every art
// routine draws through these helpers so that the whole game looks of a piece.
#pragma once

#include <cstdint>
#include <string>

#include <cairo.h>

namespace assets {

struct Rgb {
    double r, g, b;
};

// The palette by name ("ink", "cream", "leaf", ...). An unknown name answers
// magenta so that a typo in the catalogue shows at once in the pictures.
Rgb colour(const std::string& name);
Rgb mix(Rgb a, Rgb b, double t);
Rgb lighter(Rgb c, double amount = 0.25);
Rgb darker(Rgb c, double amount = 0.25);

void setColour(cairo_t* cr, Rgb c, double alpha = 1.0);
void roundRect(cairo_t* cr, double x, double y, double w, double h, double r);
void circlePath(cairo_t* cr, double x, double y, double r);
void ellipsePath(cairo_t* cr, double x, double y, double rx, double ry);
// Fills the current path with fill and outlines it in ink with the given width.
void fillOutline(cairo_t* cr, Rgb fill, double lineWidth, Rgb ink);
void fillOutline(cairo_t* cr, Rgb fill, double lineWidth);
// A thick limb with round ends, outlined: ink underneath, colour on top.
void limb(cairo_t* cr, double x0, double y0, double x1, double y1, double width, Rgb fill);
// A five-pointed star path centred on (x, y).
void starPath(cairo_t* cr, double x, double y, double outer, double inner, double rotation = 0);

// Text in the pack's font (DejaVu Sans Bold), centred on (cx, cy), fitted
// into maxWidth by shrinking when needed. outlineWidth 0 draws no outline.
void drawText(cairo_t* cr, const std::string& text, double cx, double cy, double pixels, Rgb fill,
              Rgb outline, double outlineWidth, double maxWidth = 0);
// Sets the font file to use; must be called before drawing any text.
bool setFontFile(const std::string& boldTtf);
// The FreeType-backed cairo font face, for the font baker.
cairo_font_face_t* packFontFace();

// Small deterministic generator for scattered details: the same seed draws
// the same picture in every build.
class Dice {
public:
    explicit Dice(uint32_t seed) : _s(seed * 2654435761u + 12345u) {}
    double next() {
        _s = _s * 1664525u + 1013904223u;
        return (_s >> 8) / 16777216.0;
    }
    double range(double a, double b) { return a + (b - a) * next(); }

private:
    uint32_t _s;
};

}  // namespace assets
