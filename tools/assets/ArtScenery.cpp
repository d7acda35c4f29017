// Scenery: the backgrounds of the menus and the story, the world map and its
// islands, sea life and clouds (the worlds' level looks are in ArtLooks.cpp).
// Scattered details come from a fixed-seed generator so that every build
// draws the same pack.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "Art.h"
#include "Style.h"

namespace assets {

namespace {

// FNV-1a hash: each byte is xored in first, then multiplied, and the product wraps at 32 bits.
// Reading the characters as unsigned char keeps the result the same whether plain char is signed
// or not. artOcean turns an item's name into its generator seed this way.
uint32_t seedOf(const std::string& s) {
    uint32_t h = 2166136261u;
    for (unsigned char c : s) h = (h ^ c) * 16777619u;
    return h;
}

// Both ends of the gradient line have x 0, so the colour changes with height only, from top at y
// to bottom at y + h. The context holds its own reference to the pattern, so destroying it here
// only gives up ours. The pattern remains the current source until the next colour is set.
void verticalGradient(cairo_t* cr, double x, double y, double w, double h, Rgb top, Rgb bottom) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y, 0, y + h);
    cairo_pattern_add_color_stop_rgb(p, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(p, 1, bottom.r, bottom.g, bottom.b);
    cairo_rectangle(cr, x, y, w, h);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

// The sine is squeezed into 0 to 1, so the ridge stays between baseY - amp and baseY: with amp 90
// no crest rises more than 90 px over baseY. waves counts the full waves across the width and
// phase slides them sideways. The shape is closed at y 4000, far under the picture, so it fills
// everything below the ridge and whatever stands in front has to be drawn afterwards.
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

// Sizes are shares of height. For 200 the three lower crown circles have radius 44 and sit 144,
// 160 and 144 above the ground, 36 apart; the top one, radius 40 at 180, brings the tree to 220, a
// tenth more than height. The trunk goes first so that the crown hides its upper end.
void jungleTree(cairo_t* cr, double x, double groundY, double height, Rgb leaf) {
    limb(cr, x, groundY, x + height * 0.04, groundY - height * 0.7, height * 0.08, colour("earth"));
    for (int i = 0; i < 3; ++i) {
        circlePath(cr, x + (i - 1) * height * 0.18, groundY - height * (0.72 + 0.08 * (i % 2)), height * 0.22);
        fillOutline(cr, leaf, 3);
    }
    circlePath(cr, x, groundY - height * 0.9, height * 0.2);
    fillOutline(cr, lighter(leaf, 0.15), 3);
}

// s is a scale, not the width: the bumps reach from x - 0.8s to x + 0.8s and from y - 0.5s to y +
// 0.4s. With s = 120 the cloud is 192 wide.
void cloudShape(cairo_t* cr, double x, double y, double s, double alpha) {
    const double bumps[][3] = {{-0.5, 0.1, 0.3}, {-0.15, -0.12, 0.38}, {0.25, -0.05, 0.33}, {0.55, 0.12, 0.25}};
    // Drops any path left behind, as the bumps and the base are gathered into one path and filled
    // once. Filling them one by one would show darker overlaps whenever alpha is below 1.
    cairo_new_path(cr);
    for (auto& b : bumps) circlePath(cr, x + b[0] * s, y + b[1] * s, b[2] * s);
    roundRect(cr, x - 0.72 * s, y, 1.5 * s, 0.32 * s, 0.16 * s);
    setColour(cr, colour("white"), alpha);
    cairo_fill(cr);
    roundRect(cr, x - 0.6 * s, y + 0.16 * s, 1.26 * s, 0.14 * s, 0.07 * s);
    setColour(cr, lighter(colour("skyDeep"), 0.6), alpha);
    cairo_fill(cr);
}

// cairo_paint covers the whole surface with mortar, not just w by h, so this has to come before
// anything else in the picture. Each brick is inset by 3 px on every side, which leaves joints 6
// px wide.
void bricks(cairo_t* cr, double w, double h, double bw, double bh, Rgb base, Rgb mortar, uint32_t seed) {
    Dice d(seed);
    setColour(cr, mortar);
    cairo_paint(cr);
    // row counts along with y and is a double only because both are declared in the same loop
    // header; the cast makes the parity test possible.
    for (double y = 0, row = 0; y < h; y += bh, ++row) {
        // Odd rows start half a brick to the left of the edge, so the joints are staggered and no
        // gap opens at x = 0. For bw = 128 the shift is 64.
        const double off = (static_cast<int>(row) % 2) * bw / 2;
        for (double x = -off; x < w; x += bw) {
            roundRect(cr, x + 3, y + 3, bw - 6, bh - 6, 6);
            // One draw per brick decides how far it darkens, so another brick size or loop order
            // gives every wall a new pattern of tints.
            setColour(cr, mix(base, darker(base, 0.3), d.next() * 0.6));
            cairo_fill(cr);
        }
    }
}

// Six vines hang from the top edge, each between 15% and 50% of h long. h is therefore a limit on
// length and need not be the picture's height: artTree passes 0.8 of its own, which gives vines of
// 12% to 40% of the tree.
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
        // Five leaves, at 0.15, 0.35, 0.55, 0.75 and 0.95 of the length. The upper two sit to the
        // right and the rest to the left, following the stem's bend one way and then the other.
        for (double t = 0.15; t < 1; t += 0.2) {
            ellipsePath(cr, x + (t < 0.5 ? 16 : -10), len * t, 16, 9);
            fillOutline(cr, colour("leaf"), 2);
        }
    }
}

// Island outline for the world map: a lumpy blob, the same for the grey map
// and the coloured world picture.
void islandPath(cairo_t* cr, double cx, double cy, double rx, double ry, int seed) {
    // The generator is rebuilt from the seed on each call, so two calls with the same seed give
    // the same lumps at different sizes; drawIsland needs this to keep grass and shore parallel.
    // The cast comes before the multiplication so that a large seed wraps instead of overflowing a
    // signed int.
    Dice d(static_cast<uint32_t>(seed) * 7919u + 3u);
    cairo_new_sub_path(cr);
    const int n = 14;
    double r[n];
    for (double& v : r) v = d.range(0.82, 1.08);
    // Runs to n inclusive: step 14 has the angle of a full turn and takes r[0] again, so the last
    // curve ends where the first began and the closing line has no visible length.
    for (int i = 0; i <= n; ++i) {
        const double a = i * 2 * M_PI / n;
        const double k = r[i % n];
        const double x = cx + rx * k * std::cos(a), y = cy + ry * k * std::sin(a);
        if (i == 0)
            cairo_move_to(cr, x, y);
        else {
            // The first control point lies halfway through the 2 pi / 14 step and 8% further out,
            // which makes each lobe bulge. The second lies 0.1 radian before the end point, so the
            // curve arrives nearly along the rim. Both use the end point's radius factor.
            const double am = (i - 0.5) * 2 * M_PI / n;
            cairo_curve_to(cr, cx + rx * k * 1.08 * std::cos(am), cy + ry * k * 1.08 * std::sin(am),
                           cx + rx * k * 1.02 * std::cos(a - 0.1), cy + ry * k * 1.02 * std::sin(a - 0.1), x, y);
        }
    }
    cairo_close_path(cr);
}

// One island with its landmark; grey draws the black-and-white map version.
void drawIsland(cairo_t* cr, int world, double cx, double cy, double s, bool grey) {
    // With grey set, a palette colour is replaced by its brightness. The three weights add up to
    // 1, so black and white keep their values and the rest falls in between.
    auto c = [&](const char* name) {
        const Rgb v = colour(name);
        const double l = 0.3 * v.r + 0.59 * v.g + 0.11 * v.b;
        return grey ? Rgb{l, l, l} : v;
    };
    // Half sizes before scaling. They match the canvases in artIsland: the shore's rim points
    // reach at most 100 * 1.08 * 1.08, about 117 of the 120 available on a 240 canvas, and about
    // 72 of 80 for world 0. Raising them needs wider pictures.
    const double rx = (world == 0 ? 62 : 100) * s, ry = (world == 0 ? 46 : 70) * s;
    // The shore is larger and 6 units lower than the grass painted over it, so the sand shows as a
    // rim that is broadest at the bottom. Both get world as seed and so share one outline.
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
        // The right-hand face again, from the peak to a ridge foot 10 units right of the middle,
        // tinted with 60% orange over the yellow to make it look turned from the light.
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
        // Each tower is 20 wide, so they cover -50 to -30 and 30 to 50 and overlap the 80-wide
        // wall by 10 on both sides. Their height of 85 from -55 ends at 30, level with the wall's
        // foot. The roofs stick out 4 units on either side.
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
    // Another number still gives a bare island of sand and grass, as the ground is drawn before
    // the switch.
    default:
        break;
    }
}

}  // namespace

// The "world" parameter chooses between two special pictures that return early and the jungle,
// which serves "menu" and any other value. Layers are painted from back to front, so the order of
// the calls is also the order of depth.
void artBackground(cairo_t* cr, const Item& item) {
    const double w = item.width, h = item.height;
    const std::string world = item.params.value("world", "menu");
    if (world == "splash") {
        // The gradient ends at 0.7 of the width. Cairo extends a gradient with its last colour by
        // default, so any area further out stays in the outer orange.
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
        // A see-through layer over the finished wall: a warm light around the middle that turns
        // into 55% black outwards. The vines and the floor come later and so keep their full
        // colours.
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
    // The far ridge is the lighter one and is drawn first; the nearer, darker ridge then covers
    // its lower part.
    hills(cr, w, h * 0.5, 90, 1.5, 0.3, lighter(colour("leafDark"), 0.35));
    hills(cr, w, h * 0.58, 60, 2.5, 1.7, lighter(colour("leafDark"), 0.15));
    // The feet are at 0.66 of the height, slightly below the ground's edge at 0.65, so the grass
    // drawn next covers them. Heights repeat as 200, 230, 260.
    for (int i = 0; i < 6; ++i) jungleTree(cr, 80 + i * 170, h * 0.66, 200 + (i % 3) * 30, colour("leafDark"));
    const double ground = h * 0.65;
    cairo_rectangle(cr, 0, ground, w, h - ground);
    setColour(cr, colour("leaf"));
    cairo_fill(cr);
    // Each rectangle covers the lower part of the one before: 24 px of grass stay visible, then 66
    // px of earth, then dark brown down to the bottom. Parts beyond the picture are clipped.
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

// One landscape serves all scenes, and scene switches its parts: 1 is the night with the ghost, 2
// has the map, 0 and 3 have the star on its stone. Any other number gives the daytime landscape
// with the hero alone. The hero is painted last, in front of everything.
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
    // The scene number shifts the waves by 0.7 radian each, so the skyline differs from scene to
    // scene.
    hills(cr, w, h * 0.62, 80, 1.5, scene * 0.7, night ? colour("leafDark") : lighter(colour("leafDark"), 0.25));
    cairo_rectangle(cr, 0, h * 0.72, w, h * 0.28);
    setColour(cr, night ? darker(colour("leaf"), 0.4) : colour("leaf"));
    cairo_fill(cr);
    for (int i = 0; i < 4; ++i) jungleTree(cr, 60 + i * 290, h * 0.74, 220, night ? darker(colour("leafDark"), 0.3) : colour("leafDark"));
    // Filled in here but drawn only at the end. count and index have to fit the pose: idle runs
    // with 20 frames, of which scene 0 takes the 12th, while win in scene 3 runs with 10 and takes
    // the first.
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
        // Half of the glow's 200 px is taken off both ways, which puts its middle at (gx, gy -
        // 30), exactly where the star is drawn on top of it.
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
        // Back in picture coordinates after the restore, and after the ghost, so the star lies
        // over the right part of its 228-wide picture.
        starPath(cr, gx + 80, h * 0.34, 28, 13);
        fillOutline(cr, colour("yellow"), 4);
    } else if (scene == 2) {
        // The hero studies the map before setting off.
        roundRect(cr, gx - 130, gy - 40, 260, 170, 12);
        fillOutline(cr, colour("paper"), 5, colour("earth"));
        // The seeds 1 to 3 are the world numbers drawIsland uses, so the little islands have the
        // outlines of the real ones. They stand at gx - 65, gx and gx + 65, the middle one 20 px
        // higher.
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
        // A dash pattern stays in the context until it is changed and would break up later
        // outlines.
        cairo_set_dash(cr, nullptr, 0, 0);
    }
    cairo_restore(cr);
    // Puts the bottom of the hero's 228 px picture 18 px below 0.74 of the height, the line the
    // trees stand on. This shift is not undone, so anything added for the scene belongs before it.
    cairo_translate(cr, w * 0.22, h * 0.74 - 228 + 18);
    drawArt(cr, hero);
}

// The trunk runs from the top edge to the bottom edge, so it looks cut off by the picture and not
// like a whole tree. The vines come last and hang in front of the bark.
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
    // Odd frames draw the ripples in place and even ones 14 px further right, so two frames in
    // turn make the water move.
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
    // A pitch of 26 with planks 24 wide leaves a gap of 2 px between them.
    for (double x = 10; x < w - 10; x += 26) {
        roundRect(cr, x, h * 0.42, 24, h * 0.3, 4);
        fillOutline(cr, colour("wood"), 3, colour("brownDark"));
    }
    cairo_move_to(cr, 4, h * 0.25);
    // The rope sags to 0.40 of the height in the middle, just above the planks, which begin at
    // 0.42.
    cairo_curve_to(cr, w * 0.3, h * 0.45, w * 0.7, h * 0.45, w - 4, h * 0.25);
    setColour(cr, colour("brownDark"));
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
    // The posts come last to cover the rope's ends. The list needs 8.0 and not 8, because all its
    // elements must have the same type as w - 8.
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
    // The variant sets the seed, so each variant is another scatter of blades. Every blade takes
    // x, top and lean in that order; an extra draw would change all the blades after it.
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
    // Frames count from 1, so frame 1 takes the first tone and frame 7 starts again. An index of 0
    // is not allowed, as -1 % 6 is -1 in C++.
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
    // Outlines are measured in hundredths of the height, so they keep their proportion at any
    // size: 3 px on a plane 100 high, 6 px at 200.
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
    // The scale multiplies drawIsland's units, where artIsland's canvases are 240 wide, or 160 for
    // world 0. So 1.0 stands for a 240-wide picture, 0.95 for 228, and 1.275 on world 0 for 204.
    const Spot spots[] = {{1, 253, 306, 1.0}, {2, 476, 206, 1.0}, {3, 733, 274, 0.95}, {4, 683, 550, 1.0},
                          {0, 965, 200, 1.275}};
    for (const Spot& s : spots) drawIsland(cr, s.world, s.x, s.y, s.s, true);
    // Dotted sea routes between the islands.
    const double dash[] = {8, 10};
    cairo_set_dash(cr, dash, 2, 0);
    setColour(cr, colour("white"), 0.6);
    cairo_set_line_width(cr, 4);
    // Three separate curves, from island 0 to 3, from 3 to 2 and from 2 to 1; island 4 has no
    // route. Each move starts a new sub-path, so no line joins them although they share one
    // stroke.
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
    // The index is the world number and the scale comes from the width alone: a 480-wide picture
    // of world 1 is drawn at 2, a 160-wide one of world 0 at 1.
    const double s = item.width / (world == 0 ? 160.0 : 240.0);
    drawIsland(cr, world, item.width / 2.0, item.height / 2.0, s, false);
}

void artOcean(cairo_t* cr, const Item& item) {
    const double w = item.width, h = item.height;
    verticalGradient(cr, 0, 0, w, h, colour("sea"), colour("seaDeep"));
    // Seeding from the name gives every ocean picture its own scatter of ripples that stays the
    // same as long as the name does.
    Dice d(seedOf(item.name));
    setColour(cr, colour("white"), 0.45);
    cairo_set_line_width(cr, 2.5);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // One ripple for every 2500 square pixels keeps the density equal at all sizes: 1000 by 500
    // gets 200.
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
        // The sine comes back to its start when t has run from 0 to 1, so the sway of up to 10 px
        // loops without a jump. The 0.3 per row keeps the three lines out of step.
        const double y = h * (0.3 + 0.2 * i), shift = std::sin(2 * M_PI * (t + i * 0.3)) * 10;
        // The first pass lays a broad sky-blue line and the second a thin white one over it, which
        // leaves a soft blue edge.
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
        // cairo_arc draws a line from the current point to its start if there is one, so each arc
        // begins with an empty path.
        cairo_new_path(cr);
        cairo_save(cr);
        cairo_translate(cr, w / 2, h / 2);
        // Squashes the circle to the picture's proportions. The path keeps its shape after the
        // restore, while the pen follows the scale in force at the stroke; stroking after the
        // restore therefore gives an even line width.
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
        // Moves the origin to the mast's foot so that the rotation tips mast and sail about that
        // point. With y pointing down, 0.5 radian leans them to the right by about 29 degrees. The
        // crack follows after the restore, as it belongs to the upright hull.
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
    // The height follows half a sine wave: 0.75 of the picture at t = 0, 0.40 at t = 0.5 and 0.75
    // again towards t = 1. The rotation goes along with it, nose up by 0.9 radian at first, level
    // at the top, then nose down.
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
    // The splash shows only near the start and the end of the leap. It is drawn after the restore,
    // so it stays flat at the waterline and does not turn with the body.
    if (t < 0.1 || t > 0.7) {
        ellipsePath(cr, w / 2, h * 0.9, w * 0.35, h * 0.06);
        setColour(cr, colour("white"), 0.8);
        cairo_fill(cr);
    }
}

void artFirework(cairo_t* cr, const Item& item) {
    const double w = item.width, h = item.height;
    static const char* tones[] = {"yellow", "red", "orange", "purple", "sky"};
    // Twelve rays at 30 degrees. Each has its own stroke because the colour changes; with five
    // tones, yellow and red come up three times and the others twice. The star drawn afterwards
    // hides the gaps at the centre.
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
    // The pivot is the top of the post, so only the board swings, by 0.06 radian or about 3.4
    // degrees. The board reaches from -0.26 to 0.14 of the height around it, which puts its middle
    // at -0.06, where the text goes.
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
    // As tall as the envelope but much narrower, so it reads as a bright panel down the middle.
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
    // Drawn after the ropes and starting at 0.80 of the height, so it covers their ends at 0.82.
    roundRect(cr, w * 0.34, h * 0.8, w * 0.32, h * 0.16, 4);
    fillOutline(cr, colour("wood"), 2.5);
}

void artRock(cairo_t* cr, const Item& item) {
    const double w = item.width, h = item.height;
    // The index changes nothing but the strength of the star's gleam: faint for 0, twice as strong
    // for any other.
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
    // The flame's tip moves by the whole amount and its inner core by half, while the foot stays
    // fixed on the cup. On a torch 50 wide the tip sways 4 px each way.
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

void artBranch(cairo_t* cr, const Item& item) {
    const double w = item.width, h = item.height;
    cairo_move_to(cr, 0, h * 0.4);
    // Runs from edge to edge and narrows from 0.35 of the height on the left to 0.20 on the right.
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
    // Some control points touch or pass the picture's edge, but the curve only bends towards them:
    // its highest part stays about a tenth of the height below the top.
    cairo_curve_to(cr, w * 0.3, -h * 0.05, w * 0.75, 0, w - 4, h / 2);
    cairo_curve_to(cr, w * 0.75, h, w * 0.3, h * 1.05, 4, h / 2);
    cairo_close_path(cr);
    fillOutline(cr, colour(tones[(item.index - 1) % 3]), 3);
    setColour(cr, colour("ink"), 0.45);
    cairo_set_line_width(cr, 2);
    cairo_move_to(cr, 6, h / 2);
    cairo_line_to(cr, w - 10, h / 2);
    // Five pairs of side veins, from 0.20 to 0.80 of the width. They share one stroke with the
    // midrib, so the see-through ink does not get darker where the lines meet.
    for (double x = w * 0.2; x < w * 0.85; x += w * 0.15) {
        cairo_move_to(cr, x, h / 2);
        cairo_line_to(cr, x + w * 0.1, h * 0.22);
        cairo_move_to(cr, x, h / 2);
        cairo_line_to(cr, x + w * 0.1, h * 0.78);
    }
    cairo_stroke(cr);
}

}  // namespace assets
