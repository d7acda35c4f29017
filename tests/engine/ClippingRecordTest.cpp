// The headless device's record of a clipping node: which design points of the
// clipped content would show, by the exact mask rule (texel alpha above the
// threshold, inverted, nested), for the star-over-stripes scene.
#include <gtest/gtest.h>

#include "engine/backend/headless/HeadlessRenderDevice.h"
#include "engine/base/Director.h"
#include "support/EngineTestSupport.h"
#include "support/StarOverStripes.h"

using namespace engine;
namespace sos = star_over_stripes;

namespace {

class ClippingRecordTest : public testsupport::DirectorFixture {
protected:
    void SetUp() override {
        DirectorFixture::SetUp();
        Director::getInstance()->setRenderDevice(&device);
    }
    void TearDown() override {
        Director::getInstance()->setRenderDevice(nullptr);
        DirectorFixture::TearDown();
    }
    // Draws the scene once and answers its one clip pass.
    const HeadlessClipPass& draw(Scene* scene) {
        Director::getInstance()->runWithScene(scene);
        Director::getInstance()->mainLoop();
        EXPECT_EQ(device.getClipPasses().size(), 1u);
        return device.getClipPasses().at(0);
    }
    HeadlessRenderDevice device;
};

}  // namespace

TEST_F(ClippingRecordTest, TheStripesShowExactlyInsideTheStarAndNotInItsFaintHaloNorItsBox) {
    const HeadlessClipPass& pass = draw(sos::makeScene(0.05f, false));
    EXPECT_FLOAT_EQ(pass.mask.alphaThreshold, 0.05f);
    EXPECT_FALSE(pass.mask.inverted);
    EXPECT_EQ(pass.contentDrawCalls, 1);  // the stripes, once
    int inside = 0, halo = 0, boxOnly = 0;
    for (float x = 8; x < 2048; x += 16) {
        for (float y = 8; y < 1536; y += 16) {
            Vec2 p(x, y);
            if (sos::fromStarEdge(p) < 2 * sos::kStarScale) continue;  // one texel of the nearest sampling
            bool star = sos::insideStar(p);
            ASSERT_EQ(device.clippedContentShows(0, p), star) << x << ", " << y;
            inside += star;
            halo += sos::inHalo(p);
            boxOnly += !star && !sos::inHalo(p) && std::abs(p.x - 1024) < 512 && std::abs(p.y - 768) < 512;
        }
    }
    EXPECT_GT(inside, 500);
    EXPECT_GT(halo, 200);    // faint texels (alpha 8) were drawn and do not count
    EXPECT_GT(boxOnly, 200); // inside the star's box, outside the star: hidden
}

TEST_F(ClippingRecordTest, ThresholdAndInvertedDecideWhatShowsAtEachKindOfPoint) {
    struct Case {
        float threshold;
        bool inverted;
        bool star, halo, clearInBox, outsideBox;
    };
    const Vec2 star = sos::kCentre;
    const Vec2 halo(sos::kCentre.x, sos::kCentre.y + (sos::kOuter + 8) * sos::kStarScale);  // above the top point
    const Vec2 clearInBox(sos::kCentre.x + 490, sos::kCentre.y - 490);
    const Vec2 outsideBox(100, 100);
    ASSERT_TRUE(sos::inHalo(halo));
    ASSERT_FALSE(sos::insideStar(clearInBox) || sos::inHalo(clearInBox));
    const Case cases[] = {
        {0.05f, false, true, false, false, false},
        {0.05f, true, false, true, true, true},
        {0.0f, false, true, true, false, false},   // any alpha above 0 counts: the halo too
        {1.0f, false, true, true, true, false},    // every drawn pixel: the sprite's whole box
        {1.0f, true, false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "threshold " << c.threshold << (c.inverted ? " inverted" : ""));
        TearDown();
        SetUp();
        draw(sos::makeScene(c.threshold, c.inverted));
        EXPECT_EQ(device.clippedContentShows(0, star), c.star);
        EXPECT_EQ(device.clippedContentShows(0, halo), c.halo);
        EXPECT_EQ(device.clippedContentShows(0, clearInBox), c.clearInBox);
        EXPECT_EQ(device.clippedContentShows(0, outsideBox), c.outsideBox);
    }
}

TEST_F(ClippingRecordTest, ANestedClipShowsOnlyWhereBothMasksShow) {
    ClippingNode* outer = nullptr;
    Scene* scene = sos::makeScene(0.05f, false, &outer);
    // Inside the star clip: a second clip whose mask is the right half.
    LayerColor* rightHalf = LayerColor::create({255, 255, 255, 255}, 1024, 1536);
    rightHalf->setPosition(1024, 0);
    ClippingNode* inner = ClippingNode::create(rightHalf);
    inner->addChild(LayerColor::create({0, 255, 0, 255}, 2048, 1536));
    outer->addChild(inner);
    Director::getInstance()->runWithScene(scene);
    Director::getInstance()->mainLoop();
    ASSERT_EQ(device.getClipPasses().size(), 2u);
    EXPECT_EQ(device.getClipPasses()[1].parent, 0);
    EXPECT_TRUE(device.clippedContentShows(1, {sos::kCentre.x + 100, sos::kCentre.y}));
    EXPECT_FALSE(device.clippedContentShows(1, {sos::kCentre.x - 100, sos::kCentre.y}));  // star, left half
    EXPECT_FALSE(device.clippedContentShows(1, {1900, 100}));                              // right half, no star
}
