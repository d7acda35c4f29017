// The twelve enemy kinds, drawn from three body plans (two-legged, four-legged
// and floating ghost) dressed per kind. Every enemy stands on the bottom edge
// of its frame, because its body circle spans the picture's height, and faces
// right like the hero.
#include <algorithm>
#include <cmath>
#include <map>

#include "Art.h"
#include "Style.h"

namespace assets {

namespace {

// Selects the drawing function in artEnemy. Wolf heads belong to Quadruped, because drawHead draws
// nothing for them.
enum class Plan { Biped, Quadruped, Ghost };
// Claws and None both draw nothing in drawWeapon; they differ only as a description in the table.
enum class Weapon { None, Sword, Bow, Staff, Club, Sling, Dagger, Claws };
enum class Head { Wolf, Helmet, WitchHat, Bandage, Hood, Horns, Goblin };

// The fixed appearance of one kind. The strings are literals, so the pointers stay valid for the
// whole run. The order of the fields matters, since the table below fills them by position.
struct Look {
    Plan plan;
    Head head;
    Weapon weapon;
    // A palette name for colour(). The value "bandage" also makes drawQuadruped add strips of
    // cloth to the body.
    const char* body;
    // Palette name for legs and belt on two legs, for paws on four, and for the helmet of the
    // Horns and Helmet heads.
    const char* accent;
    double alpha;      // ghosts are see-through
    double leanFast;   // fast kinds lean into their stride
};

// Built on the first call and kept until the program ends, so artEnemy can hold a reference into
// it. The "Tiny" entry has to stay: it is the fallback for unknown kinds, and at() would throw
// without it.
const std::map<std::string, Look>& looks() {
    static const std::map<std::string, Look> m = {
        {"GhostWolf", {Plan::Quadruped, Head::Wolf, Weapon::Claws, "ghost", "seaDeep", 0.85, 0.1}},
        {"WolfMummy", {Plan::Quadruped, Head::Wolf, Weapon::Claws, "bandage", "earth", 1.0, 0.05}},
        {"WarriorsGhost", {Plan::Ghost, Head::Helmet, Weapon::Sword, "ghost", "stone", 0.85, 0}},
        {"WitchGhost", {Plan::Ghost, Head::WitchHat, Weapon::Staff, "purple", "poison", 0.85, 0}},
        {"Mummy", {Plan::Biped, Head::Bandage, Weapon::None, "bandage", "earth", 1.0, 0}},
        {"Archer", {Plan::Biped, Head::Hood, Weapon::Bow, "leafDark", "wood", 1.0, 0}},
        {"DemonKnight", {Plan::Biped, Head::Horns, Weapon::Sword, "demon", "stoneDark", 1.0, 0}},
        {"DemonArcher", {Plan::Biped, Head::Horns, Weapon::Bow, "demon", "brownDark", 1.0, 0}},
        {"DemonKnightFast", {Plan::Biped, Head::Horns, Weapon::Dagger, "purple", "demon", 1.0, 0.25}},
        {"Tiny", {Plan::Biped, Head::Goblin, Weapon::Club, "green", "earth", 1.0, 0}},
        {"TinyArcher", {Plan::Biped, Head::Goblin, Weapon::Sling, "leaf", "wood", 1.0, 0}},
        {"TinyFast", {Plan::Biped, Head::Goblin, Weapon::Dagger, "poison", "red", 1.0, 0.25}},
    };
    return m;
}

// Motion of one frame, shared by the body plans.
struct Motion {
    // Multiplied by each plan's own swing angle; the ghost, having no legs, uses it to sway its
    // hem and the wolf also to move its tail.
    double stride = 0;   // leg swing -1..1
    // Negative values lift the figure, since y grows downwards.
    double bob = 0;      // vertical offset in units
    double lean = 0;     // radians, forward positive
    double arm = 0.3;    // weapon arm angle from down, radians
    double draw = 0;     // bow draw 0..1
    double flash = 0;    // hit flash 0..1
    // Subtracted from the figure's x, so a positive value moves it left, away from where it faces.
    double recoil = 0;   // pushed back, units
    bool eyesShut = false;
    // On the four-legged plan this also raises the head by 6 units and shows teeth.
    bool mouthOpen = false;
};

// Looping animations (walk, idle, win) run on the phase t, while attack, shoot and hit run once
// from k = 0 on frame 1 to k = 1 on frame count. index must therefore start at 1. An unknown name
// leaves the defaults of Motion, which give a still, standing figure.
Motion motionFor(const std::string& anim, double t, int index, int count, const Look& look) {
    Motion m;
    const double s = std::sin(2 * M_PI * t);
    if (anim == "walk") {
        m.stride = s;
        // Highest when the legs pass each other and lowest when they are spread: at t = 0 the
        // stride is 0 and the bob -1.5, at t = 0.25 the stride is 1 and the bob 0.
        m.bob = -1.5 * std::fabs(std::cos(M_PI * 2 * t));
        m.lean = look.leanFast + 0.04 * std::cos(2 * M_PI * t);
        // Runs from 0 to 0.6 against the stride, so the weapon arm goes back while the near leg
        // goes forward.
        m.arm = 0.3 - 0.3 * s;
    } else if (anim == "idle") {
        // Stays between -1 and 0, so breathing only lifts the body and never pushes it below its
        // standing height.
        m.bob = -1.0 * (0.5 + 0.5 * s);
        m.arm = 0.5;
        m.draw = 0;
    } else if (anim == "attack") {
        // Wind up, strike, recover.
        const double k = count > 1 ? static_cast<double>(index - 1) / (count - 1) : 0;
        // Negative while winding up, positive while striking, and back to 0 at the end. With 6
        // frames k is 0, 0.2, 0.4, 0.6, 0.8, 1 and strike is about 0, -0.5, 0, 0.67, 0.67, 0.
        const double strike = k < 0.4 ? -k / 0.4 : (k < 0.7 ? (k - 0.4) / 0.3 : 1 - (k - 0.7) / 0.3);
        // The arm rises from 1.2 to 2.8 by k = 0.4 and is back at 1.2 by k = 0.7. The min holds it
        // there; without it the arm would swing on to -0.4 at k = 1.
        m.arm = 1.2 + 1.6 * (k < 0.4 ? k / 0.4 : 1 - std::min(1.0, (k - 0.4) / 0.3)) ;
        // The max drops the negative wind-up part, so the body leans only into the blow and never
        // backwards.
        m.lean = look.leanFast + 0.25 * std::max(0.0, strike);
        m.stride = 0.6 * strike;
        m.mouthOpen = k > 0.3 && k < 0.8;
    } else if (anim == "shoot") {
        // The test on count keeps a one-frame animation from dividing 0 by 0; that frame is drawn
        // as the start.
        const double k = count > 1 ? static_cast<double>(index - 1) / (count - 1) : 0;
        // 1.55 is just short of a quarter turn, so the bow arm is held level while drawing and
        // sinks to 0.95 after the shot.
        m.arm = k < 0.7 ? 1.55 : 1.55 - 0.6 * (k - 0.7) / 0.3;
        // Falls to 0 at k = 0.7, the release. The string is then straight again, and the arrow
        // vanishes because drawWeapon shows it only on a drawn bow.
        m.draw = k < 0.7 ? k / 0.7 : 0;
        m.lean = -0.05 * m.draw;
        m.mouthOpen = k >= 0.7;
    } else if (anim == "hit") {
        const double k = count > 1 ? static_cast<double>(index - 1) / (count - 1) : 0;
        m.flash = 1 - k;
        // A half sine: no shift on the first frame, 6 units back in the middle, and back in place
        // on the last, so the next animation starts without a jump. The lean follows the same
        // curve.
        m.recoil = 6 * std::sin(M_PI * k);
        m.lean = -0.3 * std::sin(M_PI * k);
        m.eyesShut = true;
        m.arm = 0.9;
    } else if (anim == "win") {
        // Hops in the first half of the loop, where s is positive, and stays on the ground in the
        // second.
        m.bob = -6 * std::max(0.0, s);
        m.arm = 2.6 + 0.3 * std::cos(2 * M_PI * t);
        m.lean = 0.05 * std::cos(2 * M_PI * t);
        m.mouthOpen = true;
        m.stride = 0.2 * s;
    }
    return m;
}

// The mix stops at 0.6, so even at full flash the kind can still be told by its colour. Colours
// that must flash have to pass through here before any darker() or lighter() shade is taken from
// them.
Rgb flashed(Rgb c, const Motion& m) { return mix(c, colour("white"), 0.6 * m.flash); }

// Shut eyes are drawn as a ">" squeezed in pain and ignore glow. An open eye has its pupil 0.3 r
// to the right, which makes it look the way the enemy faces; the pupil ends at 0.75 r, still
// inside the eye.
void eye(cairo_t* cr, double x, double y, double r, const Motion& m, Rgb glow) {
    if (m.eyesShut) {
        setColour(cr, colour("ink"));
        cairo_set_line_width(cr, r * 0.7);
        cairo_move_to(cr, x - r, y - r * 0.6);
        cairo_line_to(cr, x + r, y);
        cairo_line_to(cr, x - r, y + r * 0.6);
        cairo_stroke(cr);
        return;
    }
    circlePath(cr, x, y, r);
    fillOutline(cr, glow, r * 0.35);
    circlePath(cr, x + r * 0.3, y, r * 0.45);
    setColour(cr, colour("ink"));
    cairo_fill(cr);
}

// Draws with the grip at (x, y) and the weapon running along local +y, out of the hand. u is the
// size of one unit in pixels, and m matters only to the bow. Each case must end in break, not
// return, so that the restore at the end undoes the transform.
void drawWeapon(cairo_t* cr, Weapon w, double x, double y, double angle, double u, const Motion& m) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    // Matches the hand position computed by the callers with sin and cos of the same angle: at a
    // quarter turn local +y points to the right, in line with the arm.
    cairo_rotate(cr, -angle);  // angle from "down", forward positive
    switch (w) {
    case Weapon::Sword:
        limb(cr, 0, -3 * u, 0, 3 * u, 2.2 * u, colour("brownDark"));
        limb(cr, -4 * u, 3 * u, 4 * u, 3 * u, 1.6 * u, colour("yellow"));
        cairo_move_to(cr, -1.6 * u, 3.5 * u);
        cairo_line_to(cr, 1.6 * u, 3.5 * u);
        cairo_line_to(cr, 1.2 * u, 26 * u);
        cairo_line_to(cr, 0, 29 * u);
        cairo_line_to(cr, -1.2 * u, 26 * u);
        cairo_close_path(cr);
        fillOutline(cr, colour("white"), 1.2 * u);
        break;
    case Weapon::Dagger:
        limb(cr, 0, -2 * u, 0, 2 * u, 2 * u, colour("brownDark"));
        cairo_move_to(cr, -1.4 * u, 2 * u);
        cairo_line_to(cr, 1.4 * u, 2 * u);
        cairo_line_to(cr, 0, 14 * u);
        cairo_close_path(cr);
        fillOutline(cr, colour("stone"), 1.0 * u);
        break;
    case Weapon::Club:
        limb(cr, 0, -2 * u, 0, 8 * u, 2.6 * u, colour("wood"));
        ellipsePath(cr, 0, 13 * u, 4 * u, 6.5 * u);
        fillOutline(cr, colour("earth"), 1.2 * u);
        break;
    case Weapon::Staff:
        // Runs to both sides of the hand, 16 units behind it and 20 in front, so it reads as held
        // in the middle.
        limb(cr, 0, -16 * u, 0, 20 * u, 1.8 * u, colour("brownDark"));
        circlePath(cr, 0, 22 * u, 4 * u);
        fillOutline(cr, colour("poison"), 1.2 * u);
        break;
    case Weapon::Bow: {
        // The bow is held across the arm; the string pulls back with the draw.
        cairo_rotate(cr, M_PI / 2);
        // After the quarter turn +x points out along the arm, so the arc bulges away from the
        // archer and the arrow flies that way.
        const double r = 16 * u;
        // The centre lies 0.35 r behind the hand, which puts the wood 0.65 r, or 10.4 units, in
        // front of it.
        cairo_arc(cr, -r * 0.35, 0, r, -1.05, 1.05);
        setColour(cr, colour("ink"));
        cairo_set_line_width(cr, 3.2 * u);
        cairo_stroke(cr);
        // cairo_stroke clears the path, so the arc is built again. The 1.8 wide wood over 3.2 wide
        // ink leaves an outline of 0.7 units on each side.
        cairo_arc(cr, -r * 0.35, 0, r, -1.05, 1.05);
        setColour(cr, colour("wood"));
        cairo_set_line_width(cr, 1.8 * u);
        cairo_stroke(cr);
        // The tips of the arc, where the string is tied: about 2.4 units in front of the hand and
        // 13.9 above and below it. The angle has to equal the one used in the arcs.
        const double ex = -r * 0.35 + r * std::cos(1.05), ey = r * std::sin(1.05);
        const double pull = -m.draw * 9 * u;
        setColour(cr, colour("cream"));
        cairo_set_line_width(cr, 0.8 * u);
        cairo_move_to(cr, ex, -ey);
        cairo_line_to(cr, ex + pull, 0);
        cairo_line_to(cr, ex, ey);
        cairo_stroke(cr);
        // The tail of the arrow sits on the string's middle point and moves back with it, up to 9
        // units. The threshold leaves the arrow out in animations that do not draw the bow.
        if (m.draw > 0.05) limb(cr, ex + pull, 0, ex + pull + 22 * u, 0, 0.9 * u, colour("wood"));
        break;
    }
    case Weapon::Sling:
        limb(cr, 0, 0, 0, 7 * u, 1.6 * u, colour("wood"));
        limb(cr, 0, 7 * u, -3 * u, 11 * u, 1.3 * u, colour("wood"));
        limb(cr, 0, 7 * u, 3 * u, 11 * u, 1.3 * u, colour("wood"));
        circlePath(cr, 0, 12 * u, 2.2 * u);
        fillOutline(cr, colour("stone"), 0.8 * u);
        break;
    case Weapon::Claws:
    case Weapon::None:
        break;
    }
    cairo_restore(cr);
}

// (x, y) is the centre of the skull and r its radius. Sizes are multiples of r, so the two-legged
// plan (16 units) and the ghost (15 units) can share the code. Within a case, parts are painted
// from back to front.
void drawHead(cairo_t* cr, const Look& look, double x, double y, double r, const Motion& m) {
    const Rgb body = flashed(colour(look.body), m);
    const Rgb accent = flashed(colour(look.accent), m);
    // The floor of 1.5 pixels keeps the outline visible when the picture is small.
    const double lw = std::max(1.5, r * 0.16);
    switch (look.head) {
    case Head::Goblin:
        // Big pointed ears.
        cairo_move_to(cr, x - r * 0.6, y - r * 0.3);
        cairo_line_to(cr, x - r * 1.7, y - r * 0.9);
        cairo_line_to(cr, x - r * 0.5, y + r * 0.3);
        cairo_close_path(cr);
        fillOutline(cr, body, lw);
        // Painted after the ear so that the skull covers the ear's root.
        circlePath(cr, x, y, r);
        fillOutline(cr, body, lw);
        cairo_move_to(cr, x + r * 0.8, y + r * 0.05);
        cairo_line_to(cr, x + r * 1.35, y + r * 0.3);
        cairo_line_to(cr, x + r * 0.8, y + r * 0.45);
        cairo_close_path(cr);
        fillOutline(cr, darker(body, 0.1), lw * 0.8);
        eye(cr, x + r * 0.35, y - r * 0.15, r * 0.28, m, colour("yellow"));
        break;
    case Head::Hood:
        circlePath(cr, x, y, r);
        fillOutline(cr, colour("skin"), lw);
        // The cloth goes over the whole face circle; its front edge curves inwards and leaves the
        // right side of the face open for the eye.
        cairo_move_to(cr, x - r * 1.15, y + r * 0.9);
        cairo_curve_to(cr, x - r * 1.4, y - r * 1.2, x + r * 0.2, y - r * 1.9, x + r * 1.15, y - r * 0.5);
        cairo_line_to(cr, x + r * 0.45, y - r * 0.35);
        cairo_curve_to(cr, x - r * 0.1, y + r * 0.1, x - r * 0.2, y + r * 0.6, x - r * 0.1, y + r * 1.0);
        cairo_close_path(cr);
        fillOutline(cr, body, lw);
        eye(cr, x + r * 0.5, y + r * 0.1, r * 0.22, m, colour("white"));
        break;
    case Head::Horns:
        // Both horns are painted before the helmet, which hides where they start.
        for (int side = 0; side < 2; ++side) {
            const double bx = x + (side ? r * 0.45 : -r * 0.45);
            cairo_move_to(cr, bx - r * 0.3, y - r * 0.7);
            cairo_curve_to(cr, bx - r * 0.1, y - r * 1.5, bx + r * 0.4, y - r * 1.7, bx + r * 0.6, y - r * 1.6);
            cairo_curve_to(cr, bx + r * 0.3, y - r * 1.3, bx + r * 0.3, y - r * 1.0, bx + r * 0.3, y - r * 0.7);
            cairo_close_path(cr);
            fillOutline(cr, colour("cream"), lw * 0.8);
        }
        circlePath(cr, x, y, r);
        fillOutline(cr, accent, lw);
        // The dark slit spans y - 0.35 r to y + 0.1 r, and the red eye drawn into it, from -0.3 r
        // to 0.06 r, just fits.
        roundRect(cr, x - r * 0.1, y - r * 0.35, r * 1.0, r * 0.45, r * 0.15);
        setColour(cr, colour("ink"));
        cairo_fill(cr);
        eye(cr, x + r * 0.55, y - r * 0.12, r * 0.18, m, colour("red"));
        break;
    case Head::Helmet:
        circlePath(cr, x, y, r);
        fillOutline(cr, body, lw);
        // The dome covers the head down to y + 0.1 r, so the face colour shows only below it,
        // where the eye sits.
        cairo_move_to(cr, x - r * 1.05, y + r * 0.1);
        cairo_curve_to(cr, x - r * 1.05, y - r * 1.3, x + r * 1.05, y - r * 1.3, x + r * 1.05, y + r * 0.1);
        cairo_close_path(cr);
        fillOutline(cr, accent, lw);
        cairo_move_to(cr, x - r * 0.2, y - r * 1.0);
        cairo_curve_to(cr, x - r * 0.6, y - r * 1.8, x - r * 1.4, y - r * 1.5, x - r * 1.6, y - r * 1.0);
        setColour(cr, colour("red"));
        cairo_set_line_width(cr, r * 0.35);
        cairo_stroke(cr);
        eye(cr, x + r * 0.45, y + r * 0.3, r * 0.25, m, colour("yellow"));
        break;
    case Head::WitchHat:
        circlePath(cr, x, y, r);
        fillOutline(cr, body, lw);
        ellipsePath(cr, x, y - r * 0.7, r * 1.5, r * 0.3);
        fillOutline(cr, colour("night"), lw);
        cairo_move_to(cr, x - r * 0.8, y - r * 0.8);
        cairo_line_to(cr, x - r * 0.6, y - r * 2.3);
        cairo_line_to(cr, x - r * 1.3, y - r * 2.7);
        cairo_line_to(cr, x + r * 0.8, y - r * 0.8);
        cairo_close_path(cr);
        fillOutline(cr, colour("night"), lw);
        eye(cr, x + r * 0.45, y + r * 0.05, r * 0.25, m, colour("poison"));
        break;
    case Head::Bandage:
        circlePath(cr, x, y, r);
        fillOutline(cr, body, lw);
        setColour(cr, darker(body, 0.2));
        cairo_set_line_width(cr, r * 0.12);
        // Gives four strips, at -0.6, -0.25, 0.1 and 0.45. The limit of 0.7 lies well before the
        // next value, 0.8, so rounding in the sum cannot change the number.
        for (double k = -0.6; k <= 0.7; k += 0.35) {
            cairo_move_to(cr, x - r * 0.9, y + r * k - r * 0.1);
            cairo_line_to(cr, x + r * 0.9, y + r * k + r * 0.1);
            cairo_stroke(cr);
        }
        eye(cr, x + r * 0.45, y - r * 0.1, r * 0.22, m, colour("yellow"));
        break;
    case Head::Wolf:
        break;  // drawn by the four-legged plan
    }
    // Comes after the switch so that the mouth lies on top of hood, helmet or bandages. The wolf
    // is left out because drawQuadruped opens its snout instead.
    if (m.mouthOpen && look.head != Head::Wolf) {
        ellipsePath(cr, x + r * 0.55, y + r * 0.55, r * 0.22, r * 0.16);
        setColour(cr, colour("ink"));
        cairo_fill(cr);
    }
}

void drawBiped(cairo_t* cr, const Look& look, double w, double h, const Motion& m) {
    // 112 units tall: feet, legs, torso, head and horns or plume all fit.
    const double u = h / 112.0;
    // Placed left of the middle to leave room in front for the weapon. The ground lies 2 units
    // above the edge, so boots and their outline stay in the picture.
    const double cx = w * 0.45 - m.recoil * u, ground = h - 2 * u;
    const Rgb body = flashed(colour(look.body), m);
    const Rgb accent = flashed(colour(look.accent), m);
    // The legs hang from this height, so a bob lifts hips and legs together; with -6 in the win
    // animation the feet leave the ground.
    const double hipY = ground - 30 * u + m.bob * u;
    const double legW = 8.5 * u;
    // Legs: back, then front.
    for (int side = 0; side < 2; ++side) {
        const double a = (side ? 0.5 : -0.5) * m.stride;
        const double hx = cx + (side ? 5 : -5) * u;
        const double kx = hx + 15 * u * std::sin(a), ky = hipY + 15 * u * std::cos(a);
        // The shin follows only 0.3 of the thigh's angle, which bends the knee. The min keeps the
        // foot from sinking: standing, ky + 14 u would be ground - 1 u, and it is held at ground -
        // 2 u.
        const double fx = kx + 14 * u * std::sin(a * 0.3), fy = std::min(ground - 2 * u, ky + 14 * u);
        const Rgb legC = side ? accent : darker(accent, 0.25);
        limb(cr, hx, hipY, kx, ky, legW, legC);
        limb(cr, kx, ky, fx, fy, legW * 0.9, legC);
        roundRect(cr, fx - 3.5 * u, fy - 2 * u, 10 * u, 5 * u, 2 * u);
        fillOutline(cr, darker(accent, 0.4), 1.5 * u);
    }
    cairo_save(cr);
    // From here the origin is the hip, so the lean pivots there. The legs are already drawn, which
    // keeps the feet in place when the body tilts.
    cairo_translate(cr, cx, hipY);
    cairo_rotate(cr, m.lean);
    // Back arm.
    limb(cr, -2 * u, -28 * u, -6 * u - 6 * u * std::sin(m.arm * 0.5), -12 * u, 5 * u, darker(body, 0.25));
    // Torso.
    roundRect(cr, -15 * u, -38 * u, 30 * u, 40 * u, 11 * u);
    fillOutline(cr, body, 2 * u);
    roundRect(cr, -10 * u, -34 * u, 8 * u, 30 * u, 3 * u);
    setColour(cr, lighter(body, 0.25));
    cairo_fill(cr);
    cairo_rectangle(cr, -14.5 * u, -6 * u, 29 * u, 5 * u);
    setColour(cr, accent);
    cairo_fill(cr);
    if (look.head == Head::Bandage) {
        setColour(cr, darker(body, 0.2));
        cairo_set_line_width(cr, 1.2 * u);
        // Six strips, from -33 to -3, each falling by 4 units to the right.
        for (double y = -33; y < 0; y += 6) {
            cairo_move_to(cr, -11 * u, (y - 2) * u);
            cairo_line_to(cr, 11 * u, (y + 2) * u);
            cairo_stroke(cr);
        }
    }
    // Head.
    drawHead(cr, look, 2 * u, -51 * u, 16 * u, m);
    // Front arm with its weapon.
    const double sx = 3 * u, sy = -30 * u;
    // The same angle places the hand here and turns the weapon in drawWeapon, so the two must use
    // one value. At 1.55 the hand is almost 15 units straight ahead of the shoulder.
    const double hx = sx + 15 * u * std::sin(m.arm), hy = sy + 15 * u * std::cos(m.arm);
    limb(cr, sx, sy, hx, hy, 7 * u, body);
    // Drawn before the hand, so that the fist closes over the grip.
    drawWeapon(cr, look.weapon, hx, hy, m.arm, u, m);
    circlePath(cr, hx, hy, 3.8 * u);
    fillOutline(cr, look.head == Head::Hood ? colour("skin") : body, 1.2 * u);
    cairo_restore(cr);
}

// Works around the centre of the body, 42 units above the ground. Unlike on the two-legged plan,
// the legs are drawn inside the tilted frame and turn with the body.
void drawQuadruped(cairo_t* cr, const Look& look, double w, double h, const Motion& m) {
    const double u = h / 100.0;
    const double ground = h - 2 * u;
    const double cx = w * 0.45 - m.recoil * u;
    const double by = ground - 42 * u + m.bob * u;
    const Rgb body = flashed(colour(look.body), m);
    const Rgb accent = flashed(colour(look.accent), m);
    cairo_save(cr);
    cairo_translate(cr, cx, by);
    // Half the lean is enough because the head is 38 units from the pivot: a lean of 0.3 moves it
    // down or up by about 6 units instead of 11.
    cairo_rotate(cr, m.lean * 0.5);
    // Legs (back pair darker), swinging in opposite pairs.
    const double legX[4] = {-26, 20, -18, 28};
    for (int i = 0; i < 4; ++i) {
        // True for the pair on the viewer's side, not for the forelegs: entries 0 and 2 are hind
        // legs, 1 and 3 forelegs.
        const bool front = i >= 2;
        // The two signs make diagonal legs move together, as in a trot: legs 0 and 3 get +0.45 of
        // the stride, legs 1 and 2 get -0.45.
        const double a = ((i % 2) ? 0.45 : -0.45) * m.stride * (front ? 1 : -1);
        const double lx = legX[i] * u;
        const double fx = lx + 36 * u * std::sin(a), fy = std::min(ground - by - 3 * u, 36 * u * std::cos(a));
        limb(cr, lx, 4 * u, fx, fy, 8 * u, front ? body : darker(body, 0.25));
        ellipsePath(cr, fx + 1.5 * u, fy + 1 * u, 5 * u, 3 * u);
        fillOutline(cr, front ? accent : darker(accent, 0.2), 1.5 * u);
    }
    // Tail.
    cairo_move_to(cr, -36 * u, -4 * u);
    cairo_curve_to(cr, -52 * u, -10 * u, -58 * u, -28 * u, -50 * u - 4 * u * m.stride, -36 * u);
    cairo_curve_to(cr, -50 * u, -22 * u, -44 * u, -12 * u, -32 * u, 4 * u);
    cairo_close_path(cr);
    fillOutline(cr, body, 2 * u);
    // Body.
    ellipsePath(cr, 0, 0, 40 * u, 18 * u);
    fillOutline(cr, body, 2.2 * u);
    ellipsePath(cr, -4 * u, -6 * u, 26 * u, 6 * u);
    setColour(cr, lighter(body, 0.3));
    cairo_fill(cr);
    // The std::string makes this compare the text; with two char pointers it would compare
    // addresses.
    if (look.body == std::string("bandage")) {
        setColour(cr, darker(body, 0.2));
        cairo_set_line_width(cr, 1.5 * u);
        // Seven slanted strips, from -30 to 24.
        for (double x = -30; x <= 30; x += 9) {
            cairo_move_to(cr, (x - 3) * u, -15 * u);
            cairo_line_to(cr, (x + 3) * u, 15 * u);
            cairo_stroke(cr);
        }
    }
    // Head with snout and ears, raised when howling (win) or lunging.
    const double hx = 38 * u, hy = -22 * u - (m.mouthOpen ? 6 * u : 0);
    cairo_move_to(cr, hx - 12 * u, hy - 10 * u);
    cairo_line_to(cr, hx - 8 * u, hy - 30 * u);
    cairo_line_to(cr, hx + 2 * u, hy - 14 * u);
    cairo_close_path(cr);
    fillOutline(cr, darker(body, 0.1), 1.8 * u);
    circlePath(cr, hx, hy, 16 * u);
    fillOutline(cr, body, 2.2 * u);
    cairo_move_to(cr, hx + 6 * u, hy - 6 * u);
    cairo_line_to(cr, hx + 30 * u, hy + 2 * u);
    // The lower jaw drops by 6 units when the mouth is open; the upper line of the snout stays.
    cairo_line_to(cr, hx + 28 * u, hy + (m.mouthOpen ? 16 : 10) * u);
    cairo_line_to(cr, hx + 4 * u, hy + 12 * u);
    cairo_close_path(cr);
    fillOutline(cr, body, 2 * u);
    circlePath(cr, hx + 29 * u, hy + 3 * u, 3 * u);
    setColour(cr, colour("ink"));
    cairo_fill(cr);
    if (m.mouthOpen) {
        setColour(cr, colour("white"));
        // Three teeth, at 12, 17 and 22. The triangles need no closing line, because cairo_fill
        // closes an open path itself.
        for (double x = 12; x < 26; x += 5) {
            cairo_move_to(cr, (hx + x * u), hy + 9 * u);
            cairo_line_to(cr, (hx + (x + 1.5) * u), hy + 13 * u);
            cairo_line_to(cr, (hx + (x + 3) * u), hy + 9 * u);
            cairo_fill(cr);
        }
    }
    // A look with alpha below 1 gets yellow eyes, the others red; on this plan alpha has no other
    // use.
    eye(cr, hx + 4 * u, hy - 4 * u, 4 * u, m, look.alpha < 1 ? colour("yellow") : colour("red"));
    cairo_restore(cr);
}

// A floating figure without legs. The bob moves the top, arms and head, while the hem keeps its
// height, so the body stretches and shrinks instead of moving as a whole.
void drawGhost(cairo_t* cr, const Look& look, double w, double h, const Motion& m) {
    const double u = h / 100.0;
    const double cx = w * 0.45 - m.recoil * u;
    const double top = 30 * u + m.bob * u;
    const Rgb body = flashed(colour(look.body), m);
    cairo_save(cr);
    cairo_translate(cr, cx, 0);
    // The pivot is on the picture's top edge, so a lean moves the hem more than the head.
    cairo_rotate(cr, m.lean * 0.5);
    // Back arm.
    limb(cr, -4 * u, top + 20 * u, -16 * u, top + 34 * u, 6 * u, darker(body, 0.2));
    // Body: a bell with a wavy hem that sways with the stride.
    const double hem = h - 6 * u;
    cairo_move_to(cr, -22 * u, hem);
    cairo_curve_to(cr, -26 * u, top + 30 * u, -18 * u, top + 4 * u, 0, top + 4 * u);
    cairo_curve_to(cr, 18 * u, top + 4 * u, 26 * u, top + 30 * u, 22 * u, hem);
    const int waves = 4;
    for (int i = 0; i < waves; ++i) {
        // Runs from right to left in steps of 11 units, starting where the right side of the bell
        // ended, so that the outline is one closed path.
        const double x0 = 22 - 44.0 * i / waves, x1 = 22 - 44.0 * (i + 1) / waves;
        // Waves alternate between up and down. A curve reaches three quarters of its control
        // points' offset, so the deepest, 5 + 2 = 7 units, comes to 5.25, within the 6 units left
        // under the hem.
        const double dip = (i % 2 ? 5 : -3) + 2 * m.stride;
        cairo_curve_to(cr, x0 * u, (hem + dip * u), x1 * u, (hem + dip * u), x1 * u, hem);
    }
    cairo_close_path(cr);
    setColour(cr, body, look.alpha);
    // Keeps the path for the ink outline, which is opaque while the fill uses the look's alpha.
    cairo_fill_preserve(cr);
    setColour(cr, colour("ink"));
    cairo_set_line_width(cr, 2 * u);
    cairo_stroke(cr);
    ellipsePath(cr, -8 * u, top + 30 * u, 5 * u, 14 * u);
    setColour(cr, lighter(body, 0.35), 0.7);
    cairo_fill(cr);
    drawHead(cr, look, 2 * u, top + 2 * u, 15 * u, m);
    // Front arm and weapon.
    const double sx = 6 * u, sy = top + 24 * u;
    const double hx = sx + 14 * u * std::sin(m.arm), hy = sy + 14 * u * std::cos(m.arm);
    limb(cr, sx, sy, hx, hy, 6 * u, body);
    drawWeapon(cr, look.weapon, hx, hy, m.arm, u, m);
    circlePath(cr, hx, hy, 3.4 * u);
    fillOutline(cr, body, 1.2 * u);
    cairo_restore(cr);
}

}  // namespace

void artEnemy(cairo_t* cr, const Item& item) {
    const std::string kind = item.params.value("kind", "Tiny");
    // An unknown kind gets the look of Tiny instead of an error.
    auto it = looks().find(kind);
    const Look& look = it == looks().end() ? looks().at("Tiny") : it->second;
    // The frame is counted from the family's first item: with first = 5, index 7 becomes frame 3.
    // motionFor relies on this count starting at 1.
    const Motion m = motionFor(item.params.value("anim", "walk"), phaseOf(item), item.index - item.first + 1,
                               item.count, look);
    switch (look.plan) {
    case Plan::Biped:
        drawBiped(cr, look, item.width, item.height, m);
        break;
    case Plan::Quadruped:
        drawQuadruped(cr, look, item.width, item.height, m);
        break;
    case Plan::Ghost:
        drawGhost(cr, look, item.width, item.height, m);
        break;
    }
}

}  // namespace assets
