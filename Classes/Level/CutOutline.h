// The outlines the dig and the drill cut a terrain piece into: closed
// rectangles of five points (the first repeated last), in metres, in the
// piece's local frame (a point (X, Y) in pixels is (X - origin x, Y - origin y)
// / 32). Corners in the order (left, bottom), (left, top), (right, top),
// (right, bottom), (left, bottom) again.
//
// The dig splits a wall at a height into a lower block, which is eaten 0.5 m
// a step from the side the hero faces, and an upper block left above the
// tunnel. The drill splits the piece under the hero into a left block, a bore
// (the middle block, lowered 0.5 m a step) and a right block. Every step
// allocates nothing.
#pragma once

#include <box2d/box2d.h>

class Platform;

class CutOutline {
public:
    static constexpr float kStepMetres = 0.5f;

    b2Vec2 points[5];

    // The rectangle from (left, bottom) to (right, top), local metres.
    static CutOutline Box(float left, float bottom, float right, float top);
    // The piece's whole outline: its edges in its own local frame.
    static CutOutline Whole(const Platform& piece);

    // The dig's split at the hero's height: t = (hero y - origin y + box
    // width) / 32 above the piece's local origin.
    static void DigBlocks(const Platform& piece, float heroY, float boxWidth, CutOutline& lower,
                          CutOutline& upper);
    // One bite: facing right the left side (points 0, 1, 4) moves right,
    // facing left the right side (points 2, 3) moves left.
    void DigStep(bool facingRight);
    // The moving side has reached or passed the other one.
    bool DigFinished(bool facingRight) const;

    // The drill's three blocks under a hero at heroX (pixels) of box width w.
    static void DrillBlocks(const Platform& piece, float heroX, float boxWidth, bool facingRight, CutOutline& left,
                            CutOutline& middle, CutOutline& right);
    // One bore step: the top (points 1 and 2) moves down.
    void DrillStep();
    bool DrillFinished() const;

    float Width() const;
    float Height() const;
    // Can Box2D make a polygon of it? Finite, and at least its linear slop
    // wide and high (a thinner one collapses and asserts in the polygon builder).
    bool IsSolid() const;
};
