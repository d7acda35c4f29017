// Buttons, boards, captions and the small pieces of the menus and the
// head-up display. Captions that carry words are drawn as text in the pack's
// font; boards are wooden or paper panels with a dark rim.
#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "Art.h"
#include "Style.h"

namespace assets {

namespace {

// A missing key gives the fallback; a key that is present but empty gives the empty string, not
// the fallback. Wrapping the fallback in std::string makes the JSON library convert the value to a
// string, so a number or a flag stored under this key throws instead of being drawn.
std::string str(const Item& item, const char* key, const char* fallback = "") {
    return item.params.value(key, std::string(fallback));
}

// Strokes wavy lines over a rectangle that the caller has already filled, so it must run after the
// fill. The colour is the base darkened by 0.12, which keeps the grain in tune with the board.
void woodGrain(cairo_t* cr, double x, double y, double w, double h, Rgb base) {
    setColour(cr, darker(base, 0.12));
    cairo_set_line_width(cr, std::max(2.0, h / 60));
    // The first line lies 18 percent down, and none starts within 4 units of the lower edge. For h
    // = 140 the step is 20 and six lines appear, at 25.2 up to 125.2 below y. The floor of 14
    // keeps the step positive, so the loop ends even for a very small h.
    for (double gy = y + h * 0.18; gy < y + h - 4; gy += std::max(14.0, h / 7)) {
        cairo_move_to(cr, x + w * 0.06, gy);
        cairo_curve_to(cr, x + w * 0.4, gy - 4, x + w * 0.6, gy + 4, x + w * 0.94, gy);
        cairo_stroke(cr);
    }
}

// Centred on (x, y) with radius r. The layers go from back to front: gold disc, darker inner ring
// at 62 percent of the radius, then a pale highlight at the upper left.
void coinAt(cairo_t* cr, double x, double y, double r) {
    circlePath(cr, x, y, r);
    // The outline grows with the coin but never drops below 1.5: r = 22 gives 3.08, while r = 10
    // would give 1.4 and is raised to 1.5.
    fillOutline(cr, colour("gold"), std::max(1.5, r * 0.14));
    circlePath(cr, x, y, r * 0.62);
    setColour(cr, darker(colour("gold"), 0.15));
    cairo_set_line_width(cr, r * 0.12);
    cairo_stroke(cr);
    ellipsePath(cr, x - r * 0.3, y - r * 0.35, r * 0.22, r * 0.14);
    setColour(cr, colour("white"), 0.8);
    cairo_fill(cr);
}

// The stone runs from 0.85 r above y to a full r below it, so y is the reference point of the
// shape and not its exact middle.
void gemAt(cairo_t* cr, double x, double y, double r) {
    cairo_move_to(cr, x - r, y - r * 0.35);
    cairo_line_to(cr, x - r * 0.5, y - r * 0.85);
    cairo_line_to(cr, x + r * 0.5, y - r * 0.85);
    cairo_line_to(cr, x + r, y - r * 0.35);
    cairo_line_to(cr, x, y + r);
    cairo_close_path(cr);
    fillOutline(cr, colour("sky"), std::max(1.5, r * 0.12));
    // The facets need a path of their own, stroked after the body is filled: one line across the
    // widest part, and a V from that line down to the bottom tip.
    cairo_move_to(cr, x - r, y - r * 0.35);
    cairo_line_to(cr, x + r, y - r * 0.35);
    cairo_move_to(cr, x - r * 0.3, y - r * 0.35);
    cairo_line_to(cr, x, y + r);
    cairo_line_to(cr, x + r * 0.3, y - r * 0.35);
    setColour(cr, colour("skyDeep"));
    cairo_set_line_width(cr, r * 0.08);
    cairo_stroke(cr);
}

// Two mirrored curves meet at the notch, 0.45 r above y, and at the tip, 0.9 r below it. The
// control points lie up to 1.4 r out, but the curve itself reaches only about 0.81 r to each side,
// so the heart is narrower than a coin of the same r.
void heartAt(cairo_t* cr, double x, double y, double r) {
    cairo_move_to(cr, x, y + r * 0.9);
    cairo_curve_to(cr, x - r * 1.4, y - r * 0.1, x - r * 0.7, y - r * 1.2, x, y - r * 0.45);
    cairo_curve_to(cr, x + r * 0.7, y - r * 1.2, x + r * 1.4, y - r * 0.1, x, y + r * 0.9);
    cairo_close_path(cr);
    fillOutline(cr, colour("red"), std::max(1.5, r * 0.14));
    ellipsePath(cr, x - r * 0.45, y - r * 0.35, r * 0.2, r * 0.14);
    setColour(cr, colour("white"), 0.8);
    cairo_fill(cr);
}

// Symbols drawn on round buttons, in a 100 x 100 space.
void symbol(cairo_t* cr, const std::string& s, bool off) {
    // Each branch builds a path and then paints it with one of the two lambdas below. A name that
    // matches no branch draws no symbol, though the bar for the off state still appears if asked
    // for.
    const Rgb white = colour("white");
    // Strokes the current path twice: ink at w + 5, then white at w. For w = 10 that leaves an ink
    // rim of 2.5 on each side. The first stroke must preserve the path for the second, and the
    // second clears it, so the next shape starts empty.
    auto stroke = [&](double w) {
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        setColour(cr, colour("ink"));
        cairo_set_line_width(cr, w + 5);
        cairo_stroke_preserve(cr);
        setColour(cr, white);
        cairo_set_line_width(cr, w);
        cairo_stroke(cr);
    };
    // Closed shapes use this, open lines use stroke; both give white with a dark edge, so the
    // symbols look like one set.
    auto fill = [&] { fillOutline(cr, white, 4); };
    if (s == "pause") {
        roundRect(cr, 32, 28, 12, 44, 4);
        fill();
        roundRect(cr, 56, 28, 12, 44, 4);
        fill();
    } else if (s == "play" || s == "next") {
        cairo_move_to(cr, 38, 28);
        cairo_line_to(cr, 74, 50);
        cairo_line_to(cr, 38, 72);
        cairo_close_path(cr);
        fill();
    } else if (s == "prev") {
        cairo_move_to(cr, 62, 28);
        cairo_line_to(cr, 26, 50);
        cairo_line_to(cr, 62, 72);
        cairo_close_path(cr);
        fill();
    } else if (s == "close") {
        cairo_move_to(cr, 32, 32);
        cairo_line_to(cr, 68, 68);
        cairo_move_to(cr, 68, 32);
        cairo_line_to(cr, 32, 68);
        stroke(10);
    } else if (s == "home") {
        cairo_move_to(cr, 24, 52);
        cairo_line_to(cr, 50, 26);
        cairo_line_to(cr, 76, 52);
        cairo_line_to(cr, 68, 52);
        cairo_line_to(cr, 68, 74);
        cairo_line_to(cr, 32, 74);
        cairo_line_to(cr, 32, 52);
        cairo_close_path(cr);
        fill();
        // The door is painted after the house body, otherwise the white fill would cover it.
        roundRect(cr, 44, 58, 12, 16, 2);
        fillOutline(cr, colour("wood"), 2);
    } else if (s == "replay") {
        // The arc runs from -63 to 243 degrees. As y points down, the gap of 54 degrees is centred
        // on the top of the circle, and the arrowhead below is laid over the right-hand end of the
        // arc.
        cairo_arc(cr, 50, 52, 20, -M_PI * 0.35, M_PI * 1.35);
        stroke(9);
        cairo_move_to(cr, 58, 20);
        cairo_line_to(cr, 74, 34);
        cairo_line_to(cr, 54, 40);
        cairo_close_path(cr);
        fill();
    } else if (s == "menu") {
        for (double y : {32.0, 50.0, 68.0}) {
            cairo_move_to(cr, 30, y);
            cairo_line_to(cr, 70, y);
            stroke(8);
        }
    } else if (s == "sound") {
        cairo_move_to(cr, 24, 40);
        cairo_line_to(cr, 36, 40);
        cairo_line_to(cr, 52, 26);
        cairo_line_to(cr, 52, 74);
        cairo_line_to(cr, 36, 60);
        cairo_line_to(cr, 24, 60);
        cairo_close_path(cr);
        fill();
        // The two sound waves are left out when the sound is off; the speaker stays and the red
        // bar at the end of the function is drawn over it.
        if (!off) {
            cairo_arc(cr, 54, 50, 14, -0.8, 0.8);
            stroke(5);
            cairo_new_path(cr);
            cairo_arc(cr, 54, 50, 24, -0.8, 0.8);
            stroke(5);
        }
    } else if (s == "music") {
        cairo_move_to(cr, 42, 66);
        cairo_line_to(cr, 42, 28);
        cairo_line_to(cr, 70, 22);
        cairo_line_to(cr, 70, 60);
        stroke(6);
        // The note heads come after the stems and the beam, so that they cover the lower ends of
        // the lines.
        ellipsePath(cr, 36, 68, 9, 7);
        fill();
        ellipsePath(cr, 64, 62, 9, 7);
        fill();
    } else if (s == "+") {
        cairo_move_to(cr, 50, 28);
        cairo_line_to(cr, 50, 72);
        cairo_move_to(cr, 28, 50);
        cairo_line_to(cr, 72, 50);
        stroke(11);
    } else if (s == "?" || s == "i") {
        // These two names are also the text to draw, so the string itself is passed on as the
        // glyph.
        drawText(cr, s, 50, 52, 56, white, colour("ink"), 3.5);
    }
    // Drawn last and outside the chain of names, so it crosses whichever symbol was chosen. The
    // red bar of 7 over the ink bar of 12 leaves a dark edge of 2.5 on both sides.
    if (off) {
        cairo_move_to(cr, 22, 78);
        cairo_line_to(cr, 78, 22);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        setColour(cr, colour("ink"));
        cairo_set_line_width(cr, 12);
        cairo_stroke_preserve(cr);
        setColour(cr, colour("red"));
        cairo_set_line_width(cr, 7);
        cairo_stroke(cr);
    }
}

}  // namespace

// Paints from back to front: shadow, body, highlight, optional picture on the right, then the
// caption. Margins are fixed units while the corners and the text scale with the height.
void artButton(cairo_t* cr, const Item& item) {
    const double w = item.width, h = item.height;
    const Rgb c = colour(str(item, "colour", "green"));
    const bool pressed = item.params.value("pressed", false);
    // Only the face and what lies on it move down; the shadow stays. The shadow ends at h - 2 and
    // the face at h - 10, so 8 units show below it at rest and 4 when pressed. New parts drawn on
    // the face must add inset too.
    const double inset = pressed ? 4 : 0;
    // Shadow, body, highlight band.
    roundRect(cr, 4, 10, w - 8, h - 12, h * 0.32);
    setColour(cr, darker(c, 0.45));
    cairo_fill(cr);
    roundRect(cr, 4, 4 + inset, w - 8, h - 14, h * 0.32);
    fillOutline(cr, pressed ? darker(c, 0.1) : c, 4);
    roundRect(cr, 14, 10 + inset, w - 28, (h - 14) * 0.38, h * 0.18);
    setColour(cr, lighter(c, 0.35), 0.85);
    cairo_fill(cr);
    // The caption is centred unless a picture takes the right side. Then it is centred at 0.42 w
    // with room for 0.62 w, so it spans 0.11 w to 0.73 w and ends before the arrow, which starts
    // at 0.76 w.
    double textCx = w / 2;
    if (item.params.value("gem", false)) {
        gemAt(cr, w * 0.8, h / 2 - 2 + inset, h * 0.2);
        textCx = w * 0.42;
    }
    // The gem, coin and arrow flags are tested one by one, not as alternatives. They share the
    // same area, so an item should set at most one of them.
    if (item.params.value("coin", false)) {
        coinAt(cr, w * 0.8, h / 2 - 2 + inset, h * 0.22);
        textCx = w * 0.42;
    }
    if (item.params.value("arrow", false)) {
        cairo_move_to(cr, w * 0.76, h * 0.3 + inset);
        cairo_line_to(cr, w * 0.88, h * 0.46 + inset);
        cairo_line_to(cr, w * 0.76, h * 0.62 + inset);
        cairo_close_path(cr);
        fillOutline(cr, colour("white"), 3);
        textCx = w * 0.42;
    }
    drawText(cr, str(item, "text"), textCx, h / 2 - 3 + inset, h * 0.42, colour("white"), colour("ink"), 3.5,
             w * 0.62);
}

// Scaling first lets the rest, including symbol, work in a 100 by 100 space. A picture that is not
// square therefore stretches the circle and the symbol alike.
void artRoundButton(cairo_t* cr, const Item& item) {
    const double w = item.width, h = item.height;
    const Rgb c = colour(str(item, "colour", "blue"));
    const bool pressed = item.params.value("pressed", false);
    cairo_scale(cr, w / 100.0, h / 100.0);
    circlePath(cr, 50, 53, 45);
    setColour(cr, darker(c, 0.45));
    cairo_fill(cr);
    circlePath(cr, 50, pressed ? 51 : 48, 45);
    fillOutline(cr, pressed ? darker(c, 0.1) : c, 4);
    ellipsePath(cr, 50, 28, 30, 14);
    setColour(cr, lighter(c, 0.35), 0.8);
    cairo_fill(cr);
    // Keeps the symbol on the face. Symbols are laid out around y = 50, while the face is centred
    // at 48 at rest and at 51 when pressed, hence shifts of -2 and 1.
    cairo_translate(cr, 0, pressed ? 1 : -2);
    symbol(cr, str(item, "symbol"), item.params.value("off", false));
}

// The style sets colours, text size and outline as shares of the height; an unknown style is drawn
// like "plain". The text position and room are worked out once and shared by the styles.
void artCaption(cairo_t* cr, const Item& item) {
    const double w = item.width, h = item.height;
    const std::string style = str(item, "style", "plain");
    const std::string text = str(item, "text");
    // "textBox": [left, right] keeps the words between those columns, for a
    // caption that shares its row with a number the game places beside it.
    const auto box = item.params.value("textBox", std::vector<double>{0, w});
    // A box that does not hold exactly two numbers is ignored and the full width is used.
    const double left = box.size() == 2 ? box[0] : 0, right = box.size() == 2 ? box[1] : w;
    // With a width of 400 and a box of [120, 400], the text is centred at 260 and gets 268.8 units
    // of room, 96 percent of the column.
    const double cx = (left + right) / 2, room = (right - left) * 0.96;
    if (style == "title") {
        drawText(cr, text, cx, h / 2, h * 0.7, colour("yellow"), colour("brownDark"), h * 0.07, room);
    } else if (style == "titleRed") {
        drawText(cr, text, cx, h / 2, h * 0.7, colour("red"), colour("ink"), h * 0.07, room);
    } else if (style == "story") {
        drawText(cr, text, cx, h / 2, h * 0.3, colour("cream"), colour("ink"), h * 0.035, room);
    } else {
        drawText(cr, text, cx, h / 2, h * 0.55, colour("cream"), colour("brownDark"), h * 0.06, room);
    }
}

// Spreads the lines as one block around the middle of the picture. With no lines it returns at
// once, which also keeps the division by the number of lines away from zero.
void artTextBlock(cairo_t* cr, const Item& item) {
    const double w = item.width, h = item.height;
    const auto lines = item.params.value("lines", std::vector<std::string>{});
    if (lines.empty()) return;
    // The cap of 60 stops a short text from being blown up. For h = 200 and three lines, 66.7 is
    // cut to 60, top becomes 10 and the lines are centred at 40, 100 and 160.
    const double lineH = std::min(h / lines.size(), 60.0);
    const double top = h / 2 - lineH * lines.size() / 2;
    for (size_t i = 0; i < lines.size(); ++i) {
        // The first line is treated as a heading only in a block of five or more lines; it is then
        // yellow and larger, at 0.8 of the line height instead of 0.6.
        const bool heading = i == 0 && lines.size() > 4;
        drawText(cr, lines[i], w / 2, top + lineH * (i + 0.5), lineH * (heading ? 0.8 : 0.6),
                 heading ? colour("yellow") : colour("cream"), colour("brownDark"), lineH * 0.06, w * 0.95);
    }
}

// Only "paper" is told apart here; another value of "colour" gives a wooden board. The layers are
// a shadow set 6 units lower, the rim, then the face, inset by 16 units from the rim's sides and
// top.
void artBoard(cairo_t* cr, const Item& item) {
    const double w = item.width, h = item.height;
    const std::string kind = str(item, "colour", "wood");
    const Rgb c = kind == "paper" ? colour("paper") : colour("wood");
    roundRect(cr, 6, 12, w - 12, h - 16, 34);
    setColour(cr, colour("ink"), 0.35);
    cairo_fill(cr);
    roundRect(cr, 6, 6, w - 12, h - 16, 34);
    fillOutline(cr, kind == "paper" ? colour("earth") : colour("brownDark"), 6);
    roundRect(cr, 22, 22, w - 44, h - 48, 22);
    fillOutline(cr, c, 4, darker(c, 0.35));
    // Uses the same rectangle as the face, so the grain stays off the rim. Paper has no grain.
    if (kind != "paper") woodGrain(cr, 22, 22, w - 44, h - 48, c);
    // Nails in the corners.
    for (double x : {16.0, w - 16})
        for (double y : {16.0, h - 22}) {
            // The rim ends at h - 10, not at h, because the shadow needs the space below it. That
            // is why the lower nails are at h - 22 while the right ones are at w - 16.
            circlePath(cr, x, y, 5);
            fillOutline(cr, colour("stone"), 2);
        }
}

// Two notched tails are drawn first and the body over them. The tails reach in to 0.12 w and the
// body starts at 0.08 w, so their inner ends stay hidden.
void artRibbon(cairo_t* cr, const Item& item) {
    const double w = item.width, h = item.height;
    const Rgb c = colour(str(item, "colour", "red")) ;
    const Rgb body = str(item, "colour") == "wood" ? colour("wood") : c;
    // "band": [top, height] of the body as fractions of the picture, for a
    // ribbon whose contents the game places low or high in it.
    const auto band = item.params.value("band", std::vector<double>{0.08, 0.72});
    // A band without exactly two entries falls back to the same numbers as the default.
    const double top = (band.size() == 2 ? band[0] : 0.08) * h, bodyH = (band.size() == 2 ? band[1] : 0.72) * h;
    // The tails hang from the top of the body by shares of the full height, not of the body's
    // height. For h = 100 and the default band, the body covers 8 to 80 and the tails 30 to 92. A
    // lower band with top at 30 would put the tails' end at 114, so it is held at 97.
    const double tailTop = top + 0.22 * h, tailBottom = std::min(top + 0.84 * h, h - 3);
    const double notch = (tailTop + tailBottom) / 2;
    cairo_move_to(cr, 4, tailTop);
    cairo_line_to(cr, w * 0.12, tailTop);
    cairo_line_to(cr, w * 0.12, tailBottom);
    cairo_line_to(cr, 4, tailBottom);
    cairo_line_to(cr, w * 0.06, notch);
    cairo_close_path(cr);
    fillOutline(cr, darker(body, 0.25), 3);
    cairo_move_to(cr, w - 4, tailTop);
    cairo_line_to(cr, w * 0.88, tailTop);
    cairo_line_to(cr, w * 0.88, tailBottom);
    cairo_line_to(cr, w - 4, tailBottom);
    cairo_line_to(cr, w * 0.94, notch);
    cairo_close_path(cr);
    fillOutline(cr, darker(body, 0.25), 3);
    roundRect(cr, w * 0.08, top, w * 0.84, bodyH, h * 0.2);
    fillOutline(cr, body, 4);
    roundRect(cr, w * 0.11, top + h * 0.06, w * 0.78, h * 0.18, h * 0.09);
    setColour(cr, lighter(body, 0.3), 0.8);
    cairo_fill(cr);
}

// The panel is common to the variants; each known variant then adds its own marks, and an unknown
// one leaves the panel bare.
void artHudPanel(cairo_t* cr, const Item& item) {
    const double w = item.width, h = item.height;
    const std::string v = str(item, "variant");
    roundRect(cr, 4, 4, w - 8, h - 8, h * 0.4);
    setColour(cr, colour("night"), 0.75);
    // Preserving the path lets the cream border follow exactly the same outline as the dark,
    // see-through fill.
    cairo_fill_preserve(cr);
    setColour(cr, colour("cream"));
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    if (v == "clock") {
        // A clock face on the left; the pause button sits at 0.74 of the width.
        // A small clock face at the left end: the minutes label is centred at
        // 0.22 of the width and must not sit on it.
        const double r = h * 0.14, cx = r + 8, cy = h / 2;
        circlePath(cr, cx, cy, r);
        fillOutline(cr, colour("cream"), 3);
        // Two hands from the centre, the longer one straight up and the shorter one to the right,
        // as at three o'clock. Both are one path and share one stroke.
        cairo_move_to(cr, cx, cy);
        cairo_line_to(cr, cx, cy - r * 0.65);
        cairo_move_to(cr, cx, cy);
        cairo_line_to(cr, cx + r * 0.5, cy);
        setColour(cr, colour("ink"));
        cairo_set_line_width(cr, 4);
        cairo_stroke(cr);
        // A faint ink disc at the place kept for the pause button, with the same ink and strength
        // as the shadow under a board.
        circlePath(cr, w * 0.74, h * 0.4525 + 6, h * 0.36);
        setColour(cr, colour("ink"), 0.35);
        cairo_fill(cr);
    } else if (v == "life") {
        heartAt(cr, w * 0.27, h * 0.5, h * 0.3);
    } else if (v == "resources") {
        cairo_move_to(cr, w * 0.5, 14);
        // A thin divider splits the panel into two equal halves, 14 units short of the top and
        // bottom.
        cairo_line_to(cr, w * 0.5, h - 14);
        setColour(cr, colour("cream"), 0.5);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
    }
}

// A star without the "lit" key counts as lit. The smaller star on top is partly see-through, so it
// lightens the middle and leaves the stronger colour along the edge.
void artStar(cairo_t* cr, const Item& item) {
    const double w = item.width, h = item.height;
    const bool lit = item.params.value("lit", true);
    starPath(cr, w / 2, h * 0.53, w * 0.46, w * 0.22);
    fillOutline(cr, lit ? colour("yellow") : colour("stoneDark"), std::max(2.0, w * 0.04));
    starPath(cr, w / 2, h * 0.53, w * 0.3, w * 0.13);
    setColour(cr, lit ? lighter(colour("yellow"), 0.5) : colour("stone"), 0.7);
    cairo_fill(cr);
}

void artGlow(cairo_t* cr, const Item& item) {
    const double w = item.width, h = item.height;
    const Rgb c = colour(str(item, "colour", "yellow"));
    // The radius is half the width. Beyond it cairo carries on the last colour stop, which has
    // alpha 0, so the corners stay clear although the whole surface is painted.
    cairo_pattern_t* p = cairo_pattern_create_radial(w / 2, h / 2, 0, w / 2, h / 2, w / 2);
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 0.95);
    cairo_pattern_add_color_stop_rgba(p, 0.25, c.r, c.g, c.b, 0.75);
    cairo_pattern_add_color_stop_rgba(p, 1, c.r, c.g, c.b, 0);
    cairo_set_source(cr, p);
    cairo_paint(cr);
    // cairo_set_source holds its own reference to the pattern, so this call gives up only the one
    // made here.
    cairo_pattern_destroy(p);
}

// The coin and the gem take their radius from the width alone; 0.44 of it leaves 6 percent on each
// side for the outline.
void artCoin(cairo_t* cr, const Item& item) { coinAt(cr, item.width / 2.0, item.height / 2.0, item.width * 0.44); }
void artDiamond(cairo_t* cr, const Item& item) { gemAt(cr, item.width / 2.0, item.height / 2.0, item.width * 0.44); }
void artHeart(cairo_t* cr, const Item& item) { heartAt(cr, item.width / 2.0, item.height / 2.0, item.width * 0.4); }

void artTag(cairo_t* cr, const Item& item) {
    const double w = item.width, h = item.height;
    roundRect(cr, 3, 3, w - 6, h - 6, h * 0.35);
    fillOutline(cr, colour("green"), 3);
    drawText(cr, str(item, "text"), w / 2, h / 2, h * 0.5, colour("white"), colour("ink"), 2.5, w * 0.86);
}

// The corner radius follows the height but stops at 16, so a thick plank keeps fairly square ends.
// The grain uses the same rectangle as the fill.
void artPlank(cairo_t* cr, const Item& item) {
    const double w = item.width, h = item.height;
    roundRect(cr, 3, 3, w - 6, h - 6, std::min(16.0, h * 0.3));
    fillOutline(cr, colour("wood"), 4, colour("brownDark"));
    woodGrain(cr, 3, 3, w - 6, h - 6, colour("wood"));
}

void artInfoBorder(cairo_t* cr, const Item& item) {
    // The pill may fill only a band of the canvas ("band": bottom and top as
    // fractions of the height from the bottom), where the screen writes into it.
    const double w = item.width, h = item.height;
    const nlohmann::json band = item.params.value("band", nlohmann::json::array({0.0, 1.0}));
    // The band is measured from the bottom, while cairo measures from the top, so both ends are
    // flipped. For h = 200 and [0.1, 0.5], top is 100 and bottom is 180. Note that a ribbon's
    // "band" means something else: top and height, from the top.
    const double top = h * (1 - band[1].get<double>()), bottom = h * (1 - band[0].get<double>());
    // An 8 unit margin at each end and a radius of half the remaining height give fully round
    // ends. In the example above the pill runs from 108 to 172 with a radius of 32.
    roundRect(cr, 4, top + 8, w - 8, bottom - top - 16, (bottom - top - 16) / 2);
    setColour(cr, colour("night"), 0.7);
    cairo_fill_preserve(cr);
    setColour(cr, colour("wood"));
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
}

void artLevelBox(cairo_t* cr, const Item& item) {
    const double w = item.width, h = item.height;
    // A box without the "open" key is drawn as closed. The state changes only the colours, stone
    // instead of leaf, so both kinds have the same size and shape.
    const bool open = item.params.value("open", false);
    const Rgb c = open ? colour("leaf") : colour("stone");
    roundRect(cr, 10, 16, w - 20, h - 22, 30);
    setColour(cr, colour("ink"), 0.35);
    cairo_fill(cr);
    roundRect(cr, 10, 10, w - 20, h - 22, 30);
    fillOutline(cr, c, 5);
    roundRect(cr, 22, 20, w - 44, (h - 22) * 0.35, 18);
    setColour(cr, lighter(c, 0.3), 0.8);
    cairo_fill(cr);
    // A few leaves on the rim tie it to the jungle.
    for (double x : {26.0, w - 26}) {
        ellipsePath(cr, x, 18, 14, 7);
        fillOutline(cr, open ? colour("leafDark") : colour("stoneDark"), 2);
    }
}

void artPadlock(cairo_t* cr, const Item& item) {
    const double w = item.width, h = item.height;
    // With y pointing down, the angles from pi to 2 pi trace the upper half of the circle. The arc
    // is built twice because cairo_stroke clears the path; ink at 0.18 w under stone at 0.1 w
    // leaves a rim of 0.04 w on each side.
    cairo_arc(cr, w / 2, h * 0.42, w * 0.28, M_PI, 2 * M_PI);
    cairo_set_line_width(cr, w * 0.18);
    setColour(cr, colour("ink"));
    cairo_stroke(cr);
    cairo_arc(cr, w / 2, h * 0.42, w * 0.28, M_PI, 2 * M_PI);
    cairo_set_line_width(cr, w * 0.1);
    setColour(cr, colour("stone"));
    cairo_stroke(cr);
    // The body starts at the height where the shackle's two ends stop, and is drawn after it so
    // that the joint is covered.
    roundRect(cr, w * 0.1, h * 0.42, w * 0.8, h * 0.52, w * 0.12);
    fillOutline(cr, colour("gold"), 3);
    circlePath(cr, w / 2, h * 0.64, w * 0.08);
    setColour(cr, colour("ink"));
    cairo_fill(cr);
}

// Nothing is filled, so what lies under the frame shows through. The white line of 4 runs along
// the middle of the yellow line of 10, leaving 3 units of yellow on either side.
void artSelectBorder(cairo_t* cr, const Item& item) {
    const double w = item.width, h = item.height;
    roundRect(cr, 6, 6, w - 12, h - 12, 34);
    setColour(cr, colour("yellow"));
    cairo_set_line_width(cr, 10);
    cairo_stroke_preserve(cr);
    setColour(cr, colour("white"), 0.6);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
}

// The item's index is itself the number to print. Only "blue" is recognised as a colour; another
// value, the default "ink" included, gives the night colour.
void artDigit(cairo_t* cr, const Item& item) {
    const double w = item.width, h = item.height;
    const std::string colourName = str(item, "colour", "ink");
    const Rgb fill = colourName == "blue" ? colour("blue") : colour("night");
    drawText(cr, std::to_string(item.index), w / 2, h / 2, h * 0.85, fill, colour("cream"), h * 0.06);
}

void artCorner(cairo_t* cr, const Item& item) {
    // Points into the top-left corner; the game mirrors it for the others.
    const double w = item.width, h = item.height;
    // One open path up the left side and along the top. Stroked wide and then narrow, it gives a
    // gold bar with a dark edge; the leaf goes on last, over the bend.
    cairo_move_to(cr, 6, h - 6);
    cairo_line_to(cr, 6, 6);
    cairo_line_to(cr, w - 6, 6);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    setColour(cr, colour("brownDark"));
    cairo_set_line_width(cr, 12);
    cairo_stroke_preserve(cr);
    setColour(cr, colour("gold"));
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
    ellipsePath(cr, 22, 22, 12, 7);
    fillOutline(cr, colour("leaf"), 2);
}

void artPriceTable(cairo_t* cr, const Item& item) {
    const double w = item.width, h = item.height;
    const auto rows = item.params.value("rows", std::vector<std::vector<std::string>>{});
    if (rows.empty()) return;
    // The rows share the height equally. For h = 300 and three rows, the second starts at 100 and
    // its panel covers 106 to 194, so neighbouring panels are 12 units apart.
    const double rowH = h / rows.size();
    for (size_t i = 0; i < rows.size(); ++i) {
        const double y = rowH * i;
        roundRect(cr, 8, y + 6, w - 16, rowH - 12, 16);
        fillOutline(cr, i % 2 ? colour("paper") : lighter(colour("paper"), 0.4), 3, colour("earth"));
        // The picture is chosen from the words of the first cell, and the search is
        // case-sensitive: "500 gold" gets a coin, "500 Gold" a heart. Changing or translating the
        // texts can therefore change the picture.
        const bool gold = rows[i][0].find("gold") != std::string::npos;
        if (gold)
            coinAt(cr, 50, y + rowH / 2, rowH * 0.25);
        else
            heartAt(cr, 50, y + rowH / 2, rowH * 0.24);
        // Amount, then price; the right third stays free for the buy buttons.
        drawText(cr, rows[i][0], w * 0.25, y + rowH / 2, rowH * 0.32, colour("brownDark"), colour("cream"), 1,
                 w * 0.24);
        // A row with one cell gets an empty price. The amount has the columns from 0.13 w to 0.37
        // w and the price those from 0.42 w to 0.62 w, so the two cannot meet.
        drawText(cr, rows[i].size() > 1 ? rows[i][1] : "", w * 0.52, y + rowH / 2, rowH * 0.26, colour("earth"),
                 colour("cream"), 1, w * 0.2);
    }
}

void artDot(cairo_t* cr, const Item& item) {
    const double r = item.width / 2.0;
    // Both the centre and the radius come from the width, so the picture is meant to be square.
    // The 2 units taken off leave space for the outline.
    circlePath(cr, r, r, r - 2);
    fillOutline(cr, colour(str(item, "colour", "yellow")), 2);
}

void artGear(cairo_t* cr, const Item& item) {
    const double w = item.width, c = w / 2;
    cairo_new_sub_path(cr);
    const int teeth = 8;
    // Sixteen arcs of 22.5 degrees make the full turn, with the larger radius for even i and the
    // smaller for odd i. cairo_arc joins each arc to the previous one with a straight line, and
    // these lines are the sides of the teeth.
    for (int i = 0; i < teeth * 2; ++i) {
        const double a0 = i * M_PI / teeth, a1 = (i + 1) * M_PI / teeth;
        const double r = (i % 2 == 0) ? w * 0.44 : w * 0.34;
        cairo_arc(cr, c, c, r, a0, a1);
    }
    cairo_close_path(cr);
    circlePath(cr, c, c, w * 0.14);
    // With the even-odd rule the inner circle becomes a hole, whichever way round it was drawn.
    // The rule must be set before the fill, and the gear and the circle must be in one path.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    fillOutline(cr, colour("cream"), 4);
}

void artTitleLetter(cairo_t* cr, const Item& item) {
    const double w = item.width, h = item.height;
    const std::string letters = str(item, "letters", "BRAMBLEWAY");
    // The index counts from 1. An index of 0 wraps to a huge unsigned value, which the length test
    // on the next line turns into '?', just like an index past the end.
    const size_t i = static_cast<size_t>(item.index - 1);
    const char ch = i < letters.size() ? letters[i] : '?';
    static const char* fills[] = {"orange", "yellow", "green", "sky", "red", "purple"};
    // The six colours repeat, so the seventh letter is orange again. A '*' in the letters becomes
    // a star that is yellow whatever its place.
    const Rgb fill = colour(fills[i % 6]);
    if (ch == '*') {
        starPath(cr, w / 2, h / 2, w * 0.4, w * 0.18);
        fillOutline(cr, colour("yellow"), 5);
        return;
    }
    // The same letter in ink, moved by (3, 5) and with a wider outline, is the shadow; it must
    // come before the coloured one.
    drawText(cr, std::string(1, ch), w / 2 + 3, h / 2 + 5, h * 0.85, colour("ink"), colour("ink"), 7);
    drawText(cr, std::string(1, ch), w / 2, h / 2, h * 0.85, fill, colour("white"), 4);
}

void artLogo(cairo_t* cr, const Item& item) {
    // The title on a leafy sign, with the hero waving from its left end.
    const double w = item.width, h = item.height;
    // The sign covers 0.2 w to 0.98 w. The space on the left is for the hero, who is drawn last
    // and may overlap the sign's end.
    const double signX = w * 0.2, signW = w * 0.78;
    roundRect(cr, signX + 8, h * 0.28 + 10, signW, h * 0.5, h * 0.25);
    setColour(cr, colour("ink"), 0.35);
    cairo_fill(cr);
    roundRect(cr, signX, h * 0.28, signW, h * 0.5, h * 0.25);
    fillOutline(cr, colour("leafDark"), 8);
    roundRect(cr, signX + 20, h * 0.32, signW - 40, h * 0.12, h * 0.06);
    setColour(cr, lighter(colour("leafDark"), 0.3));
    cairo_fill(cr);
    // Bramble leaves and berries along the top edge.
    for (int i = 0; i < 9; ++i) {
        // Nine leaves make eight equal gaps, starting and ending 30 units inside the sign. For w =
        // 1000 the gap is 90 and the leaves run from 230 to 950.
        const double x = signX + 30 + i * (signW - 60) / 8.0;
        // Saved and restored for each leaf, so that the shifts and the alternate tilts of half a
        // radian do not add up. The berry after it is placed in the sign's own coordinates.
        cairo_save(cr);
        cairo_translate(cr, x, h * 0.28);
        cairo_rotate(cr, (i % 2 ? 0.5 : -0.5));
        ellipsePath(cr, 0, 0, 30, 14);
        fillOutline(cr, i % 2 ? colour("leaf") : colour("green"), 4);
        cairo_restore(cr);
        // True for i = 1, 4 and 7, which gives three berries spread along the edge.
        if (i % 3 == 1) {
            circlePath(cr, x + 16, h * 0.28 + 14, 9);
            fillOutline(cr, colour("purple"), 3);
        }
    }
    drawText(cr, "Brambleway", signX + signW / 2 + 5, h * 0.55 + 6, h * 0.3, colour("ink"), colour("ink"), 8,
             signW * 0.86);
    drawText(cr, "Brambleway", signX + signW / 2, h * 0.55, h * 0.3, colour("yellow"), colour("brownDark"), 6,
             signW * 0.86);
    Item hero;
    hero.art = "hero";
    // Keeps the hero's 64 to 76 proportions at 0.74 of the logo's height. For h = 400 the height
    // is 296 and the width 249.26, cut to 249.
    hero.width = static_cast<int>(h * 0.74 * 64 / 76);
    hero.height = static_cast<int>(h * 0.74);
    hero.index = 3;
    hero.count = 10;
    hero.params = {{"pose", "win"}};
    cairo_save(cr);
    // Puts the hero 4 units from the left and lower edges. The save and restore around it keep the
    // shift, and any state the nested drawing sets, out of the logo's context.
    cairo_translate(cr, 4, h - hero.height - 4);
    drawArt(cr, hero);
    cairo_restore(cr);
}

void artRays(cairo_t* cr, const Item& item) {
    const double w = item.width, h = item.height;
    const int rays = 16;
    for (int i = 0; i < rays; ++i) {
        // The step is 22.5 degrees and each ray fills half of it, 11.25 degrees, so rays and gaps
        // are equally wide.
        const double a = i * 2 * M_PI / rays;
        cairo_move_to(cr, w / 2, h / 2);
        // On a square picture 0.72 w reaches just past the corners, which are 0.707 w from the
        // centre, so the curved ends stay out of sight. The gradient has faded to nothing at half
        // the width anyway.
        cairo_arc(cr, w / 2, h / 2, w * 0.72, a, a + M_PI / rays);
        cairo_close_path(cr);
    }
    cairo_pattern_t* p = cairo_pattern_create_radial(w / 2, h / 2, 0, w / 2, h / 2, w / 2);
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 0.95, 0.7, 0.55);
    cairo_pattern_add_color_stop_rgba(p, 1, 1, 0.85, 0.4, 0.0);
    cairo_set_source(cr, p);
    // The sixteen wedges form one path and are filled together, so a single gradient runs through
    // them from the centre.
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

void artHand(cairo_t* cr, const Item& item) {
    // A pointing hand whose fingertip is at (0.15, 0.15) of the picture (the
    // game anchors it at (0.15, 0.85) in its bottom-up frame).
    const double w = item.width, h = item.height;
    const bool pressed = item.params.value("pressed", false);
    cairo_save(cr);
    if (pressed) {
        // Shrinks the hand to 92 percent around the fingertip: move the tip to the origin, scale,
        // move back. For w = 100 the tip's x stays at 15, while a point at 80 moves to 74.8.
        // Without the two shifts the tip would slide off its target.
        cairo_translate(cr, w * 0.15, h * 0.15);
        cairo_scale(cr, 0.92, 0.92);
        cairo_translate(cr, -w * 0.15, -h * 0.15);
    }
    const Rgb skin = colour("skin");
    // The parts overlap in drawing order: the pointing finger, the palm over its base, the three
    // folded fingers over the palm, and the blue cuff over the wrist.
    roundRect(cr, w * 0.08, h * 0.08, w * 0.16, h * 0.5, w * 0.08);
    fillOutline(cr, skin, 4);
    roundRect(cr, w * 0.12, h * 0.38, w * 0.7, h * 0.5, w * 0.2);
    fillOutline(cr, skin, 4);
    for (int i = 0; i < 3; ++i) {
        roundRect(cr, w * (0.3 + 0.16 * i), h * 0.3, w * 0.15, h * 0.24, w * 0.07);
        fillOutline(cr, skin, 3);
    }
    roundRect(cr, w * 0.1, h * 0.8, w * 0.74, h * 0.16, w * 0.05);
    fillOutline(cr, colour("blue"), 4);
    cairo_restore(cr);
}

void artDashedBorder(cairo_t* cr, const Item& item) {
    const double w = item.width, h = item.height;
    roundRect(cr, 6, 6, w - 12, h - 12, 24);
    setColour(cr, colour("white"), 0.25);
    cairo_fill_preserve(cr);
    const double dash[] = {16, 10};
    // The dash, 16 on and 10 off, must be set before the stroke; it does not affect the pale fill
    // above. It stays set on the context, so a solid line added after it would need the dash
    // cleared.
    cairo_set_dash(cr, dash, 2, 0);
    setColour(cr, colour("yellow"));
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
}

void artPointer(cairo_t* cr, const Item& item) {
    const double w = item.width, h = item.height;
    // A thick arrow pointing down: the shaft is 0.4 w wide and reaches half the height, where the
    // head widens to 0.88 w and narrows to the tip.
    cairo_move_to(cr, w * 0.3, 6);
    cairo_line_to(cr, w * 0.7, 6);
    cairo_line_to(cr, w * 0.7, h * 0.5);
    cairo_line_to(cr, w * 0.94, h * 0.5);
    cairo_line_to(cr, w * 0.5, h - 6);
    cairo_line_to(cr, w * 0.06, h * 0.5);
    cairo_line_to(cr, w * 0.3, h * 0.5);
    cairo_close_path(cr);
    fillOutline(cr, colour("yellow"), 5);
}

void artRing(cairo_t* cr, const Item& item) {
    const double r = item.width / 2.0;
    // With a line of 8 centred on a radius of r - 8, the outer edge lies at r - 4 and is not cut
    // off by the picture's border.
    circlePath(cr, r, r, r - 8);
    setColour(cr, colour("yellow"), 0.35);
    cairo_fill_preserve(cr);
    setColour(cr, colour("white"));
    cairo_set_line_width(cr, 8);
    cairo_stroke(cr);
}

void artPinch(cairo_t* cr, const Item& item) {
    // Two fingertips and arrows: apart for zooming in, together for out.
    const double w = item.width, h = item.height;
    const bool in = str(item, "direction") == "in";
    // Runs from 0 in the first frame to 1 in the last, as the index counts from 1. The lower limit
    // of 1 avoids dividing by zero when there is a single frame.
    const double k = static_cast<double>(item.index - 1) / std::max(1, item.count - 1);
    // The distance from the centre grows from 0.12 to 0.34 for "in" and shrinks the same way for
    // another direction. The third of five frames has k = 0.5 and a spread of 0.23 in both cases.
    const double spread = in ? 0.12 + 0.22 * k : 0.34 - 0.22 * k;
    for (int side = -1; side <= 1; side += 2) {
        // The signs are opposite in x and y, so one finger goes to the lower left and the other to
        // the upper right, along the dashed diagonal drawn below.
        const double x = w / 2 + side * w * spread, y = h / 2 - side * h * spread;
        circlePath(cr, x, y, w * 0.09);
        fillOutline(cr, colour("skin"), 4);
        circlePath(cr, x, y, w * 0.14);
        setColour(cr, colour("white"), 0.5);
        cairo_set_line_width(cr, 4);
        cairo_stroke(cr);
    }
    cairo_move_to(cr, w * 0.2, h * 0.8);
    cairo_line_to(cr, w * 0.8, h * 0.2);
    const double dash[] = {10, 8};
    cairo_set_dash(cr, dash, 2, 0);
    setColour(cr, colour("yellow"));
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
}

namespace {

// What each help page shows: the hero's scene, three of the twelve action
// icons with their names, the dangers, the stars, or lives and gold.
enum class HelpScene { Hero, Icons, Dangers, Stars, Lives };
// Entries left out of motifs and names are null pointers. An Icons page must fill all three of
// both, because its loop uses them without a test; a Hero page may leave motifs empty, and the
// first entry is tested there.
struct HelpPage {
    const char* title;
    const char* caption;
    HelpScene scene;
    const char* motifs[3];
    const char* names[3];
};
// The order is the page order. There are nine entries, and artHelpPage repeats that number in its
// clamp to 8 and in the " / 9" at the foot, so adding or removing a page means changing those as
// well.
const HelpPage kHelpPages[] = {
    {"The hero walks", "Lead him to the doorway", HelpScene::Hero, {}, {}},
    {"Drag an icon", "Drop it on his way: he uses it there", HelpScene::Hero, {"jump"}, {}},
    {"Turn, jump, climb", "Twelve actions, one icon each", HelpScene::Icons, {"back", "jump", "climb"},
     {"Back", "Jump", "Climb"}},
    {"Float, stop, walk", "Glide down, wait, walk on", HelpScene::Icons, {"umbrella", "stop", "walk"},
     {"Umbrella", "Stop", "Walk"}},
    {"Dig, drill, grab", "Through the ground, through walls, across gaps", HelpScene::Icons,
     {"dig", "drill", "claw"}, {"Dig", "Drill", "Claw"}},
    {"Run, fight, shield", "Speed up, strike, stay safe", HelpScene::Icons, {"run", "attack", "defence"},
     {"Run", "Attack", "Defence"}},
    {"Mind the dangers", "Traps and enemies cost the level", HelpScene::Dangers, {}, {}},
    {"Earn three stars", "Use few icons and be quick", HelpScene::Stars, {}, {}},
    {"Lives and gold", "A lost level costs a life; gold buys more", HelpScene::Lives, {}, {}},
};

void drawAt(cairo_t* cr, Item art, double x, double y, bool mirrored = false) {
    cairo_save(cr);
    // A mirrored picture still fills x to x + width. The origin is first moved to the right edge,
    // then x is flipped: at x = 100 with a width of 64, local 0 lands on 164 and local 64 on 100.
    cairo_translate(cr, x + (mirrored ? art.width : 0), y);
    if (mirrored) cairo_scale(cr, -1, 1);
    drawArt(cr, art);
    cairo_restore(cr);
}

// Builds an item for drawAt. Sizes are cut to whole numbers and the params hold strings only;
// index and count keep the defaults of Item, so an animated figure needs them set afterwards.
Item artItem(const char* art, double width, double height, std::map<std::string, std::string> params) {
    Item item;
    item.art = art;
    item.width = static_cast<int>(width);
    item.height = static_cast<int>(height);
    for (auto& [key, value] : params) item.params[key] = value;
    return item;
}

}  // namespace

void artHelpPage(cairo_t* cr, const Item& item) {
    const double w = item.width, h = item.height;
    // The page index counts from 0, unlike the index of a title letter, and is clamped so that the
    // table is never read outside its nine entries.
    const int i = std::clamp(item.index, 0, 8);
    const HelpPage& page = kHelpPages[i];
    roundRect(cr, 8, 8, w - 16, h - 16, 24);
    fillOutline(cr, lighter(colour("paper"), 0.3), 4, colour("earth"));
    roundRect(cr, 30, 70, w - 60, h * 0.5, 16);
    fillOutline(cr, colour("sky"), 3);
    // The scene panel reaches from 70 to 70 + 0.5 h, and the ground takes its lowest 0.12 h. The
    // strip is 2 units shorter and narrower at its edges so that it does not paint over the
    // panel's outline. Figures below are placed relative to this line.
    const double ground = 70 + h * 0.38;
    cairo_rectangle(cr, 32, ground, w - 64, h * 0.12 - 2);
    setColour(cr, colour("leaf"));
    cairo_fill(cr);

    if (page.scene == HelpScene::Icons) {
        for (int k = 0; k < 3; ++k) {
            const double cx = w * (0.25 + 0.25 * k);
            // Half of the 76 unit icon is taken off cx, so the icon and its name below share the
            // same centre, at a quarter, a half and three quarters of the width.
            drawAt(cr, artItem("icon", 76, 76, {{"motif", page.motifs[k]}}), cx - 38, 82);
            drawText(cr, page.names[k], cx, ground + h * 0.06, 20, colour("cream"), colour("brownDark"), 2, w * 0.24);
        }
    } else {
        Item hero = artItem("hero", 64, 76, {{"pose", "walk"}});
        // Each page freezes the walk at a different step: pages 0 to 7 use frames 1 to 8 and page
        // 8 starts again at frame 1.
        hero.index = 1 + i % 8;
        hero.count = 8;
        // The feet are sunk 6 units below the ground line, so the hero stands in the grass instead
        // of on its edge.
        drawAt(cr, hero, w * 0.25, ground - 76 + 6);
        // The Hero scene serves two pages: with a motif it shows an icon lying ahead of the hero,
        // without one a ">>" to show that he walks on.
        if (page.scene == HelpScene::Hero && page.motifs[0]) {
            drawAt(cr, artItem("icon", 70, 70, {{"motif", page.motifs[0]}}), w * 0.6, ground - 70);
        } else if (page.scene == HelpScene::Hero) {
            drawText(cr, ">>", w * 0.6, ground - 38, 40, colour("cream"), colour("brownDark"), 3);
        } else if (page.scene == HelpScene::Dangers) {
            drawAt(cr, artItem("mine", 64, 44, {}), w * 0.5, ground - 44);
            drawAt(cr, artItem("enemy", 64, 72, {{"kind", "Tiny"}, {"anim", "walk"}}), w * 0.7, ground - 72, true);
        } else if (page.scene == HelpScene::Stars) {
            for (int k = 0; k < 3; ++k) {
                // The middle star is raised by 14 units, so the three form a small arch.
                starPath(cr, w * (0.58 + 0.1 * k), ground - 50 - (k == 1 ? 14 : 0), 20, 9);
                fillOutline(cr, colour("yellow"), 3);
            }
        } else {
            // This last branch draws the lives and gold page, but it also catches a scene that has
            // no branch of its own, so a new HelpScene value needs one above.
            heartAt(cr, w * 0.6, ground - 40, 22);
            coinAt(cr, w * 0.75, ground - 40, 22);
        }
    }
    drawText(cr, page.title, w / 2, 40, 34, colour("brownDark"), colour("cream"), 2, w - 40);
    drawText(cr, page.caption, w / 2, h - 62, 20, colour("brownDark"), colour("cream"), 1, w - 40);
    drawText(cr, std::to_string(i + 1) + " / 9", w / 2, h - 30, 22, colour("earth"), colour("cream"), 1);
}

void artFlag(cairo_t* cr, const Item& item) {
    const double w = item.width, h = item.height;
    // The factor of 2 pi makes a phase running from 0 to 1 one full wave, so the last frame leads
    // smoothly back to the first.
    const double s = std::sin(2 * M_PI * phaseOf(item));
    limb(cr, w * 0.15, h * 0.06, w * 0.15, h - 4, std::max(3.0, w * 0.06), colour("brownDark"));
    cairo_move_to(cr, w * 0.18, h * 0.08);
    // The two inner control points move in opposite directions, which makes the ripple; the
    // corners stay fixed. The lower edge uses the same shifts, so the cloth remains 0.34 h thick
    // at both control points whatever s is.
    cairo_curve_to(cr, w * 0.45, h * (0.02 + 0.06 * s), w * 0.65, h * (0.16 - 0.06 * s), w * 0.94, h * 0.1);
    cairo_line_to(cr, w * 0.94, h * 0.44);
    cairo_curve_to(cr, w * 0.65, h * (0.5 - 0.06 * s), w * 0.45, h * (0.36 + 0.06 * s), w * 0.18, h * 0.42);
    cairo_close_path(cr);
    fillOutline(cr, colour(str(item, "colour", "red")), 3);
    starPath(cr, w * 0.52, h * 0.26, w * 0.12, w * 0.05);
    setColour(cr, colour("yellow"));
    cairo_fill(cr);
}

}  // namespace assets
