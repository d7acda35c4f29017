// The tutorial: what each step kind allows and what completes it, the check
// point's hit and drop tests, the hint's sizes, a world-0 map played step by
// step, and a map whose TutorialPoint objects make no tutorial.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ActionIcon.h"
#include "CheckPoint.h"
#include "LevelMap.h"
#include "Platform.h"
#include "engine/scene/Layer.h"
#include "fixtures/icons/IconLevelFixture.h"

namespace {

// Checks the tutorial at three depths. Static lookups come first: which gestures a step kind
// permits, and which step lists are refused with a message. Then a single CheckPoint is driven by
// hand, with its drop test and its hint nodes. Last, whole maps are played through the scene,
// where the hero's walk makes a step current, the step locks or opens the dock and the gestures,
// and finishing it lets him go on. The scene tests depend on that order, since the second step can
// become current only once the first is finished.
constexpr int kJump = 20;
constexpr int kClimb = 30;

// Only the kind, the trigger position and the icon vary between tests. The drop target stays at
// (700, 200) with 20 pixels allowed to each side, and the drop and hint cases below are worked out
// from these figures, so changing them here means recalculating those.
LevelCheckPointInfo Step(int type, float x, float y = 232, int item = 0) {
    LevelCheckPointInfo info;
    info.type = type;
    info.x = x;
    info.y = y;
    info.item = item;
    info.actionPosX = 700;
    info.actionPosY = 200;
    info.distanceX = 20;
    return info;
}

// ---------------------------------------------------------------- the table

TEST(TutorialSteps, EachKindAllowsOnlyItsOwnGesture) {
    struct Row {
        int kind;
        bool helpMode, mayPan, mayPinch, unlocksItem;
    };
    // The rows differ in what they open: a pan, a pinch, one dock icon or nothing. No row opens
    // two of them, and the last kind also leaves help mode off.
    const Row rows[] = {
        {CheckPoint::kDragMap, true, true, false, false},
        {CheckPoint::kZoom, true, false, true, false},
        {CheckPoint::kPutIcon, true, false, false, true},
        {CheckPoint::kMoveView, false, false, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind);
        const CheckPoint::Step* step = CheckPoint::StepFor(row.kind);
        ASSERT_NE(step, nullptr);
        EXPECT_EQ(step->helpMode, row.helpMode);
        EXPECT_EQ(step->mayPan, row.mayPan);
        EXPECT_EQ(step->mayPinch, row.mayPinch);
        EXPECT_EQ(step->unlocksItem, row.unlocksItem);
    }
    // A number outside the table gives null rather than a default step, so whoever looks up a kind
    // read from a map has to test the result.
    for (int unknown : {0, 3, 6, -1}) EXPECT_EQ(CheckPoint::StepFor(unknown), nullptr) << unknown;
}

TEST(TutorialSteps, MapsThatMakeNoTutorialAreNamed) {
    LevelGlobals globals;
    // The level grants jump icons alone. That is why a step asking for 20 passes below, while 30,
    // which is a real icon code, is refused just like the made-up 25.
    globals.properties["ICON_JUMP"] = engine::Value(1);
    // Positions rise from 500 to 1000, the order in which the hero reaches them, and the kinds
    // need not rise with them. An empty answer means that the list is usable.
    const std::vector<LevelCheckPointInfo> good = {Step(4, 500, 232, kJump), Step(1, 800), Step(2, 900),
                                                   Step(5, 1000)};
    EXPECT_EQ(CheckPoint::ProblemWithSteps(good, globals), "");
    struct Case {
        const char* what;
        std::vector<LevelCheckPointInfo> steps;
        const char* says;
    };
    // Each list breaks one rule. The duplicated pair also fails to advance in x, yet it must be
    // reported as a duplicate and not as an ordering mistake.
    const Case cases[] = {
        {"missing", {}, "no TutorialPoint"},
        {"unknown kind", {Step(4, 500, 232, kJump), Step(3, 800)}, "does not know (3)"},
        {"unknown icon", {Step(4, 500, 232, 25)}, "does not grant (25)"},
        {"icon the level grants none of", {Step(4, 500, 232, kClimb)}, "does not grant (30)"},
        {"duplicated", {Step(4, 500, 232, kJump), Step(4, 500, 232, kJump)}, "duplicates"},
        {"out of order", {Step(1, 800), Step(4, 500, 232, kJump)}, "out of the hero's order"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string problem = CheckPoint::ProblemWithSteps(c.steps, globals);
        // Only a fragment is searched for, so the message may be reworded around it, but the
        // fragment and the offending number in brackets have to survive.
        EXPECT_NE(problem.find(c.says), std::string::npos) << problem;
    }
}

// ---------------------------------------------------------------- the class

// A level is loaded first for its atlases (icons, covers, hints).
class CheckPointTest : public IconLevelFixture {
protected:
    void SetUp() override {
        IconLevelFixture::SetUp();
        // A fatal failure in SetUp makes the framework skip the test body, so no test here runs
        // against a scene that did not load.
        ASSERT_TRUE(play());
    }
};

TEST_F(CheckPointTest, ADropCountsWithinItsDistanceAndAboveTheStrictLowerBound) {
    CheckPoint* point = CheckPoint::create(Step(4, 500, 232, kJump));
    Platform* floor = Platform::Create();
    // The piece spans far more than the target's surroundings, which leaves the icon's offset as
    // the only thing that decides the cases in the table.
    floor->m_left = 0;
    floor->m_right = 2048;
    ActionIcon* icon = scene_->CreateActionIcon(kJump, 1, engine::Vec2());
    ASSERT_NE(icon, nullptr);
    icon->GreenCover();
    icon->RedCover();
    struct Case {
        engine::Vec2 at;
        bool placed;
    };
    // Sideways the limit is inclusive: 680 and 720 are exactly 20 away and count, 721 does not.
    // Vertically both ends are exclusive: the icon must be above 200 - 50 = 150 and below 200 +
    // 150 = 350, so 151 and 349 count while 150 and 350 are refused.
    const Case cases[] = {
        {{700, 200}, true},   {{720, 200}, true},  {{680, 349}, true}, {{721, 200}, false},
        {{700, 150}, false},  {{700, 151}, true},  {{700, 350}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.at.x << "," << c.at.y);
        icon->setPosition(c.at);
        EXPECT_EQ(point->CheckItemPutOnCheckPoint(icon, floor), c.placed);
        // One cover has to replace the other on each check. The icon is reused across the cases,
        // so a cover left over from the previous position would show up here.
        EXPECT_EQ(icon->IsGreenShown(), c.placed);
        EXPECT_EQ(icon->IsRedShown(), !c.placed);
    }
    // 640 + 50 = 690 falls short of the target at 700, so an icon lying exactly on the target is
    // still refused. Having no piece under it is refused as well.
    floor->m_right = 640;   // the target lies beyond the piece's right edge + 50
    icon->setPosition(700, 200);
    EXPECT_FALSE(point->CheckItemPutOnCheckPoint(icon, floor));
    EXPECT_FALSE(point->CheckItemPutOnCheckPoint(icon, nullptr));
}

TEST_F(CheckPointTest, ThePutHintIsHalfSizeAtScaleOneAndFullSizeZoomed) {
    engine::Layer* layer = engine::Layer::create();
    engine::Layer* world = engine::Layer::create();
    layer->addChild(world);
    CheckPoint* point = CheckPoint::create(Step(4, 500, 232, kJump));
    // The same point shows its hint twice without a destroy in between. The child count after the
    // loop proves that the second call left no stale nodes behind.
    for (const float scale : {1.0f, 2.0f}) {
        SCOPED_TRACE(scale);
        world->setScale(scale);
        point->ShowHandTutorial(layer, world, engine::Vec2(100, 100));
        // The hint hangs on the layer while the target is given in the scaled world, so the
        // expected place goes through both conversions and moves with the zoom.
        const engine::Vec2 target = layer->convertToNodeSpace(world->convertToWorldSpace(engine::Vec2(700, 200)));
        const float size = scale == 1 ? 0.5f : 1.0f;
        ASSERT_NE(point->getIcon(), nullptr);
        EXPECT_EQ(point->getIcon()->getScale(), size);
        EXPECT_EQ(point->getBorder()->getScale(), size);
        EXPECT_EQ(point->getBorder()->getPosition(), target);
        // The arrow's height over the target shrinks with the hint: 230 pixels at full size, 230 *
        // 0.5 = 115 at half size.
        EXPECT_EQ(point->getArrow()->getPosition(), target + engine::Vec2(0, scale == 1 ? 115.0f : 230.0f));
        EXPECT_EQ(point->getHand()->getPosition(), engine::Vec2(100, 100));
    }
    point->DestroyHandAndIcon(layer);
    EXPECT_EQ(layer->getChildrenCount(), 1u) << "only the world layer is left";
    point->ShowHandTutorialZoom(layer);   // makes only the hand
    // The destroy above must also have cleared the pointer to the arrow, and the next destroy has
    // to cope with a hint that has a hand but no arrow.
    EXPECT_EQ(point->getArrow(), nullptr);
    point->DestroyHandAndIcon(layer);
    EXPECT_EQ(layer->getChildrenCount(), 1u);
}

// ---------------------------------------------------------------- the scene

class TutorialTest : public IconLevelFixture {
protected:
    // The cast is unchecked and the index must exist, so a test calls this only after confirming
    // that the map produced its steps.
    CheckPoint* step(size_t i) const { return static_cast<CheckPoint*>(scene_->getCheckPoints().at(i)); }
};

TEST_F(TutorialTest, APutStepFreezesTheHeroOpensOnlyItsIconAndRefusesADropOffTarget) {
    ASSERT_TRUE(play("../levels/tutorial.tmx", 0));
    ASSERT_TRUE(scene_->IsTutorial());
    ASSERT_EQ(scene_->getCheckPoints().size(), 2u);
    EXPECT_EQ(dockIcon(kJump)->available, 0) << "the dock starts locked";
    // He walks to the step by himself. The frame limit turns a step that never triggers into a
    // failure instead of an endless loop.
    ASSERT_TRUE(stepUntil([&] { return scene_->getCurrentCheckPoint() == step(0); }, 10 * kFramesPerSecond));
    const float frozenAt = hero()->getPositionX();
    EXPECT_NEAR(frozenAt, 500, CheckPoint::kHitX);
    stepSeconds(1);
    EXPECT_EQ(hero()->getPositionX(), frozenAt) << "help mode freezes the world";
    EXPECT_EQ(dockIcon(kJump)->available, 1);
    EXPECT_EQ(dockIcon(kClimb)->available, 0);
    EXPECT_FALSE(scene_->getMayPan());

    // Off the target: refused, given back, nothing spent, the step goes on.
    dragFromDock(kJump, engine::Vec2(900, kGroundTop + 20));
    // The icon goes back to the dock, so the capacity is still 2. The accepted drop below is the
    // one that brings it down to 1.
    EXPECT_EQ(placedCount(), 0u);
    EXPECT_EQ(dockIcon(kJump)->capacity, 2);
    EXPECT_FALSE(step(0)->getCheckPointItemFinish());

    dragFromDock(kJump, engine::Vec2(700, kGroundTop + 20));
    EXPECT_EQ(placedCount(), 1u);
    EXPECT_EQ(dockIcon(kJump)->capacity, 1);
    EXPECT_TRUE(step(0)->getCheckPointItemFinish());
    EXPECT_EQ(dockIcon(kJump)->available, 0) << "between steps the dock is locked";
    stepSeconds(0.5f);
    EXPECT_GT(hero()->getPositionX(), frozenAt) << "the hero walks on";

    // The drag step: only a pan far enough left ends it.
    ASSERT_TRUE(stepUntil([&] { return scene_->getCurrentCheckPoint() == step(1); }, 10 * kFramesPerSecond));
    EXPECT_TRUE(scene_->getMayPan());
    EXPECT_FALSE(scene_->getMayPinch());
    // The finger travels 300 pixels to the left. Finishing the step withdraws the right to pan
    // again, as the last check shows.
    down(engine::Vec2(1500, 1200));
    move(engine::Vec2(1200, 1200));
    up(engine::Vec2(1200, 1200));
    EXPECT_TRUE(step(1)->getCheckPointItemFinish());
    EXPECT_FALSE(scene_->getMayPan());
}

TEST_F(TutorialTest, AMapWhoseStepsMakeNoTutorialPlaysAsAPlainLevel) {
    ASSERT_TRUE(play("../levels/tutorial-hostile.tmx", 0));
    EXPECT_FALSE(scene_->IsTutorial());
    // The steps are dropped as a whole, not just the bad ones, and the dock and gestures open as
    // in a level without a tutorial.
    EXPECT_TRUE(scene_->getCheckPoints().empty());
    EXPECT_EQ(dockIcon(kJump)->available, 1);
    EXPECT_TRUE(scene_->getMayPan());
    EXPECT_TRUE(scene_->getMayPinch());
    EXPECT_TRUE(scene_->getMayReturnIcons());
    // This is the same drop that the tutorial map refuses as off target.
    dragFromDock(kJump, engine::Vec2(900, kGroundTop + 20));
    EXPECT_EQ(placedCount(), 1u) << "drops follow the plain placement rules";
}

}  // namespace
