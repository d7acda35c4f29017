#include "PlatformOutline.h"

#include <cmath>

namespace {

// Box2D's own tolerances.
constexpr float kWeldSquared = (0.5f * b2_linearSlop) * (0.5f * b2_linearSlop);
constexpr float kEdgeSquared = b2_epsilon * b2_epsilon;
// One square pixel, in square metres: far above Box2D's own minimum.
constexpr float kMinimumArea = 1.0f / (PlatformOutline::kPixelsPerMetre * PlatformOutline::kPixelsPerMetre);

// A coordinate in metres that is a whole number of pixels, at most 1023 of them
// from the object's origin (the scaling by 32 is exact in float).
bool isWholePixelNearOrigin(float metres) {
    const float pixels = metres * PlatformOutline::kPixelsPerMetre;
    return std::fabs(pixels) <= 1023.0f && static_cast<float>(static_cast<int>(pixels)) == pixels;
}

// A piece as the levels draw it: bottom-left, top-left, top-right and
// bottom-right corners on whole pixels within 1023 of the origin, upright
// sides, a level bottom, the top above the bottom at both ends (flat or a
// slope). Box2D always builds these, and the steps of Problem would find so:
// - every difference of two coordinates is a whole number of pixels below
//   2048, every product of two such differences (and every sum or difference
//   of two products) a whole number of square pixels below 2^24, so each
//   subtraction, product and sum the steps make is exact in float: they see
//   the true shape;
// - the corners are at least a pixel apart (far more than the weld distance,
//   0.08 pixel), no three of them on a line, so the hull keeps all four and
//   no edge is shorter than a pixel;
// - the area is width x (left height + right height) / 2, at least one square
//   pixel (the minimum asked for), and the sum of half cross products from the
//   first corner is exact too, in halves of a square pixel: for a convex
//   outline every partial sum lies between 0 and the whole area, below 2^23
//   of them.
bool isPlainPiece(const std::array<b2Vec2, 4>& o) {
    const bool shape = o[0].x == o[1].x && o[2].x == o[3].x && o[0].x < o[3].x && o[0].y == o[3].y &&
                       o[1].y > o[0].y && o[2].y > o[3].y;
    return shape && isWholePixelNearOrigin(o[0].x) && isWholePixelNearOrigin(o[3].x) &&
           isWholePixelNearOrigin(o[0].y) && isWholePixelNearOrigin(o[1].y) && isWholePixelNearOrigin(o[2].y);
}

// isPlainPiece on the offsets in pixels (y down) the outline is made from.
// A whole number of pixels within 1023 of the origin, divided by 32, is exact,
// so the outline in metres passes isPlainPiece whenever these pass.
bool isPlainPieceInPixels(const std::array<engine::Vec2, 4>& p) {
    const auto whole = [](float pixels) {
        return std::fabs(pixels) <= 1023.0f && static_cast<float>(static_cast<int>(pixels)) == pixels;
    };
    const bool shape = p[0].x == p[1].x && p[2].x == p[3].x && p[0].x < p[3].x && p[0].y == p[3].y &&
                       p[1].y < p[0].y && p[2].y < p[3].y;
    return shape && whole(p[0].x) && whole(p[3].x) && whole(p[0].y) && whole(p[1].y) && whole(p[2].y);
}

}  // namespace

bool PlatformOutline::Buildable(const std::array<engine::Vec2, 4>& points) {
    return isPlainPieceInPixels(points) || Problem(InMetres(points)).empty();
}

std::string PlatformOutline::Problem(const std::array<b2Vec2, 4>& outline) {
    if (isPlainPiece(outline)) return "";
    for (const b2Vec2& p : outline) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return "a corner that is not a finite number";
    }
    // Welding, as Box2D does it: a point close to one kept before is dropped.
    b2Vec2 kept[4];
    int n = 0;
    for (const b2Vec2& p : outline) {
        bool unique = true;
        for (int j = 0; j < n; ++j) unique = unique && b2DistanceSquared(p, kept[j]) >= kWeldSquared;
        if (unique) kept[n++] = p;
    }
    if (n < 4) return "corners that weld together";

    // Gift wrapping from the rightmost (then lowest) point, as Box2D does it.
    int i0 = 0;
    float x0 = kept[0].x;
    for (int i = 1; i < n; ++i) {
        if (kept[i].x > x0 || (kept[i].x == x0 && kept[i].y < kept[i0].y)) {
            i0 = i;
            x0 = kept[i].x;
        }
    }
    int hull[4];
    int m = 0;
    for (int ih = i0;;) {
        if (m == 4) return "an outline that does not close";  // cannot happen with finite points
        hull[m] = ih;
        int ie = 0;
        for (int j = 1; j < n; ++j) {
            if (ie == ih) {
                ie = j;
                continue;
            }
            const b2Vec2 r = kept[ie] - kept[hull[m]];
            const b2Vec2 v = kept[j] - kept[hull[m]];
            const float c = b2Cross(r, v);
            if (c < 0.0f) ie = j;
            if (c == 0.0f && v.LengthSquared() > r.LengthSquared()) ie = j;
        }
        ++m;
        ih = ie;
        if (ie == i0) break;
    }
    if (m < 3) return "corners on one line";
    for (int i = 0; i < m; ++i) {
        const b2Vec2 edge = kept[hull[(i + 1) % m]] - kept[hull[i]];
        if (edge.LengthSquared() <= kEdgeSquared) return "an edge of no length";
    }
    // The area from the hull's first corner, in float, as Box2D measures it
    // for the centroid and the mass.
    const b2Vec2 s = kept[hull[0]];
    float area = 0.0f;
    for (int i = 0; i < m; ++i) {
        const b2Vec2 e1 = kept[hull[i]] - s;
        const b2Vec2 e2 = kept[hull[(i + 1) % m]] - s;
        area += 0.5f * b2Cross(e1, e2);
    }
    if (!(area >= kMinimumArea)) return "no area (corners nearly on one line)";
    return "";
}
