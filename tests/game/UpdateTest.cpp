// The per-frame update around the movement rules: the goal, deaths caused
// elsewhere, falling platforms, the animation chosen for each state and the
// action functions of a dead hero.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "GameDataLocal.h"
#include "Platform.h"
#include "engine/text/Label.h"
#include "fixtures/hero/HeroLevelFixture.h"

namespace {

class Update : public HeroLevelFixture {
protected:
    // Win and game over are read from the shared game data, not from the scene.
    GameDataLocal* data() const { return GameDataLocal::sharedGameDataLocal(); }
};

TEST_F(Update, ReachingWithinTwentyPixelsOfTheEndPointWinsTheLevel) {
    ASSERT_TRUE(play("goal.tmx"));
    // The end point is at (700, 232), on his way.
    ASSERT_TRUE(stepUntil([this] { return heroX() >= 680 - 2; }, 10 * kFramesPerSecond));
    // The win is read 1.1 s after he arrives, which leaves time for it to be recorded. His place
    // is then taken as the one he stopped at.
    stepSeconds(1.1f);
    EXPECT_TRUE(data()->GetFinished());
    EXPECT_FALSE(data()->IsGameOver());
    const float stoppedAt = heroX();
    // The reach of 20 pixels before x 700 gives 680. The 2 pixels either way allow for the
    // distance he covers in a frame.
    EXPECT_GE(stoppedAt, 680 - 2);
    EXPECT_LE(stoppedAt, 680 + 2);
    stepSeconds(1);
    EXPECT_EQ(heroX(), stoppedAt) << "nothing moves after the win";
}

// One icon kind: the code given to placeIcon and what must hold once he has taken it. The checks
// are lambdas that capture the fixture, so they can use its protected helpers.
struct IconRow {
    const char* name;
    int code;
    std::function<void()> check;  // right after the icon is taken
};

TEST_F(Update, AnIconLyingInHisWayIsTakenWhenHeReachesItAndStartsItsAction) {
    const IconRow rows[] = {
        {"jump", 20, [this] {
             // Jump, stop, back, run and walk take effect at once, so their checks look at his
             // state and speed.
             EXPECT_EQ(heroTag(), HeroState::Jumping);
             EXPECT_GT(velocity().y, 10);
         }},
        {"stop", 50, [this] {
             EXPECT_EQ(heroTag(), HeroState::StopCountdown);
             EXPECT_EQ(velocity().x, 0);
             EXPECT_EQ(scene_->m_heroLabel->getString(), "8");
         }},
        {"back", 10, [this] {
             EXPECT_EQ(heroTag(), HeroState::BackWalking);
             EXPECT_FALSE(facesRight());
         }},
        {"run", 100, [this] {
             EXPECT_EQ(heroTag(), HeroState::Running);
             // Velocity is in metres per second, and 32 pixels make a metre. 150 / 32 = 4.6875 and
             // 80 / 32 = 2.5 are exact in a float, so comparing for equality works.
             EXPECT_EQ(velocity().x * 32, 150);
         }},
        {"walk", 60, [this] {
             EXPECT_EQ(heroTag(), HeroState::Walking);
             EXPECT_EQ(velocity().x * 32, 80);
         }},
        {"climb", 30, [this] {
             // Climb, umbrella and attack are carried instead: taking the icon puts the action on
             // his stack, to be used later.
             EXPECT_EQ(hero()->actionStack, std::vector<int>{StackAction::Climb});
             EXPECT_TRUE(scene_->m_climbPending);
         }},
        {"umbrella", 40,
         [this] { EXPECT_EQ(hero()->actionStack, std::vector<int>{StackAction::Umbrella}); }},
        {"attack", 110,
         [this] { EXPECT_EQ(hero()->actionStack, std::vector<int>{StackAction::Attack}); }},
    };
    for (const IconRow& row : rows) {
        SCOPED_TRACE(row.name);
        // Gives each row a fresh level. The framework has already called SetUp once and will call
        // TearDown once after the test, so tearing down first keeps the calls in pairs. The
        // fixture object stays the same, which keeps the captured pointers in the rows valid.
        TearDown();
        SetUp();
        ASSERT_TRUE(play("icons.tmx"));
        resetView();
        // On the floor ahead of him; icons lie with their centre 32 pixels
        // above the top, level with his centre.
        placeIcon(row.code, engine::Vec2(700, 240));
        // These two checks make sure the icon lies there and that he starts well short of it, so
        // that its disappearance below is due to his walk.
        ASSERT_EQ(lyingIcons(), 1u);
        ASSERT_LT(heroX(), 600);
        ASSERT_TRUE(stepUntil([this] { return lyingIcons() == 0; }, 10 * kFramesPerSecond));
        // Taken within a fifth of the icon's width (64 pixels).
        EXPECT_NEAR(heroX(), 700, 64 / 5.0f + 2);
        EXPECT_EQ(soundsPlayed("Sound/MC_cham_vao_icon.ogg"), 1);
        row.check();
    }
}

TEST_F(Update, ADeathCausedElsewhereIsHandledOnce) {
    ASSERT_TRUE(play("walk.tmx"));
    // Two carried actions, so that the empty stack below shows that the death cleared them.
    hero()->actionStack = {StackAction::Climb, StackAction::Attack};
    // As an enemy kills him: the state and the flag.
    hero()->setTag(HeroState::Dead);
    hero()->isDead = true;
    // A single frame of the update is enough to notice the flag, play the sound and clear the
    // stack.
    stepFrames(1);
    EXPECT_EQ(soundsPlayed("Sound/MC_bi_chet.ogg"), 1);
    EXPECT_TRUE(hero()->actionStack.empty());
    stepSeconds(0.3f);
    EXPECT_EQ(velocity().x, 0) << "a dead hero goes straight down";
    EXPECT_FALSE(data()->IsGameOver());
    // 0.9 s have now passed since the first frame. The game over was absent at 0.3 s and must be
    // there now, while the sound count must still be one although he stayed dead for many frames.
    stepSeconds(0.6f);
    EXPECT_TRUE(data()->IsGameOver()) << "recorded 0.7 s after the death";
    EXPECT_EQ(soundsPlayed("Sound/MC_bi_chet.ogg"), 1);
}

TEST_F(Update, AFallingPlatformDropsOnce0Point7SecondsAfterHeStepsOnIt) {
    ASSERT_TRUE(play("falling-platform.tmx"));
    ASSERT_EQ(scene_->m_movingPlats.size(), 1u);
    // A reference into the scene's own list, so the flags read below are the live ones. It holds
    // as long as the list does not grow, and its size is checked to be 1 again at the end.
    const MovingPlat& record = scene_->m_movingPlats[0];
    Platform* piece = record.getPlatform();
    ASSERT_NE(piece, nullptr);
    b2Body* body = piece->m_fixture->GetBody();
    // The height to compare with: an unreleased piece must stay at it.
    const float pinnedY = body->GetPosition().y;

    // Pinned while he walks the ledge (x 0 to 500) towards it.
    ASSERT_TRUE(stepUntil([&] { return record.isDropped(); }, 10 * kFramesPerSecond));
    // He is past the end of the ledge at x 500, so it was his step onto the piece that marked it
    // as dropped.
    EXPECT_GT(heroX(), 500);
    EXPECT_FLOAT_EQ(body->GetPosition().y, pinnedY);
    EXPECT_FALSE(record.isReleased());

    // Being dropped starts the wait and being released ends it. At 0.6 s the piece must still
    // hang, and at 0.8 s it must be let go, which puts the change between the two around 0.7 s.
    stepSeconds(0.6f);
    EXPECT_FALSE(record.isReleased()) << "not before 0.7 s";
    EXPECT_FLOAT_EQ(body->GetPosition().y, pinnedY);
    stepSeconds(0.2f);
    EXPECT_TRUE(record.isReleased());
    stepSeconds(0.3f);
    // Heights grow upwards, so falling lowers y. A tenth of a metre is 3.2 pixels, more than
    // rounding could cause.
    EXPECT_LT(body->GetPosition().y, pinnedY - 0.1f) << "it falls";
    // Its picture follows the body, its top edge on the piece's top (the
    // 48-pixel picture covers this 48-pixel piece exactly).
    EXPECT_NEAR(piece->getPositionY(), body->GetPosition().y * 32, 0.5f);
    EXPECT_NEAR(piece->getPositionX(), body->GetPosition().x * 32, 0.5f);
    // The record stays in the list after the fall and no second one is added.
    EXPECT_EQ(scene_->m_movingPlats.size(), 1u);
}

// What AnimationForMC must start for a given state tag, with the picture shown after one frame.
struct AnimationRow {
    int tag;
    const char* firstFrame;  // "" when no animation starts
    const char* sound;       // "" when none
};

TEST_F(Update, EachStateStartsItsOwnAnimation) {
    ASSERT_TRUE(play("walk.tmx"));
    // Walking back and climbing share the walk's pictures. The two states without an animation
    // come right after the run, which repeats for ever, so their count of zero actions shows that
    // the previous animation is stopped even when nothing replaces it.
    const AnimationRow rows[] = {
        {HeroState::BackWalking, "Walk1.png", ""},
        {HeroState::Climbing, "Walk1.png", ""},
        {HeroState::Walking, "Walk1.png", ""},
        {HeroState::Jumping, "Jump1.png", "Sound/MC_nhay.ogg"},
        {HeroState::Digging, "Dig1.png", ""},
        {HeroState::Drilling, "Drill1.png", ""},
        {HeroState::Running, "Run1.png", "Sound/MC_chay.ogg"},
        {HeroState::StopCountdown, "", ""},
        {HeroState::Attacking, "", ""},
    };
    // The scene's update stays paused, so that no rule changes the state.
    scene_->pause();
    for (const AnimationRow& row : rows) {
        SCOPED_TRACE(row.tag);
        hero()->setTag(row.tag);
        sandbox().audio.clearCalls();
        scene_->AnimationForMC();
        stepFrames(1);
        if (*row.firstFrame) {
            EXPECT_EQ(hero()->getResourceName(), row.firstFrame);
            // Exactly one action: the new animation has replaced that of the row before and does
            // not run beside it.
            EXPECT_EQ(hero()->getNumberOfRunningActions(), 1u);
        } else {
            EXPECT_EQ(hero()->getNumberOfRunningActions(), 0u);
        }
        if (*row.sound) {
            EXPECT_EQ(soundsPlayed(row.sound), 1);
        }
    }
    scene_->resume();
}

TEST_F(Update, AStoppedStateStopsHim) {
    ASSERT_TRUE(play("walk.tmx"));
    // Unlike the states in the table above, this one also takes away his speed, in both
    // directions, and leaves him without an animation.
    hero()->setTag(HeroState::Stopped);
    scene_->AnimationForMC();
    EXPECT_EQ(velocity().x, 0);
    EXPECT_EQ(velocity().y, 0);
    EXPECT_EQ(heroTag(), HeroState::Stopped);
    EXPECT_EQ(hero()->getNumberOfRunningActions(), 0u);
}

TEST_F(Update, EveryActionFunctionIgnoresADeadHero) {
    ASSERT_TRUE(play("walk.tmx"));
    const std::vector<std::pair<const char*, void (HelloWorld::*)()>> actions = {
        {"back", &HelloWorld::BackAction},       {"jump", &HelloWorld::JumpAction},
        {"climb", &HelloWorld::PrePareClimbAction}, {"umbrella", &HelloWorld::UmbrellaAction},
        {"stop", &HelloWorld::StaticStopAction}, {"walk", &HelloWorld::WalkAction},
        {"run", &HelloWorld::RunAction},         {"attack", &HelloWorld::AtkAction},
    };
    // Just the flag is set and the tag stays Walking, so a function that changed the state would
    // show up in the tag check below.
    hero()->isDead = true;
    // No frame is stepped in this test, so a difference from this speed could come from the action
    // functions alone.
    const b2Vec2 before = velocity();
    for (const auto& [name, action] : actions) {
        std::invoke(action, scene_);
        EXPECT_EQ(heroTag(), HeroState::Walking) << name;
        EXPECT_EQ(velocity().x, before.x) << name;
        EXPECT_EQ(velocity().y, before.y) << name;
        EXPECT_TRUE(facesRight()) << name;
        EXPECT_TRUE(hero()->actionStack.empty()) << name;
    }
}

TEST_F(Update, CarriedActionsAreTakenOnlyWhileHeCanTakeAnIcon) {
    ASSERT_TRUE(play("walk.tmx"));
    // With the flag off, the three calls must leave no trace, neither on the stack nor in the
    // pending climb.
    hero()->canTakeIcon = false;
    scene_->AtkAction();
    scene_->UmbrellaAction();
    scene_->PrePareClimbAction();
    EXPECT_TRUE(hero()->actionStack.empty());
    EXPECT_FALSE(scene_->m_climbPending);
    hero()->canTakeIcon = true;
    scene_->AtkAction();
    scene_->UmbrellaAction();
    scene_->PrePareClimbAction();
    // The same calls now add their actions in the order they were made: attack, umbrella, climb.
    EXPECT_EQ(hero()->actionStack, (std::vector<int>{StackAction::Attack, StackAction::Umbrella, StackAction::Climb}));
}

}  // namespace
