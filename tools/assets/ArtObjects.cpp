// Traps, teleports, doors, missiles, the shield and the other play objects.
// Sizes match the distances the rules test from the hero's centre: a mine
// bursts within 50, the weight kills within 70 across and 95 up and down,
// portals take him within 10 across and 50 up and down.
#include <algorithm>
#include <cmath>

#include "Art.h"
#include "Style.h"

namespace assets {

void artMine(cairo_t* cr, const Item& item) {
    const double w = item.width, h = item.height;
    for (int i = 0; i < 5; ++i) {
        const double x = w * (0.2 + 0.15 * i);
        limb(cr, x, h * 0.45, x + (i - 2) * 3, h * 0.12, 3, colour("stone"));
    }
    ellipsePath(cr, w / 2, h * 0.62, w * 0.44, h * 0.32);
    fillOutline(cr, colour("stoneDark"), 3);
    circlePath(cr, w / 2, h * 0.5, w * 0.1);
    fillOutline(cr, colour("red"), 2);
    ellipsePath(cr, w * 0.35, h * 0.52, w * 0.1, h * 0.06);
    setColour(cr, lighter(colour("stoneDark"), 0.4));
    cairo_fill(cr);
}

void artHeavyFrame(cairo_t* cr, const Item& item) {
    const double w = item.width, h = item.height;
    for (double x : {w * 0.1, w * 0.9}) limb(cr, x, h * 0.06, x, h - 4, w * 0.1, colour("wood"));
    roundRect(cr, 4, 4, w - 8, h * 0.1, 6);
    fillOutline(cr, colour("brownDark"), 3);
    limb(cr, w / 2, h * 0.1, w / 2, h * 0.45, 4, colour("stone"));
    // Warning stripes at the foot of the posts.
    for (double x : {w * 0.1, w * 0.9}) {
        for (int i = 0; i < 3; ++i) {
            cairo_rectangle(cr, x - w * 0.05, h - 12 - i * 16, w * 0.1, 8);
            setColour(cr, i % 2 ? colour("ink") : colour("yellow"));
            cairo_fill(cr);
        }
    }
}

void artHeavyWeight(cairo_t* cr, const Item& item) {
    const double w = item.width, h = item.height;
    roundRect(cr, 4, 4, w - 8, h * 0.62, 8);
    fillOutline(cr, colour("stoneDark"), 4);
    roundRect(cr, w * 0.12, h * 0.12, w * 0.76, h * 0.14, 4);
    setColour(cr, lighter(colour("stoneDark"), 0.3));
    cairo_fill(cr);
    // Spikes underneath.
    const int spikes = 5;
    for (int i = 0; i < spikes; ++i) {
        const double x0 = 8 + (w - 16) * i / spikes, x1 = 8 + (w - 16) * (i + 1) / spikes;
        cairo_move_to(cr, x0, h * 0.64);
        cairo_line_to(cr, (x0 + x1) / 2, h - 3);
        cairo_line_to(cr, x1, h * 0.64);
        cairo_close_path(cr);
        fillOutline(cr, colour("stone"), 2.5);
    }
}

void artGunBase(cairo_t* cr, const Item& item) {
    const double w = item.width, h = item.height;
    cairo_move_to(cr, w * 0.08, h - 4);
    cairo_line_to(cr, w * 0.25, h * 0.3);
    cairo_line_to(cr, w * 0.75, h * 0.3);
    cairo_line_to(cr, w * 0.92, h - 4);
    cairo_close_path(cr);
    fillOutline(cr, colour("wood"), 4, colour("brownDark"));
    circlePath(cr, w / 2, h * 0.38, h * 0.2);
    fillOutline(cr, colour("stone"), 3);
}

void artGunBarrel(cairo_t* cr, const Item& item) {
    // The muzzle is at the left: at rotation 0 the ball flies left.
    const double w = item.width, h = item.height;
    cairo_move_to(cr, 8, h * 0.2);
    cairo_line_to(cr, w * 0.78, h * 0.08);
    cairo_curve_to(cr, w, h * 0.1, w, h * 0.9, w * 0.78, h * 0.92);
    cairo_line_to(cr, 8, h * 0.8);
    cairo_close_path(cr);
    fillOutline(cr, colour("stoneDark"), 4);
    roundRect(cr, 2, h * 0.1, 16, h * 0.8, 5);
    fillOutline(cr, colour("stone"), 3);
    roundRect(cr, w * 0.25, h * 0.22, w * 0.45, h * 0.12, 4);
    setColour(cr, lighter(colour("stoneDark"), 0.35));
    cairo_fill(cr);
}

void artCannonBall(cairo_t* cr, const Item& item) {
    const double r = item.width / 2.0;
    circlePath(cr, r, r, r - 3);
    fillOutline(cr, colour("ink"), 3, colour("stoneDark"));
    circlePath(cr, r * 0.7, r * 0.7, r * 0.25);
    setColour(cr, colour("stone"));
    cairo_fill(cr);
}

void artPortal(cairo_t* cr, const Item& item) {
    const double w = item.width, h = item.height;
    const int symbol = item.index;
    const double t = phaseOf(item);
    const Rgb c = symbol == 1 ? colour("sky") : colour("purple");
    // Stone arch, then the swirling gate inside it.
    roundRect(cr, 4, 4, w - 8, h - 8, w / 2 - 4);
    fillOutline(cr, colour("stone"), 4);
    ellipsePath(cr, w / 2, h / 2 + 4, w * 0.34, h * 0.38);
    fillOutline(cr, darker(c, 0.35), 3);
    for (int i = 0; i < 3; ++i) {
        const double a = 2 * M_PI * (t + i / 3.0);
        cairo_save(cr);
        cairo_translate(cr, w / 2, h / 2 + 4);
        cairo_scale(cr, w * 0.3, h * 0.34);
        cairo_arc(cr, 0, 0, 0.35 + 0.2 * i, a, a + 2.4);
        cairo_restore(cr);
        setColour(cr, lighter(c, 0.2 * i), 0.9);
        cairo_set_line_width(cr, 5);
        cairo_stroke(cr);
    }
    // The symbol stone on the arch tells the pairs apart.
    circlePath(cr, w / 2, 18, 12);
    fillOutline(cr, c, 3);
    if (symbol == 1)
        starPath(cr, w / 2, 18, 8, 3.5);
    else
        circlePath(cr, w / 2, 18, 5);
    setColour(cr, colour("white"));
    cairo_fill(cr);
}

void artDoor(cairo_t* cr, const Item& item) {
    // Frame 1 closed; the bars sink into the floor over frames 2 to 5.
    const double w = item.width, h = item.height;
    const double open = static_cast<double>(item.index - 1) / std::max(1, item.count - 1);
    roundRect(cr, 2, 2, w - 4, 16, 4);
    fillOutline(cr, colour("stoneDark"), 3);
    const double top = 18 + (h - 30) * open;
    cairo_rectangle(cr, 6, top, w - 12, h - 8 - top);
    fillOutline(cr, colour("wood"), 3, colour("brownDark"));
    setColour(cr, colour("stoneDark"));
    for (double x = 12; x < w - 10; x += 14) {
        cairo_rectangle(cr, x, top, 5, h - 8 - top);
        cairo_fill(cr);
    }
    roundRect(cr, 2, h - 14, w - 4, 12, 4);
    fillOutline(cr, colour("stoneDark"), 3);
    if (open < 0.5) {
        circlePath(cr, w / 2, top + (h - top) * 0.45, 7);
        fillOutline(cr, colour("gold"), 2);
    }
}

void artArrow(cairo_t* cr, const Item& item) {
    const double w = item.width, h = item.height;
    limb(cr, 16, h / 2, w - 18, h / 2, 4, colour("wood"));
    cairo_move_to(cr, w - 2, h / 2);
    cairo_line_to(cr, w - 24, 2);
    cairo_line_to(cr, w - 24, h - 2);
    cairo_close_path(cr);
    fillOutline(cr, colour("stone"), 2.5);
    for (double dy : {-1.0, 1.0}) {
        cairo_move_to(cr, 4, h / 2 + dy * (h / 2 - 2));
        cairo_line_to(cr, 22, h / 2);
        cairo_line_to(cr, 10, h / 2);
        cairo_close_path(cr);
        fillOutline(cr, colour("red"), 2);
    }
}

void artPebble(cairo_t* cr, const Item& item) {
    const double w = item.width, h = item.height;
    cairo_move_to(cr, 4, h * 0.6);
    cairo_curve_to(cr, 2, h * 0.1, w * 0.7, 0, w - 3, h * 0.45);
    cairo_curve_to(cr, w, h * 0.9, w * 0.3, h, 4, h * 0.6);
    cairo_close_path(cr);
    fillOutline(cr, colour("stone"), 3);
}

void artShield(cairo_t* cr, const Item& item) {
    // Drawn large: the game shows it at scale 0.2 around the hero.
    const double w = item.width, h = item.height;
    const std::string stage = item.params.value("stage", "bubble");
    const double r = w * 0.46;
    if (stage == "bubble") {
        circlePath(cr, w / 2, h / 2, r);
        setColour(cr, colour("sky"), 0.35);
        cairo_fill_preserve(cr);
        setColour(cr, colour("skyDeep"));
        cairo_set_line_width(cr, 18);
        cairo_stroke(cr);
        ellipsePath(cr, w * 0.35, h * 0.3, r * 0.35, r * 0.18);
        setColour(cr, colour("white"), 0.6);
        cairo_fill(cr);
    } else if (stage == "light") {
        // A glint that sweeps round the bubble over frames 2 to 6.
        const double a = -M_PI / 2 + 2 * M_PI * phaseOf(item);
        cairo_arc(cr, w / 2, h / 2, r, a - 0.5, a + 0.5);
        setColour(cr, colour("white"), 0.85);
        cairo_set_line_width(cr, 26);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
        starPath(cr, w / 2 + r * std::cos(a), h / 2 + r * std::sin(a), 40, 14);
        setColour(cr, colour("white"));
        cairo_fill(cr);
        circlePath(cr, w / 2 + r * std::cos(a), h / 2 + r * std::sin(a), 12);
        setColour(cr, colour("sky"));
        cairo_fill(cr);
    } else {
        // Broken: cracks spread, then the shards fly apart and fade.
        const int last = item.params.value("last", 9);
        const double k = static_cast<double>(item.index - 1) / std::max(1, last - 1);
        const int shards = 8;
        for (int i = 0; i < shards; ++i) {
            const double a0 = i * 2 * M_PI / shards, a1 = (i + 1) * 2 * M_PI / shards;
            const double push = k * k * w * 0.12;
            const double mx = std::cos((a0 + a1) / 2) * push, my = std::sin((a0 + a1) / 2) * push;
            cairo_move_to(cr, w / 2 + mx, h / 2 + my);
            cairo_arc(cr, w / 2 + mx, h / 2 + my, r * (1 - 0.2 * k), a0 + 0.04, a1 - 0.04);
            cairo_close_path(cr);
            setColour(cr, colour("sky"), 0.45 * (1 - k));
            cairo_fill_preserve(cr);
            setColour(cr, colour("skyDeep"), 1 - k * 0.8);
            cairo_set_line_width(cr, 8);
            cairo_stroke(cr);
        }
    }
}

void artPuff(cairo_t* cr, const Item& item) {
    const double w = item.width, h = item.height;
    const double bumps[][3] = {{0.35, 0.55, 0.25}, {0.55, 0.4, 0.28}, {0.68, 0.6, 0.22}, {0.48, 0.66, 0.22}};
    for (auto& b : bumps) circlePath(cr, w * b[0], h * b[1], w * b[2]);
    setColour(cr, colour("white"), 0.9);
    cairo_fill(cr);
    for (auto& b : bumps) circlePath(cr, w * b[0] + w * 0.05, h * b[1] + h * 0.06, w * b[2] * 0.55);
    setColour(cr, colour("cream"), 0.9);
    cairo_fill(cr);
}

void artFallingPlatform(cairo_t* cr, const Item& item) {
    const double w = item.width, h = item.height;
    roundRect(cr, 3, 3, w - 6, h - 6, 10);
    fillOutline(cr, colour("wood"), 4, colour("brownDark"));
    setColour(cr, colour("brownDark"));
    for (double x = 40; x < w - 20; x += 48) {
        cairo_rectangle(cr, x, 6, 3, h - 12);
        cairo_fill(cr);
    }
    // Cracks: it will not hold for long.
    cairo_move_to(cr, w * 0.3, 6);
    cairo_line_to(cr, w * 0.34, h * 0.5);
    cairo_line_to(cr, w * 0.3, h - 6);
    cairo_move_to(cr, w * 0.7, h - 6);
    cairo_line_to(cr, w * 0.66, h * 0.45);
    setColour(cr, colour("ink"));
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    roundRect(cr, 10, 7, w - 20, 8, 4);
    setColour(cr, lighter(colour("wood"), 0.3));
    cairo_fill(cr);
}

void artMask(cairo_t* cr, const Item& item) {
    // A stencil stamp: only its alpha matters. The game stamps the dig's at
    // (hero x + 30, hero y + 5) and the drill's at (hero x + 25, hero y - 15),
    // the picture's centre there; each is shaped to the cut it opens, so that
    // the inside shows where the ground is gone and hardly beside it. The
    // dig's ("tunnel") is a bite from just below his feet (37 px under the
    // centre) to over his head, ahead of the middle; the drill's ("bore") the
    // bore's 82 px below his feet (17 px under the centre). Others: a blob.
    const double w = item.width, h = item.height;
    const std::string shape = item.params.value("shape", std::string("round"));
    if (shape == "tunnel" || shape == "bore") {
        const bool tunnel = shape == "tunnel";
        const double cx = w / 2, cy = h / 2;
        if (tunnel) {
            // From 12 px behind the middle to the picture's front edge, 2 px into the floor.
            roundRect(cr, cx - 12, 2, w - (cx - 12), cy + 37, 16);
        } else {
            // The bore's width, from 4 px above his feet to the picture's bottom.
            roundRect(cr, cx - 41, cy + 13, 82, h - (cy + 13), 12);
        }
        // Opaque inside; the shading only lets a person see the stamp's shape.
        cairo_pattern_t* shade = cairo_pattern_create_linear(0, 0, w, h);
        cairo_pattern_add_color_stop_rgb(shade, 0, 1, 1, 1);
        cairo_pattern_add_color_stop_rgb(shade, 1, 0.8, 0.8, 0.8);
        cairo_set_source(cr, shade);
        cairo_fill(cr);
        cairo_pattern_destroy(shade);
        return;
    }
    cairo_pattern_t* p = cairo_pattern_create_radial(w / 2, h / 2, 0, w / 2, h / 2, w * 0.46);
    cairo_pattern_add_color_stop_rgb(p, 0, 1, 1, 1);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.8, 0.8, 0.8);
    circlePath(cr, w / 2, h / 2, w * 0.46);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

void artClawHead(cairo_t* cr, const Item& item) {
    // Grappling hook pointing right.
    const double w = item.width, h = item.height;
    roundRect(cr, 6, h * 0.4, w * 0.45, h * 0.2, 8);
    fillOutline(cr, colour("stoneDark"), 6);
    for (double dir : {-1.0, 1.0}) {
        cairo_move_to(cr, w * 0.45, h / 2);
        cairo_curve_to(cr, w * 0.75, h / 2 + dir * h * 0.05, w * 0.95, h / 2 + dir * h * 0.25, w * 0.8,
                       h / 2 + dir * h * 0.45);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        setColour(cr, colour("ink"));
        cairo_set_line_width(cr, 22);
        cairo_stroke_preserve(cr);
        setColour(cr, colour("stone"));
        cairo_set_line_width(cr, 14);
        cairo_stroke(cr);
    }
    cairo_move_to(cr, w * 0.45, h / 2);
    cairo_line_to(cr, w - 6, h / 2);
    setColour(cr, colour("ink"));
    cairo_set_line_width(cr, 20);
    cairo_stroke_preserve(cr);
    setColour(cr, colour("stone"));
    cairo_set_line_width(cr, 12);
    cairo_stroke(cr);
}

void artChainLink(cairo_t* cr, const Item& item) {
    const double w = item.width, h = item.height;
    roundRect(cr, 2, 2, w - 4, h - 4, (h - 4) / 2);
    setColour(cr, colour("ink"));
    cairo_set_line_width(cr, 5);
    cairo_stroke_preserve(cr);
    setColour(cr, colour("stone"));
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
}

void artSwitchPart(cairo_t* cr, const Item& item) {
    const double w = item.width, h = item.height;
    const std::string part = item.params.value("part", "base");
    if (part == "base") {
        roundRect(cr, 4, h * 0.3, w - 8, h * 0.66, 14);
        fillOutline(cr, colour("stoneDark"), 6);
        roundRect(cr, w * 0.3, 6, w * 0.4, h * 0.4, 10);
        fillOutline(cr, colour("stone"), 5);
        for (int i = 0; i < 4; ++i) {
            cairo_rectangle(cr, 14 + i * (w - 28) / 4.0, h * 0.78, (w - 28) / 8.0, h * 0.12);
            setColour(cr, colour("yellow"));
            cairo_fill(cr);
        }
    } else if (part == "lever") {
        roundRect(cr, w * 0.3, 4, w * 0.4, h - 8, w * 0.2);
        fillOutline(cr, colour("wood"), 5, colour("brownDark"));
    } else {
        circlePath(cr, w / 2, h / 2, w * 0.44);
        fillOutline(cr, colour("red"), 6);
        ellipsePath(cr, w * 0.38, h * 0.35, w * 0.14, w * 0.08);
        setColour(cr, colour("white"), 0.7);
        cairo_fill(cr);
    }
}

}  // namespace assets
