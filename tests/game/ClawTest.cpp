// The claw on fixture maps: the probe's measure and the chain's link count,
// the hook with its two reels that haul the hero onto a ledge, the miss and
// its pull-back, the time-out of a head that hooks nothing, and that nothing
// the claw made (bodies, joints, pictures) is left when it ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "HelloWorld.h"
#include "fixtures/hero/HeroLevelFixture.h"

namespace {

using Phase = HelloWorld::ClawPhase;

class Claw : public HeroLevelFixture {
protected:
    int bodies() const { return scene_->getPhysicsWorld()->GetBodyCount(); }
    int joints() const { return scene_->getPhysicsWorld()->GetJointCount(); }
    Phase phase() const { return scene_->GetClawPhase(); }
    // Pictures of the chain and the head on the world layer.
    int chainPictures() const {
        int n = 0;
        for (engine::Node* child : scene_->getWorldLayer()->getChildren()) n += child->getTag() == 100;
        return n;
    }
    // Steps until the claw is over and he walks again.
    bool untilClawEnds(int maxFrames = 10 * kFramesPerSecond) {
        return stepUntil([this] { return phase() == Phase::None && heroTag() == HeroState::Walking; }, maxFrames);
    }
    // Nothing of the claw is left in the world.
    void expectNothingLeft(int bodiesBefore) {
        EXPECT_EQ(bodies(), bodiesBefore);
        EXPECT_EQ(joints(), 0);
        EXPECT_EQ(chainPictures(), 0);
        EXPECT_TRUE(scene_->m_chains.empty());
        EXPECT_EQ(scene_->m_probeBody, nullptr);
        EXPECT_EQ(scene_->m_clawHeadBody, nullptr);
    }
};

}  // namespace

TEST_F(Claw, TheProbesMeasureGivesTheChainItsLinks) {
    ASSERT_TRUE(play("walk.tmx"));
    const int before = bodies();
    struct Case {
        float distance;
        size_t links;
    };
    // 13 pixels a link, a started link counts; beyond 300 pixels a miss and
    // a full chain of 18.523077 links.
    const Case cases[] = {{130, 10}, {131, 11}, {5, 1}, {300, 24}, {301, 19}, {900, 19}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        scene_->ClawProbeDone(c.distance);
        EXPECT_EQ(scene_->m_clawDistance, c.distance > 300 ? 301 : c.distance);
        EXPECT_EQ(phase(), Phase::WindUp);
        scene_->CreateChain(0);
        EXPECT_EQ(scene_->m_chains.size(), c.links);
        EXPECT_EQ(chainPictures(), static_cast<int>(c.links) + 1);  // the links and the head
        scene_->DestroyAllChain(0);
        expectNothingLeft(before);
    }
}

TEST_F(Claw, AHookedClawReelsTenLinksInTwoReelsAndHaulsHimOntoTheLedge) {
    ASSERT_TRUE(play("claw-ledge.tmx"));
    ASSERT_TRUE(walkTo(450));
    const int before = bodies();
    trigger(&HelloWorld::ClawAction);
    EXPECT_EQ(heroTag(), HeroState::Clawing);
    EXPECT_FALSE(hero()->canTakeIcon);
    EXPECT_EQ(phase(), Phase::Probing);
    scene_->ClawProbeDone(130);  // a chain of exactly ten links
    ASSERT_TRUE(stepUntil([this] { return phase() == Phase::Reeling; }, kFramesPerSecond));
    EXPECT_EQ(scene_->m_chains.size(), 10u);
    EXPECT_EQ(soundsPlayed("Sound/khi_claw_ban_trung_tile.ogg"), 1);

    // Reel 1 works on k = 9 down to 3, one link every 0.05 s; reel 2 on
    // k = 0, 1, 2 every 0.04 s after a wait of 0.1875 s; the chain goes 0.375 s later.
    std::vector<int> reel1, reel2;
    int frame = 0, lastReel1 = 0, firstReel2 = 0, lastReel2 = 0, finished = 0;
    int seen = scene_->m_linkIndex;
    reel1.push_back(seen);
    while (phase() != Phase::Finishing && frame < 5 * kFramesPerSecond) {
        stepFrames(1);
        ++frame;
        if (scene_->m_linkIndex == seen) continue;
        seen = scene_->m_linkIndex;
        if (phase() == Phase::Reeling) {
            reel1.push_back(seen);
            lastReel1 = frame;
        } else if (phase() == Phase::Hauling) {
            if (reel2.empty()) firstReel2 = frame;
            reel2.push_back(seen);
            lastReel2 = frame;
        }
    }
    finished = frame;
    // Each entry is k after a step: 8 after the step on 9, ... 2 after 3, then k = 0.
    EXPECT_EQ(reel1, (std::vector<int>{9, 8, 7, 6, 5, 4, 3, 0}));
    EXPECT_EQ(reel2, (std::vector<int>{1, 2, 3}));
    EXPECT_NEAR((firstReel2 - lastReel1) / 60.0f, 0.1875f + 0.04f, 0.03f);
    EXPECT_NEAR((finished - lastReel2) / 60.0f, 0.375f, 0.03f);

    ASSERT_TRUE(untilClawEnds());
    expectNothingLeft(before);
    EXPECT_TRUE(hero()->canTakeIcon);
    stepSeconds(1);
    EXPECT_NEAR(heroY(), 330 + 32, 3) << "on the ledge";
    EXPECT_GT(heroX(), 560);
    EXPECT_FALSE(hero()->isDead);
}

TEST_F(Claw, AProbeBeyondTheScreensWidthStillHooksAFaceInsideAWideLevel) {
    // The level reaches 1024 pixels past the base area; on this 4:3 screen
    // the face stands beyond the screen's width, yet inside the level.
    ASSERT_TRUE(play("claw-ledge-wide.tmx"));
    ASSERT_TRUE(walkTo(2450));
    trigger(&HelloWorld::ClawAction);
    ASSERT_TRUE(stepUntil([this] { return phase() == Phase::WindUp; }, kFramesPerSecond));
    EXPECT_LE(scene_->m_clawDistance, 300) << "the probe hooked the ledge's face, not a miss";
    ASSERT_TRUE(untilClawEnds());
    stepSeconds(1);
    EXPECT_NEAR(heroY(), 330 + 32, 3) << "on the ledge";
    EXPECT_GT(heroX(), 2560);
}

TEST_F(Claw, AMissedProbeThrowsAFullChainAndPullsItBack) {
    ASSERT_TRUE(play("walk.tmx"));
    ASSERT_TRUE(walkTo(400));
    const int before = bodies();
    const float x = heroX();
    trigger(&HelloWorld::ClawAction);
    // Over the wall and out of the screen on the right.
    ASSERT_TRUE(stepUntil([this] { return phase() == Phase::WindUp; }, 2 * kFramesPerSecond));
    EXPECT_EQ(scene_->m_clawDistance, 301);
    EXPECT_FLOAT_EQ(scene_->m_linkCount, 18.523077f);
    ASSERT_TRUE(stepUntil([this] { return phase() == Phase::PullingBack; }, kFramesPerSecond));
    EXPECT_EQ(scene_->m_chains.size(), 19u);
    EXPECT_NE(scene_->m_anchorBody, nullptr);
    ASSERT_TRUE(untilClawEnds());
    expectNothingLeft(before);
    EXPECT_EQ(scene_->m_anchorBody, nullptr);
    EXPECT_NEAR(heroX(), x, 8) << "he stayed where he clawed";
    EXPECT_FALSE(hero()->isDead);
}

TEST_F(Claw, AClawAtTheLevelsEdgeMissesAtOnce) {
    ASSERT_TRUE(play("walk.tmx"));
    trigger(&HelloWorld::BackAction);  // facing left, 300 pixels from the edge
    stepFrames(2);
    const int before = bodies();
    trigger(&HelloWorld::ClawAction);
    ASSERT_TRUE(stepUntil([this] { return phase() == Phase::WindUp; }, kFramesPerSecond));
    EXPECT_EQ(scene_->m_clawDistance, 301);
    ASSERT_TRUE(untilClawEnds());
    expectNothingLeft(before);
    EXPECT_FALSE(facesRight());
}

TEST_F(Claw, AHeadThatHooksNothingFallsBackToThePullBackAfterItsFlight) {
    ASSERT_TRUE(play("walk.tmx"));
    ASSERT_TRUE(walkTo(400));
    const int before = bodies();
    trigger(&HelloWorld::ClawAction);
    for (float distance : {100.0f, 0.0f}) {  // a probe that found something; one at point-blank range
        SCOPED_TRACE(distance);
        scene_->ClawProbeDone(distance);
        ASSERT_TRUE(stepUntil([this] { return phase() == Phase::Flying; }, kFramesPerSecond));
        int flying = 0;
        ASSERT_TRUE(stepUntil([&] { ++flying; return phase() != Phase::Flying; }, kFramesPerSecond));
        EXPECT_LE(flying, 8) << "within the chain's flight, before it drags him";
        EXPECT_TRUE(phase() == Phase::PullingBack || phase() == Phase::Finishing);
        ASSERT_TRUE(untilClawEnds());
        expectNothingLeft(before);
        hero()->setTag(HeroState::Clawing);  // the next case claws again
    }
}

TEST_F(Claw, AClawIntoACeilingHooksItsUndersideAndEndsWithHimBackOnTheFloor) {
    ASSERT_TRUE(play("climb-ceiling.tmx"));  // a ceiling from x 700 to 1000, 400 to 450 high
    ASSERT_TRUE(walkTo(720));
    const int before = bodies();
    trigger(&HelloWorld::ClawAction);
    ASSERT_TRUE(stepUntil([this] { return phase() == Phase::Reeling; }, 2 * kFramesPerSecond));
    float highest = heroY();
    ASSERT_TRUE(stepUntil([&] {
        highest = std::max(highest, heroY());
        return phase() == Phase::None && heroTag() == HeroState::Walking;
    }, 10 * kFramesPerSecond));
    expectNothingLeft(before);
    EXPECT_LT(highest, 400) << "held under the ceiling";
    stepSeconds(1);
    EXPECT_NEAR(heroY(), 200 + 32, 3) << "back on the floor";
    EXPECT_FALSE(hero()->isDead);
}

TEST_F(Claw, ASecondClawWhileClawingDoesNothing) {
    ASSERT_TRUE(play("claw-ledge.tmx"));
    ASSERT_TRUE(walkTo(450));
    trigger(&HelloWorld::ClawAction);
    b2Body* probe = scene_->m_probeBody;
    stepFrames(2);
    trigger(&HelloWorld::ClawAction);
    EXPECT_EQ(scene_->m_probeBody, probe);
    EXPECT_EQ(heroTag(), HeroState::Clawing);
    ASSERT_TRUE(untilClawEnds());
    EXPECT_EQ(joints(), 0);
}
