// The hero: a young explorer in a green cap, orange shirt and blue shorts,
// with a small backpack. Every pose is drawn on the same 64 x 76 canvas,
// facing right, with his feet on the line 32 px below the centre (the bottom
// of his 1 m body circle), so that swapping frames never makes him jump.
#include <algorithm>
#include <cmath>

#include "Art.h"
#include "Style.h"

namespace assets {

namespace {

// What he holds. The drill hangs on the back hand and the other props on the front one; see
// drawFigure.
enum class Prop { None, Shovel, Drill, Umbrella, ClawGun, Sword };

// Joint angles in radians, measured from straight down; positive swings the
// limb forward (to the right, the way he faces).
struct Pose {
    // In pixels of the 64 x 76 canvas, with positive dy moving him down.
    double dx = 0, dy = 0;     // body offset in pixels
    // Turns only torso, arms and head; the legs stay as their own angles set them.
    double lean = 0;           // whole-body tilt about the hips, clockwise positive
    // F is the limb nearer the viewer, painted later, and B the one behind. A positive knee angle
    // folds the shin backwards, because drawLeg subtracts it from the hip angle.
    double hipF = 0, kneeF = 0, hipB = 0, kneeB = 0;
    // Elbow angles are added to the shoulder's, so a positive one bends the forearm forward and
    // up.
    double shoulderF = 0.2, elbowF = 0.3, shoulderB = -0.2, elbowB = 0.3;
    double fall = 0;           // rotation of the whole figure about his feet (lying down)
    double fallDir = -1;       // -1 backwards (head to the left), +1 face down
    Prop prop = Prop::None;
    double propPhase = 0;      // prop animation: umbrella opening, drill spin...
    // From 0 to 1; it colours skin and clothes, not the props.
    double tint = 0;           // poison green
    bool eyesClosed = false;
    // Wins over eyesClosed when both are set.
    bool eyesCrossed = false;
    bool mouthOpen = false;
    double squash = 1;         // vertical squash of the body (jump take-off and landing)
};

// The hip height that fits the leg lengths below: a straight leg ends at 51 + 9 + 7 = 67, and half
// the 5 pixel boot brings the sole to 69.5, on the ground line at 70. Change one of these and
// plantFeet still agrees, but the figure no longer stands on that line.
const double kHipY = 51;
const double kThigh = 9, kShin = 7;
const double kUpperArm = 7, kForearm = 7;

struct P2 {
    double x, y;
};

// Angle 0 points down and a quarter turn points right: from (32, 51) with length 9 they give (32,
// 60) and (41, 51).
P2 along(P2 from, double angle, double length) {
    return {from.x + length * std::sin(angle), from.y + length * std::cos(angle)};
}

// Stops at 0.6 of the poison colour, so the clothes can still be told apart at full tint.
Rgb tinted(const Pose& p, Rgb c) { return mix(c, colour("poison"), p.tint * 0.6); }

// Draws thigh, shin and boot from the hip down. The back leg uses darker shades, which keeps the
// two legs apart where they cross.
void drawLeg(cairo_t* cr, const Pose& p, P2 hip, double hipA, double kneeA, bool front) {
    const Rgb shorts = front ? colour("blue") : darker(colour("blue"), 0.25);
    const Rgb boot = front ? colour("brownDark") : darker(colour("brownDark"), 0.2);
    P2 knee = along(hip, hipA, kThigh);
    // With hip 0.6 and knee 1.2 the shin points at -0.6, which brings the foot back nearly under
    // the hip, as in a crouch.
    P2 foot = along(knee, hipA - kneeA, kShin);
    limb(cr, hip.x, hip.y, knee.x, knee.y, 6, tinted(p, shorts));
    limb(cr, knee.x, knee.y, foot.x, foot.y, 5, tinted(p, front ? colour("skin") : darker(colour("skin"), 0.15)));
    // Boot: a rounded blob pointing forward.
    cairo_save(cr);
    cairo_translate(cr, foot.x, foot.y);
    // Turns the boot with the shin, so that the sole stays at a right angle to it. The box runs
    // from -3.5 to 5.5, and the longer part is the toe.
    cairo_rotate(cr, -(hipA - kneeA));
    roundRect(cr, -3.5, -2.5, 9, 5, 2.5);
    fillOutline(cr, tinted(p, boot), 1.5);
    cairo_restore(cr);
}

// Returns the centre of the hand, which drawFigure hands on to drawProp. Unlike the knee, the
// elbow adds to the angle above it.
P2 drawArm(cairo_t* cr, const Pose& p, P2 shoulder, double sA, double eA, bool front) {
    const Rgb sleeve = front ? colour("orange") : darker(colour("orange"), 0.25);
    P2 elbow = along(shoulder, sA, kUpperArm);
    P2 hand = along(elbow, sA + eA, kForearm);
    limb(cr, shoulder.x, shoulder.y, elbow.x, elbow.y, 5, tinted(p, sleeve));
    limb(cr, elbow.x, elbow.y, hand.x, hand.y, 4, tinted(p, front ? colour("skin") : darker(colour("skin"), 0.15)));
    circlePath(cr, hand.x, hand.y, 2.6);
    fillOutline(cr, tinted(p, colour("skin")), 1.2);
    return hand;
}

// Draws with the origin in the hand. Shovel, claw gun and sword turn with the forearm; drill and
// umbrella ignore armAngle and stay upright, apart from the tilt of the upper body.
void drawProp(cairo_t* cr, const Pose& p, P2 hand, double armAngle) {
    cairo_save(cr);
    cairo_translate(cr, hand.x, hand.y);
    switch (p.prop) {
    case Prop::Shovel: {
        // Makes +x run along the forearm: with the arm level, at a quarter turn, the rotation is
        // 0.
        cairo_rotate(cr, -armAngle + M_PI / 2);
        limb(cr, -6, 0, 12, 0, 2.5, colour("wood"));
        cairo_move_to(cr, 12, -5);
        cairo_line_to(cr, 21, -4);
        cairo_line_to(cr, 23, 0);
        cairo_line_to(cr, 21, 4);
        cairo_line_to(cr, 12, 5);
        cairo_close_path(cr);
        fillOutline(cr, colour("stone"), 1.5);
        break;
    }
    case Prop::Drill: {
        // Held in both hands, pointing down; the stripes move with the phase.
        roundRect(cr, -5, -4, 10, 9, 2);
        fillOutline(cr, colour("yellow"), 1.5);
        cairo_move_to(cr, -4, 5);
        cairo_line_to(cr, 4, 5);
        cairo_line_to(cr, 0, 17);
        cairo_close_path(cr);
        fillOutline(cr, colour("stone"), 1.5);
        // Moves the stripes by 0 to 4 pixels, four times per unit of phase. 4 is also their
        // spacing, so the wrap cannot be seen. A phase of 0.3 gives 1.2, then 0.2, then an offset
        // of 0.8.
        const double off = std::fmod(p.propPhase * 4, 1.0) * 4;
        cairo_set_line_width(cr, 1.2);
        setColour(cr, colour("stoneDark"));
        for (double y = 6 + off; y < 15; y += 4) {
            // Follows the taper of the bit, from 4 at y = 5 to 0 at the tip, y = 17.
            const double half = 4 * (17 - y) / 12;
            cairo_move_to(cr, -half, y);
            cairo_line_to(cr, half, y + 1.5);
            cairo_stroke(cr);
        }
        break;
    }
    case Prop::Umbrella: {
        // Shaft up from the hand; the canopy opens with propPhase (0 closed, 1 open).
        const double open = std::clamp(p.propPhase, 0.0, 1.0);
        limb(cr, 0, 2, 0, -19, 1.6, colour("brownDark"));
        const double top = -21;
        // Opening makes the canopy wider and flatter: half width 4 and depth 16 when closed, 26
        // and 8 when open.
        const double halfW = 4 + 22 * open;
        const double depth = 16 - 8 * open;
        cairo_move_to(cr, -halfW, top + depth);
        cairo_curve_to(cr, -halfW, top - 4 * open, halfW, top - 4 * open, halfW, top + depth);
        // Scalloped rim.
        const int lobes = 4;
        // Counts down because the upper curve ended at the right rim and the scallops lead back to
        // the left one. Open, the first lobe runs from x = 26 to 13.
        for (int i = lobes; i > 0; --i) {
            const double x0 = -halfW + 2 * halfW * i / lobes, x1 = -halfW + 2 * halfW * (i - 1) / lobes;
            cairo_curve_to(cr, x0 - (x0 - x1) * 0.25, top + depth - 4 * open, x1 + (x0 - x1) * 0.25,
                           top + depth - 4 * open, x1, top + depth);
        }
        cairo_close_path(cr);
        fillOutline(cr, colour("red"), 1.5);
        // The lighter fold appears only once the canopy is wide enough to show it.
        if (open > 0.3) {
            cairo_move_to(cr, 0, top - 3 * open);
            cairo_line_to(cr, 0, top + depth - 3 * open);
            setColour(cr, lighter(colour("red"), 0.5));
            cairo_set_line_width(cr, 1.5);
            cairo_stroke(cr);
        }
        break;
    }
    case Prop::ClawGun: {
        cairo_rotate(cr, -armAngle + M_PI / 2);
        roundRect(cr, -3, -4, 14, 8, 2);
        fillOutline(cr, colour("stoneDark"), 1.5);
        cairo_move_to(cr, 11, -5);
        cairo_line_to(cr, 16, -2);
        cairo_line_to(cr, 16, 2);
        cairo_line_to(cr, 11, 5);
        cairo_close_path(cr);
        fillOutline(cr, colour("yellow"), 1.2);
        break;
    }
    case Prop::Sword: {
        cairo_rotate(cr, -armAngle + M_PI / 2);
        limb(cr, -3, 0, 3, 0, 3, colour("brownDark"));
        limb(cr, 3, -4, 3, 4, 2, colour("yellow"));
        cairo_move_to(cr, 4, -2);
        cairo_line_to(cr, 22, -1.5);
        cairo_line_to(cr, 25, 0);
        cairo_line_to(cr, 22, 1.5);
        cairo_line_to(cr, 4, 2);
        cairo_close_path(cr);
        fillOutline(cr, colour("white"), 1.2);
        break;
    }
    case Prop::None:
        break;
    }
    cairo_restore(cr);
}

// c is the centre of the face, and only the tint, eyes and mouth of the pose are used. That lets
// artHeroFace draw the head without a body.
void drawHead(cairo_t* cr, const Pose& p, P2 c) {
    // Face.
    circlePath(cr, c.x, c.y, 11.5);
    fillOutline(cr, tinted(p, colour("skin")), 2);
    // Hair tuft at the back and the cap with its brim to the front.
    cairo_move_to(cr, c.x - 11.5, c.y + 1);
    cairo_curve_to(cr, c.x - 13, c.y - 8, c.x - 6, c.y - 14, c.x + 2, c.y - 12.5);
    cairo_curve_to(cr, c.x + 9, c.y - 12, c.x + 12, c.y - 7, c.x + 11.5, c.y - 3);
    cairo_line_to(cr, c.x + 18, c.y - 2);
    cairo_curve_to(cr, c.x + 17, c.y - 5, c.x + 14, c.y - 6, c.x + 11, c.y - 6.5);
    cairo_line_to(cr, c.x - 9, c.y - 4);
    cairo_close_path(cr);
    fillOutline(cr, tinted(p, colour("leaf")), 2);
    cairo_move_to(cr, c.x - 8, c.y - 5);
    cairo_curve_to(cr, c.x - 5, c.y - 10, c.x + 3, c.y - 11, c.x + 8, c.y - 8);
    setColour(cr, lighter(tinted(p, colour("leaf")), 0.35));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    // Eye, cheek, mouth.
    const double ex = c.x + 5, ey = c.y + 1;
    setColour(cr, colour("ink"));
    // Tested before the closed eyes, so a dead face keeps its crosses.
    if (p.eyesCrossed) {
        cairo_set_line_width(cr, 1.4);
        cairo_move_to(cr, ex - 2, ey - 2);
        cairo_line_to(cr, ex + 2, ey + 2);
        cairo_move_to(cr, ex + 2, ey - 2);
        cairo_line_to(cr, ex - 2, ey + 2);
        cairo_stroke(cr);
    } else if (p.eyesClosed) {
        cairo_set_line_width(cr, 1.4);
        cairo_move_to(cr, ex - 2, ey);
        cairo_line_to(cr, ex + 2, ey);
        cairo_stroke(cr);
    } else {
        ellipsePath(cr, ex, ey, 1.6, 2.3);
        cairo_fill(cr);
        circlePath(cr, ex + 0.5, ey - 0.8, 0.6);
        setColour(cr, colour("white"));
        cairo_fill(cr);
    }
    circlePath(cr, c.x + 2, c.y + 5, 2);
    setColour(cr, colour("red"), 0.35);
    cairo_fill(cr);
    // The cheek changed the source colour, so ink has to be set again for the mouth.
    setColour(cr, colour("ink"));
    if (p.mouthOpen) {
        ellipsePath(cr, c.x + 7, c.y + 6.5, 1.8, 1.5);
        cairo_fill(cr);
    } else {
        cairo_set_line_width(cr, 1.2);
        // Angles in cairo grow clockwise from the right, so 0.3 to 2.0 passes through straight
        // down and gives a smile.
        cairo_arc(cr, c.x + 6.5, c.y + 5, 2.2, 0.3, 2.0);
        cairo_stroke(cr);
    }
}

// Places the figure, then paints back arm, back leg, torso, front leg, and front arm with head.
// Cairo applies the transform issued last first, so a point is squashed, then moved by dx and dy,
// and then turned by the fall.
void drawFigure(cairo_t* cr, const Pose& p) {
    cairo_save(cr);
    // Lying down: turn the whole figure about his feet and slide it so that
    // it stays inside the canvas.
    if (p.fall != 0) {
        const double s = std::sin(std::fabs(p.fall));
        // Moves the pivot at (32, 68) as he goes down. Flat on his back the feet are at (56, 60)
        // and the head, 45 above the pivot and scaled by 0.88, is centred near x = 16.
        cairo_translate(cr, 32 - p.fallDir * 24 * s, 68 - 8 * s);
        cairo_rotate(cr, p.fallDir * std::fabs(p.fall));
        cairo_scale(cr, 1 - 0.12 * s, 1 - 0.12 * s);
        cairo_translate(cr, -32, -68);
    }
    cairo_translate(cr, p.dx, p.dy);
    // Squash about the feet.
    cairo_translate(cr, 32, 70);
    // Widens him by 0.6 of the height lost: a squash of 0.88 gives a width of 1.072, so he seems
    // to keep his bulk.
    cairo_scale(cr, 1 + (1 - p.squash) * 0.6, p.squash);
    cairo_translate(cr, -32, -70);

    const P2 hip{32, kHipY};
    // The upper body tilts about the hips.
    auto upper = [&](auto&& fn) {
        // Each call saves and restores for itself, so the legs drawn between the calls are not
        // tilted.
        cairo_save(cr);
        cairo_translate(cr, hip.x, hip.y);
        cairo_rotate(cr, p.lean);
        cairo_translate(cr, -hip.x, -hip.y);
        fn();
        cairo_restore(cr);
    };
    const P2 shoulder{32.5, 39};
    // Back arm and back leg first.
    upper([&] {
        // The cap stops the back arm short of straight up: climbing and stretching ask for up to
        // 2.9 or more and get 2.5.
        P2 hand = drawArm(cr, p, shoulder, std::min(p.shoulderB, 2.5), p.elbowB, false);
        // The drill is painted with the back arm, so that the torso, front leg and front arm come
        // out on top and it seems held between both hands.
        if (p.prop == Prop::Drill) drawProp(cr, p, hand, p.shoulderB + p.elbowB);
    });
    drawLeg(cr, p, {hip.x - 2, hip.y}, p.hipB, p.kneeB, false);
    upper([&] {
        // Backpack.
        roundRect(cr, 19, 36, 9, 14, 3);
        fillOutline(cr, tinted(p, colour("wood")), 2);
        // Shirt.
        roundRect(cr, 24, 35, 17, 20, 6);
        fillOutline(cr, tinted(p, colour("orange")), 2);
        roundRect(cr, 26, 37, 5, 14, 2.5);
        setColour(cr, lighter(tinted(p, colour("orange")), 0.3));
        cairo_fill(cr);
        // Belt.
        cairo_rectangle(cr, 24.5, 50, 16, 3);
        setColour(cr, colour("brownDark"));
        cairo_fill(cr);
    });
    // Painted over shirt and belt, so a raised thigh passes in front of the body.
    drawLeg(cr, p, {hip.x + 2, hip.y}, p.hipF, p.kneeF, true);
    upper([&] {
        // A raised front arm goes behind the head, so that it never covers the face.
        const bool raised = p.shoulderF + p.elbowF * 0.5 > 1.9;
        // Raised high, the short arm would hide behind the head: reach up and
        // forward instead, unless it holds the umbrella over him.
        const double shoulderF = p.prop == Prop::Umbrella ? p.shoulderF : std::min(p.shoulderF, 1.95);
        auto frontArm = [&] {
            P2 hand = drawArm(cr, p, shoulder, shoulderF, p.elbowF, true);
            // The drill was already drawn with the back arm; drawing it here too would show it
            // twice.
            if (p.prop != Prop::Drill && p.prop != Prop::None) drawProp(cr, p, hand, p.shoulderF + p.elbowF);
        };
        if (raised) frontArm();
        drawHead(cr, p, {33, 23});
        if (!raised) frontArm();
    });
    cairo_restore(cr);
}

double wave(double phase) { return std::sin(2 * M_PI * phase); }

// Standing poses keep the lower foot on the ground line: the body rises and
// sinks with the legs instead of the feet leaving the floor.
void plantFeet(Pose& p) {
    // Repeats the geometry of drawLeg, and must change with it. The lean is not needed, since it
    // does not move the legs.
    auto footY = [](double hipA, double kneeA) {
        return kHipY + kThigh * std::cos(hipA) + kShin * std::cos(hipA - kneeA);
    };
    // y grows downwards, so the larger value is the lower foot.
    const double lowest = std::max(footY(p.hipF, p.kneeF), footY(p.hipB, p.kneeB));
    // Replaces any dy set before. At the widest step of the walk the hips are at 0.55 and -0.55
    // and the lower foot ends at about 65 instead of 67, so the body sinks by 2 pixels.
    p.dy = (kHipY + kThigh + kShin) - lowest;
}

// Builds the pose for frame `index` (1-based) of an animation.
Pose poseFor(const std::string& pose, int index, int count) {
    Pose p;
    // Divides by count, not count - 1, so a loop never shows its first pose twice: 8 frames run
    // from 0 to 0.875. The max guards against a count of 0. A pose name with no branch below gets
    // the default standing Pose.
    const double t = static_cast<double>(index - 1) / std::max(1, count);
    if (pose == "walk") {
        const double s = wave(t);
        p.hipF = 0.55 * s;
        p.hipB = -0.55 * s;
        // The knee folds while its leg is behind the body and stays almost straight while it is in
        // front. The back leg does the same half a cycle later.
        p.kneeF = s < 0 ? -0.7 * s : 0.1;
        p.kneeB = s > 0 ? 0.7 * s : 0.1;
        // Arms swing against the leg on the same side.
        p.shoulderF = -0.5 * s;
        p.shoulderB = 0.5 * s;
        p.elbowF = p.elbowB = 0.4;
        p.lean = 0.04 * std::cos(2 * M_PI * t);
        plantFeet(p);
    } else if (pose == "run") {
        // The walk with wider swings, deeper knees, bent elbows and a constant forward lean.
        const double s = wave(t);
        p.lean = 0.22 + 0.04 * std::cos(2 * M_PI * t);
        p.hipF = 0.9 * s;
        p.hipB = -0.9 * s;
        p.kneeF = s < 0 ? -1.2 * s : 0.2;
        p.kneeB = s > 0 ? 1.2 * s : 0.2;
        p.shoulderF = -0.9 * s;
        p.shoulderB = 0.9 * s;
        p.elbowF = p.elbowB = 1.3;
        plantFeet(p);
    } else if (pose == "jump") {
        // The stages are tied to fixed frame numbers and count is not used, so this pose expects
        // 12 frames. Another length needs new limits and divisors.
        if (index <= 3) {  // crouch to take off
            const double k = index / 3.0;
            p.squash = 1 - 0.12 * k;
            // A knee at twice the hip angle keeps the feet under him while he crouches.
            p.hipF = p.hipB = 0.6 * k;
            p.kneeF = p.kneeB = 1.2 * k;
            p.dy = 4 * k;
            p.shoulderF = p.shoulderB = -0.6 * k;
        } else if (index <= 7) {  // rising, arms up, legs tucked
            // 0 on frame 4 and 1 on frame 7; the falling part does the same for frames 8 to 10.
            const double k = (index - 4) / 3.0;
            p.squash = 1.05;
            p.shoulderF = 2.6 - 0.3 * k;
            p.shoulderB = 2.3 - 0.3 * k;
            p.elbowF = p.elbowB = 0.2;
            p.hipF = 0.9;
            p.kneeF = 1.5;
            p.hipB = 0.2 + 0.2 * k;
            p.kneeB = 0.9;
            p.mouthOpen = true;
        } else if (index <= 10) {  // falling, arms out
            const double k = (index - 8) / 2.0;
            p.shoulderF = 1.7 - 0.4 * k;
            p.shoulderB = 1.5 - 0.4 * k;
            p.elbowF = p.elbowB = 0.4;
            p.hipF = 0.5 - 0.3 * k;
            p.kneeF = 0.5;
            p.hipB = -0.3;
            p.kneeB = 0.4;
        } else {  // landing: squash and stand up
            const double k = (13 - index) / 2.0;  // 1 at frame 11, 0 at 13
            p.squash = 1 - 0.14 * k;
            p.dy = 4 * k;
            p.hipF = p.hipB = 0.7 * k;
            p.kneeF = p.kneeB = 1.3 * k;
            p.shoulderF = 0.8 * k;
            p.shoulderB = 0.6 * k;
        }
    } else if (pose == "climb") {
        const double s = wave(t);
        p.lean = -0.05 + 0.03 * std::cos(2 * M_PI * t);
        p.shoulderF = 2.9 + 0.25 * s;
        p.shoulderB = 2.9 - 0.25 * s;
        // The elbow straightens while its own shoulder rises, so one hand reaches up as the other
        // pulls.
        p.elbowF = 0.5 - 0.4 * s;
        p.elbowB = 0.5 + 0.4 * s;
        p.hipF = 0.6 + 0.5 * s;
        p.kneeF = 1.0 + 0.4 * s;
        p.hipB = 0.6 - 0.5 * s;
        p.kneeB = 1.0 - 0.4 * s;
        p.dy = -2 * s;
    } else if (pose == "dig") {
        const double s = wave(t);
        p.prop = Prop::Shovel;
        p.lean = 0.25 + 0.1 * s;
        p.dx = 1.5 * std::cos(2 * M_PI * t);
        p.shoulderF = 1.3 + 0.5 * s;
        p.elbowF = 0.2;
        p.shoulderB = 1.0 + 0.4 * s;
        p.elbowB = 0.5;
        p.hipF = 0.4;
        p.kneeF = 0.3;
        p.hipB = -0.3;
        p.kneeB = 0.2;
    } else if (pose == "drill") {
        p.prop = Prop::Drill;
        p.propPhase = t;
        p.dx = (index % 2 == 0) ? 0.8 : -0.8;  // the drill shakes him
        p.squash = (index % 2 == 0) ? 0.97 : 1.0;
        // The negative elbow cancels the shoulder, so the front forearm hangs straight down to the
        // drill.
        p.shoulderF = 0.6;
        p.elbowF = -0.6;
        p.shoulderB = 0.5;
        p.elbowB = -0.4;
        p.hipF = 0.35;
        p.kneeF = 0.6;
        p.hipB = -0.25;
        p.kneeB = 0.4;
        p.eyesClosed = index % 3 == 0;
    } else if (pose == "dead" || pose == "behind" || pose == "poison") {
        const bool poison = pose == "poison";
        // Frames 1 to 3 are the shock and the fall starts on frame 4, where k is 0 and the figure
        // is still upright.
        const int fallStart = 4;
        const int last = count;
        p.mouthOpen = true;
        // Grows by a sixth per frame: 0 on frame 1, 0.5 on frame 4, full from frame 7.
        if (poison) p.tint = std::min(1.0, (index - 1) / 6.0);
        if (index < fallStart) {  // the shock: arms fly up
            p.shoulderF = 2.4;
            p.shoulderB = 2.1;
            p.elbowF = p.elbowB = 0.3;
            p.hipF = 0.2;
            p.hipB = -0.2;
            p.dy = -3.0 * index;
            if (poison) {
                p.shoulderF = 0.9;  // hands to the throat
                p.elbowF = 2.2;
                p.dy = 0;
                p.lean = 0.1 * index;
            }
        } else {
            // The power of 0.6 makes the fall fast at first and slow at the end: with 10 frames,
            // frame 7 is half way in time but already at 0.66. The max avoids a division by 0 when
            // count is 4.
            const double k = std::pow((index - fallStart) / std::max(1.0, last - fallStart - 0.0), 0.6);
            p.fall = k * M_PI / 2;
            p.fallDir = pose == "behind" ? 1 : -1;
            // Only the last frame reaches 1, so the crossed eyes mark the final pose; shortly
            // before it the eyes are merely closed.
            p.eyesCrossed = k >= 1;
            p.eyesClosed = k > 0.4 && k < 1;
            p.shoulderF = 1.6 + 0.6 * k;
            p.shoulderB = 1.4 + 0.6 * k;
            p.elbowF = p.elbowB = 0.3;
            p.hipF = 0.3 * (1 - k);
            p.kneeF = 0.4;
            p.hipB = -0.2;
            p.kneeB = 0.2;
            if (poison && index >= 9) p.tint = 1;
        }
    } else if (pose == "umbrella") {
        p.prop = Prop::Umbrella;
        // Almost straight up. drawFigure caps a raised front arm except for the umbrella, so this
        // angle depends on the prop being set.
        p.shoulderF = 2.9;
        p.elbowF = 0.05;
        if (index <= 4) {
            // Opens over four frames: 0, 1/3, 2/3, 1.
            p.propPhase = (index - 1) / 3.0;
            p.shoulderB = -0.3;
            p.hipF = 0.2;
            p.hipB = -0.1;
        } else if (index <= 7) {  // floating down, legs dangling, a little sway
            p.propPhase = 1;
            const double s = wave((index - 5) / 3.0);
            p.lean = 0.06 * s;
            p.hipF = 0.35 + 0.2 * s;
            p.kneeF = 0.5;
            p.hipB = -0.1 - 0.2 * s;
            p.kneeB = 0.3;
            p.shoulderB = 0.8;
            p.dy = -2;
        } else {  // landed, folding it again
            // Folds from 1 on frame 8 to 0 on frame 11. Later frames would go negative, which
            // drawProp clamps to closed.
            p.propPhase = (11 - index) / 3.0;
            p.squash = index == 8 ? 0.9 : 1.0;
            p.shoulderB = -0.2;
        }
    } else if (pose == "clawPrepare") {
        p.prop = Prop::ClawGun;
        // Ends where clawFirst begins, with the front arm at 1.5 and 0.1 and the back arm at 1.3
        // and 0.8, so the two poses join without a jump. Keep the values in step.
        const double k = (index - 1) / std::max(1.0, count - 1.0);
        p.shoulderF = 0.3 + 1.2 * k;
        p.elbowF = 0.9 - 0.8 * k;
        p.shoulderB = 0.3 + 1.0 * k;
        p.elbowB = 0.8;
        p.hipF = 0.3;
        p.hipB = -0.3;
    } else if (pose == "clawFirst") {  // firing: the recoil
        p.prop = Prop::ClawGun;
        // Each frame kicks the arm up by 0.15 and tips the body 0.08 further back.
        p.shoulderF = 1.5 + 0.15 * (index - 1);
        p.elbowF = 0.1;
        p.shoulderB = 1.3;
        p.elbowB = 0.8;
        p.lean = -0.08 * index;
        p.hipF = 0.35;
        p.hipB = -0.35;
        p.mouthOpen = index == 1;
    } else if (pose == "clawSecond") {  // pulled along the chain
        p.prop = Prop::ClawGun;
        p.shoulderF = 1.9;
        p.elbowF = 0.1;
        p.shoulderB = 1.8;
        p.elbowB = 0.2;
        p.lean = 0.2;
        p.hipF = 0.2 + 0.2 * index;
        p.kneeF = 0.6;
        p.hipB = -0.5;
        p.kneeB = 0.5;
    } else if (pose == "clawThird") {  // swinging, then letting go
        // The gun is gone from frame 4 on, when he lets go.
        p.prop = index <= 3 ? Prop::ClawGun : Prop::None;
        const double s = wave((index - 1) / 3.0);
        p.shoulderF = 2.8;
        p.elbowF = 0.1;
        p.shoulderB = 2.6;
        p.elbowB = 0.2;
        p.lean = 0.15 * s;
        p.hipF = 0.5 + 0.3 * s;
        p.kneeF = 0.6;
        p.hipB = 0.1 - 0.3 * s;
        p.kneeB = 0.7;
        if (index > 3) {
            // Frames 4 to 7 give 0 to 1 and bring the arms down by 1.8.
            const double k = (index - 4) / 3.0;
            p.shoulderF = 2.8 - 1.8 * k;
            p.shoulderB = 2.6 - 1.8 * k;
            // Full height at both ends of the drop and 0.9 in the middle, at k = 0.5.
            p.squash = 1 - 0.1 * (1 - std::fabs(k - 0.5) * 2);
        }
    } else if (pose == "win") {
        const double s = wave(t);
        // The hop fills the first half of the loop. The legs below use the same max, so they tuck
        // only in the air and are straight on the ground.
        p.dy = -6 * std::max(0.0, s);
        const double c = std::cos(2 * M_PI * t);
        p.shoulderF = 1.7 + 0.25 * c;  // waving forward and up
        p.shoulderB = 2.5 - 0.3 * c;
        p.elbowF = 0.6 + 0.5 * c;
        p.elbowB = 0.2;
        p.lean = 0.05 * c;
        p.hipF = 0.3 * std::max(0.0, s);
        p.kneeF = 0.6 * std::max(0.0, s);
        p.hipB = -0.2 * std::max(0.0, s);
        p.kneeB = 0.5 * std::max(0.0, s);
        p.mouthOpen = true;
        p.eyesClosed = index % 5 == 0;
    } else if (pose == "attack") {
        p.prop = Prop::Sword;
        // Shoulder angle per frame: raised further, brought down through level to 0.4, then half
        // way up again.
        static const double swing[] = {2.6, 3.0, 2.0, 1.0, 0.4, 0.7, 1.2};
        // Keeps the lookup inside the seven entries; a longer animation holds the last pose.
        const int i = std::clamp(index - 1, 0, 6);
        p.shoulderF = swing[i];
        p.elbowF = 0.1;
        p.shoulderB = -0.4 + 0.2 * i;
        p.lean = i >= 2 && i <= 4 ? 0.2 : -0.05;
        p.hipF = 0.5;
        p.kneeF = 0.3;
        p.hipB = -0.4;
        p.kneeB = 0.2;
        p.mouthOpen = i >= 2 && i <= 4;
    } else if (pose == "idle") {
        // Breathing for the short loop (1, 2, 5); looking about, a wave and a
        // stretch for the long one (6, 10, 12 to 20).
        p.dy = 0.6 * wave(t * 3);
        p.shoulderF = 0.15;
        p.shoulderB = -0.15;
        p.eyesClosed = index == 5 || index == 14;
        if (index >= 12 && index <= 16) {
            // One full wave over frames 12 to 16, so the forearm goes 0.6, 1.1, 0.6, 0.1 and back
            // to 0.6.
            const double s = wave((index - 12) / 4.0);
            p.shoulderF = 2.7;
            p.elbowF = 0.6 + 0.5 * s;
            p.mouthOpen = true;
        } else if (index >= 17) {
            p.shoulderF = 2.9;
            p.shoulderB = 2.9;
            p.elbowF = p.elbowB = 0.1;
            p.squash = 1.03;
            p.eyesClosed = true;
        } else if (index == 6 || index == 10) {
            p.lean = -0.08;
            p.shoulderF = 1.3;
            p.elbowF = 1.9;
        }
    }
    // Runs last because it needs the final leg angles and overwrites dy. Walk and run have called
    // it already. For the drill it acts on odd frames only, which sinks him by about 0.8 pixels on
    // every other frame and adds to the shaking.
    if (pose == "dig" || pose == "attack" || (pose == "drill" && index % 2 == 1)) plantFeet(p);
    return p;
}

}  // namespace

void artHero(cairo_t* cr, const Item& item) {
    const std::string pose = item.params.value("pose", "walk");
    // The catalogue canvas is 64 x 76; scale when another size is asked for.
    cairo_scale(cr, item.width / 64.0, item.height / 76.0);
    // The item's own index is used as the frame number, so it has to start at 1 for the fixed
    // frame ranges in poseFor to fit.
    drawFigure(cr, poseFor(pose, item.index, item.count));
}

void artHeroFace(cairo_t* cr, const Item& item) {
    cairo_scale(cr, item.width / 32.0, item.height / 32.0);
    circlePath(cr, 16, 16, 15);
    fillOutline(cr, colour("cream"), 1.5);
    Pose p;
    // Moves the head centre from (33, 21) to (16, 18), a little below the middle of the disc, to
    // make room for the cap. The disc is drawn before this, so it stays centred.
    cairo_translate(cr, -17, -3);
    drawHead(cr, p, {33, 21});
}

void artParachute(cairo_t* cr, const Item& item) {
    const double w = item.width, h = item.height;
    // Canopy on top, strings, the hero hanging under it at the bottom.
    cairo_move_to(cr, w * 0.05, h * 0.36);
    cairo_curve_to(cr, w * 0.05, -h * 0.05, w * 0.95, -h * 0.05, w * 0.95, h * 0.36);
    for (int i = 4; i > 0; --i) {
        // Four scallops from right to left, each 0.225 of the width: the first goes from 0.95 to
        // 0.725, the last ends at 0.05, where the outline began.
        const double x0 = w * (0.05 + 0.225 * i), x1 = w * (0.05 + 0.225 * (i - 1));
        cairo_curve_to(cr, x0, h * 0.30, x1, h * 0.30, x1, h * 0.36);
    }
    cairo_close_path(cr);
    fillOutline(cr, colour("orange"), 3);
    cairo_move_to(cr, w * 0.5, h * 0.02);
    cairo_line_to(cr, w * 0.5, h * 0.34);
    setColour(cr, colour("yellow"));
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
    setColour(cr, colour("ink"));
    cairo_set_line_width(cr, 1.5);
    // The strings start on the rim and meet at one point above the hero, who is painted last and
    // covers what lies behind him.
    for (double x : {0.07, 0.35, 0.65, 0.93}) {
        cairo_move_to(cr, w * x, h * 0.36);
        cairo_line_to(cr, w * 0.5, h * 0.68);
        cairo_stroke(cr);
    }
    Pose p;
    p.shoulderF = 2.8;
    p.shoulderB = 2.8;
    p.elbowF = p.elbowB = 0.1;
    p.hipF = 0.3;
    p.hipB = -0.2;
    p.kneeF = 0.4;
    // Centres the 48 x 57 figure on the bottom edge. It must come before the scale, because the
    // offsets are in the item's pixels; his ground line then lies 4.5 pixels above the edge.
    cairo_translate(cr, w * 0.5 - 32 * 0.75, h - 76 * 0.75);
    cairo_scale(cr, 0.75, 0.75);
    drawFigure(cr, p);
}

}  // namespace assets
