// Scenery: the backgrounds of the menus and the story, the world map and its
// islands, sea life, clouds, the inside of the ground revealed by digging,
// the side borders of wide screens and the level tilesets. Scattered details
// come from a fixed-seed generator so that every build draws the same pack.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "Art.h"
#include "Style.h"

namespace assets {

namespace {

// Small deterministic generator for scattered details.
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

// The cave's rock wall, behind the levels of the first world and at their sides.
Rgb caveRock() { return mix(colour("stoneDark"), colour("night"), 0.55); }

// The cave wall beside the level: rough rock facets, darker than the
// backdrop, with a jagged lit edge facing the level at x = edge.
void caveWall(cairo_t* cr, double w, double h, bool left, uint32_t seed) {
    const Rgb rock = darker(caveRock(), 0.2);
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
    // The jagged face towards the level, lit from the cave.
    const double edge = left ? w : 0, dir = left ? -1 : 1;
    cairo_move_to(cr, edge, 0);
    for (double y = 0; y <= h; y += 48) cairo_line_to(cr, edge + dir * d.range(6, 30), y);
    cairo_line_to(cr, edge, h);
    cairo_close_path(cr);
    setColour(cr, caveRock());
    cairo_fill_preserve(cr);
    setColour(cr, lighter(caveRock(), 0.15));
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    for (int i = 0; i < 6; ++i) {  // a few faint crystals in the wall
        const double cx = edge + dir * d.range(60, w * 0.6), cy = d.range(80, h - 80);
        for (int k = -1; k <= 1; ++k) {
            cairo_save(cr);
            cairo_translate(cr, cx + k * 7, cy);
            cairo_rotate(cr, k * 0.45);
            cairo_move_to(cr, -5, 0);
            cairo_line_to(cr, -5, -20);
            cairo_line_to(cr, 0, -28 + std::abs(k) * 6);
            cairo_line_to(cr, 5, -20);
            cairo_line_to(cr, 5, 0);
            cairo_close_path(cr);
            setColour(cr, i % 2 ? colour("ghost") : lighter(colour("purple"), 0.3), 0.4);
            cairo_fill(cr);
            cairo_restore(cr);
        }
    }
}

uint32_t seedOf(const std::string& s) {
    uint32_t h = 2166136261u;
    for (unsigned char c : s) h = (h ^ c) * 16777619u;
    return h;
}

void verticalGradient(cairo_t* cr, double x, double y, double w, double h, Rgb top, Rgb bottom) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y, 0, y + h);
    cairo_pattern_add_color_stop_rgb(p, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(p, 1, bottom.r, bottom.g, bottom.b);
    cairo_rectangle(cr, x, y, w, h);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

void hills(cairo_t* cr, double w, double baseY, double amp, double waves, double phase, Rgb c) {
    cairo_move_to(cr, 0, baseY);
    for (double x = 0; x <= w; x += 8)
        cairo_line_to(cr, x, baseY - amp * (0.5 + 0.5 * std::sin(x / w * waves * 2 * M_PI + phase)));
    cairo_line_to(cr, w, 4000);
    cairo_line_to(cr, 0, 4000);
    cairo_close_path(cr);
    setColour(cr, c);
    cairo_fill(cr);
}

void jungleTree(cairo_t* cr, double x, double groundY, double height, Rgb leaf) {
    limb(cr, x, groundY, x + height * 0.04, groundY - height * 0.7, height * 0.08, colour("earth"));
    for (int i = 0; i < 3; ++i) {
        circlePath(cr, x + (i - 1) * height * 0.18, groundY - height * (0.72 + 0.08 * (i % 2)), height * 0.22);
        fillOutline(cr, leaf, 3);
    }
    circlePath(cr, x, groundY - height * 0.9, height * 0.2);
    fillOutline(cr, lighter(leaf, 0.15), 3);
}

void cloudShape(cairo_t* cr, double x, double y, double s, double alpha) {
    const double bumps[][3] = {{-0.5, 0.1, 0.3}, {-0.15, -0.12, 0.38}, {0.25, -0.05, 0.33}, {0.55, 0.12, 0.25}};
    cairo_new_path(cr);
    for (auto& b : bumps) circlePath(cr, x + b[0] * s, y + b[1] * s, b[2] * s);
    roundRect(cr, x - 0.72 * s, y, 1.5 * s, 0.32 * s, 0.16 * s);
    setColour(cr, colour("white"), alpha);
    cairo_fill(cr);
    roundRect(cr, x - 0.6 * s, y + 0.16 * s, 1.26 * s, 0.14 * s, 0.07 * s);
    setColour(cr, lighter(colour("skyDeep"), 0.6), alpha);
    cairo_fill(cr);
}

void bricks(cairo_t* cr, double w, double h, double bw, double bh, Rgb base, Rgb mortar, uint32_t seed) {
    Dice d(seed);
    setColour(cr, mortar);
    cairo_paint(cr);
    for (double y = 0, row = 0; y < h; y += bh, ++row) {
        const double off = (static_cast<int>(row) % 2) * bw / 2;
        for (double x = -off; x < w; x += bw) {
            roundRect(cr, x + 3, y + 3, bw - 6, bh - 6, 6);
            setColour(cr, mix(base, darker(base, 0.3), d.next() * 0.6));
            cairo_fill(cr);
        }
    }
}

void vines(cairo_t* cr, double w, double h, uint32_t seed) {
    Dice d(seed);
    for (int i = 0; i < 6; ++i) {
        const double x = d.range(0, w);
        const double len = d.range(h * 0.15, h * 0.5);
        cairo_move_to(cr, x, 0);
        cairo_curve_to(cr, x + 30, len * 0.3, x - 30, len * 0.6, x + 10, len);
        setColour(cr, colour("leafDark"));
        cairo_set_line_width(cr, 8);
        cairo_stroke(cr);
        for (double t = 0.15; t < 1; t += 0.2) {
            ellipsePath(cr, x + (t < 0.5 ? 16 : -10), len * t, 16, 9);
            fillOutline(cr, colour("leaf"), 2);
        }
    }
}

// Island outline for the world map: a lumpy blob, the same for the grey map
// and the coloured world picture.
void islandPath(cairo_t* cr, double cx, double cy, double rx, double ry, int seed) {
    Dice d(static_cast<uint32_t>(seed) * 7919u + 3u);
    cairo_new_sub_path(cr);
    const int n = 14;
    double r[n];
    for (double& v : r) v = d.range(0.82, 1.08);
    for (int i = 0; i <= n; ++i) {
        const double a = i * 2 * M_PI / n;
        const double k = r[i % n];
        const double x = cx + rx * k * std::cos(a), y = cy + ry * k * std::sin(a);
        if (i == 0)
            cairo_move_to(cr, x, y);
        else {
            const double am = (i - 0.5) * 2 * M_PI / n;
            cairo_curve_to(cr, cx + rx * k * 1.08 * std::cos(am), cy + ry * k * 1.08 * std::sin(am),
                           cx + rx * k * 1.02 * std::cos(a - 0.1), cy + ry * k * 1.02 * std::sin(a - 0.1), x, y);
        }
    }
    cairo_close_path(cr);
}

// One island with its landmark; grey draws the black-and-white map version.
void drawIsland(cairo_t* cr, int world, double cx, double cy, double s, bool grey) {
    auto c = [&](const char* name) {
        const Rgb v = colour(name);
        const double l = 0.3 * v.r + 0.59 * v.g + 0.11 * v.b;
        return grey ? Rgb{l, l, l} : v;
    };
    const double rx = (world == 0 ? 62 : 100) * s, ry = (world == 0 ? 46 : 70) * s;
    islandPath(cr, cx, cy + 6 * s, rx * 1.08, ry * 1.08, world);
    fillOutline(cr, c("sand"), 3 * s);
    islandPath(cr, cx, cy, rx * 0.9, ry * 0.85, world);
    fillOutline(cr, world == 2 ? c("sand") : c("leaf"), 3 * s);
    switch (world) {
    case 0: {  // the tutorial isle: a hut and a palm
        cairo_move_to(cr, cx - 22 * s, cy);
        cairo_line_to(cr, cx, cy - 24 * s);
        cairo_line_to(cr, cx + 22 * s, cy);
        cairo_close_path(cr);
        fillOutline(cr, c("wood"), 2.5 * s);
        cairo_rectangle(cr, cx - 16 * s, cy, 32 * s, 18 * s);
        fillOutline(cr, c("cream"), 2.5 * s);
        jungleTree(cr, cx + 38 * s, cy + 16 * s, 50 * s, c("leafDark"));
        break;
    }
    case 1: {  // the cave: a dark mountain mouth
        cairo_move_to(cr, cx - 70 * s, cy + 30 * s);
        cairo_line_to(cr, cx - 10 * s, cy - 55 * s);
        cairo_line_to(cr, cx + 60 * s, cy + 30 * s);
        cairo_close_path(cr);
        fillOutline(cr, c("stone"), 3 * s);
        ellipsePath(cr, cx - 4 * s, cy + 16 * s, 18 * s, 16 * s);
        fillOutline(cr, c("night"), 2 * s);
        jungleTree(cr, cx + 70 * s, cy + 40 * s, 50 * s, c("leafDark"));
        break;
    }
    case 2: {  // the pyramid
        cairo_move_to(cr, cx - 60 * s, cy + 30 * s);
        cairo_line_to(cr, cx, cy - 50 * s);
        cairo_line_to(cr, cx + 60 * s, cy + 30 * s);
        cairo_close_path(cr);
        fillOutline(cr, c("yellow"), 3 * s);
        cairo_move_to(cr, cx, cy - 50 * s);
        cairo_line_to(cr, cx + 10 * s, cy + 30 * s);
        cairo_line_to(cr, cx + 60 * s, cy + 30 * s);
        cairo_close_path(cr);
        setColour(cr, c("orange"), 0.6);
        cairo_fill(cr);
        break;
    }
    case 3:  // the castle
    case 4: {  // the temple (coming soon)
        const Rgb wall = world == 3 ? c("stone") : c("leafDark");
        cairo_rectangle(cr, cx - 40 * s, cy - 30 * s, 80 * s, 60 * s);
        fillOutline(cr, wall, 3 * s);
        for (double tx : {-50.0, 30.0}) {
            cairo_rectangle(cr, cx + tx * s, cy - 55 * s, 20 * s, 85 * s);
            fillOutline(cr, lighter(wall, 0.1), 3 * s);
            cairo_move_to(cr, cx + (tx - 4) * s, cy - 55 * s);
            cairo_line_to(cr, cx + (tx + 10) * s, cy - 75 * s);
            cairo_line_to(cr, cx + (tx + 24) * s, cy - 55 * s);
            cairo_close_path(cr);
            fillOutline(cr, world == 3 ? c("red") : c("orange"), 2.5 * s);
        }
        roundRect(cr, cx - 10 * s, cy, 20 * s, 30 * s, 8 * s);
        fillOutline(cr, c("brownDark"), 2 * s);
        break;
    }
    default:
        break;
    }
}

}  // namespace

void artBackground(cairo_t* cr, const Item& item) {
    const double w = item.width, h = item.height;
    const std::string world = item.params.value("world", "menu");
    if (world == "splash") {
        cairo_pattern_t* p = cairo_pattern_create_radial(w / 2, h / 2, 0, w / 2, h / 2, w * 0.7);
        cairo_pattern_add_color_stop_rgb(p, 0, 1.0, 0.86, 0.45);
        cairo_pattern_add_color_stop_rgb(p, 1, 0.93, 0.45, 0.18);
        cairo_set_source(cr, p);
        cairo_paint(cr);
        cairo_pattern_destroy(p);
        hills(cr, w, h * 0.92, 40, 2, 0.5, colour("leafDark"));
        return;
    }
    if (world == "levelSelect") {
        bricks(cr, w, h, 128, 64, colour("stoneDark"), colour("night"), 7);
        cairo_pattern_t* p = cairo_pattern_create_radial(w / 2, h * 0.45, 50, w / 2, h * 0.45, w * 0.7);
        cairo_pattern_add_color_stop_rgba(p, 0, 1.0, 0.8, 0.4, 0.35);
        cairo_pattern_add_color_stop_rgba(p, 1, 0, 0, 0, 0.55);
        cairo_set_source(cr, p);
        cairo_paint(cr);
        cairo_pattern_destroy(p);
        vines(cr, w, h, 11);
        cairo_rectangle(cr, 0, h * 0.86, w, h * 0.14);
        setColour(cr, colour("brownDark"));
        cairo_fill(cr);
        return;
    }
    // The main menu's jungle clearing: ground at 0.35 of the height from the
    // bottom, where the hero, the bridge and the stone stand.
    verticalGradient(cr, 0, 0, w, h, colour("sky"), lighter(colour("sky"), 0.5));
    circlePath(cr, w * 0.82, h * 0.18, 60);
    setColour(cr, colour("yellow"), 0.9);
    cairo_fill(cr);
    cloudShape(cr, w * 0.25, h * 0.15, 120, 0.9);
    cloudShape(cr, w * 0.62, h * 0.1, 90, 0.8);
    hills(cr, w, h * 0.5, 90, 1.5, 0.3, lighter(colour("leafDark"), 0.35));
    hills(cr, w, h * 0.58, 60, 2.5, 1.7, lighter(colour("leafDark"), 0.15));
    for (int i = 0; i < 6; ++i) jungleTree(cr, 80 + i * 170, h * 0.66, 200 + (i % 3) * 30, colour("leafDark"));
    const double ground = h * 0.65;
    cairo_rectangle(cr, 0, ground, w, h - ground);
    setColour(cr, colour("leaf"));
    cairo_fill(cr);
    cairo_rectangle(cr, 0, ground + 24, w, h - ground);
    setColour(cr, colour("earth"));
    cairo_fill(cr);
    cairo_rectangle(cr, 0, ground + 90, w, h);
    setColour(cr, colour("brownDark"));
    cairo_fill(cr);
    // The river the bridge crosses.
    cairo_rectangle(cr, w * 0.5, ground, w * 0.12, h - ground);
    setColour(cr, colour("sea"));
    cairo_fill(cr);
}

void artStory(cairo_t* cr, const Item& item) {
    const double w = item.width, h = item.height;
    const int scene = item.params.value("scene", 0);
    const bool night = scene == 1;
    verticalGradient(cr, 0, 0, w, h, night ? colour("night") : colour("sky"),
                     night ? colour("purple") : lighter(colour("sky"), 0.5));
    if (night) {
        Dice d(5);
        for (int i = 0; i < 60; ++i) {
            circlePath(cr, d.range(0, w), d.range(0, h * 0.5), d.range(1, 3));
            setColour(cr, colour("cream"), 0.8);
            cairo_fill(cr);
        }
        circlePath(cr, w * 0.8, h * 0.18, 50);
        setColour(cr, colour("cream"));
        cairo_fill(cr);
    } else {
        cloudShape(cr, w * 0.3, h * 0.15, 110, 0.9);
        cloudShape(cr, w * 0.75, h * 0.2, 80, 0.85);
    }
    hills(cr, w, h * 0.62, 80, 1.5, scene * 0.7, night ? colour("leafDark") : lighter(colour("leafDark"), 0.25));
    cairo_rectangle(cr, 0, h * 0.72, w, h * 0.28);
    setColour(cr, night ? darker(colour("leaf"), 0.4) : colour("leaf"));
    cairo_fill(cr);
    for (int i = 0; i < 4; ++i) jungleTree(cr, 60 + i * 290, h * 0.74, 220, night ? darker(colour("leafDark"), 0.3) : colour("leafDark"));
    Item hero;
    hero.art = "hero";
    hero.width = 192;
    hero.height = 228;
    hero.count = 20;
    hero.params = {{"pose", scene == 3 ? "win" : "idle"}};
    hero.index = scene == 0 ? 12 : 1;
    if (scene == 3) hero.count = 10;
    cairo_save(cr);
    // The shining stone the tale is about, and what happens to it.
    const double gx = w * 0.6, gy = h * 0.62;
    if (scene == 0 || scene == 3) {
        cairo_rectangle(cr, gx - 40, gy, 80, 90);
        fillOutline(cr, colour("stone"), 4);
        Item glow;
        glow.art = "glow";
        glow.width = glow.height = 200;
        glow.params = {{"colour", "yellow"}};
        cairo_save(cr);
        cairo_translate(cr, gx - 100, gy - 130);
        drawArt(cr, glow);
        cairo_restore(cr);
        starPath(cr, gx, gy - 30, 34, 16);
        fillOutline(cr, colour("yellow"), 4);
    } else if (scene == 1) {
        Item ghost;
        ghost.art = "enemy";
        ghost.width = 228;
        ghost.height = 264;
        ghost.count = 4;
        ghost.index = 1;
        ghost.params = {{"kind", "WitchGhost"}, {"anim", "win"}};
        cairo_save(cr);
        cairo_translate(cr, gx - 100, h * 0.3);
        drawArt(cr, ghost);
        cairo_restore(cr);
        starPath(cr, gx + 80, h * 0.34, 28, 13);
        fillOutline(cr, colour("yellow"), 4);
    } else if (scene == 2) {
        // The hero studies the map before setting off.
        roundRect(cr, gx - 130, gy - 40, 260, 170, 12);
        fillOutline(cr, colour("paper"), 5, colour("earth"));
        for (int i = 1; i <= 3; ++i) {
            islandPath(cr, gx - 130 + i * 65, gy + 40 + (i % 2) * 20, 26, 18, i);
            fillOutline(cr, colour("leaf"), 3);
        }
        cairo_move_to(cr, gx - 70, gy + 50);
        cairo_curve_to(cr, gx - 30, gy - 10, gx + 20, gy + 90, gx + 70, gy + 40);
        const double dash[] = {10, 8};
        cairo_set_dash(cr, dash, 2, 0);
        setColour(cr, colour("red"));
        cairo_set_line_width(cr, 5);
        cairo_stroke(cr);
        cairo_set_dash(cr, nullptr, 0, 0);
    }
    cairo_restore(cr);
    cairo_translate(cr, w * 0.22, h * 0.74 - 228 + 18);
    drawArt(cr, hero);
}

void artTree(cairo_t* cr, const Item& item) {
    const double w = item.width, h = item.height;
    cairo_move_to(cr, w * 0.3, h);
    cairo_curve_to(cr, w * 0.38, h * 0.6, w * 0.3, h * 0.3, w * 0.4, 0);
    cairo_line_to(cr, w * 0.64, 0);
    cairo_curve_to(cr, w * 0.6, h * 0.3, w * 0.68, h * 0.6, w * 0.78, h);
    cairo_close_path(cr);
    fillOutline(cr, colour("earth"), 6);
    setColour(cr, darker(colour("earth"), 0.2));
    cairo_set_line_width(cr, 5);
    for (double y = h * 0.15; y < h; y += h * 0.16) {
        cairo_move_to(cr, w * 0.44, y);
        cairo_curve_to(cr, w * 0.5, y + 12, w * 0.55, y - 8, w * 0.6, y + 6);
        cairo_stroke(cr);
    }
    vines(cr, w, h * 0.8, 3);
}

void artPond(cairo_t* cr, const Item& item) {
    const double w = item.width, h = item.height;
    const double s = item.index % 2 ? 0 : 1;
    ellipsePath(cr, w / 2, h / 2, w / 2 - 4, h / 2 - 4);
    fillOutline(cr, colour("sea"), 4, colour("seaDeep"));
    setColour(cr, colour("white"), 0.7);
    cairo_set_line_width(cr, 4);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int i = 0; i < 3; ++i) {
        const double x = w * (0.25 + 0.25 * i) + s * 14, y = h * (0.4 + 0.15 * (i % 2));
        cairo_move_to(cr, x - 16, y);
        cairo_curve_to(cr, x - 6, y - 6, x + 6, y + 6, x + 16, y);
        cairo_stroke(cr);
    }
}

void artBridge(cairo_t* cr, const Item& item) {
    const double w = item.width, h = item.height;
    for (double x = 10; x < w - 10; x += 26) {
        roundRect(cr, x, h * 0.42, 24, h * 0.3, 4);
        fillOutline(cr, colour("wood"), 3, colour("brownDark"));
    }
    cairo_move_to(cr, 4, h * 0.25);
    cairo_curve_to(cr, w * 0.3, h * 0.45, w * 0.7, h * 0.45, w - 4, h * 0.25);
    setColour(cr, colour("brownDark"));
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
    for (double x : {8.0, w - 8}) limb(cr, x, h * 0.1, x, h * 0.95, 10, colour("wood"));
}

void artStone(cairo_t* cr, const Item& item) {
    const double w = item.width, h = item.height;
    cairo_move_to(cr, w * 0.06, h - 4);
    cairo_curve_to(cr, 0, h * 0.4, w * 0.3, 4, w * 0.55, 8);
    cairo_curve_to(cr, w * 0.85, 10, w, h * 0.5, w * 0.94, h - 4);
    cairo_close_path(cr);
    fillOutline(cr, colour("stone"), 5);
    ellipsePath(cr, w * 0.4, h * 0.3, w * 0.15, h * 0.1);
    setColour(cr, lighter(colour("stone"), 0.3));
    cairo_fill(cr);
    ellipsePath(cr, w * 0.6, h * 0.12, w * 0.2, h * 0.08);
    setColour(cr, colour("leaf"));
    cairo_fill(cr);
}

void artGrass(cairo_t* cr, const Item& item) {
    const double w = item.width, h = item.height;
    Dice d(item.params.value("variant", 1) * 31u);
    for (int i = 0; i < 26; ++i) {
        const double x = d.range(10, w - 10), top = d.range(h * 0.05, h * 0.6), lean = d.range(-30, 30);
        cairo_move_to(cr, x - 10, h);
        cairo_curve_to(cr, x - 6, h * 0.7, x + lean * 0.5, top + 20, x + lean, top);
        cairo_curve_to(cr, x + lean * 0.4, top + 24, x + 6, h * 0.7, x + 10, h);
        cairo_close_path(cr);
        fillOutline(cr, i % 3 ? colour("leaf") : colour("leafDark"), 2.5);
    }
}

void artLeaf(cairo_t* cr, const Item& item) {
    const double w = item.width, h = item.height;
    static const char* tones[] = {"leaf", "leafDark", "green", "yellow", "orange", "leaf"};
    cairo_move_to(cr, 4, h / 2);
    cairo_curve_to(cr, w * 0.3, 2, w * 0.7, 2, w - 4, h / 2);
    cairo_curve_to(cr, w * 0.7, h - 2, w * 0.3, h - 2, 4, h / 2);
    cairo_close_path(cr);
    fillOutline(cr, colour(tones[(item.index - 1) % 6]), 2.5);
    cairo_move_to(cr, 8, h / 2);
    cairo_line_to(cr, w - 10, h / 2);
    setColour(cr, colour("ink"), 0.5);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
}

void artPlane(cairo_t* cr, const Item& item) {
    // A little propeller plane flying right.
    const double w = item.width, h = item.height;
    const double u = h / 100.0;
    cairo_move_to(cr, w * 0.06, h * 0.3);
    cairo_line_to(cr, w * 0.2, h * 0.3);
    cairo_line_to(cr, w * 0.26, h * 0.55);
    cairo_line_to(cr, w * 0.08, h * 0.55);
    cairo_close_path(cr);
    fillOutline(cr, colour("red"), 3 * u);
    roundRect(cr, w * 0.1, h * 0.42, w * 0.78, h * 0.3, h * 0.15);
    fillOutline(cr, colour("yellow"), 3.5 * u);
    ellipsePath(cr, w * 0.62, h * 0.42, w * 0.08, h * 0.12);
    fillOutline(cr, colour("sky"), 3 * u);
    roundRect(cr, w * 0.36, h * 0.5, w * 0.3, h * 0.12, h * 0.06);
    fillOutline(cr, colour("red"), 3 * u);
    ellipsePath(cr, w * 0.92, h * 0.57, w * 0.03, h * 0.3);
    setColour(cr, colour("stone"), 0.7);
    cairo_fill(cr);
    circlePath(cr, w * 0.9, h * 0.57, h * 0.07);
    fillOutline(cr, colour("stoneDark"), 2 * u);
}

void artWorldMap(cairo_t* cr, const Item& item) {
    // The black-and-white map: every island in grey over a clear sea, so the
    // ocean and its ripples below show through; the coloured world pictures
    // are laid over the islands that are open. Island centres in map pixels
    // follow the world pictures' positions on screen at scale 2.
    (void)item;
    struct Spot {
        int world;
        double x, y, s;
    };
    const Spot spots[] = {{1, 253, 306, 1.0}, {2, 476, 206, 1.0}, {3, 733, 274, 0.95}, {4, 683, 550, 1.0},
                          {0, 965, 200, 1.275}};
    for (const Spot& s : spots) drawIsland(cr, s.world, s.x, s.y, s.s, true);
    // Dotted sea routes between the islands.
    const double dash[] = {8, 10};
    cairo_set_dash(cr, dash, 2, 0);
    setColour(cr, colour("white"), 0.6);
    cairo_set_line_width(cr, 4);
    cairo_move_to(cr, 965, 240);
    cairo_curve_to(cr, 880, 330, 820, 300, 733, 330);
    cairo_move_to(cr, 690, 300);
    cairo_curve_to(cr, 600, 260, 560, 250, 520, 240);
    cairo_move_to(cr, 430, 230);
    cairo_curve_to(cr, 380, 260, 340, 280, 300, 300);
    cairo_stroke(cr);
}

void artIsland(cairo_t* cr, const Item& item) {
    // The tutorial isle is drawn on a 160-wide canvas, the worlds on 240.
    const int world = item.index;
    const double s = item.width / (world == 0 ? 160.0 : 240.0);
    drawIsland(cr, world, item.width / 2.0, item.height / 2.0, s, false);
}

void artOcean(cairo_t* cr, const Item& item) {
    const double w = item.width, h = item.height;
    verticalGradient(cr, 0, 0, w, h, colour("sea"), colour("seaDeep"));
    Dice d(seedOf(item.name));
    setColour(cr, colour("white"), 0.45);
    cairo_set_line_width(cr, 2.5);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int i = 0; i < static_cast<int>(w * h / 2500); ++i) {
        const double x = d.range(0, w), y = d.range(0, h);
        cairo_move_to(cr, x - 8, y);
        cairo_curve_to(cr, x - 3, y - 3, x + 3, y + 3, x + 8, y);
        cairo_stroke(cr);
    }
}

void artRipple(cairo_t* cr, const Item& item) {
    const double w = item.width, h = item.height;
    const double t = phaseOf(item);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int i = 0; i < 3; ++i) {
        const double y = h * (0.3 + 0.2 * i), shift = std::sin(2 * M_PI * (t + i * 0.3)) * 10;
        for (int pass = 0; pass < 2; ++pass) {
            cairo_move_to(cr, 10 + shift, y + (pass ? 0 : 2));
            cairo_curve_to(cr, w * 0.35 + shift, y - 8, w * 0.65 + shift, y + 8, w - 10 + shift, y);
            setColour(cr, pass ? colour("white") : colour("sky"), 0.85);
            cairo_set_line_width(cr, pass ? 3 : 6);
            cairo_stroke(cr);
        }
    }
}

void artWhirl(cairo_t* cr, const Item& item) {
    const double w = item.width, h = item.height;
    const double t = phaseOf(item);
    ellipsePath(cr, w / 2, h / 2, w * 0.45, h * 0.42);
    setColour(cr, colour("seaDeep"), 0.5);
    cairo_fill(cr);
    setColour(cr, colour("white"), 0.8);
    cairo_set_line_width(cr, 3);
    for (int i = 0; i < 3; ++i) {
        const double a = 2 * M_PI * (t + i / 3.0);
        cairo_new_path(cr);
        cairo_save(cr);
        cairo_translate(cr, w / 2, h / 2);
        cairo_scale(cr, 1, h / w);
        cairo_arc(cr, 0, 0, w * (0.15 + 0.1 * i), a, a + 2.2);
        cairo_restore(cr);
        cairo_stroke(cr);
    }
}

void artShip(cairo_t* cr, const Item& item) {
    const double w = item.width, h = item.height;
    const bool broken = item.params.value("broken", false);
    cairo_move_to(cr, w * 0.05, h * 0.62);
    cairo_line_to(cr, w * 0.95, h * 0.62);
    cairo_line_to(cr, w * 0.8, h * 0.92);
    cairo_line_to(cr, w * 0.2, h * 0.92);
    cairo_close_path(cr);
    fillOutline(cr, colour("earth"), 4);
    if (broken) {
        cairo_save(cr);
        cairo_translate(cr, w * 0.5, h * 0.6);
        cairo_rotate(cr, 0.5);
        limb(cr, 0, 0, 0, -h * 0.45, 7, colour("wood"));
        cairo_move_to(cr, 4, -h * 0.42);
        cairo_line_to(cr, w * 0.25, -h * 0.3);
        cairo_line_to(cr, 4, -h * 0.12);
        cairo_close_path(cr);
        fillOutline(cr, darker(colour("cream"), 0.2), 3);
        cairo_restore(cr);
        cairo_move_to(cr, w * 0.6, h * 0.66);
        cairo_line_to(cr, w * 0.68, h * 0.8);
        cairo_line_to(cr, w * 0.62, h * 0.9);
        setColour(cr, colour("ink"));
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
    } else {
        limb(cr, w * 0.5, h * 0.62, w * 0.5, h * 0.06, 7, colour("wood"));
        cairo_move_to(cr, w * 0.53, h * 0.1);
        cairo_curve_to(cr, w * 0.85, h * 0.2, w * 0.85, h * 0.45, w * 0.53, h * 0.55);
        cairo_close_path(cr);
        fillOutline(cr, colour("cream"), 3);
        cairo_move_to(cr, w * 0.47, h * 0.15);
        cairo_line_to(cr, w * 0.2, h * 0.5);
        cairo_line_to(cr, w * 0.47, h * 0.52);
        cairo_close_path(cr);
        fillOutline(cr, colour("red"), 3);
    }
}

void artDolphin(cairo_t* cr, const Item& item) {
    const double w = item.width, h = item.height;
    const double t = phaseOf(item);
    // Leaps in an arc over the five frames.
    cairo_save(cr);
    cairo_translate(cr, w / 2, h * (0.75 - 0.35 * std::sin(M_PI * t)));
    cairo_rotate(cr, -0.9 + 1.8 * t);
    cairo_move_to(cr, -w * 0.4, 0);
    cairo_curve_to(cr, -w * 0.2, -h * 0.3, w * 0.25, -h * 0.3, w * 0.4, -h * 0.02);
    cairo_curve_to(cr, w * 0.2, h * 0.12, -w * 0.2, h * 0.12, -w * 0.4, 0);
    cairo_close_path(cr);
    fillOutline(cr, colour("skyDeep"), 3);
    cairo_move_to(cr, -w * 0.05, -h * 0.18);
    cairo_line_to(cr, w * 0.02, -h * 0.36);
    cairo_line_to(cr, w * 0.1, -h * 0.18);
    cairo_close_path(cr);
    fillOutline(cr, colour("skyDeep"), 2.5);
    circlePath(cr, w * 0.26, -h * 0.06, 2.5);
    setColour(cr, colour("ink"));
    cairo_fill(cr);
    cairo_restore(cr);
    if (t < 0.1 || t > 0.7) {
        ellipsePath(cr, w / 2, h * 0.9, w * 0.35, h * 0.06);
        setColour(cr, colour("white"), 0.8);
        cairo_fill(cr);
    }
}

void artFirework(cairo_t* cr, const Item& item) {
    const double w = item.width, h = item.height;
    static const char* tones[] = {"yellow", "red", "orange", "purple", "sky"};
    for (int i = 0; i < 12; ++i) {
        const double a = i * M_PI / 6;
        cairo_move_to(cr, w / 2 + std::cos(a) * w * 0.12, h / 2 + std::sin(a) * h * 0.12);
        cairo_line_to(cr, w / 2 + std::cos(a) * w * 0.42, h / 2 + std::sin(a) * h * 0.42);
        setColour(cr, colour(tones[i % 5]));
        cairo_set_line_width(cr, 5);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
    }
    starPath(cr, w / 2, h / 2, w * 0.12, w * 0.05);
    setColour(cr, colour("white"));
    cairo_fill(cr);
}

void artSignpost(cairo_t* cr, const Item& item) {
    const double w = item.width, h = item.height;
    const double swing = item.index % 2 ? -0.06 : 0.06;
    limb(cr, w / 2, h * 0.3, w / 2, h - 4, 8, colour("wood"));
    cairo_save(cr);
    cairo_translate(cr, w / 2, h * 0.3);
    cairo_rotate(cr, swing);
    roundRect(cr, -w * 0.45, -h * 0.26, w * 0.9, h * 0.4, 8);
    fillOutline(cr, colour("wood"), 3, colour("brownDark"));
    drawText(cr, "Start", 0, -h * 0.06, h * 0.2, colour("cream"), colour("brownDark"), 2, w * 0.8);
    cairo_restore(cr);
}

void artCloud(cairo_t* cr, const Item& item) {
    const double w = item.width, h = item.height;
    Dice d(static_cast<uint32_t>(item.index) * 97u);
    cloudShape(cr, w * d.range(0.45, 0.55), h * 0.55, w * d.range(0.55, 0.62), d.range(0.85, 1.0));
}

void artBalloon(cairo_t* cr, const Item& item) {
    const double w = item.width, h = item.height;
    const Rgb c = item.index == 1 ? colour("red") : colour("purple");
    ellipsePath(cr, w / 2, h * 0.35, w * 0.44, h * 0.32);
    fillOutline(cr, c, 3);
    ellipsePath(cr, w / 2, h * 0.35, w * 0.16, h * 0.32);
    setColour(cr, colour("yellow"), 0.8);
    cairo_fill(cr);
    setColour(cr, colour("ink"));
    cairo_set_line_width(cr, 2);
    cairo_move_to(cr, w * 0.25, h * 0.62);
    cairo_line_to(cr, w * 0.38, h * 0.82);
    cairo_move_to(cr, w * 0.75, h * 0.62);
    cairo_line_to(cr, w * 0.62, h * 0.82);
    cairo_stroke(cr);
    roundRect(cr, w * 0.34, h * 0.8, w * 0.32, h * 0.16, 4);
    fillOutline(cr, colour("wood"), 2.5);
}

void artInside(cairo_t* cr, const Item& item) {
    // What the ground looks like inside once it is dug away. Worlds 1 and 3
    // (and the tutorial) play the maps of the World_1 folder, whose ground is
    // brown earth: their inside is the same earth, dark, with pebbles and
    // roots. Worlds 2 and 4 play the World_3 folder's sandstone.
    const double w = item.width, h = item.height;
    const int world = item.params.value("world", 1);
    if (world == 2) {
        bricks(cr, w, h, 96, 48, darker(colour("sand"), 0.45), darker(colour("earth"), 0.5), 21);
    } else {
        setColour(cr, darker(colour("earth"), 0.55));
        cairo_paint(cr);
        Dice d(19);
        for (int i = 0; i < 140; ++i) {
            ellipsePath(cr, d.range(0, w), d.range(0, h), d.range(8, 26), d.range(6, 16));
            setColour(cr, mix(darker(colour("stoneDark"), 0.3), darker(colour("earth"), 0.3), d.next()));
            cairo_fill(cr);
        }
        setColour(cr, darker(colour("earth"), 0.2));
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
    // wall, tinted darker towards the screen edge.
    const double w = item.width, h = item.height;
    const int world = item.index;
    const bool left = item.params.value("side", "left") == std::string("left");
    if (world == 2) {
        bricks(cr, w, h, 128, 64, darker(colour("sand"), 0.15), darker(colour("earth"), 0.2), 40 + left);
    } else if (world == 3) {  // the cave of the first world in play order
        caveWall(cr, w, h, left, 50 + left);
    } else if (world == 4) {
        bricks(cr, w, h, 128, 64, colour("leafDark"), colour("stoneDark"), 50 + left + world);
        vines(cr, w, h, 60 + world);
    } else if (world == 1) {
        setColour(cr, colour("stoneDark"));
        cairo_paint(cr);
        Dice d(70 + left);
        for (int i = 0; i < 90; ++i) {
            ellipsePath(cr, d.range(0, w), d.range(0, h), d.range(20, 60), d.range(14, 36));
            setColour(cr, mix(colour("stone"), colour("stoneDark"), d.range(0.3, 1)));
            cairo_fill(cr);
        }
        vines(cr, w, h, 80 + left);
    } else {  // the main menu's jungle
        verticalGradient(cr, 0, 0, w, h, colour("leafDark"), darker(colour("leafDark"), 0.3));
        Dice d(90 + left);
        for (int i = 0; i < 70; ++i) {
            ellipsePath(cr, d.range(0, w), d.range(0, h), d.range(30, 70), d.range(16, 30));
            fillOutline(cr, mix(colour("leaf"), colour("leafDark"), d.next()), 3);
        }
    }
    cairo_pattern_t* p = cairo_pattern_create_linear(left ? w : 0, 0, left ? 0 : w, 0);
    cairo_pattern_add_color_stop_rgba(p, 0, 0, 0, 0, 0);
    cairo_pattern_add_color_stop_rgba(p, 1, 0, 0, 0, 0.55);
    cairo_set_source(cr, p);
    cairo_paint(cr);
    cairo_pattern_destroy(p);
}

void artRock(cairo_t* cr, const Item& item) {
    const double w = item.width, h = item.height;
    const double glint = item.index == 0 ? 0.3 : 0.6;
    cairo_move_to(cr, 6, h - 4);
    cairo_curve_to(cr, 0, h * 0.4, w * 0.3, 4, w * 0.55, 10);
    cairo_curve_to(cr, w * 0.9, 14, w, h * 0.5, w - 6, h - 4);
    cairo_close_path(cr);
    fillOutline(cr, colour("stoneDark"), 5);
    starPath(cr, w * 0.6, h * 0.45, 14, 6);
    setColour(cr, colour("yellow"), glint);
    cairo_fill(cr);
}

void artTorch(cairo_t* cr, const Item& item) {
    const double w = item.width, h = item.height;
    const double t = phaseOf(item);
    roundRect(cr, w * 0.38, h * 0.45, w * 0.24, h * 0.52, 6);
    fillOutline(cr, colour("wood"), 3, colour("brownDark"));
    roundRect(cr, w * 0.26, h * 0.4, w * 0.48, h * 0.1, 4);
    fillOutline(cr, colour("stone"), 3);
    const double flick = std::sin(2 * M_PI * t) * w * 0.08;
    cairo_move_to(cr, w * 0.22, h * 0.4);
    cairo_curve_to(cr, w * 0.1, h * 0.25, w * 0.4 + flick, h * 0.12, w * 0.5 + flick, h * 0.02);
    cairo_curve_to(cr, w * 0.6 + flick, h * 0.14, w * 0.92, h * 0.26, w * 0.78, h * 0.4);
    cairo_close_path(cr);
    fillOutline(cr, colour("orange"), 3);
    ellipsePath(cr, w * 0.5 + flick * 0.5, h * 0.3, w * 0.14, h * 0.08);
    setColour(cr, colour("yellow"));
    cairo_fill(cr);
}

void artTileset(cairo_t* cr, const Item& item) {
    // 64-pixel tiles for the level maps, 8 per row: grass tops (left, middle,
    // right, single), earth, stone wall, soft diggable earth, and wood.
    const int world = item.params.value("world", 3);
    const Rgb top = world == 2 ? colour("sand") : colour("leaf");
    const Rgb fill = world == 2 ? darker(colour("sand"), 0.25) : colour("earth");
    // The stone of walls is toned towards the cave's rock, so a wall reads as
    // part of the cave and does not glare against the backdrop.
    const Rgb wall = world == 2 ? darker(colour("sand"), 0.1) : mix(colour("stone"), colour("stoneDark"), 0.3);
    const double t = 64;
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 8; ++col) {
            const double x = col * t, y = row * t;
            cairo_save(cr);
            cairo_rectangle(cr, x, y, t, t);
            cairo_clip(cr);
            if (row == 0) {
                setColour(cr, fill);
                cairo_paint(cr);
                cairo_rectangle(cr, x, y, t, 20);
                setColour(cr, top);
                cairo_fill(cr);
                cairo_rectangle(cr, x, y + 4, t, 6);
                setColour(cr, lighter(top, 0.3));
                cairo_fill(cr);
                setColour(cr, top);
                for (double bx = x + 4; bx < x + t; bx += 12) {
                    cairo_move_to(cr, bx, y + 20);
                    cairo_line_to(cr, bx + 6, y + 28);
                    cairo_line_to(cr, bx + 12, y + 20);
                    cairo_fill(cr);
                }
                if (col == 0 || col == 3) {
                    cairo_rectangle(cr, x, y, 4, t);
                    setColour(cr, colour("ink"));
                    cairo_fill(cr);
                }
                if (col == 2 || col == 3) {
                    cairo_rectangle(cr, x + t - 4, y, 4, t);
                    setColour(cr, colour("ink"));
                    cairo_fill(cr);
                }
                cairo_rectangle(cr, x, y, t, 4);
                setColour(cr, colour("ink"));
                cairo_fill(cr);
            } else if (row == 1) {
                setColour(cr, fill);
                cairo_paint(cr);
                Dice d(static_cast<uint32_t>(col * 13 + world));
                for (int i = 0; i < 4; ++i) {
                    ellipsePath(cr, x + d.range(8, 56), y + d.range(8, 56), d.range(4, 8), d.range(3, 6));
                    setColour(cr, darker(fill, 0.2));
                    cairo_fill(cr);
                }
            } else if (row == 2) {
                setColour(cr, darker(wall, 0.35));
                cairo_paint(cr);
                roundRect(cr, x + 3, y + 3, t - 6, t / 2 - 4, 4);
                roundRect(cr, x + 3 - (col % 2) * 32, y + t / 2 + 1, t - 6, t / 2 - 4, 4);
                roundRect(cr, x + 3 + t - (col % 2) * 32, y + t / 2 + 1, t - 6, t / 2 - 4, 4);
                setColour(cr, wall);
                cairo_fill_preserve(cr);
                cairo_clip(cr);  // light catching each brick's top edge
                cairo_rectangle(cr, x, y + 3, t, 3);
                cairo_rectangle(cr, x, y + t / 2 + 1, t, 3);
                setColour(cr, lighter(wall, 0.18));
                cairo_fill(cr);
            } else {
                const Rgb soft = col < 4 ? lighter(fill, 0.15) : colour("wood");
                setColour(cr, soft);
                cairo_paint(cr);
                setColour(cr, darker(soft, 0.3));
                cairo_set_line_width(cr, 3);
                cairo_move_to(cr, x + 10, y + 12);
                cairo_line_to(cr, x + 30, y + 30);
                cairo_line_to(cr, x + 22, y + 50);
                cairo_move_to(cr, x + 30, y + 30);
                cairo_line_to(cr, x + 52, y + 36);
                cairo_stroke(cr);
            }
            cairo_restore(cr);
        }
    }
}

void artBranch(cairo_t* cr, const Item& item) {
    const double w = item.width, h = item.height;
    cairo_move_to(cr, 0, h * 0.4);
    cairo_curve_to(cr, w * 0.3, h * 0.2, w * 0.7, h * 0.7, w, h * 0.5);
    cairo_line_to(cr, w, h * 0.7);
    cairo_curve_to(cr, w * 0.7, h * 0.9, w * 0.3, h * 0.4, 0, h * 0.75);
    cairo_close_path(cr);
    fillOutline(cr, colour("earth"), 3);
}

void artBigLeaf(cairo_t* cr, const Item& item) {
    const double w = item.width, h = item.height;
    static const char* tones[] = {"leaf", "leafDark", "green"};
    cairo_move_to(cr, 4, h / 2);
    cairo_curve_to(cr, w * 0.3, -h * 0.05, w * 0.75, 0, w - 4, h / 2);
    cairo_curve_to(cr, w * 0.75, h, w * 0.3, h * 1.05, 4, h / 2);
    cairo_close_path(cr);
    fillOutline(cr, colour(tones[(item.index - 1) % 3]), 3);
    setColour(cr, colour("ink"), 0.45);
    cairo_set_line_width(cr, 2);
    cairo_move_to(cr, 6, h / 2);
    cairo_line_to(cr, w - 10, h / 2);
    for (double x = w * 0.2; x < w * 0.85; x += w * 0.15) {
        cairo_move_to(cr, x, h / 2);
        cairo_line_to(cr, x + w * 0.1, h * 0.22);
        cairo_move_to(cr, x, h / 2);
        cairo_line_to(cr, x + w * 0.1, h * 0.78);
    }
    cairo_stroke(cr);
}

}  // namespace assets

namespace assets {

namespace {

// The backdrop tiles keep every detail inside a margin of the tile, so they
// join without seams in any order.

constexpr double kBackdropTile = 64;
constexpr double kCeilingDepth = 22;  // where the ceiling meets the tile's sides

// A few flat rock facets, each a little darker or lighter than the wall
// with a faint lit upper edge.
void rockDetails(cairo_t* cr, double x, double y, uint32_t seed) {
    const Rgb rock = caveRock();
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
void stalactite(cairo_t* cr, double cx, double top, double halfWidth, double length) {
    const Rgb rock = caveRock();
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
void ceiling(cairo_t* cr, double x, double y, uint32_t seed) {
    const Rgb rock = caveRock();
    Dice d(seed);
    cairo_move_to(cr, x, y);
    cairo_line_to(cr, x + kBackdropTile, y);
    cairo_line_to(cr, x + kBackdropTile, y + kCeilingDepth);
    for (double px = x + kBackdropTile - 8; px > x + 8; px -= 8)
        cairo_line_to(cr, px, y + kCeilingDepth + d.range(-6, 5));
    cairo_line_to(cr, x, y + kCeilingDepth);
    cairo_close_path(cr);
    setColour(cr, darker(rock, 0.4));
    cairo_fill(cr);
}

// A few faint crystals growing from a point, drawn translucent so that they
// glimmer in the dark without competing with the level's pieces.
void crystals(cairo_t* cr, double x, double y, uint32_t seed) {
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
    setColour(cr, darker(caveRock(), 0.3));
    cairo_fill(cr);
}

// Rubble along the bottom of a tile: flat where it meets the sides.
void rubble(cairo_t* cr, double x, double y, uint32_t seed) {
    const Rgb rock = caveRock();
    Dice d(seed);
    const double floor = y + kBackdropTile - 14;
    cairo_rectangle(cr, x, floor, kBackdropTile, 14);
    setColour(cr, darker(rock, 0.3));
    cairo_fill(cr);
    for (int i = 0; i < 3; ++i) {
        ellipsePath(cr, x + d.range(14, 50), floor + 2, d.range(6, 11), d.range(4, 7));
        fillOutline(cr, darker(rock, 0.15), 2, darker(rock, 0.45));
    }
}

}  // namespace

void artBackdrop(cairo_t* cr, const Item&) {
    // 64-pixel backdrop tiles of the cave, 8 per row, laid by the level
    // builder behind the terrain (see LevelBuilder.cpp for which goes where):
    //   0-5  ceiling with short stalactites    6, 7  ceiling with a long one
    //   8, 9 the long stalactites' lower ends  10-15 bare rock
    //   16-19 rock with faint crystals          20-23 bare rock
    //   24-27 rubble along the floor            28-31 rock with faint crystals
    const double t = kBackdropTile;
    for (int index = 0; index < 32; ++index) {
        const double x = (index % 8) * t, y = (index / 8) * t;
        const uint32_t seed = static_cast<uint32_t>(index * 31 + 7);
        cairo_save(cr);
        cairo_rectangle(cr, x, y, t, t);
        cairo_clip(cr);
        setColour(cr, caveRock());
        cairo_paint(cr);
        if (index < 8) {
            ceiling(cr, x, y, seed);
            Dice d(seed + 1);
            if (index >= 6) {
                stalactite(cr, x + 32, y + kCeilingDepth - 4, 13, 2 * t - kCeilingDepth - 10);
            } else {
                for (int i = 0, n = 1 + index % 2; i < n; ++i)
                    stalactite(cr, x + (n == 1 ? d.range(24, 40) : 18 + 28 * i), y + kCeilingDepth - 4,
                               d.range(6, 9), d.range(16, 30));
            }
        } else if (index < 10) {
            stalactite(cr, x + 32, y - t + kCeilingDepth - 4, 13, 2 * t - kCeilingDepth - 10);
        } else if ((index >= 16 && index < 20) || index >= 28) {
            rockDetails(cr, x, y, seed);
            crystals(cr, x, y, seed + 3);
        } else if (index >= 24) {
            rockDetails(cr, x, y, seed);
            rubble(cr, x, y, seed + 5);
        } else {
            rockDetails(cr, x, y, seed);
        }
        cairo_restore(cr);
    }
}

}  // namespace assets
