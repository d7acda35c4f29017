// Dig and drill on fixture maps: a tunnel through a 3 m wall, a refused dig,
// a bore down to a lower floor, a drill refused at a piece's end, a cut that
// would leave a block too thin to be a body, and the tunnel's visual.
#include <gtest/gtest.h>

#include "HelloWorld.h"
#include "LevelHooks.h"
#include "LevelHostBridge.h"
#include "MyContactListener.h"
#include "Platform.h"
#include "engine/backend/headless/HeadlessRenderDevice.h"
#include "engine/scene/ClippingNode.h"
#include "fixtures/hero/HeroLevelFixture.h"

namespace {

constexpr float kHeroHeight = 76;
constexpr float kHeroRadius = 32;  // his walking circle: half his box width
const char* const kDigSound = "Sound/MC_dao_ngang_doc.ogg";

class DigDrill : public HeroLevelFixture {
protected:
    size_t platforms() const { return scene_->m_platforms.size() - 1; }
    Platform* platform(size_t i) const { return scene_->m_platforms.at(i); }
    int bodies() const { return scene_->getPhysicsWorld()->GetBodyCount(); }
    // The first piece (index 1 up, other than `besides`) whose left edge and bottom are these.
    Platform* pieceAt(float left, float bottom, const Platform* besides = nullptr) const {
        for (size_t i = 1; i < scene_->m_platforms.size(); ++i) {
            Platform* p = platform(i);
            if (p != besides && std::abs(p->m_left - left) < 0.5f && std::abs(p->m_bottom - bottom) < 0.5f) return p;
        }
        return nullptr;
    }
    bool inList(const Platform* piece) const {
        for (size_t i = 1; i < scene_->m_platforms.size(); ++i) {
            if (platform(i) == piece) return true;
        }
        return false;
    }
};

}  // namespace

TEST_F(DigDrill, ADigTunnelsThroughAThreeMetreWallInSixBitesAndHeWalksOn) {
    ASSERT_TRUE(play("dig-wall.tmx"));
    Platform* wall = pieceAt(1000, 200);
    ASSERT_NE(wall, nullptr);
    const size_t before = platforms();
    trigger(&HelloWorld::DigAction);
    EXPECT_EQ(hero()->actionStack, std::vector<int>{StackAction::Dig});
    EXPECT_TRUE(scene_->m_digPending);
    ASSERT_TRUE(stepUntil([this] { return heroTag() == HeroState::Digging; }, 15 * kFramesPerSecond));
    EXPECT_NEAR(heroX(), 1000 - kHeroRadius, 3) << "against the wall's left side";
    EXPECT_FALSE(scene_->m_digPending);
    EXPECT_FALSE(hero()->canTakeIcon);
    EXPECT_EQ(scene_->m_cutPiece.get(), wall);

    // The piece above the tunnel: from one box width above his centre to the top.
    ASSERT_EQ(platforms(), before + 1);
    Platform* above = platform(scene_->m_platforms.size() - 1);
    EXPECT_FLOAT_EQ(above->m_left, 1000);
    EXPECT_FLOAT_EQ(above->m_right, 1096);
    EXPECT_NEAR(above->m_bottom, heroY() + 64, 1);
    EXPECT_FLOAT_EQ(above->m_top, 500);
    EXPECT_TRUE(above->m_canDig);
    EXPECT_TRUE(above->m_canDrill);
    EXPECT_TRUE(above->m_wall);
    EXPECT_FALSE(above->m_canDropIcon);
    ASSERT_NE(above->m_fixture, nullptr);
    // The wall itself now stands only below the split.
    EXPECT_NEAR(wall->m_fixture->GetAABB(0).upperBound.y * 32, heroY() + 64, 1);

    // Six bites, 0.6 s apart, then he walks on 0.2 s later.
    int frames = 0;
    ASSERT_TRUE(stepUntil([&] { ++frames; return heroTag() == HeroState::Walking; }, 10 * kFramesPerSecond));
    EXPECT_NEAR(frames / 60.0f, 6 * 0.6f + 0.2f, 0.05f);
    EXPECT_EQ(soundsPlayed(kDigSound), 6);
    EXPECT_TRUE(hero()->actionStack.empty());
    EXPECT_FALSE(inList(wall)) << "the dug wall left the list";
    EXPECT_EQ(platforms(), before);
    EXPECT_EQ(scene_->m_cutPiece.get(), nullptr);
    // Seven stamps of the dig mask (one a bite, one more at the end).
    ASSERT_NE(scene_->m_digStencil, nullptr);
    EXPECT_EQ(scene_->m_digStencil->getChildrenCount(), 7u);

    ASSERT_TRUE(walkTo(1200, 5 * kFramesPerSecond)) << "through the tunnel";
    EXPECT_FALSE(hero()->isDead);
    EXPECT_NEAR(heroY(), 200 + kHeroRadius, 3);
}

TEST_F(DigDrill, TheTunnelIsAClippingNodeRevealingTheWorldsInsidePicture) {
    ASSERT_TRUE(play("dig-wall.tmx"));
    trigger(&HelloWorld::DigAction);
    ASSERT_TRUE(stepUntil([this] { return heroTag() == HeroState::Digging; }, 15 * kFramesPerSecond));
    engine::ClippingNode* clip = scene_->m_digClipping;
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->getParent(), scene_->getWorldLayer());
    EXPECT_EQ(clip->getTag(), 1000);
    EXPECT_EQ(clip->getLocalZOrder(), 98);
    EXPECT_FLOAT_EQ(clip->getAlphaThreshold(), 0.05f);
    EXPECT_FALSE(clip->isInverted());
    EXPECT_EQ(clip->getStencil(), scene_->m_digStencil);
    ASSERT_EQ(scene_->m_digContent->getChildrenCount(), 1u);
    EXPECT_FLOAT_EQ(scene_->m_digContent->getChildren().at(0)->getScale(), 2);
    // The first bite stamps a mask 30 right of him and 5 up.
    const engine::Vec2 at = hero()->getPosition();
    stepSeconds(0.62f);
    ASSERT_GE(scene_->m_digStencil->getChildrenCount(), 1u);
    engine::Node* mask = scene_->m_digStencil->getChildren().at(0);
    EXPECT_NEAR(mask->getPositionX(), at.x + 30, 6);
    EXPECT_NEAR(mask->getPositionY(), at.y + 5, 2);
}

TEST_F(DigDrill, TheDrawnTunnelShowsTheInsideExactlyWhereTheMasksLie) {
    ASSERT_TRUE(play("dig-wall.tmx"));
    trigger(&HelloWorld::DigAction);
    ASSERT_TRUE(stepUntil([this] { return heroTag() == HeroState::Digging; }, 15 * kFramesPerSecond));
    ASSERT_TRUE(stepUntil([this] { return heroTag() == HeroState::Walking; }, 10 * kFramesPerSecond));
    resetView();
    engine::HeadlessRenderDevice device;
    engine::Director::getInstance()->setRenderDevice(&device);
    stepFrames(1);
    engine::Director::getInstance()->setRenderDevice(nullptr);
    // The dig's clipping node is one pass; its content is the inside picture.
    const auto& passes = device.getClipPasses();
    ASSERT_EQ(passes.size(), 1u);
    EXPECT_FLOAT_EQ(passes[0].mask.alphaThreshold, 0.05f);
    EXPECT_EQ(passes[0].maskTriangles.size(), 14u) << "seven stamps, two triangles each";
    EXPECT_EQ(passes[0].contentDrawCalls, 1);
    // Inside the tunnel (through the wall at the hero's height) it shows; in
    // the wall above the tunnel and far from it, not.
    EXPECT_TRUE(device.clippedContentShows(0, {1048, 240}));
    EXPECT_FALSE(device.clippedContentShows(0, {1048, 420}));
    EXPECT_FALSE(device.clippedContentShows(0, {600, 240}));
}

TEST_F(DigDrill, TheHostsStateCountsThePiecesACutMakes) {
    InstallLevelHostHooks();
    ASSERT_TRUE(play("drill-slab.tmx"));
    host::TerrainState terrain;
    ASSERT_TRUE(host::levelHooks().terrain(terrain));
    EXPECT_EQ(terrain.platforms, 2);
    EXPECT_EQ(terrain.clawPhase, "none");
    ASSERT_TRUE(walkTo(500));
    trigger(&HelloWorld::DrillAction);
    stepFrames(2);
    ASSERT_TRUE(host::levelHooks().terrain(terrain));
    EXPECT_EQ(terrain.platforms, 4) << "the slab and the two blocks beside the bore";
    host::levelHooks() = host::LevelHooks{};
}

TEST_F(DigDrill, AWallThatCannotBeDugCostsTheDigAndHeTurns) {
    ASSERT_TRUE(play("climb.tmx"));
    const size_t before = platforms();
    trigger(&HelloWorld::DigAction);
    ASSERT_TRUE(stepUntil([this] { return !hero()->CheckActionAvailable(StackAction::Dig); }, 15 * kFramesPerSecond));
    EXPECT_FALSE(scene_->m_digPending);
    EXPECT_NEAR(heroX(), 1000 - kHeroRadius, 3);
    stepSeconds(0.5f);
    EXPECT_FALSE(facesRight());
    EXPECT_EQ(heroTag(), HeroState::Walking);
    EXPECT_EQ(platforms(), before);
    EXPECT_EQ(soundsPlayed(kDigSound), 0);
}

TEST_F(DigDrill, ADrillBoresDownThroughTheSlabAndHeWalksOnBelow) {
    ASSERT_TRUE(play("drill-slab.tmx"));
    Platform* slab = pieceAt(200, 300);
    ASSERT_NE(slab, nullptr);
    ASSERT_TRUE(walkTo(500));
    const size_t before = platforms();
    const int bodiesBefore = bodies();
    trigger(&HelloWorld::DrillAction);
    EXPECT_EQ(heroTag(), HeroState::Drilling);
    const float x = heroX();
    stepFrames(2);
    EXPECT_FALSE(scene_->m_drillPending);
    EXPECT_EQ(scene_->m_cutPiece.get(), slab);
    EXPECT_FALSE(slab->m_canDropIcon);
    // The blocks left and right of the bore: 16 left of him, 82 wide.
    ASSERT_EQ(platforms(), before + 2);
    Platform* left = pieceAt(200, 300, slab);
    Platform* right = pieceAt(x - 16 + 82, 300);
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    EXPECT_NE(left, slab);
    EXPECT_NEAR(left->m_right, x - 16, 0.5f);
    EXPECT_FLOAT_EQ(right->m_right, 1400);
    EXPECT_TRUE(left->m_canDrill && right->m_canDig);
    EXPECT_FALSE(left->m_canDropIcon || right->m_canDropIcon);
    EXPECT_EQ(bodies(), bodiesBefore + 2);  // the slab's body was replaced

    // Seven steps of 0.5 m for 100 pixels; he falls to the floor and walks on.
    ASSERT_TRUE(stepUntil([this] { return heroTag() == HeroState::Walking; }, 8 * kFramesPerSecond));
    EXPECT_EQ(soundsPlayed(kDigSound), 7);
    EXPECT_FALSE(inList(slab));
    EXPECT_EQ(bodies(), bodiesBefore + 1);
    EXPECT_EQ(scene_->m_drillStencil->getChildrenCount(), 8u);
    stepSeconds(1.5f);
    EXPECT_NEAR(heroY(), 100 + kHeroHeight * 0.48f, 4) << "on the lower floor, circle 0.48 of his height";
    EXPECT_FALSE(hero()->isDead);
    // He walks on under the blocks (the bore's sides may turn him while he falls).
    EXPECT_GT(std::abs(heroX() - x), 40);
    EXPECT_EQ(heroTag(), HeroState::Walking);
}

TEST_F(DigDrill, ADrillWithinTenPixelsOfAnEndDoesNotBoreAndHeWalksOn) {
    ASSERT_TRUE(play("drill-slab.tmx"));
    ASSERT_TRUE(walkTo(1392));
    const size_t before = platforms();
    trigger(&HelloWorld::DrillAction);
    stepFrames(2);
    EXPECT_EQ(platforms(), before);
    EXPECT_EQ(heroTag(), HeroState::Drilling);
    ASSERT_TRUE(stepUntil([this] { return heroTag() == HeroState::Walking; }, kFramesPerSecond));
    EXPECT_FLOAT_EQ(scene_->m_heroFixture->GetShape()->m_radius, kHeroHeight * 0.48f / 32);
    EXPECT_EQ(soundsPlayed(kDigSound), 0);
}

TEST_F(DigDrill, ACutThatWouldLeaveABlockTooThinSkipsItWithALogLine) {
    ASSERT_TRUE(play("drill-slab.tmx"));
    Platform* slab = pieceAt(200, 300);
    ASSERT_NE(slab, nullptr);
    const size_t before = platforms();
    const int bodiesBefore = bodies();
    testsupport::LogCapture log;
    EXPECT_EQ(scene_->CreateSmallBoxForDigAction(slab, CutOutline::Box(1, 0, 1.002f, 3.125f), false), nullptr);
    EXPECT_EQ(scene_->CreateSmallBoxForDigAction(slab, CutOutline::Box(1, 2, 3, 1), true), nullptr);
    EXPECT_EQ(log.count("too thin for a body"), 2);
    EXPECT_EQ(platforms(), before);
    EXPECT_EQ(bodies(), bodiesBefore);
    ASSERT_NE(slab->m_fixture, nullptr) << "the piece keeps its body";

    // In play: facing left 12 pixels inside the slab's left end, the block
    // left of the bore would be 45 pixels wide the wrong way; it is skipped
    // and the bore goes on.
    ASSERT_TRUE(walkTo(400));
    trigger(&HelloWorld::BackAction);
    ASSERT_TRUE(walkTo(212));
    trigger(&HelloWorld::DrillAction);
    stepFrames(2);
    EXPECT_EQ(scene_->m_cutPiece.get(), slab);
    EXPECT_EQ(log.count("too thin for a body"), 3);
    EXPECT_EQ(platforms(), before + 1) << "only the block right of the bore";
    ASSERT_TRUE(stepUntil([this] { return heroTag() == HeroState::Walking; }, 8 * kFramesPerSecond));
    EXPECT_FALSE(inList(slab));
}
