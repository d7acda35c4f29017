// Frame animations: which frame a sprite shows at each moment, loops,
// restoring the original frame, reverse, and the animation cache.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionManager.h"
#include "engine/actions/Animate.h"
#include "engine/actions/Animation.h"
#include "engine/actions/AnimationCache.h"
#include "engine/base/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "support/EngineTestSupport.h"

using namespace engine;

namespace {

class Animations : public testsupport::DirectorFixture {
protected:
    void SetUp() override {
        DirectorFixture::SetUp();
        frames = testsupport::namedFrames("Walk", 8);
        // This frame is not in `frames`, so shown() can tell it from all the walking frames by its
        // pointer alone.
        original = SpriteFrame::createWithTexture(nullptr, Rect(0, 100, 20, 20));
        original->retain();
        sprite = Sprite::create();
        sprite->retain();
        sprite->setSpriteFrame(original);
    }
    void TearDown() override {
        // The sprite goes before the frames it may still show. The cache is destroyed so that no
        // animation stored by one test is found by the next.
        sprite->release();
        original->release();
        frames.clear();
        AnimationCache::destroyInstance();
        DirectorFixture::TearDown();
    }
    // `n` must not exceed the eight frames made in SetUp, as the range is not checked. The
    // pointers stay owned by `frames`.
    std::vector<SpriteFrame*> first(size_t n) const {
        return std::vector<SpriteFrame*>(frames.begin(), frames.begin() + static_cast<std::ptrdiff_t>(n));
    }
    // The index in `frames` of the frame the sprite shows, -1 for the original.
    int shown() const {
        SpriteFrame* frame = sprite->getSpriteFrame();
        return frame == original ? -1 : static_cast<int>(frames.getIndex(frame));
    }

    // Kept in walking order, so a frame's index is the number that the tests expect from shown().
    RefVector<SpriteFrame> frames;
    SpriteFrame* original = nullptr;
    Sprite* sprite = nullptr;
};

// The four steps stand at 0, 0.25, 0.5 and 0.75 s. At 0.75 s all three frames have had their time
// and there is no fourth, so frame 2 stays.
TEST_F(Animations, EachFrameShowsForItsDelayThenTheLastStays) {
    Animate* animate = Animate::create(Animation::createWithSpriteFrames(first(3), 0.25f));
    EXPECT_EQ(animate->getDuration(), 0.75f);
    animate->startWithTarget(sprite);
    const int expected[] = {0, 1, 2, 2};
    for (int frame : expected) {
        animate->step(0.25f);
        EXPECT_EQ(shown(), frame);
    }
    EXPECT_TRUE(animate->isDone());
    animate->stop();
    EXPECT_EQ(shown(), 2) << "without restoring, the last frame stays";
}

TEST_F(Animations, WalkLoopAtSixtyFramesASecondChangesFrameEveryTenthOfASecond) {
    // Eight frames at 0.1 s: step k after the first shows frame k / 6.
    Animate* animate = Animate::create(Animation::createWithSpriteFrames(first(8), 0.1f));
    animate->startWithTarget(sprite);
    // Shows the start and uses no time. It is left out of `step`, so step k stands for k/60
    // seconds.
    animate->step(1.0f / 60.0f);
    struct Point { int step; int frame; };
    int step = 0;
    // The points lie in pairs just before and at a change of frame, such as steps 5 and 6 around
    // 0.1 s, so a rounding error of one step would show. They must stay in rising order, since the
    // loop below can only go forward.
    for (const Point& p : {Point{5, 0}, Point{6, 1}, Point{11, 1}, Point{12, 2}, Point{41, 6}, Point{42, 7}, Point{47, 7}}) {
        while (step < p.step) {
            animate->step(1.0f / 60.0f);
            ++step;
        }
        EXPECT_EQ(shown(), p.frame) << "step " << p.step;
    }
}

TEST_F(Animations, LoopsStartOverAtTheFirstFrame) {
    Animation* animation = Animation::createWithSpriteFrames(first(2), 0.5f, 3);
    Animate* animate = Animate::create(animation);
    // Two frames of 0.5 s played three times: the duration covers all the loops.
    EXPECT_EQ(animate->getDuration(), 3.0f);
    animate->startWithTarget(sprite);
    animate->step(0.0f);
    const int expected[] = {1, 0, 1, 0, 1, 1};  // every half second from 0.5 s to 3 s
    // The last entry is 1 and not 0: at 3 s the third loop is over, and the animation stays on its
    // last frame instead of wrapping round.
    for (int frame : expected) {
        animate->step(0.5f);
        EXPECT_EQ(shown(), frame);
    }
    EXPECT_TRUE(animate->isDone());
}

TEST_F(Animations, DelayUnitsLengthenAFrame) {
    RefVector<AnimationFrame> timed;
    timed.pushBack(AnimationFrame::create(frames.at(0), 1.0f));
    timed.pushBack(AnimationFrame::create(frames.at(1), 2.0f));
    timed.pushBack(AnimationFrame::create(frames.at(2), 1.0f));
    Animate* animate = Animate::create(Animation::create(timed, 0.25f));
    EXPECT_EQ(animate->getDuration(), 1.0f);
    animate->startWithTarget(sprite);
    animate->step(0.0f);
    const int expected[] = {1, 1, 2};
    for (int frame : expected) {
        animate->step(0.25f);
        EXPECT_EQ(shown(), frame);
    }
}

// Runs through the sprite and the manager instead of calling step() directly, because restoring at
// the end has to work without the test calling stop() itself.
TEST_F(Animations, RestoringAnimationShowsTheOriginalFrameAtTheEndAndWhenStopped) {
    Animation* animation = Animation::createWithSpriteFrames(first(3), 0.25f);
    animation->setRestoreOriginalFrame(true);

    Scene* scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    // Both the scene and the fixture now hold the sprite, so each can let go of it in its own
    // time.
    scene->addChild(sprite);
    ActionManager* manager = Director::getInstance()->getActionManager();

    sprite->runAction(Animate::create(animation));
    manager->update(0.0f);
    // 0.5 s is two delays of 0.25 s, so the third and last frame shows, with 0.25 s still to go.
    manager->update(0.5f);
    EXPECT_EQ(shown(), 2);
    manager->update(0.25f);
    EXPECT_EQ(shown(), -1) << "back to the original when it ends";

    // The second run is cut off at 0.25 s, in the middle of the animation, to cover the other way
    // it can finish.
    sprite->runAction(Animate::create(animation));
    manager->update(0.0f);
    manager->update(0.25f);
    EXPECT_EQ(shown(), 1);
    sprite->stopAllActions();
    EXPECT_EQ(shown(), -1) << "back to the original when stopped";
}

// A single run would stay on frame 1 at 0.5 s. Repeated, that moment already belongs to the next
// loop, so frame 0 shows.
TEST_F(Animations, RepeatedForeverTheAnimationCycles) {
    Animate* animate = Animate::create(Animation::createWithSpriteFrames(first(2), 0.25f));
    RepeatForever* forever = RepeatForever::create(animate);
    forever->startWithTarget(sprite);
    forever->step(0.0f);
    const int expected[] = {1, 0, 1, 0, 1};
    for (int frame : expected) {
        forever->step(0.25f);
        EXPECT_EQ(shown(), frame);
    }
}

// The first step shows the start, which is frame 2 here; the next two reach 0.25 and 0.5 s.
TEST_F(Animations, ReversePlaysTheFramesBackwards) {
    Animate* reversed = Animate::create(Animation::createWithSpriteFrames(first(3), 0.25f))->reverse();
    ASSERT_NE(reversed, nullptr);
    reversed->startWithTarget(sprite);
    const int expected[] = {2, 1, 0};
    for (int frame : expected) {
        reversed->step(0.25f);
        EXPECT_EQ(shown(), frame);
    }
}

// The delay and loops are set after the frames are added and still count for them: 2 units * 0.3 s
// * 3 loops = 1.8 s.
TEST_F(Animations, FramesAddedOneByOneEachLastOneUnit) {
    Animation* animation = Animation::create();
    animation->addSpriteFrame(frames.at(3));
    animation->addSpriteFrame(frames.at(4));
    animation->setDelayPerUnit(0.3f);
    animation->setLoops(3);
    EXPECT_EQ(animation->getTotalDelayUnits(), 2.0f);
    EXPECT_NEAR(Animate::create(animation)->getDuration(), 1.8f, 1e-6f);
}

TEST_F(Animations, BadInputIsRefusedWithALogLine) {
    testsupport::LogCapture logs;
    EXPECT_EQ(Animate::create(nullptr), nullptr);
    // A null frame and a picture that cannot be loaded add nothing, so the animation stays empty
    // and gets no gaps.
    Animation* animation = Animation::create();
    animation->addSpriteFrame(nullptr);
    EXPECT_TRUE(animation->getFrames().empty());
    animation->addSpriteFrameWithFile("no/such/picture.png");
    EXPECT_TRUE(animation->getFrames().empty());

    // On a plain node an animation runs its time and touches nothing.
    Node* node = Node::create();
    Animate* animate = Animate::create(Animation::createWithSpriteFrames(first(2), 0.25f));
    animate->startWithTarget(node);
    animate->step(0.0f);
    animate->step(0.5f);
    EXPECT_TRUE(animate->isDone());
    EXPECT_TRUE(logs.contains("not a sprite"));
    // At least one line for each of the four bad inputs: the null animation, the null frame, the
    // missing picture and the plain node.
    EXPECT_GE(logs.lines().size(), 4u);
}

TEST_F(Animations, CacheKeepsAnimationsByName) {
    testsupport::LogCapture logs;
    AnimationCache* cache = AnimationCache::getInstance();
    // The weak reference does not keep the animation alive and turns false once it is gone, so it
    // shows who owns it.
    WeakRef<Animation> walk(Animation::createWithSpriteFrames(first(8), 0.1f));
    cache->addAnimation(walk.get(), "walk");
    // Releases the reference left from creation, after which the cache is the one holder.
    AutoreleasePool::getInstance()->clear();
    ASSERT_TRUE(walk) << "the cache retains what it holds";
    EXPECT_EQ(cache->getAnimation("walk"), walk.get());
    // An unknown name gives nullptr and a log line with the name in it.
    EXPECT_EQ(cache->getAnimation("run"), nullptr);
    EXPECT_TRUE(logs.contains("run"));
    // Removing the entry releases the last reference, so the animation is destroyed at once.
    cache->removeAnimation("walk");
    EXPECT_FALSE(walk);
}

}  // namespace
