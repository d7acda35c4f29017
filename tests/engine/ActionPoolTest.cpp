// Actions run again after they ended or were stopped, and the pool that keeps
// them for that: a rerun plays exactly as a fresh clone does, and the pool
// hands out only actions nothing else holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/ActionManager.h"
#include "engine/actions/ActionPool.h"
#include "engine/actions/Animate.h"
#include "engine/actions/Animation.h"
#include "engine/base/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "support/EngineTestSupport.h"

using namespace engine;

namespace {

// Steps the action manager by hand, so how far an action has come depends on the number of updates
// a test makes and not on real time.
class ActionReruns : public testsupport::DirectorFixture {
protected:
    // The base fixture is set up first. The scene is made the running one before any test adds a
    // sprite to it.
    void SetUp() override {
        DirectorFixture::SetUp();
        frames = testsupport::namedFrames("Run", 4);
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        manager = Director::getInstance()->getActionManager();
    }
    // The frames are let go before the base fixture takes its own part down, the reverse of the
    // order in SetUp.
    void TearDown() override {
        frames.clear();
        DirectorFixture::TearDown();
    }

    // A sprite on the scene, placed, scaled and tinted so that every kind of
    // action has something to start from.
    Sprite* addSprite(float x) {
        // The scene holds the sprite from addChild on, so the raw pointer stays usable for the
        // rest of the test, even after the autorelease pool has been cleared.
        Sprite* sprite = Sprite::create();
        sprite->setSpriteFrame(frames.at(0));
        sprite->setPosition(x, 20);
        sprite->setScale(1.5f);
        sprite->setRotation(10);
        sprite->setOpacity(200);
        sprite->setColor({200, 100, 50});
        scene->addChild(sprite);
        return sprite;
    }
    // What a player would see of the sprite, as one line.
    std::string looks(const Sprite* s) const {
        // Numbers are printed to four decimals, so two sprites that differ by less than that can
        // still give equal lines. The sprite frame goes in as its index in `frames`, which keeps a
        // failed comparison readable.
        char line[200];
        std::snprintf(line, sizeof line, "x%.4f y%.4f sx%.4f sy%.4f r%.4f o%d c%d,%d,%d v%d f%ld", s->getPositionX(),
                      s->getPositionY(), s->getScaleX(), s->getScaleY(), s->getRotation(), s->getOpacity(),
                      s->getColor().r, s->getColor().g, s->getColor().b, s->isVisible() ? 1 : 0,
                      frames.getIndex(s->getSpriteFrame()));
        return line;
    }

    RefVector<SpriteFrame> frames;
    Scene* scene = nullptr;
    ActionManager* manager = nullptr;
};

// One row of the table. Each call of `make` builds a new action, so the same row yields both the
// kept action and the fresh one it is compared with.
struct RerunCase {
    const char* what;
    // The table is built before any fixture exists, so the frames have to come in as an argument
    // when the test runs.
    std::function<FiniteTimeAction*(const RefVector<SpriteFrame>&)> make;
};

// The vector holds plain pointers and owns nothing; the RefVector passed in has to outlive its
// use.
std::vector<SpriteFrame*> all(const RefVector<SpriteFrame>& frames) {
    return std::vector<SpriteFrame*>(frames.begin(), frames.end());
}

// The finite actions last between 0.4 and 1.0 seconds, and the run loop never ends. The step
// counts in the test below depend on that: a row lasting longer than about 1.4 seconds would no
// longer be compared up to its end.
const RerunCase kRerunCases[] = {
    {"move by", [](auto&) { return MoveBy::create(1.0f, {100, -40}); }},
    {"move to", [](auto&) { return MoveTo::create(1.0f, {300, 300}); }},
    {"jump to", [](auto&) { return JumpTo::create(1.0f, {50, 60}, 30, 2); }},
    {"scale by", [](auto&) { return ScaleBy::create(0.5f, 2.0f); }},
    {"rotate to", [](auto&) { return RotateTo::create(0.75f, 270); }},
    {"fade out", [](auto&) { return FadeOut::create(0.5f); }},
    {"tint by", [](auto&) { return TintBy::create(0.5f, -100, 50, 100); }},
    {"blink", [](auto&) { return Blink::create(1.0f, 3); }},
    {"eased move", [](auto&) { return EaseElasticOut::create(MoveBy::create(1.0f, {80, 0})); }},
    {"frames", [](auto& f) { return Animate::create(Animation::createWithSpriteFrames(all(f), 0.1f)); }},
    {"sequence with a call",
     [](auto& f) {
         // Four frames of 0.1 s and a move of 0.3 s make 0.7 s; the call in front takes no time.
         return Sequence::create(CallFunc::create([] {}), Animate::create(Animation::createWithSpriteFrames(all(f), 0.1f)),
                                 MoveBy::create(0.3f, {10, 10}), nullptr);
     }},
    {"spawn", [](auto&) { return Spawn::create(MoveBy::create(1.0f, {50, 0}), FadeTo::create(0.5f, 10), nullptr); }},
    {"repeat", [](auto&) { return Repeat::create(Sequence::create(MoveBy::create(0.2f, {5, 0}), RotateBy::create(0.1f, 30), nullptr), 3); }},
    {"run loop",
     [](auto& f) {
         return RepeatForever::create(Sequence::create(
             CallFunc::create([] {}), Animate::create(Animation::createWithSpriteFrames(all(f), 0.1f)), nullptr));
     }},
};

TEST_F(ActionReruns, AnActionRunAgainAfterItWasStoppedPlaysLikeAFreshCopy) {
    for (const RerunCase& c : kRerunCases) {
        SCOPED_TRACE(c.what);
        // This reference keeps the action alive after the manager has dropped it, which the second
        // run needs.
        RefPtr<FiniteTimeAction> kept(c.make(frames));
        Sprite* first = addSprite(0);
        first->runAction(kept.get());
        // The first update shows the start, so 33 updates play 32/60, about 0.53 s. By then the
        // 0.5 s fade has ended, the 1 s moves are halfway, and the 0.4 s run loop is in its second
        // round.
        for (int i = 0; i < 33; ++i) manager->update(1.0f / 60);  // part of the way, or into a second loop
        first->stopAllActions();
        manager->update(1.0f / 60);

        // Again on another sprite, from another state, beside a fresh copy.
        Sprite* again = addSprite(100);
        Sprite* fresh = addSprite(100);
        // The first run began at x 0 and rotation 10. Starting here from x 100 and rotation -20
        // makes any start value left over from that run show up as a difference.
        again->setRotation(-20);
        fresh->setRotation(-20);
        again->runAction(kept.get());
        fresh->runAction(c.make(frames));
        // 90 updates play 89/60, about 1.48 s, which takes each finite row past its end and the
        // run loop into its fourth round.
        for (int i = 0; i < 90; ++i) {
            manager->update(1.0f / 60);
            // Comparing after each step also catches a rerun that goes astray on the way but ends
            // in the right place.
            ASSERT_EQ(looks(again), looks(fresh)) << "step " << i;
        }
        // The run loop would go on by itself, so both sprites are stopped before the next row.
        again->stopAllActions();
        fresh->stopAllActions();
    }
}

TEST_F(ActionReruns, AnActionThatEndedRunsAgainFromItsStart) {
    RefPtr<MoveBy> move(MoveBy::create(0.5f, {60, 0}));
    Sprite* sprite = addSprite(0);
    // The move is relative: 0 + 60 gives 60, then 60 + 60 gives 120. A rerun that kept its first
    // start position would end at 60 again.
    for (float expectedEnd : {60.0f, 120.0f}) {
        sprite->runAction(move.get());
        // One update shows the start and the other 30 add up to the 0.5 s of the move.
        for (int i = 0; i < 31; ++i) manager->update(1.0f / 60);
        EXPECT_FLOAT_EQ(sprite->getPositionX(), expectedEnd);
        EXPECT_EQ(sprite->getNumberOfRunningActions(), 0u);
    }
}

// ---- the pool

class Pool : public ActionReruns {
protected:
    // Does by hand what happens at the end of a frame: the references waiting in the autorelease
    // pool are released. Until then an action just made or just taken still counts as held.
    void drainPool() { AutoreleasePool::getInstance()->clear(); }
};

// Follows one action through its holders in turn: the autorelease pool after create, the taker
// after take(), the manager while it runs, and at last the action pool alone.
TEST_F(Pool, HandsOutAKeptActionOnlyWhileNothingElseHoldsIt) {
    ActionPool<MoveBy> pool;
    EXPECT_EQ(pool.take(), nullptr) << "nothing kept yet";
    MoveBy* made = MoveBy::create(0.5f, {10, 0});
    pool.add(made);
    EXPECT_EQ(pool.take(), nullptr) << "a made action waits in the autorelease pool until the frame ends";
    drainPool();

    MoveBy* taken = pool.take();
    EXPECT_EQ(taken, made);
    EXPECT_EQ(pool.take(), nullptr) << "taken and not run yet: never handed out twice";
    Sprite* sprite = addSprite(0);
    sprite->runAction(taken);
    // With the taker's reference gone, the running action is what still keeps take() from handing
    // it out.
    drainPool();
    EXPECT_EQ(pool.take(), nullptr) << "running";

    for (int i = 0; i < 31; ++i) manager->update(1.0f / 60);
    EXPECT_EQ(pool.take(), made) << "ended: free again";
}

TEST_F(Pool, AStoppedActionIsFreeOnceTheManagerLetsItGo) {
    ActionPool<RepeatForever> pool;
    pool.add(RepeatForever::create(RotateBy::create(1.0f, 90)));
    drainPool();
    Sprite* sprite = addSprite(0);
    RepeatForever* loop = pool.take();
    ASSERT_NE(loop, nullptr);
    sprite->runAction(loop);
    manager->update(1.0f / 60);
    // Drops the reference left from take(), so that the manager is the last other holder when the
    // sprite is stopped.
    drainPool();
    sprite->stopAllActions();
    // No update comes between the stop and this call, so stopping alone has to free the action.
    EXPECT_EQ(pool.take(), loop);
}

TEST_F(Pool, ATakenActionHasTheTagAndDurationItWasKeptWith) {
    ActionPool<DelayTime> pool;
    DelayTime* wait = DelayTime::create(0.5f);
    // The tag is set before add(), which makes 7 part of the state that the pool gives back.
    wait->setTag(7);
    pool.add(wait);
    drainPool();
    DelayTime* taken = pool.take();
    ASSERT_EQ(taken, wait);
    taken->setTag(99);
    taken->setDuration(3.0f);
    // The action was taken but never run, so draining is enough to make it free again.
    drainPool();
    taken = pool.take();
    ASSERT_EQ(taken, wait);
    EXPECT_EQ(taken->getTag(), 7);
    EXPECT_EQ(taken->getDuration(), 0.5f);
}

TEST_F(Pool, KeepsOneActionPerUserAtOnceUpToItsLimit) {
    ActionPool<DelayTime> pool;
    // Three more than the limit are offered; the surplus ones are not kept and size() stays at the
    // limit.
    for (size_t i = 0; i < ActionPool<DelayTime>::kMostKept + 3; ++i) pool.add(DelayTime::create(1.0f));
    EXPECT_EQ(pool.size(), ActionPool<DelayTime>::kMostKept);
    drainPool();
    std::vector<DelayTime*> taken;
    // The loop asks once more than the limit allows, so a pool that kept too many would be noticed
    // in the count below.
    for (size_t i = 0; i <= ActionPool<DelayTime>::kMostKept; ++i) {
        DelayTime* t = pool.take();
        if (!t) break;
        EXPECT_EQ(std::count(taken.begin(), taken.end(), t), 0) << "each one once";
        taken.push_back(t);
    }
    EXPECT_EQ(taken.size(), ActionPool<DelayTime>::kMostKept);
    pool.clear();
    // Without this drain a nullptr could just mean that the actions are still held from being
    // taken; after it, it shows that clear() emptied the pool.
    drainPool();
    EXPECT_EQ(pool.take(), nullptr);
}

}  // namespace
