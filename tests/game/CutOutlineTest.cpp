// The outline arithmetic of the dig and the drill: the split of a piece into
// blocks, the bites and bore steps, when a cut is finished, and which blocks
// are too thin to be a body.
#include "CutOutline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Platform.h"
#include "support/EngineTestSupport.h"

namespace {

class CutOutlineTest : public testsupport::DirectorFixture {
protected:
    // A piece from the map: its origin is its bottom-left corner.
    Platform* piece(float left, float bottom, float right, float top) {
        Platform* p = Platform::Create();
        p->m_left = left;
        p->m_bottom = bottom;
        p->m_right = right;
        p->m_top = top;
        p->m_originX = left;
        p->m_originY = bottom;
        return p;
    }
};

void expectBox(const CutOutline& o, float left, float bottom, float right, float top) {
    const float want[5][2] = {{left, bottom}, {left, top}, {right, top}, {right, bottom}, {left, bottom}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_FLOAT_EQ(o.points[i].x, want[i][0]) << "point " << i;
        EXPECT_FLOAT_EQ(o.points[i].y, want[i][1]) << "point " << i;
    }
}

}  // namespace

TEST_F(CutOutlineTest, ADigSplitsTheWallOneBoxWidthAboveTheHerosCentre) {
    // A 3 m wall from x 1000, 200 to 500 high; the hero's centre at 238, his box 64 wide.
    Platform* wall = piece(1000, 200, 1096, 500);
    expectBox(CutOutline::Whole(*wall), 0, 0, 3, 9.375f);
    CutOutline lower, upper;
    CutOutline::DigBlocks(*wall, 238, 64, lower, upper);
    expectBox(lower, 0, 0, 3, 3.1875f);  // (238 - 200 + 64) / 32
    expectBox(upper, 0, 3.1875f, 3, 9.375f);
}

TEST_F(CutOutlineTest, ThreeMetresOfWallAreSixBitesFromEitherSide) {
    struct Step {
        int bites;
        float movingSide;
        bool finished;
    };
    const Step steps[] = {{1, 0.5f, false}, {2, 1, false}, {3, 1.5f, false},
                          {4, 2, false},    {5, 2.5f, false}, {6, 3, true}};
    for (bool right : {true, false}) {
        SCOPED_TRACE(right ? "dug from the left" : "dug from the right");
        CutOutline block = CutOutline::Box(0, 0, 3, 3.1875f);
        int bites = 0;
        for (const Step& s : steps) {
            block.DigStep(right);
            ++bites;
            ASSERT_EQ(bites, s.bites);
            if (right) {
                EXPECT_FLOAT_EQ(block.points[0].x, s.movingSide);
                EXPECT_FLOAT_EQ(block.points[1].x, s.movingSide);
                EXPECT_FLOAT_EQ(block.points[4].x, s.movingSide);
                EXPECT_FLOAT_EQ(block.points[3].x, 3);  // the far side stays
            } else {
                EXPECT_FLOAT_EQ(block.points[2].x, 3 - s.movingSide);
                EXPECT_FLOAT_EQ(block.points[3].x, 3 - s.movingSide);
                EXPECT_FLOAT_EQ(block.points[0].x, 0);
            }
            EXPECT_EQ(block.DigFinished(right), s.finished) << "after bite " << s.bites;
            EXPECT_EQ(block.IsSolid(), !s.finished);
        }
    }
}

TEST_F(CutOutlineTest, ADrillBoresThreeBlocksUnderTheHeroForEitherFacing) {
    // A slab from x 200 to 1400, 300 to 400 high; the hero at x 500, box 64 wide.
    Platform* slab = piece(200, 300, 1400, 400);
    struct Case {
        bool right;
        float x1, x2;  // the bore's sides, local metres
    };
    const Case cases[] = {
        {true, (300 - 16) / 32.0f, (300 - 16 + 50 + 32) / 32.0f},   // 16 left of him, 82 wide
        {false, (300 - 57) / 32.0f, (300 - 57 + 55 + 32) / 32.0f},  // 57 left of him, 87 wide
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.right ? "facing right" : "facing left");
        CutOutline left, middle, right;
        CutOutline::DrillBlocks(*slab, 500, 64, c.right, left, middle, right);
        expectBox(left, 0, 0, c.x1, 3.125f);
        expectBox(middle, c.x1, 0, c.x2, 3.125f);
        expectBox(right, c.x2, 0, 37.5f, 3.125f);
    }
}

TEST_F(CutOutlineTest, AOneHundredPixelBoreIsSevenSteps) {
    CutOutline bore = CutOutline::Box(8, 0, 10.5f, 3.125f);
    for (int step = 1; step <= 7; ++step) {
        bore.DrillStep();
        EXPECT_FLOAT_EQ(bore.points[1].y, 3.125f - 0.5f * step);
        EXPECT_FLOAT_EQ(bore.points[2].y, 3.125f - 0.5f * step);
        EXPECT_FLOAT_EQ(bore.points[0].y, 0);
        EXPECT_EQ(bore.DrillFinished(), step == 7) << "after step " << step;
    }
}

TEST_F(CutOutlineTest, BlocksThinnerThanTheLinearSlopOrNotFiniteAreNotSolid) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        CutOutline outline;
        bool solid;
    };
    const Case cases[] = {
        {CutOutline::Box(0, 0, 1, 1), true},
        {CutOutline::Box(0, 0, 0.006f, 1), true},   // just over 0.005 m
        {CutOutline::Box(0, 0, 0.004f, 1), false},  // too narrow
        {CutOutline::Box(0, 0, 1, 0.004f), false},  // too flat
        {CutOutline::Box(2, 0, 1, 1), false},       // its sides crossed
        {CutOutline::Box(0, 0, nan, 1), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.outline.IsSolid(), c.solid) << c.outline.Width() << " x " << c.outline.Height();
    }
}
