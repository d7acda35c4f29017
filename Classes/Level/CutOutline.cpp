/*
 * Computes the rectangles a terrain piece is split into and shrinks them step by step. DigBlocks
 * or DrillBlocks splits the outline from Whole, a step method moves one side of a block, and the
 * matching Finished method tells when that side has met the opposite one. IsSolid decides whether
 * a block can still become a polygon.
 */
#include "CutOutline.h"

#include <algorithm>
#include <cmath>

#include "Platform.h"

namespace {

constexpr float kPixelsPerMetre = 32.0f;
// The drill's bore: where it starts left of the hero and how wide it is, by
// facing (pixels, plus a share of his box width).
constexpr float kBoreLeftOfHeroFacingLeft = 25.0f;
constexpr float kBoreWidthFacingRight = 50.0f;
constexpr float kBoreWidthFacingLeft = 55.0f;

}  // namespace

CutOutline CutOutline::Box(float left, float bottom, float right, float top) {
    CutOutline o;
    o.points[0].Set(left, bottom);
    o.points[1].Set(left, top);
    o.points[2].Set(right, top);
    o.points[3].Set(right, bottom);
    o.points[4] = o.points[0];
    return o;
}

CutOutline CutOutline::Whole(const Platform& piece) {
    return Box((piece.m_left - piece.m_originX) / kPixelsPerMetre, (piece.m_bottom - piece.m_originY) / kPixelsPerMetre,
               (piece.m_right - piece.m_originX) / kPixelsPerMetre, (piece.m_top - piece.m_originY) / kPixelsPerMetre);
}

void CutOutline::DigBlocks(const Platform& piece, float heroY, float boxWidth, CutOutline& lower, CutOutline& upper) {
    const CutOutline whole = Whole(piece);
    const float l = whole.points[0].x, b = whole.points[0].y, r = whole.points[2].x, top = whole.points[2].y;
    // With the hero 60 px above the origin and a box 36 px wide, the split lies at (60 + 36) / 32
    // = 3 m.
    const float t = (heroY - piece.m_originY + boxWidth) / kPixelsPerMetre;
    lower = Box(l, b, r, t);
    upper = Box(l, t, r, top);
}

void CutOutline::DigStep(bool facingRight) {
    if (facingRight) {
        points[0].x += kStepMetres;
        points[1].x += kStepMetres;
        // Point 4 repeats point 0 and must move with it, or the outline would no longer be closed.
        points[4].x += kStepMetres;
    } else {
        points[2].x -= kStepMetres;
        points[3].x -= kStepMetres;
    }
}

bool CutOutline::DigFinished(bool facingRight) const {
    if (facingRight) return points[0].x >= points[3].x && points[1].x >= points[2].x;
    return points[2].x <= points[1].x && points[0].x >= points[3].x;
}

void CutOutline::DrillBlocks(const Platform& piece, float heroX, float boxWidth, bool facingRight, CutOutline& left,
                             CutOutline& middle, CutOutline& right) {
    const CutOutline whole = Whole(piece);
    const float l = whole.points[0].x, b = whole.points[0].y, r = whole.points[2].x, t = whole.points[2].y;
    const float fromOrigin = heroX - piece.m_originX;
    // Facing right, a hero 167 px from the origin with a 28 px box gives x1 = (167 - 7) / 32 = 5
    // and a bore of (50 + 14) / 32 = 2, so x2 = 7.
    const float x1 = facingRight ? (fromOrigin - boxWidth / 4) / kPixelsPerMetre
                                 : (fromOrigin - (kBoreLeftOfHeroFacingLeft + boxWidth / 2)) / kPixelsPerMetre;
    const float bore = ((facingRight ? kBoreWidthFacingRight : kBoreWidthFacingLeft) + boxWidth / 2) / kPixelsPerMetre;
    const float x2 = x1 + bore;
    left = Box(l, b, x1, t);
    middle = Box(x1, b, x2, t);
    right = Box(x2, b, r, t);
}

void CutOutline::DrillStep() {
    points[1].y -= kStepMetres;
    points[2].y -= kStepMetres;
}

bool CutOutline::DrillFinished() const { return points[0].y >= points[1].y && points[2].y <= points[3].y; }

float CutOutline::Width() const {
    // The narrowest span between the sides; it turns negative once they have crossed.
    return std::min(points[2].x, points[3].x) - std::max(points[0].x, points[1].x);
}

float CutOutline::Height() const {
    return std::min(points[1].y, points[2].y) - std::max(points[0].y, points[3].y);
}

bool CutOutline::IsSolid() const {
    for (const b2Vec2& p : points) {
        // Tested first, because std::min and std::max can pass over a NaN corner.
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
    }
    return Width() >= b2_linearSlop && Height() >= b2_linearSlop;
}
