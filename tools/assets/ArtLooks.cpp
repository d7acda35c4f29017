// The worlds' looks, each matched to its music: world 3 and the tutorial a
// castle, world 2 a pyramid, world 1 a cave, world 4 a maya temple. For each
// world: the ground tileset, the backdrop tiles behind the level, the way out,
// the inside of the ground revealed by digging and the walls beside the level
// on wide screens. The catalogue's "world" key (for the side borders the
// item's index) says which look a picture draws.
//
// What the player must read comes first: the ground is lit and has an ink top
// edge, the backdrop is dark and low in contrast, and each kind of ground
// (plain, sheer wall, climbable wall, diggable earth) has its own pattern.
#include <cmath>
#include <cstdint>

#include "Art.h"
#include "Style.h"

namespace assets {

namespace {

constexpr double kTile = 64;

enum class World { Cave, Pyramid, Castle, Maya };

World worldOf(int id) {
    switch (id) {
    case 1:
        return World::Cave;
    case 2:
        return World::Pyramid;
    case 4:
        return World::Maya;
    default:  // world 3 and the tutorial
        return World::Castle;
    }
}

// The colours of a look: the walkable top, the ground under it, sheer walls,
// diggable earth and the backdrop's stone.
struct Look {
    Rgb top, fill, wall, soft, back;
};

Look lookOf(World w) {
    switch (w) {
    case World::Cave:
        return {colour("leaf"), colour("earth"), mix(colour("stone"), colour("stoneDark"), 0.3),
                lighter(colour("earth"), 0.15), mix(colour("stoneDark"), colour("night"), 0.55)};
    case World::Pyramid:
        return {lighter(colour("sand"), 0.1), darker(colour("sand"), 0.12), mix(colour("sand"), colour("earth"), 0.45),
                mix(colour("earth"), colour("brownDark"), 0.35),
                darker(mix(colour("sand"), colour("earth"), 0.45), 0.55)};
    case World::Maya:
        return {colour("leaf"), mix(colour("stone"), colour("leafDark"), 0.3),
                darker(mix(colour("stone"), colour("leafDark"), 0.45), 0.22), darker(colour("earth"), 0.3),
                darker(mix(colour("stoneDark"), colour("leafDark"), 0.3), 0.45)};
    case World::Castle:
    default:
        return {lighter(colour("stone"), 0.45), mix(colour("stone"), colour("stoneDark"), 0.12),
                mix(colour("stone"), colour("stoneDark"), 0.55),
                mix(colour("earth"), colour("brownDark"), 0.3), darker(mix(colour("stoneDark"), colour("night"), 0.45), 0.1)};
    }
}

void fillRect(cairo_t* cr, double x, double y, double w, double h, Rgb c, double alpha = 1) {
    cairo_rectangle(cr, x, y, w, h);
    setColour(cr, c, alpha);
    cairo_fill(cr);
}

// Courses of dressed stone over (x, y, w, h): blocks bw x bh, every other
// course shifted by half a block, each block lit on top and shaded below.
// Blocks cut by the area's sides keep the plain tone, so areas whose width
// is a whole number of blocks join without a seam. bevel says how strongly
// the blocks are lit: low behind the level, so that the backdrop stays quiet.
void masonry(cairo_t* cr, double x, double y, double w, double h, double bw, double bh, Rgb base, Rgb mortar,
             double vary, uint32_t seed, double bevel = 0.18) {
    Dice d(seed);
    cairo_save(cr);
    cairo_rectangle(cr, x, y, w, h);
    cairo_clip(cr);
    fillRect(cr, x, y, w, h, mortar);
    int course = 0;
    for (double by = y; by < y + h; by += bh, ++course) {
        const double shift = course % 2 ? bw / 2 : 0;
        for (double bx = x - shift; bx < x + w; bx += bw) {
            const bool whole = bx >= x && bx + bw <= x + w;
            const Rgb tone = whole ? mix(base, d.next() < 0.5 ? darker(base, 0.4) : lighter(base, 0.4), vary * d.next())
                                   : base;
            roundRect(cr, bx + 2, by + 2, bw - 4, bh - 4, 3);
            setColour(cr, tone);
            cairo_fill(cr);
            fillRect(cr, bx + 3, by + 2, bw - 6, 3, lighter(tone, bevel));
            fillRect(cr, bx + 3, by + bh - 5, bw - 6, 3, darker(tone, bevel * 0.8));
        }
    }
    cairo_restore(cr);
}

// A small painted or carved sign centred on (cx, cy), about s wide: an eye,
// an ankh, water, a bird, a reed or the sun.
void glyph(cairo_t* cr, double cx, double cy, double s, int kind, Rgb ink, double width) {
    setColour(cr, ink);
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_new_path(cr);
    switch (kind % 6) {
    case 0:
        ellipsePath(cr, cx, cy, s * 0.45, s * 0.22);
        cairo_stroke(cr);
        circlePath(cr, cx, cy, s * 0.1);
        cairo_fill(cr);
        cairo_move_to(cr, cx - s * 0.1, cy + s * 0.2);
        cairo_line_to(cr, cx - s * 0.2, cy + s * 0.45);
        break;
    case 1:
        ellipsePath(cr, cx, cy - s * 0.28, s * 0.16, s * 0.2);
        cairo_move_to(cr, cx - s * 0.3, cy - s * 0.02);
        cairo_line_to(cr, cx + s * 0.3, cy - s * 0.02);
        cairo_move_to(cr, cx, cy - s * 0.08);
        cairo_line_to(cr, cx, cy + s * 0.5);
        break;
    case 2:
        for (int row = 0; row < 2; ++row) {
            const double yy = cy - s * 0.12 + row * s * 0.28;
            cairo_move_to(cr, cx - s * 0.45, yy);
            for (int k = 1; k <= 4; ++k) cairo_line_to(cr, cx - s * 0.45 + k * s * 0.225, yy + (k % 2 ? -1 : 1) * s * 0.1);
        }
        break;
    case 3:
        circlePath(cr, cx - s * 0.12, cy - s * 0.22, s * 0.13);
        cairo_move_to(cr, cx - s * 0.2, cy - s * 0.05);
        cairo_line_to(cr, cx + s * 0.35, cy + s * 0.15);
        cairo_line_to(cr, cx - s * 0.2, cy + s * 0.3);
        cairo_close_path(cr);
        cairo_move_to(cr, cx - s * 0.05, cy + s * 0.3);
        cairo_line_to(cr, cx - s * 0.05, cy + s * 0.5);
        break;
    case 4:
        cairo_move_to(cr, cx, cy + s * 0.5);
        cairo_line_to(cr, cx, cy - s * 0.45);
        cairo_move_to(cr, cx, cy - s * 0.1);
        cairo_curve_to(cr, cx + s * 0.3, cy - s * 0.2, cx + s * 0.3, cy - s * 0.4, cx + s * 0.1, cy - s * 0.5);
        break;
    default:
        circlePath(cr, cx, cy, s * 0.32);
        cairo_stroke(cr);
        circlePath(cr, cx, cy, s * 0.08);
        cairo_fill(cr);
        return;
    }
    cairo_stroke(cr);
}

// A step-fret band (the temple's carved meander) over (x, y, w, h), one hook
// per 32 pixels so that 64-pixel tiles join.
void stepFret(cairo_t* cr, double x, double y, double w, double h, Rgb band, Rgb carve) {
    fillRect(cr, x, y, w, h, band);
    setColour(cr, carve);
    cairo_set_line_width(cr, 3);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    for (double px = x; px < x + w; px += 32) {
        cairo_move_to(cr, px + 2, y + h - 3);
        cairo_line_to(cr, px + 2, y + 4);
        cairo_line_to(cr, px + 24, y + 4);
        cairo_line_to(cr, px + 24, y + h * 0.62);
        cairo_line_to(cr, px + 12, y + h * 0.62);
        cairo_move_to(cr, px + 2, y + h - 3);
        cairo_line_to(cr, px + 30, y + h - 3);
    }
    cairo_stroke(cr);
    fillRect(cr, x, y, w, 2, lighter(band, 0.15));
}

// A hanging vine from (x, top) to top + length, with leaves.
void hangingVine(cairo_t* cr, double x, double top, double length, Rgb stem, Rgb leaf, uint32_t seed) {
    Dice d(seed);
    cairo_move_to(cr, x, top);
    cairo_curve_to(cr, x + 8, top + length * 0.35, x - 8, top + length * 0.65, x + 2, top + length);
    setColour(cr, stem);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    for (double t = 0.12; t < 1; t += 0.14) {
        const double side = (static_cast<int>(t * 100) / 14) % 2 ? 1 : -1;
        ellipsePath(cr, x + side * d.range(5, 8), top + length * t, 6, 3.5);
        setColour(cr, leaf);
        cairo_fill(cr);
    }
}

// A torch in an iron bracket at (cx, cy) with its warm glow, which fades out
// before reaching r.
void wallTorch(cairo_t* cr, double cx, double cy, double r) {
    cairo_pattern_t* glow = cairo_pattern_create_radial(cx, cy - 8, 2, cx, cy - 8, r);
    cairo_pattern_add_color_stop_rgba(glow, 0, 1.0, 0.75, 0.35, 0.35);
    cairo_pattern_add_color_stop_rgba(glow, 1, 1.0, 0.6, 0.2, 0);
    cairo_set_source(cr, glow);
    cairo_paint(cr);
    cairo_pattern_destroy(glow);
    fillRect(cr, cx - 3, cy - 2, 6, 16, darker(colour("brownDark"), 0.2));
    fillRect(cr, cx - 7, cy - 4, 14, 4, colour("stoneDark"));
    cairo_move_to(cr, cx - 6, cy - 4);
    cairo_curve_to(cr, cx - 8, cy - 12, cx - 1, cy - 16, cx, cy - 22);
    cairo_curve_to(cr, cx + 2, cy - 15, cx + 8, cy - 12, cx + 6, cy - 4);
    cairo_close_path(cr);
    setColour(cr, colour("orange"), 0.85);
    cairo_fill(cr);
    ellipsePath(cr, cx, cy - 8, 2.5, 4);
    setColour(cr, colour("yellow"), 0.9);
    cairo_fill(cr);
}

// ---- The cave's rock --------------------------------------------------------

constexpr double kCeilingDepth = 22;  // where the cave's ceiling meets the tile's sides

// A few flat rock facets, each a little darker or lighter than the wall
// with a faint lit upper edge.
void rockDetails(cairo_t* cr, double x, double y, Rgb rock, uint32_t seed) {
    Dice d(seed);
    for (int i = 0, n = 1 + static_cast<int>(d.range(0, 3)); i < n; ++i) {
        const double cx = x + d.range(22, 42), cy = y + d.range(20, 44), r = d.range(9, 18);
        const int corners = 5 + static_cast<int>(d.range(0, 2));
        const double turn = d.range(0, M_PI);
        cairo_new_path(cr);
        for (int k = 0; k < corners; ++k) {
            const double a = turn + k * 2 * M_PI / corners, rr = r * d.range(0.7, 1.0);
            cairo_line_to(cr, cx + rr * std::cos(a), cy + rr * 0.7 * std::sin(a));
        }
        cairo_close_path(cr);
        setColour(cr, d.next() < 0.65 ? darker(rock, 0.12) : lighter(rock, 0.05));
        cairo_fill(cr);
        cairo_arc(cr, cx, cy, r * 0.7, M_PI * 1.1, M_PI * 1.6);
        setColour(cr, lighter(rock, 0.12), 0.5);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
    }
}

// A stalactite hanging from the ceiling at (cx, top), clipped by the caller.
void stalactite(cairo_t* cr, double cx, double top, double halfWidth, double length, Rgb rock) {
    cairo_move_to(cr, cx - halfWidth, top);
    cairo_curve_to(cr, cx - halfWidth * 0.6, top + length * 0.45, cx - 2, top + length * 0.8, cx, top + length);
    cairo_curve_to(cr, cx + 2, top + length * 0.8, cx + halfWidth * 0.6, top + length * 0.45, cx + halfWidth, top);
    cairo_close_path(cr);
    fillOutline(cr, darker(rock, 0.28), 2, darker(rock, 0.5));
    cairo_move_to(cr, cx - halfWidth * 0.45, top + 2);
    cairo_line_to(cr, cx - 2, top + length * 0.7);
    setColour(cr, lighter(rock, 0.12), 0.7);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}

// The ceiling band along the top of a tile: flat where it meets the sides.
void ceiling(cairo_t* cr, double x, double y, Rgb rock, uint32_t seed) {
    Dice d(seed);
    cairo_move_to(cr, x, y);
    cairo_line_to(cr, x + kTile, y);
    cairo_line_to(cr, x + kTile, y + kCeilingDepth);
    for (double px = x + kTile - 8; px > x + 8; px -= 8) cairo_line_to(cr, px, y + kCeilingDepth + d.range(-6, 5));
    cairo_line_to(cr, x, y + kCeilingDepth);
    cairo_close_path(cr);
    setColour(cr, darker(rock, 0.4));
    cairo_fill(cr);
}

// A few faint crystals growing from a point, drawn translucent so that they
// glimmer in the dark without competing with the level's pieces.
void crystals(cairo_t* cr, double x, double y, Rgb rock, uint32_t seed) {
    Dice d(seed);
    const double bx = x + d.range(22, 42), by = y + d.range(40, 52);
    const Rgb tint = d.next() < 0.5 ? colour("ghost") : lighter(colour("purple"), 0.3);
    for (int i = 0, n = 2 + static_cast<int>(d.range(0, 2)); i < n; ++i) {
        const double angle = d.range(-0.7, 0.7), len = d.range(14, 28), half = d.range(3, 5);
        cairo_save(cr);
        cairo_translate(cr, bx + (i - 1) * 5, by);
        cairo_rotate(cr, angle);
        cairo_move_to(cr, -half, 0);
        cairo_line_to(cr, -half, -len * 0.75);
        cairo_line_to(cr, 0, -len);
        cairo_line_to(cr, half, -len * 0.75);
        cairo_line_to(cr, half, 0);
        cairo_close_path(cr);
        setColour(cr, tint, 0.45);
        cairo_fill_preserve(cr);
        setColour(cr, lighter(tint, 0.5), 0.6);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
        cairo_move_to(cr, -half * 0.3, -2);
        cairo_line_to(cr, -half * 0.3, -len * 0.7);
        setColour(cr, colour("white"), 0.35);
        cairo_stroke(cr);
        cairo_restore(cr);
    }
    ellipsePath(cr, bx, by + 2, 12, 4);
    setColour(cr, darker(rock, 0.3));
    cairo_fill(cr);
}

// Rubble along the bottom of a tile: flat where it meets the sides.
void rubble(cairo_t* cr, double x, double y, Rgb rock, uint32_t seed) {
    Dice d(seed);
    const double floor = y + kTile - 14;
    fillRect(cr, x, floor, kTile, 14, darker(rock, 0.3));
    for (int i = 0; i < 3; ++i) {
        ellipsePath(cr, x + d.range(14, 50), floor + 2, d.range(6, 11), d.range(4, 7));
        fillOutline(cr, darker(rock, 0.15), 2, darker(rock, 0.45));
    }
}

// The cave wall beside the level: rough rock facets, darker than the
// backdrop, with a jagged lit edge facing the level.
void caveWall(cairo_t* cr, double w, double h, bool left, Rgb caveRock, uint32_t seed) {
    const Rgb rock = darker(caveRock, 0.2);
    setColour(cr, rock);
    cairo_paint(cr);
    Dice d(seed);
    for (int i = 0; i < 160; ++i) {
        const double cx = d.range(0, w), cy = d.range(0, h), r = d.range(18, 46);
        cairo_new_path(cr);
        for (int k = 0; k < 6; ++k) {
            const double a = k * M_PI / 3 + d.range(-0.3, 0.3), rr = r * d.range(0.7, 1.0);
            cairo_line_to(cr, cx + rr * std::cos(a), cy + rr * 0.75 * std::sin(a));
        }
        cairo_close_path(cr);
        setColour(cr, d.next() < 0.6 ? darker(rock, d.range(0.05, 0.2)) : lighter(rock, d.range(0.03, 0.08)));
        cairo_fill(cr);
    }
    const double edge = left ? w : 0, dir = left ? -1 : 1;
    cairo_move_to(cr, edge, 0);
    for (double y = 0; y <= h; y += 48) cairo_line_to(cr, edge + dir * d.range(6, 30), y);
    cairo_line_to(cr, edge, h);
    cairo_close_path(cr);
    setColour(cr, caveRock);
    cairo_fill_preserve(cr);
    setColour(cr, lighter(caveRock, 0.15));
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    for (int i = 0; i < 6; ++i) crystals(cr, edge + dir * d.range(60, w * 0.6) - 32, d.range(80, h - 80), caveRock, 90 + i);
}

// ---- Ground tiles -----------------------------------------------------------

// The ground under the top: the castle's and the temple's dressed stone, the
// pyramid's sandstone courses, the cave's earth.
void groundFill(cairo_t* cr, World world, const Look& look, double x, double y, uint32_t seed) {
    switch (world) {
    case World::Cave: {
        fillRect(cr, x, y, kTile, kTile, look.fill);
        Dice d(seed);
        for (int i = 0; i < 4; ++i) {
            ellipsePath(cr, x + d.range(8, 56), y + d.range(8, 56), d.range(4, 8), d.range(3, 6));
            setColour(cr, darker(look.fill, 0.2));
            cairo_fill(cr);
        }
        break;
    }
    case World::Pyramid:
        masonry(cr, x, y, kTile, kTile, 64, kTile / 3, look.fill, darker(look.fill, 0.3), 0.15, seed);
        break;
    case World::Maya:
        masonry(cr, x, y, kTile, kTile, 32, 32, look.fill, darker(look.fill, 0.35), 0.2, seed);
        break;
    case World::Castle:
        masonry(cr, x, y, kTile, kTile, 64, 32, look.fill, darker(look.fill, 0.35), 0.2, seed);
        break;
    }
}

// Ink down a tile's open ends and along its top.
void tileEdges(cairo_t* cr, double x, double y, bool leftEnd, bool rightEnd, bool topEdge) {
    const Rgb ink = colour("ink");
    if (leftEnd) fillRect(cr, x, y, 4, kTile, ink);
    if (rightEnd) fillRect(cr, x + kTile - 4, y, 4, kTile, ink);
    if (topEdge) fillRect(cr, x, y, kTile, 6, ink);
}

// A walkable top: the ground with the world's surface along its top edge.
void groundTop(cairo_t* cr, World world, const Look& look, double x, double y, int col) {
    groundFill(cr, world, look, x, y, 100 + col);
    const Rgb top = look.top;
    switch (world) {
    case World::Castle:  // pale capstones with a lit bevel, casting a shadow on the wall
        fillRect(cr, x, y, kTile, 22, top);
        fillRect(cr, x, y + 6, kTile, 5, lighter(top, 0.5));
        fillRect(cr, x, y + 20, kTile, 6, darker(top, 0.55));
        fillRect(cr, x + 30, y + 6, 3, 14, darker(top, 0.35));
        break;
    case World::Pyramid: {  // drifted sand over the blocks, its lower edge in waves
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x + kTile, y);
        cairo_line_to(cr, x + kTile, y + 22);
        for (double px = x + kTile; px >= x; px -= 8) cairo_line_to(cr, px, y + 22 + 4 * std::sin((px - x) / 64 * 4 * M_PI));
        cairo_close_path(cr);
        setColour(cr, top);
        cairo_fill(cr);
        fillRect(cr, x, y + 6, kTile, 5, lighter(top, 0.5));
        Dice d(300 + col);
        for (int i = 0; i < 6; ++i) {
            circlePath(cr, x + d.range(4, 60), y + d.range(12, 20), 1.5);
            setColour(cr, darker(top, 0.25));
            cairo_fill(cr);
        }
        break;
    }
    case World::Maya:
    case World::Cave: {  // moss on the temple's stone, grass on the cave's earth
        const Rgb green = world == World::Maya ? mix(top, colour("leafDark"), 0.35) : top;
        fillRect(cr, x, y, kTile, 20, green);
        fillRect(cr, x, y + 4, kTile, 6, lighter(green, 0.3));
        setColour(cr, green);
        for (double bx = x + 4; bx < x + kTile; bx += 12) {
            const double drop = world == World::Maya ? (static_cast<int>(bx - x) % 24 ? 8 : 14) : 8;
            cairo_move_to(cr, bx, y + 20);
            cairo_line_to(cr, bx + 6, y + 20 + drop);
            cairo_line_to(cr, bx + 12, y + 20);
            cairo_fill(cr);
        }
        break;
    }
    }
    tileEdges(cr, x, y, col == 0 || col == 3, col == 2 || col == 3, true);
}

// A sheer wall: bigger, darker blocks than the ground, or the cave's rock,
// with the world's carving now and then.
void wallBody(cairo_t* cr, World world, const Look& look, double x, double y, uint32_t seed) {
    const Rgb mortar = darker(look.wall, 0.4);
    switch (world) {
    case World::Cave: {
        fillRect(cr, x, y, kTile, kTile, mortar);
        for (int course = 0; course < 2; ++course) {
            for (int k = -1; k <= 1; ++k) {
                const double bx = x + 3 + k * kTile + course * 32, by = y + 3 + course * 32;
                roundRect(cr, bx, by, kTile - 6, 28, 4);
                setColour(cr, look.wall);
                cairo_fill(cr);
                fillRect(cr, bx, by, kTile - 6, 3, lighter(look.wall, 0.18));
            }
        }
        break;
    }
    case World::Pyramid:
        masonry(cr, x, y, kTile, kTile, 64, 32, look.wall, mortar, 0.1, seed);
        glyph(cr, x + 32, y + 16, 18, static_cast<int>(seed), darker(look.wall, 0.45), 2.5);
        break;
    case World::Maya:
        masonry(cr, x, y, kTile, kTile, 64, 32, look.wall, mortar, 0.1, seed);
        stepFret(cr, x, y + 36, kTile, 20, darker(look.wall, 0.1), darker(look.wall, 0.5));
        break;
    case World::Castle:
        masonry(cr, x, y, kTile, kTile, 64, 32, look.wall, mortar, 0.12, seed);
        fillRect(cr, x + 30, y + 6, 4, 20, darker(look.wall, 0.55));  // an arrow slit
        break;
    }
}

// What says "climb me": ivy on the castle, vines on the temple and in the
// cave, a knotted rope on the pyramid.
void climbCue(cairo_t* cr, World world, double x, double y) {
    if (world == World::Pyramid) {
        for (double rx : {x + 18, x + 46}) {
            fillRect(cr, rx - 3, y, 6, kTile, colour("wood"));
            fillRect(cr, rx - 3, y, 2, kTile, lighter(colour("wood"), 0.3));
            for (double ky = y + 12; ky < y + kTile; ky += 26) {
                ellipsePath(cr, rx, ky, 6, 4);
                fillOutline(cr, colour("wood"), 1.5, colour("brownDark"));
            }
        }
        return;
    }
    for (double vx : {x + 16, x + 46}) {
        cairo_move_to(cr, vx, y);
        cairo_curve_to(cr, vx + 8, y + 20, vx - 8, y + 44, vx, y + kTile);
        setColour(cr, colour("leafDark"));
        cairo_set_line_width(cr, 4);
        cairo_stroke(cr);
        for (double ly = y + 8; ly < y + kTile; ly += 16) {
            ellipsePath(cr, vx + ((static_cast<int>(ly - y) / 16) % 2 ? 7 : -7), ly, 7, 4.5);
            fillOutline(cr, colour("leaf"), 1.5, colour("leafDark"));
        }
    }
}

// The cap on a wall's top cell, which the hero may walk along.
void wallCap(cairo_t* cr, const Look& look, double x, double y) {
    fillRect(cr, x, y, kTile, 14, lighter(look.wall, 0.25));
    fillRect(cr, x, y + 12, kTile, 3, darker(look.wall, 0.45));
    tileEdges(cr, x, y, false, false, true);
}

// Soft earth that a dig or a drill goes through: loose, speckled, cracked,
// and unlike any of the world's stone.
void softEarth(cairo_t* cr, World world, const Look& look, double x, double y, uint32_t seed, bool top) {
    fillRect(cr, x, y, kTile, kTile, look.soft);
    Dice d(seed);
    for (int i = 0; i < 7; ++i) {
        ellipsePath(cr, x + d.range(6, 58), y + d.range(8, 58), d.range(2, 5), d.range(2, 4));
        setColour(cr, world == World::Castle ? colour("stone") : darker(look.soft, 0.3), 0.8);
        cairo_fill(cr);
    }
    setColour(cr, darker(look.soft, 0.35));
    cairo_set_line_width(cr, 3);
    cairo_move_to(cr, x + 10, y + 14);
    cairo_line_to(cr, x + 30, y + 30);
    cairo_line_to(cr, x + 22, y + 50);
    cairo_move_to(cr, x + 30, y + 30);
    cairo_line_to(cr, x + 52, y + 36);
    cairo_stroke(cr);
    if (!top) return;
    cairo_move_to(cr, x, y);  // a crumbly lip, lighter than the earth
    cairo_line_to(cr, x + kTile, y);
    for (double px = x + kTile; px >= x; px -= 8) cairo_line_to(cr, px, y + 12 + ((static_cast<int>(px - x) / 8) % 2) * 4);
    cairo_close_path(cr);
    setColour(cr, lighter(look.soft, 0.25));
    cairo_fill(cr);
    tileEdges(cr, x, y, false, false, true);
}

void woodTile(cairo_t* cr, double x, double y) {
    const Rgb wood = colour("wood");
    fillRect(cr, x, y, kTile, kTile, wood);
    setColour(cr, darker(wood, 0.3));
    cairo_set_line_width(cr, 3);
    for (double py = y + 16; py < y + kTile; py += 16) {
        cairo_move_to(cr, x, py);
        cairo_line_to(cr, x + kTile, py);
    }
    cairo_stroke(cr);
}

// ---- Backdrop tiles ---------------------------------------------------------

// The cave's backdrop tile at index.
void caveBackdrop(cairo_t* cr, const Look& look, int index, double x, double y, uint32_t seed) {
    const Rgb rock = look.back;
    fillRect(cr, x, y, kTile, kTile, rock);
    if (index < 8) {
        ceiling(cr, x, y, rock, seed);
        Dice d(seed + 1);
        if (index >= 6) {
            stalactite(cr, x + 32, y + kCeilingDepth - 4, 13, 2 * kTile - kCeilingDepth - 10, rock);
        } else {
            for (int i = 0, n = 1 + index % 2; i < n; ++i)
                stalactite(cr, x + (n == 1 ? d.range(24, 40) : 18 + 28 * i), y + kCeilingDepth - 4, d.range(6, 9),
                           d.range(16, 30), rock);
        }
    } else if (index < 10) {
        stalactite(cr, x + 32, y - kTile + kCeilingDepth - 4, 13, 2 * kTile - kCeilingDepth - 10, rock);
    } else if ((index >= 16 && index < 20) || index >= 28) {
        rockDetails(cr, x, y, rock, seed);
        crystals(cr, x, y, rock, seed + 3);
    } else if (index >= 24) {
        rockDetails(cr, x, y, rock, seed);
        rubble(cr, x, y, rock, seed + 5);
    } else {
        rockDetails(cr, x, y, rock, seed);
    }
}

// A banner hanging from a pole across the top row (index 6, 7) into the row
// below (8, 9), where it ends in a swallowtail; dy is how far the tile lies
// below the banner's row.
void banner(cairo_t* cr, double x, double y, double dy, Rgb cloth, Rgb emblem) {
    const double top = y - dy + 34, bottom = top + 100, l = x + 18, r = x + 46;
    fillRect(cr, x + 12, top - 3, 40, 4, darker(colour("brownDark"), 0.1));
    cairo_move_to(cr, l, top);
    cairo_line_to(cr, r, top);
    cairo_line_to(cr, r, bottom);
    cairo_line_to(cr, (l + r) / 2, bottom - 12);
    cairo_line_to(cr, l, bottom);
    cairo_close_path(cr);
    setColour(cr, cloth);
    cairo_fill(cr);
    fillRect(cr, l + 3, top, 3, bottom - top - 8, lighter(cloth, 0.12));
    starPath(cr, (l + r) / 2, top + 34, 9, 4);
    setColour(cr, emblem);
    cairo_fill(cr);
}

// An arched window onto the night, with bars.
void archedWindow(cairo_t* cr, double x, double y, Rgb stone) {
    const double l = x + 20, r = x + 44, t = y + 14, b = y + 54;
    cairo_new_path(cr);
    cairo_move_to(cr, l - 4, b + 3);
    cairo_line_to(cr, l - 4, t + 12);
    cairo_arc(cr, (l + r) / 2, t + 12, (r - l) / 2 + 4, M_PI, 2 * M_PI);
    cairo_line_to(cr, r + 4, b + 3);
    cairo_close_path(cr);
    setColour(cr, lighter(stone, 0.1));
    cairo_fill(cr);
    cairo_new_path(cr);
    cairo_move_to(cr, l, b);
    cairo_line_to(cr, l, t + 12);
    cairo_arc(cr, (l + r) / 2, t + 12, (r - l) / 2, M_PI, 2 * M_PI);
    cairo_line_to(cr, r, b);
    cairo_close_path(cr);
    setColour(cr, darker(colour("night"), 0.2));
    cairo_fill(cr);
    circlePath(cr, r - 7, t + 10, 3);
    setColour(cr, colour("cream"), 0.5);
    cairo_fill(cr);
    fillRect(cr, (l + r) / 2 - 1, t, 2, b - t, darker(stone, 0.4));
    fillRect(cr, l, (t + b) / 2 + 4, r - l, 2, darker(stone, 0.4));
}

void castleBackdrop(cairo_t* cr, const Look& look, int index, double x, double y, uint32_t seed) {
    const Rgb stone = look.back;
    masonry(cr, x, y, kTile, kTile, 64, 32, stone, darker(stone, 0.22), 0.1, seed, 0.06);
    const Rgb cloth = index % 2 ? mix(colour("blue"), stone, 0.6) : mix(colour("red"), stone, 0.55);
    const Rgb emblem = mix(colour("gold"), stone, 0.5);
    if (index < 8) {  // battlements against the night sky along the top
        fillRect(cr, x, y, kTile, 30, darker(colour("night"), 0.35));
        circlePath(cr, x + 10 + (seed % 40), y + 6 + seed % 7, 1.2);
        setColour(cr, colour("cream"), 0.45);
        cairo_fill(cr);
        fillRect(cr, x + 8, y + 8, 32, 24, stone);
        fillRect(cr, x + 8, y + 8, 32, 3, lighter(stone, 0.12));
        fillRect(cr, x, y + 28, kTile, 6, darker(stone, 0.25));
        if (index >= 6) banner(cr, x, y, 0, cloth, emblem);
    } else if (index < 10) {
        banner(cr, x, y, kTile, cloth, emblem);
    } else if (index >= 16 && index < 20) {
        archedWindow(cr, x, y, stone);
    } else if (index >= 28) {
        wallTorch(cr, x + 32, y + 34, 30);
    } else if (index >= 24) {  // the plinth along the floor
        fillRect(cr, x, y + kTile - 16, kTile, 16, darker(stone, 0.3));
        fillRect(cr, x, y + kTile - 16, kTile, 2, lighter(stone, 0.08));
    }
}

void pyramidBackdrop(cairo_t* cr, const Look& look, int index, double x, double y, uint32_t seed) {
    const Rgb stone = look.back, paint = darker(stone, 0.45);
    masonry(cr, x, y, kTile, kTile, 64, 32, stone, darker(stone, 0.22), 0.08, seed, 0.06);
    auto cartouche = [&](double top, double bottom, int first) {
        roundRect(cr, x + 18, top, 28, bottom - top, 12);
        setColour(cr, lighter(stone, 0.08));
        cairo_fill_preserve(cr);
        setColour(cr, paint);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        for (double gy = top + 14; gy < bottom - 8; gy += 22) glyph(cr, x + 32, gy, 14, first++, paint, 2);
    };
    if (index < 8) {  // a frieze of hieroglyphs under the top course
        fillRect(cr, x, y, kTile, 8, darker(stone, 0.3));
        fillRect(cr, x, y + 8, kTile, 22, lighter(stone, 0.06));
        fillRect(cr, x, y + 30, kTile, 3, darker(stone, 0.35));
        glyph(cr, x + 16, y + 19, 14, index, mix(colour("blue"), stone, 0.55), 2);
        glyph(cr, x + 48, y + 19, 14, index + 3, paint, 2);
        if (index >= 6) cartouche(y + 38, y + kTile + 40, index);
    } else if (index < 10) {
        cartouche(y - kTile + 38, y + 40, index - 2);
    } else if (index >= 16 && index < 20) {  // a painted eye or sign on the wall
        glyph(cr, x + 32, y + 30, 26, index * 5, mix(colour("blue"), stone, 0.55), 3);
    } else if (index >= 28) {
        wallTorch(cr, x + 32, y + 34, 30);
    } else if (index >= 24) {  // sand drifted against the wall
        cairo_move_to(cr, x, y + kTile);
        cairo_line_to(cr, x, y + kTile - 10);
        cairo_curve_to(cr, x + 20, y + kTile - 22 - seed % 6, x + 44, y + kTile - 20, x + kTile, y + kTile - 10);
        cairo_line_to(cr, x + kTile, y + kTile);
        cairo_close_path(cr);
        setColour(cr, darker(colour("sand"), 0.5));
        cairo_fill(cr);
    }
}

void mayaBackdrop(cairo_t* cr, const Look& look, int index, double x, double y, uint32_t seed) {
    const Rgb stone = look.back, moss = mix(colour("leafDark"), stone, 0.45);
    masonry(cr, x, y, kTile, kTile, 64, 32, stone, darker(stone, 0.22), 0.1, seed, 0.06);
    if (index < 8) {  // a carved step-fret frieze along the top
        fillRect(cr, x, y, kTile, 6, darker(stone, 0.3));
        stepFret(cr, x, y + 6, kTile, 24, lighter(stone, 0.06), darker(stone, 0.35));
        fillRect(cr, x, y + 30, kTile, 3, darker(stone, 0.35));
        Dice d(seed);
        for (int i = 0; i < 3; ++i) {
            ellipsePath(cr, x + d.range(8, 56), y + 32, d.range(5, 9), 3);
            setColour(cr, moss);
            cairo_fill(cr);
        }
        if (index >= 6) hangingVine(cr, x + 32, y + 30, 2 * kTile - 40, darker(moss, 0.2), moss, 77 + index);
    } else if (index < 10) {
        hangingVine(cr, x + 32, y - kTile + 30, 2 * kTile - 40, darker(moss, 0.2), moss, 77 + index - 2);
    } else if (index >= 16 && index < 20) {  // a carved glyph block: a round face
        roundRect(cr, x + 14, y + 12, 36, 36, 9);
        setColour(cr, lighter(stone, 0.08));
        cairo_fill_preserve(cr);
        setColour(cr, darker(stone, 0.4));
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        for (double ex : {x + 25, x + 39}) {
            circlePath(cr, ex, y + 26, 3.5);
            cairo_stroke(cr);
        }
        cairo_move_to(cr, x + 24, y + 39);
        cairo_line_to(cr, x + 40, y + 39);
        cairo_stroke(cr);
    } else if (index >= 28) {
        wallTorch(cr, x + 32, y + 34, 30);
    } else if (index >= 24) {  // ferns along the floor
        Dice d(seed);
        for (int i = 0; i < 3; ++i) {
            const double fx = x + 12 + i * 20 + d.range(-4, 4);
            for (int k = -2; k <= 2; ++k) {
                cairo_move_to(cr, fx, y + kTile);
                cairo_line_to(cr, fx + k * 6, y + kTile - 14 + std::abs(k) * 3);
            }
        }
        setColour(cr, moss);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
    }
}

}  // namespace

void artTileset(cairo_t* cr, const Item& item) {
    // 64-pixel ground tiles for the level maps, 8 per row (the level builder
    // picks them, see tileFor in LevelBuilder.cpp):
    //   0-3   walkable tops: left end, middle, right end, both ends
    //   8-15  the ground under a top
    //   16    a sheer wall         17  a climbable wall
    //   18    a sheer wall's top   19  a climbable wall's top
    //   20-23 more sheer wall
    //   24    diggable earth       25  diggable earth's top      26, 27 diggable earth
    //   28-31 wood
    // (4-7 repeat the middle top.)
    const World world = worldOf(item.params.value("world", 3));
    const Look look = lookOf(world);
    for (int index = 0; index < 32; ++index) {
        const int col = index % 8, row = index / 8;
        const double x = col * kTile, y = row * kTile;
        const uint32_t seed = static_cast<uint32_t>(index * 13 + static_cast<int>(world));
        cairo_save(cr);
        cairo_rectangle(cr, x, y, kTile, kTile);
        cairo_clip(cr);
        if (row == 0) {
            groundTop(cr, world, look, x, y, col < 4 ? col : 1);
        } else if (row == 1) {
            groundFill(cr, world, look, x, y, seed);
        } else if (row == 2) {
            wallBody(cr, world, look, x, y, seed);
            if (col == 1 || col == 3) climbCue(cr, world, x, y);
            if (col == 2 || col == 3) wallCap(cr, look, x, y);
        } else if (col < 4) {
            softEarth(cr, world, look, x, y, seed, col == 1);
        } else {
            woodTile(cr, x, y);
        }
        cairo_restore(cr);
    }
}

void artBackdrop(cairo_t* cr, const Item& item) {
    // 64-pixel backdrop tiles, 8 per row, laid by the level builder behind the
    // terrain (see backdropTileFor in LevelBuilder.cpp for which goes where):
    //   0-5   the top: the cave's ceiling with short stalactites, the castle's
    //         battlements, the pyramid's hieroglyph frieze, the temple's
    //         step-fret frieze
    //   6, 7  the top with something long hanging into the row below: a
    //         stalactite, a banner, a cartouche, a vine
    //   8, 9  the lower ends of 6 and 7
    //   10-15, 20-23 the plain wall
    //   16-19 the wall with a sign of the world: crystals, an arched window,
    //         a painted sign, a carved face
    //   24-27 the floor: rubble, a plinth, drifted sand, ferns
    //   28-31 the wall with crystals (the cave) or a torch
    const World world = worldOf(item.params.value("world", 3));
    const Look look = lookOf(world);
    for (int index = 0; index < 32; ++index) {
        const double x = (index % 8) * kTile, y = (index / 8) * kTile;
        const uint32_t seed = static_cast<uint32_t>(index * 31 + 7);
        cairo_save(cr);
        cairo_rectangle(cr, x, y, kTile, kTile);
        cairo_clip(cr);
        switch (world) {
        case World::Cave:
            caveBackdrop(cr, look, index, x, y, seed);
            break;
        case World::Castle:
            castleBackdrop(cr, look, index, x, y, seed);
            break;
        case World::Pyramid:
            pyramidBackdrop(cr, look, index, x, y, seed);
            break;
        case World::Maya:
            mayaBackdrop(cr, look, index, x, y, seed);
            break;
        }
        cairo_restore(cr);
    }
}

void artInside(cairo_t* cr, const Item& item) {
    // What the ground looks like once it is dug away, in the shadow of the
    // tunnel: the cave's earth and rock (world 1), sandstone (worlds 2 and 4),
    // the castle's rubble fill between buried stones (worlds 0 and 3).
    const double w = item.width, h = item.height;
    const World world = worldOf(item.params.value("world", 3));
    const Look look = lookOf(world);
    if (world == World::Pyramid || world == World::Maya) {
        masonry(cr, 0, 0, w, h, 96, 48, darker(colour("sand"), 0.45), darker(colour("earth"), 0.5), 0.3, 21);
    } else {
        const Rgb earth = darker(world == World::Castle ? look.soft : colour("earth"), 0.5);
        setColour(cr, earth);
        cairo_paint(cr);
        Dice d(19);
        for (int i = 0; i < 140; ++i) {
            ellipsePath(cr, d.range(0, w), d.range(0, h), d.range(8, 26), d.range(6, 16));
            const Rgb stone = world == World::Castle ? darker(colour("stone"), 0.45) : darker(colour("stoneDark"), 0.3);
            setColour(cr, mix(stone, lighter(earth, 0.1), d.next()));
            cairo_fill(cr);
        }
        setColour(cr, lighter(earth, 0.15));
        cairo_set_line_width(cr, 4);
        for (int i = 0; i < 16; ++i) {
            const double x = d.range(0, w), y = d.range(0, h);
            cairo_move_to(cr, x, y);
            cairo_curve_to(cr, x + 30, y + 20, x + 10, y + 50, x + 40, y + 80);
            cairo_stroke(cr);
        }
    }
    setColour(cr, colour("ink"), 0.25);
    cairo_paint(cr);
}

void artSideBorder(cairo_t* cr, const Item& item) {
    // Scenery that fills the screen beside the 2048-wide level: each world's
    // wall (index = world), darker than the backdrop and darker still towards
    // the screen edge, with a lit edge facing the level.
    const double w = item.width, h = item.height;
    const World world = worldOf(item.index);
    const Look look = lookOf(world);
    const bool left = item.params.value("side", "left") == std::string("left");
    const Rgb stone = darker(look.back, 0.15);
    const double edge = left ? w - 24 : 0;  // the pilaster facing the level
    switch (world) {
    case World::Cave:
        caveWall(cr, w, h, left, look.back, 50 + left);
        break;
    case World::Castle:
        // Windows and banners keep near the level, where narrow screens
        // still show the border.
        masonry(cr, 0, 0, w, h, 128, 64, stone, darker(stone, 0.3), 0.15, 40 + left);
        for (double wy = 260; wy < h - 200; wy += 520) {
            cairo_save(cr);
            cairo_translate(cr, left ? w - 160 : 32, wy);
            cairo_scale(cr, 2, 2.4);
            archedWindow(cr, 0, 0, stone);
            cairo_restore(cr);
        }
        for (double by = 0; by < h - 300; by += 520) {
            cairo_save(cr);
            cairo_translate(cr, left ? w - 300 : 172, by + 480);
            cairo_scale(cr, 2, 2);
            banner(cr, 0, 0, 0, mix(colour("red"), stone, 0.5), mix(colour("gold"), stone, 0.45));
            cairo_restore(cr);
        }
        break;
    case World::Pyramid: {
        masonry(cr, 0, 0, w, h, 128, 64, stone, darker(stone, 0.3), 0.12, 40 + left);
        const double cx = left ? w - 110 : 110;  // a column of signs near the level
        roundRect(cr, cx - 40, 120, 80, h - 240, 36);
        setColour(cr, lighter(stone, 0.08));
        cairo_fill(cr);
        for (double gy = 180; gy < h - 160; gy += 70)
            glyph(cr, cx, gy, 44, static_cast<int>(gy / 70), darker(stone, 0.45), 4);
        break;
    }
    case World::Maya:
        masonry(cr, 0, 0, w, h, 128, 64, stone, darker(stone, 0.3), 0.15, 50 + left);
        for (double fy = 96; fy < h; fy += 384) {
            cairo_save(cr);
            cairo_translate(cr, 0, fy);
            cairo_scale(cr, 2, 2);
            stepFret(cr, 0, 0, w / 2, 24, lighter(stone, 0.06), darker(stone, 0.35));
            cairo_restore(cr);
        }
        for (int i = 0; i < 7; ++i)
            hangingVine(cr, 30 + i * 70, 0, 300 + (i * 137) % 500, darker(colour("leafDark"), 0.35),
                        mix(colour("leafDark"), stone, 0.35), 60 + i + left);
        break;
    }
    if (world != World::Cave) {
        fillRect(cr, edge, 0, 24, h, lighter(stone, 0.12));
        fillRect(cr, left ? edge : edge + 20, 0, 4, h, colour("ink"), 0.6);
    }
    cairo_pattern_t* p = cairo_pattern_create_linear(left ? w : 0, 0, left ? 0 : w, 0);
    cairo_pattern_add_color_stop_rgba(p, 0, 0, 0, 0, 0);
    cairo_pattern_add_color_stop_rgba(p, 1, 0, 0, 0, 0.55);
    cairo_set_source(cr, p);
    cairo_paint(cr);
    cairo_pattern_destroy(p);
}

namespace {

// The way out's opening, light from beyond brightest at the floor.
void doorLight(cairo_t* cr, double top, double h) {
    cairo_pattern_t* glow = cairo_pattern_create_linear(0, top, 0, h);
    const Rgb warm = colour("yellow"), pale = colour("cream");
    cairo_pattern_add_color_stop_rgb(glow, 0, warm.r, warm.g * 0.85, warm.b);
    cairo_pattern_add_color_stop_rgb(glow, 1, pale.r, pale.g, pale.b);
    cairo_set_source(cr, glow);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(glow);
    setColour(cr, colour("ink"));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
}

// A green pennant on a pole from (x, bottom) up: every world's goal flies it.
void pennant(cairo_t* cr, double x, double bottom) {
    limb(cr, x, bottom, x, 6, 3, colour("brownDark"));
    cairo_move_to(cr, x + 1, 6);
    cairo_line_to(cr, x + 26, 12);
    cairo_line_to(cr, x + 1, 19);
    cairo_close_path(cr);
    fillOutline(cr, colour("leaf"), 2.5);
}

// A round-topped opening between l and r, from the floor h up to top.
void archPath(cairo_t* cr, double l, double r, double top, double h) {
    const double rad = (r - l) / 2;
    cairo_new_path(cr);
    cairo_move_to(cr, l, h);
    cairo_line_to(cr, l, top + rad);
    cairo_arc(cr, l + rad, top + rad, rad, M_PI, 2 * M_PI);
    cairo_line_to(cr, r, h);
    cairo_close_path(cr);
}

// The cave's way out: a stone arch round a lit doorway, its door swung open.
void caveGoal(cairo_t* cr, double w, double h) {
    const double archW = w * 0.74, left = (w - archW) / 2, top = h - h * 0.9;
    archPath(cr, left, left + archW, top, h);
    fillOutline(cr, colour("stone"), 4);
    archPath(cr, left + 12, left + archW - 12, top + 12, h);
    doorLight(cr, top, h);
    for (int i = 0; i <= 6; ++i) {
        const double a = M_PI + i * M_PI / 6, rad = archW / 2, cx = left + rad, cy = top + rad;
        cairo_move_to(cr, cx + (rad - 12) * std::cos(a), cy + (rad - 12) * std::sin(a));
        cairo_line_to(cr, cx + rad * std::cos(a), cy + rad * std::sin(a));
    }
    setColour(cr, colour("stoneDark"));
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    const double doorL = left + archW - 12 - 18, doorT = top + archW / 2 + 4;
    cairo_move_to(cr, doorL, doorT + 8);
    cairo_line_to(cr, doorL + 18, doorT);
    cairo_line_to(cr, doorL + 18, h - 2);
    cairo_line_to(cr, doorL, h - 6);
    cairo_close_path(cr);
    fillOutline(cr, colour("wood"), 3, colour("brownDark"));
    circlePath(cr, doorL + 5, (doorT + h) / 2, 3);
    setColour(cr, colour("gold"));
    cairo_fill(cr);
    pennant(cr, w / 2, top + 6);
}

// The castle's way out: a gatehouse between two crenellated towers, its
// portcullis raised over a lit gateway.
void castleGoal(cairo_t* cr, double w, double h) {
    const Rgb stone = lighter(colour("stone"), 0.1);
    const double top = 34;
    for (double tx : {6.0, w - 36}) {  // the towers
        cairo_rectangle(cr, tx, top - 6, 30, h - top + 6);
        fillOutline(cr, stone, 3.5);
        for (int k = 0; k < 3; ++k) {
            cairo_rectangle(cr, tx + k * 11 - 1, top - 16, 8, 12);
            fillOutline(cr, stone, 3);
        }
    }
    cairo_rectangle(cr, 34, top + 10, w - 68, h - top - 10);
    fillOutline(cr, stone, 3.5);
    for (double my = top + 26; my < h; my += 18) {  // mortar courses
        cairo_move_to(cr, 8, my);
        cairo_line_to(cr, w - 8, my);
    }
    setColour(cr, darker(stone, 0.3));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    const double l = 38, r = w - 38, archTop = top + 22;
    archPath(cr, l, r, archTop, h);
    doorLight(cr, archTop, h);
    // The raised portcullis: its spikes show under the arch's crown.
    archPath(cr, l + 1.5, r - 1.5, archTop + 1.5, archTop + 30);
    cairo_save(cr);
    cairo_clip(cr);
    setColour(cr, colour("ink"), 0.85);
    cairo_set_line_width(cr, 3);
    for (double gx = l + 8; gx < r; gx += 10) {
        cairo_move_to(cr, gx, archTop);
        cairo_line_to(cr, gx, archTop + 28);
    }
    cairo_move_to(cr, l, archTop + 14);
    cairo_line_to(cr, r, archTop + 14);
    cairo_stroke(cr);
    cairo_restore(cr);
    pennant(cr, w / 2, top + 10);
}

// The pyramid's way out: a tomb doorway, narrowing upwards, under a lintel
// carved with signs.
void pyramidGoal(cairo_t* cr, double w, double h) {
    const Rgb sand = colour("sand");
    cairo_move_to(cr, 10, h);
    cairo_line_to(cr, 22, 28);
    cairo_line_to(cr, w - 22, 28);
    cairo_line_to(cr, w - 10, h);
    cairo_close_path(cr);
    fillOutline(cr, sand, 4);
    cairo_rectangle(cr, 12, 22, w - 24, 22);
    fillOutline(cr, darker(sand, 0.12), 3.5);
    for (int i = 0; i < 4; ++i) glyph(cr, 30 + i * 22.7, 33, 14, i + 1, colour("blue"), 2);
    cairo_move_to(cr, 36, h);
    cairo_line_to(cr, 42, 54);
    cairo_line_to(cr, w - 42, 54);
    cairo_line_to(cr, w - 36, h);
    cairo_close_path(cr);
    doorLight(cr, 54, h);
    pennant(cr, w / 2, 22);
}

// The temple's way out: a corbelled doorway, its sides stepping in to a
// point, under a step-fret lintel with moss.
void mayaGoal(cairo_t* cr, double w, double h) {
    const Rgb stone = lighter(mix(colour("stone"), colour("leafDark"), 0.3), 0.15);
    cairo_rectangle(cr, 8, 30, w - 16, h - 30);
    fillOutline(cr, stone, 4);
    cairo_save(cr);
    cairo_rectangle(cr, 10, 32, w - 20, 18);
    cairo_clip(cr);
    stepFret(cr, 10, 32, w - 20, 18, darker(stone, 0.08), darker(stone, 0.5));
    cairo_restore(cr);
    fillRect(cr, 8, 28, w - 16, 6, colour("leaf"));
    cairo_new_path(cr);
    cairo_move_to(cr, 32, h);
    cairo_line_to(cr, 32, 86);
    cairo_line_to(cr, 42, 86);
    cairo_line_to(cr, 42, 72);
    cairo_line_to(cr, 52, 72);
    cairo_line_to(cr, 52, 58);
    cairo_line_to(cr, w - 52, 58);
    cairo_line_to(cr, w - 52, 72);
    cairo_line_to(cr, w - 42, 72);
    cairo_line_to(cr, w - 42, 86);
    cairo_line_to(cr, w - 32, 86);
    cairo_line_to(cr, w - 32, h);
    cairo_close_path(cr);
    doorLight(cr, 58, h);
    pennant(cr, w / 2, 28);
}

}  // namespace

void artGoalDoor(cairo_t* cr, const Item& item) {
    // The level's way out, laid by the level builder on the end point, in the
    // world's look; its bottom edge is the floor the hero walks in on, and a
    // green pennant flies over it in every world.
    const double w = item.width, h = item.height;
    switch (worldOf(item.params.value("world", 3))) {
    case World::Cave:
        caveGoal(cr, w, h);
        break;
    case World::Castle:
        castleGoal(cr, w, h);
        break;
    case World::Pyramid:
        pyramidGoal(cr, w, h);
        break;
    case World::Maya:
        mayaGoal(cr, w, h);
        break;
    }
}

}  // namespace assets
