// Action icons and the dock. An icon is a rounded badge in its action's
// colour with a white pictogram; the same drawing, scaled, gives the small
// stack icons shown above the hero.
#include <cmath>
#include <map>

#include "Art.h"
#include "Style.h"

namespace assets {

namespace {

// Built on the first call and returned by reference, so the separate calls in artIcon see one map
// and its end() can be compared with an earlier find(). The keys are the motifs that pictogram
// knows; a new motif needs an entry in both places.
const std::map<std::string, const char*>& badgeColours() {
    static const std::map<std::string, const char*> m = {
        {"walk", "green"},   {"run", "orange"},      {"back", "blue"},     {"stop", "red"},
        {"jump", "yellow"},  {"climb", "wood"},      {"claw", "stoneDark"}, {"umbrella", "purple"},
        {"defence", "skyDeep"}, {"attack", "demon"}, {"dig", "earth"},     {"drill", "grey"},
    };
    return m;
}

// Strokes the current path twice: thick ink, then a thinner white line.
void pictoStroke(cairo_t* cr, double width) {
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    setColour(cr, colour("ink"));
    // The extra 6 units leave 3 of ink on each side: a width of 14 is drawn as 20 units of ink
    // with 14 of white on top.
    cairo_set_line_width(cr, width + 6);
    // The path must survive this pass for the white one; the plain stroke below then clears it, so
    // the next shape starts empty.
    cairo_stroke_preserve(cr);
    setColour(cr, colour("white"));
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

void pictoFill(cairo_t* cr) { fillOutline(cr, colour("white"), 4); }

// (x, y) lies inside the head, not at its tip, which is size further along angle. Angle 0 points
// right and, as y grows downwards, M_PI / 2 points down. At x = 88 with size 22 the tip is at 110
// and the base at 74.8.
void arrowHead(cairo_t* cr, double x, double y, double angle, double size) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, angle);
    cairo_move_to(cr, size, 0);
    cairo_line_to(cr, -size * 0.6, -size * 0.85);
    cairo_line_to(cr, -size * 0.6, size * 0.85);
    cairo_close_path(cr);
    // Cairo does not save the path with the state, so the turned head stays in place while the
    // caller's matrix returns.
    cairo_restore(cr);
    pictoFill(cr);
}

// Pictograms in a 128 x 128 space.
void pictogram(cairo_t* cr, const std::string& motif) {
    // Later shapes cover earlier ones, so the order within each motif matters. A motif that
    // matches no branch draws nothing and leaves a bare badge.
    if (motif == "walk") {
        cairo_move_to(cr, 28, 64);
        cairo_line_to(cr, 82, 64);
        pictoStroke(cr, 14);
        // The base at 74.8 overlaps the shaft, whose round end reaches 89, so the head hides the
        // joint.
        arrowHead(cr, 88, 64, 0, 22);
    } else if (motif == "run") {
        for (double x : {36.0, 70.0}) {
            cairo_move_to(cr, x - 14, 38);
            cairo_line_to(cr, x + 12, 64);
            cairo_line_to(cr, x - 14, 90);
            pictoStroke(cr, 12);
        }
        for (double y : {46.0, 64.0, 82.0}) {
            cairo_move_to(cr, 14, y);
            cairo_line_to(cr, 20, y);
            pictoStroke(cr, 5);
        }
    } else if (motif == "back") {
        cairo_move_to(cr, 84, 92);
        cairo_line_to(cr, 84, 58);
        // The negative direction carries the bend over the top, from (84, 58) through (62, 36) to
        // (40, 58); cairo_arc would sag below instead.
        cairo_arc_negative(cr, 62, 58, 22, 0, M_PI);
        cairo_line_to(cr, 40, 70);
        pictoStroke(cr, 12);
        arrowHead(cr, 40, 80, M_PI / 2, 18);
    } else if (motif == "stop") {
        cairo_new_sub_path(cr);
        for (int i = 0; i < 8; ++i) {
            // Starting an eighth of a half turn round puts the corners either side of the axes,
            // which gives the octagon flat sides at top, bottom, left and right.
            const double a = M_PI / 8 + i * M_PI / 4;
            cairo_line_to(cr, 64 + 38 * std::cos(a), 64 + 38 * std::sin(a));
        }
        cairo_close_path(cr);
        pictoFill(cr);
        roundRect(cr, 40, 56, 48, 16, 4);
        // This is the badge colour of "stop", so the bar looks cut out of the white; change both
        // together.
        fillOutline(cr, colour("red"), 3);
    } else if (motif == "jump") {
        cairo_move_to(cr, 24, 96);
        cairo_curve_to(cr, 34, 30, 84, 24, 96, 68);
        pictoStroke(cr, 12);
        // 1.25 radians is about 72 degrees, close to the curve's final direction, from (84, 24) to
        // (96, 68).
        arrowHead(cr, 98, 78, 1.25, 18);
        roundRect(cr, 14, 98, 30, 8, 3);
        pictoFill(cr);
    } else if (motif == "climb") {
        for (double x : {44.0, 84.0}) {
            cairo_move_to(cr, x, 18);
            cairo_line_to(cr, x, 110);
            pictoStroke(cr, 8);
        }
        // Four rungs, at 30, 50, 70 and 90; 110 is excluded, which keeps them clear of the rails'
        // lower ends.
        for (double y = 30; y < 110; y += 20) {
            cairo_move_to(cr, 44, y);
            cairo_line_to(cr, 84, y);
            pictoStroke(cr, 6);
        }
    } else if (motif == "claw") {
        cairo_move_to(cr, 64, 20);
        cairo_line_to(cr, 64, 84);
        pictoStroke(cr, 9);
        cairo_move_to(cr, 30, 66);
        cairo_curve_to(cr, 30, 104, 98, 104, 98, 66);
        pictoStroke(cr, 9);
        arrowHead(cr, 30, 62, -M_PI / 2, 12);
        arrowHead(cr, 98, 62, -M_PI / 2, 12);
        circlePath(cr, 64, 20, 8);
        pictoFill(cr);
    } else if (motif == "umbrella") {
        cairo_move_to(cr, 18, 64);
        cairo_curve_to(cr, 18, 14, 110, 14, 110, 64);
        cairo_curve_to(cr, 98, 56, 88, 56, 79, 64);
        cairo_curve_to(cr, 72, 56, 56, 56, 49, 64);
        cairo_curve_to(cr, 40, 56, 30, 56, 18, 64);
        cairo_close_path(cr);
        pictoFill(cr);
        cairo_move_to(cr, 64, 60);
        cairo_line_to(cr, 64, 98);
        cairo_arc_negative(cr, 54, 98, 10, 0, M_PI);
        pictoStroke(cr, 7);
    } else if (motif == "defence") {
        cairo_move_to(cr, 64, 16);
        cairo_curve_to(cr, 80, 26, 96, 28, 104, 28);
        cairo_curve_to(cr, 104, 72, 90, 98, 64, 112);
        cairo_curve_to(cr, 38, 98, 24, 72, 24, 28);
        cairo_curve_to(cr, 32, 28, 48, 26, 64, 16);
        cairo_close_path(cr);
        pictoFill(cr);
        cairo_move_to(cr, 64, 30);
        cairo_line_to(cr, 64, 98);
        cairo_move_to(cr, 38, 50);
        cairo_line_to(cr, 90, 50);
        // The cross takes the badge colour of "defence", so it reads as a gap in the shield.
        setColour(cr, colour("skyDeep"));
        cairo_set_line_width(cr, 7);
        cairo_stroke(cr);
    } else if (motif == "attack") {
        cairo_move_to(cr, 30, 98);
        cairo_line_to(cr, 92, 36);
        pictoStroke(cr, 12);
        arrowHead(cr, 98, 30, -M_PI / 4, 14);
        // The guard crosses the blade at right angles, centred on (38, 90), a point on the blade's
        // line x + y = 128.
        cairo_move_to(cr, 26, 78);
        cairo_line_to(cr, 50, 102);
        pictoStroke(cr, 9);
    } else if (motif == "dig") {
        cairo_move_to(cr, 26, 26);
        cairo_line_to(cr, 72, 72);
        pictoStroke(cr, 9);
        cairo_move_to(cr, 66, 58);
        cairo_line_to(cr, 96, 72);
        cairo_line_to(cr, 106, 106);
        cairo_line_to(cr, 72, 96);
        cairo_line_to(cr, 58, 66);
        cairo_close_path(cr);
        pictoFill(cr);
        // The grip is centred on the shaft's upper end at (26, 26) and square to it.
        cairo_move_to(cr, 18, 34);
        cairo_line_to(cr, 34, 18);
        pictoStroke(cr, 8);
    } else if (motif == "drill") {
        roundRect(cr, 40, 14, 48, 26, 6);
        pictoFill(cr);
        cairo_move_to(cr, 44, 42);
        cairo_line_to(cr, 84, 42);
        cairo_line_to(cr, 64, 114);
        cairo_close_path(cr);
        pictoFill(cr);
        setColour(cr, colour("grey"));
        cairo_set_line_width(cr, 5);
        for (double y = 54; y < 100; y += 14) {
            // The bit narrows from a half width of 20 at y = 42 to 0 at y = 114, 72 units lower.
            // At y = 54 that gives 20 * 60 / 72, about 16.7, and at the last groove, y = 96, it
            // gives 5.
            const double half = 20 * (114 - y) / 72;
            cairo_move_to(cr, 64 - half, y);
            cairo_line_to(cr, 64 + half, y + 6);
            cairo_stroke(cr);
        }
    }
}

}  // namespace

void artIcon(cairo_t* cr, const Item& item) {
    const std::string motif = item.params.value("motif", "walk");
    auto it = badgeColours().find(motif);
    const Rgb c = colour(it == badgeColours().end() ? "grey" : it->second);
    // From here on everything is in 128-unit space, line widths included. The scale is not undone
    // here, so it stays on the caller's context.
    cairo_scale(cr, item.width / 128.0, item.height / 128.0);
    const bool small = item.params.value("small", false);
    // Small icons shrink their lines too: at 32 pixels the scale is 0.25, so 10 units come out as
    // 2.5 pixels where 5 would give 1.25. Only the badge's outline is thickened, not the
    // pictogram.
    const double line = small ? 10 : 5;
    roundRect(cr, 6, 6, 116, 116, 26);
    fillOutline(cr, c, line);
    roundRect(cr, 14, 12, 100, 44, 20);
    setColour(cr, lighter(c, 0.3), 0.8);
    cairo_fill(cr);
    pictogram(cr, motif);
}

// Works in the item's own pixels, unlike artIcon, so the inset and line width stay fixed while the
// corner radius follows the width. The 5-pixel line is centred 3 pixels in and so stays half a
// pixel inside the picture.
void artIconBorder(cairo_t* cr, const Item& item) {
    const double w = item.width, h = item.height;
    roundRect(cr, 3, 3, w - 6, h - 6, w * 0.22);
    setColour(cr, colour("brownDark"), 0.55);
    cairo_fill_preserve(cr);
    setColour(cr, colour("yellow"));
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
}

void artIconOut(cairo_t* cr, const Item& item) {
    // The game hangs this overlay by "anchor" (a fraction of its size) at
    // "offset" pixels up and right of the icon's centre, so the dimmed plate
    // is drawn where the 128-pixel icon then lies inside the picture.
    const double w = item.width, h = item.height;
    const double anchor = item.params.value("anchor", 0.5);
    const auto offset = item.params.value("offset", std::vector<double>{0, 0});
    // A list without exactly two numbers counts as no offset.
    const double dx = offset.size() == 2 ? offset[0] : 0, dy = offset.size() == 2 ? offset[1] : 0;
    // The offset counts upwards but cairo's y grows downwards, hence the flip. With a 160-pixel
    // square, anchor 0.5 and offset {10, 10}, the centre is (70, 90): left of and below the
    // middle, as the overlay itself sits right and up.
    const double cx = anchor * w - dx, cy = h - (anchor * h - dy);
    roundRect(cr, cx - 60.5, cy - 60.5, 121, 121, 28);
    setColour(cr, colour("night"), 0.6);
    cairo_fill(cr);
}

void artCapacityBorder(cairo_t* cr, const Item& item) {
    // The radius comes from the width alone, so the item should be square for the disc to fit.
    const double r = item.width / 2.0;
    circlePath(cr, r, r, r - 3);
    fillOutline(cr, colour("red"), 4);
    circlePath(cr, r, r * 0.8, r * 0.5);
    setColour(cr, lighter(colour("red"), 0.3), 0.6);
    cairo_fill(cr);
}

void artCover(cairo_t* cr, const Item& item) {
    // Stretched to a tall column over the drop spot, so it is a flat tint
    // with brighter edges.
    const Rgb c = colour(item.params.value("colour", "green"));
    // Colour varies only across the width, so stretching the picture vertically leaves the tint
    // unchanged.
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, item.width, 0);
    cairo_pattern_add_color_stop_rgba(p, 0, c.r, c.g, c.b, 0.55);
    cairo_pattern_add_color_stop_rgba(p, 0.5, c.r, c.g, c.b, 0.25);
    cairo_pattern_add_color_stop_rgba(p, 1, c.r, c.g, c.b, 0.55);
    cairo_set_source(cr, p);
    cairo_paint(cr);
    // The context holds its own reference to the pattern, so this only gives up ours.
    cairo_pattern_destroy(p);
}

void artDock(cairo_t* cr, const Item& item) {
    const double w = item.width, h = item.height;
    roundRect(cr, 4, 8, w - 8, h - 12, 30);
    fillOutline(cr, colour("wood"), 5, colour("brownDark"));
    setColour(cr, darker(colour("wood"), 0.15));
    cairo_set_line_width(cr, 3);
    // Plank lines stop short of the lower edge: a height of 100 gives 30, 56 and 82.
    for (double y = 30; y < h - 10; y += 26) {
        cairo_move_to(cr, 24, y);
        cairo_line_to(cr, w - 24, y);
        cairo_stroke(cr);
    }
    roundRect(cr, 16, 12, w - 32, 12, 6);
    setColour(cr, lighter(colour("wood"), 0.35));
    cairo_fill(cr);
    for (double x : {22.0, w - 22}) {
        circlePath(cr, x, h / 2 + 4, 6);
        fillOutline(cr, colour("stone"), 2);
    }
}

}  // namespace assets
