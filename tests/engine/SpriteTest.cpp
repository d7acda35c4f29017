// What a sprite hands to the renderer: corner positions, texture coordinates
// and colours for plain, trimmed, rotated and flipped frames.
#include <gtest/gtest.h>

#include "engine/backend/headless/HeadlessRenderDevice.h"
#include "engine/base/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "support/EngineTestSupport.h"

using namespace engine;

namespace {

// Expected corner: position and texture coordinate. The atlas is 8 x 8
// pixels, so one pixel is 0.125 in texture coordinates.
struct Corner {
    // Brace lists fill these in order: x and y with y pointing up, then u and v with v counted
    // downwards. In an unflipped, unturned frame the lower corners therefore carry the larger v.
    float x, y, u, v;
};

// Taking the array by reference lets callers pass a brace list, and a fifth entry would not
// compile. Entries must follow the order of the names below, since only the index pairs an
// expected corner with an actual one.
void expectQuad(const Quad& quad, const Corner (&expected)[4]) {
    const char* names[4] = {"bottom-left", "bottom-right", "top-left", "top-right"};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(names[i]);
        // EXPECT rather than ASSERT, so one run reports each corner that is off, with the trace
        // naming it.
        EXPECT_NEAR(quad.corners[i].position.x, expected[i].x, 1e-4f);
        EXPECT_NEAR(quad.corners[i].position.y, expected[i].y, 1e-4f);
        EXPECT_NEAR(quad.corners[i].u, expected[i].u, 1e-6f);
        EXPECT_NEAR(quad.corners[i].v, expected[i].v, 1e-6f);
    }
}

class SpriteTest : public testsupport::DirectorFixture {
protected:
    // The resource root has to point at the fixtures before the plist is asked for by its bare
    // name. A failed ASSERT in SetUp makes Google Test skip the test body, so no test runs without
    // its frames.
    void SetUp() override {
        DirectorFixture::SetUp();
        FileUtils::getInstance()->setResourceRoot(BRAMBLEWAY_FIXTURES "/core");
        FileUtils::getInstance()->setSearchPaths({""});
        ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("good.plist"));
    }
    // The identity transform leaves the corners in the sprite's own space, with (0, 0) at the
    // bottom-left of its content box. ASSERT needs a void function, so a failed build is recorded
    // here and the quad is returned anyway.
    Quad quadOf(Sprite* sprite) {
        Quad quad;
        EXPECT_TRUE(sprite->buildQuad(AffineTransform::IDENTITY, quad));
        return quad;
    }
};

TEST_F(SpriteTest, APlainFrameCoversItsContentWithItsPartOfTheTexture) {
    // The frame is the 4 x 2 pixels at the atlas's top-left: u runs to 4 * 0.125 = 0.5 and v to 2
    // * 0.125 = 0.25.
    Sprite* sprite = Sprite::createWithSpriteFrameName("whole.png");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getContentSize(), Size(4, 2));
    EXPECT_EQ(sprite->getAnchorPoint(), Vec2::ANCHOR_MIDDLE);
    EXPECT_EQ(sprite->getResourceName(), "whole.png");
    // Texture rows count from the top: the rect's top row is v = 0.
    expectQuad(quadOf(sprite), {{0, 0, 0, 0.25f}, {4, 0, 0.5f, 0.25f}, {0, 2, 0, 0}, {4, 2, 0.5f, 0}});
}

TEST_F(SpriteTest, ATrimmedFrameSitsAtItsOffsetInsideTheUntrimmedBox) {
    Sprite* sprite = Sprite::createWithSpriteFrameName("trimmed.png");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getContentSize(), Size(6, 6));
    // 2 x 2 kept of 6 x 6, centre moved by (1, -1): from (3, 1) to (5, 3).
    expectQuad(quadOf(sprite),
               {{3, 1, 0.5f, 0.25f}, {5, 1, 0.75f, 0.25f}, {3, 3, 0.5f, 0}, {5, 3, 0.75f, 0}});
}

TEST_F(SpriteTest, FlippingATrimmedFrameMirrorsBothThePictureAndItsOffset) {
    Sprite* sprite = Sprite::createWithSpriteFrameName("trimmed.png");
    // The offset (1, -1) becomes (-1, -1), so the kept part's centre goes from (4, 2) to (2, 2)
    // and its x range from 3..5 to 1..3. The u values 0.5 and 0.75 swap sides as well.
    sprite->setFlippedX(true);
    expectQuad(quadOf(sprite),
               {{1, 1, 0.75f, 0.25f}, {3, 1, 0.5f, 0.25f}, {1, 3, 0.75f, 0}, {3, 3, 0.5f, 0}});
    // Undoing the first flip isolates the vertical one: the centre is now (4, 4), giving y from 3
    // to 5, and only the v values trade places.
    sprite->setFlippedX(false);
    sprite->setFlippedY(true);
    expectQuad(quadOf(sprite),
               {{3, 3, 0.5f, 0}, {5, 3, 0.75f, 0}, {3, 5, 0.5f, 0.25f}, {5, 5, 0.75f, 0.25f}});
}

TEST_F(SpriteTest, ARotatedFrameIsTurnedBackUpright) {
    // Because the region is stored turned, moving right in the picture moves down the texture: v
    // goes from 0.25 to (2 + 3) * 0.125 = 0.625, while moving up changes u.
    Sprite* sprite = Sprite::createWithSpriteFrameName("turned.png");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getContentSize(), Size(3, 2));
    // Shown 3 x 2; stored turned clockwise as 2 x 3 pixels from (0, 2). The
    // picture's bottom-left is the stored region's top-left, its top-right
    // the region's bottom-right.
    expectQuad(quadOf(sprite), {{0, 0, 0, 0.25f}, {3, 0, 0, 0.625f}, {0, 2, 0.25f, 0.25f}, {3, 2, 0.25f, 0.625f}});
}

TEST_F(SpriteTest, FlippingARotatedFrameMirrorsTheUprightPicture) {
    Sprite* sprite = Sprite::createWithSpriteFrameName("turned.png");
    sprite->setFlippedX(true);
    // The upright picture's left and right columns trade places.
    expectQuad(quadOf(sprite), {{0, 0, 0, 0.625f}, {3, 0, 0, 0.25f}, {0, 2, 0.25f, 0.625f}, {3, 2, 0.25f, 0.25f}});
}

TEST_F(SpriteTest, CornersCarryTheDisplayedColourAndOpacity) {
    RefPtr<Sprite> parent(Sprite::create());
    Sprite* sprite = Sprite::createWithSpriteFrameName("whole.png");
    parent->addChild(sprite);
    sprite->setColor(Color3B(255, 128, 0));
    sprite->setOpacity(100);
    parent->setOpacity(128);
    // The child's opacity is scaled by its parent's: 100 * 128 / 255 is about 50.2, expected as
    // 50. The colour stays the sprite's own.
    Quad quad = quadOf(sprite);
    for (const Vertex& corner : quad.corners) {
        EXPECT_EQ(corner.color, Color4B(255, 128, 0, 50));
    }
}

TEST_F(SpriteTest, TheQuadFollowsTheNodesPlaceInTheWorld) {
    // The director does not run this scene, so the RefPtr is what keeps the tree alive while the
    // transform is read.
    RefPtr<Scene> scene(Scene::create());
    Node* holder = Node::create();
    holder->setPosition(100, 50);
    scene->addChild(holder);
    Sprite* sprite = Sprite::createWithSpriteFrameName("whole.png");
    sprite->setRotation(90);
    holder->addChild(sprite);
    Quad quad;
    ASSERT_TRUE(sprite->buildQuad(sprite->getNodeToWorldTransform(), quad));
    // 4 x 2 turned clockwise about its middle at (100, 50): its bottom-left
    // corner ends top-left of the turned box.
    EXPECT_NEAR(quad.corners[0].position.x, 99.0f, 1e-4f);
    EXPECT_NEAR(quad.corners[0].position.y, 52.0f, 1e-4f);
    EXPECT_NEAR(quad.corners[3].position.x, 101.0f, 1e-4f);
    EXPECT_NEAR(quad.corners[3].position.y, 48.0f, 1e-4f);
}

TEST_F(SpriteTest, SpritesOfOneTextureBatchUnlessSomethingDrawnBetweenCoversThem) {
    HeadlessRenderDevice device;
    Director* director = Director::getInstance();
    // The device lives on this test's stack, so the director has to let go of it again before the
    // test returns.
    director->setRenderDevice(&device);
    Scene* scene = Scene::create();
    director->runWithScene(scene);
    scene->addChild(Sprite::createWithSpriteFrameName("whole.png"), 0);
    scene->addChild(Sprite::createWithSpriteFrameName("trimmed.png"), 1);
    testsupport::DirectorFixture::stepFrames(1);
    EXPECT_EQ(director->getLastRenderStats().quads, 2);
    EXPECT_EQ(director->getLastRenderStats().drawCalls, 1);
    EXPECT_EQ(director->getLastRenderStats().textures, 1);
    // Drawn between the two, away from both: the sprites still share a batch.
    LayerColor* between = LayerColor::create(Color4B(0, 0, 0, 150), 10, 10);
    // The sprites sit around the origin, so a layer starting at (500, 500) touches neither. Three
    // quads then take two draw calls: one for both sprites, one for the layer.
    between->setPosition(500, 500);
    scene->addChild(between, 0);
    stepFrames(1);
    EXPECT_EQ(director->getLastRenderStats().quads, 3);
    EXPECT_EQ(director->getLastRenderStats().drawCalls, 2);
    // Over the first and under the second: the second must be drawn after it.
    between->setPosition(-100, -100);
    // The layer now spans -100 to 100 on both axes and overlaps both sprites. It shares order 0
    // with the first sprite but was added later, so it lies between the two and splits their
    // batch.
    between->setContentSize(Size(200, 200));
    stepFrames(1);
    EXPECT_EQ(director->getLastRenderStats().drawCalls, 3);
    director->setRenderDevice(nullptr);
}

TEST_F(SpriteTest, ChangingTheFrameChangesSizeAndNameAndIsFrameDisplayedTellsWhichIsShown) {
    Sprite* sprite = Sprite::createWithSpriteFrameName("whole.png");
    SpriteFrame* trimmed = SpriteFrameCache::getInstance()->findSpriteFrame("trimmed.png");
    EXPECT_FALSE(sprite->isFrameDisplayed(trimmed));
    sprite->setSpriteFrame("trimmed.png");
    EXPECT_TRUE(sprite->isFrameDisplayed(trimmed));
    EXPECT_EQ(sprite->getSpriteFrame(), trimmed);
    EXPECT_EQ(sprite->getContentSize(), Size(6, 6));
    EXPECT_EQ(sprite->getResourceName(), "trimmed.png");
    testsupport::LogCapture logs;
    sprite->setSpriteFrame("unknown.png");  // keeps what it shows
    EXPECT_TRUE(sprite->isFrameDisplayed(trimmed));
    EXPECT_TRUE(logs.contains("Invalid spriteFrameName: unknown.png"));
}

TEST_F(SpriteTest, SpritesFromFilesShowTheWholePictureOrAPartOfIt) {
    Sprite* whole = Sprite::create("atlas.png");
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(whole->getContentSize(), Size(8, 8));
    EXPECT_EQ(whole->getResourceName(), "atlas.png");
    // The rect is in pixels from the top-left: u runs from 2 / 8 to 6 / 8, and v from 4 / 8 at the
    // top to 6 / 8 at the bottom.
    Sprite* part = Sprite::create("atlas.png", Rect(2, 4, 4, 2));
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->getContentSize(), Size(4, 2));
    expectQuad(quadOf(part), {{0, 0, 0.25f, 0.75f}, {4, 0, 0.75f, 0.75f}, {0, 2, 0.25f, 0.5f}, {4, 2, 0.75f, 0.5f}});
    // A frame made on demand describes the same part.
    EXPECT_EQ(part->getSpriteFrame()->getRect(), Rect(2, 4, 4, 2));
}

TEST_F(SpriteTest, FactoriesAnswerNullForMissingInputsAndEmptySpritesDrawNothing) {
    testsupport::LogCapture logs;
    EXPECT_EQ(Sprite::create("missing.png"), nullptr);
    EXPECT_EQ(Sprite::createWithSpriteFrame(nullptr), nullptr);
    EXPECT_EQ(Sprite::createWithTexture(nullptr), nullptr);
    EXPECT_TRUE(logs.contains("missing.png"));
    Sprite* empty = Sprite::create();
    ASSERT_NE(empty, nullptr);
    Quad quad;
    EXPECT_FALSE(empty->buildQuad(AffineTransform::IDENTITY, quad));
    EXPECT_EQ(empty->getSpriteFrame(), nullptr);
}

}  // namespace
