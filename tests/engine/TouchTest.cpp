// Fingers as the game sees them: one Touch per finger for the whole gesture,
// and queued input delivered in frames, fingers of one phase together.
#include "engine/events/Touch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerKeyboard.h"
#include "engine/events/EventListenerTouchAllAtOnce.h"

namespace engine {
namespace {

// The two moves tell the three positions apart: the start stays at (100, 50), the previous one is
// (110, 40), and the delta is (125 - 110, 45 - 40) = (15, 5), counted from the last move and not
// from the start.
TEST(Touch, RemembersWhereItStartedAndWhereItWasLastFrame) {
    Touch touch(3, {100, 50});
    EXPECT_EQ(touch.getDelta(), Vec2(0, 0));
    touch.moveTo({110, 40});
    touch.moveTo({125, 45});
    EXPECT_EQ(touch.getId(), 3);
    EXPECT_EQ(touch.getStartLocation(), Vec2(100, 50));
    EXPECT_EQ(touch.getPreviousLocation(), Vec2(110, 40));
    EXPECT_EQ(touch.getLocation(), Vec2(125, 45));
    EXPECT_EQ(touch.getDelta(), Vec2(15, 5));
}

// Records deliveries as "<phase> <ids>" ("began 1,2"), keys as "key".
class InputQueue : public ::testing::Test {
protected:
    // One listener for touches and one for keys write into the same list, so the tests can check
    // the order between the two kinds of input.
    void SetUp() override {
        auto* touches = EventListenerTouchAllAtOnce::create();
        touches->onTouchesBegan = record("began");
        touches->onTouchesMoved = record("moved");
        touches->onTouchesEnded = record("ended");
        touches->onTouchesCancelled = record("cancelled");
        dispatcher.addEventListenerWithFixedPriority(touches, 1);
        auto* keys = EventListenerKeyboard::create();
        keys->onKeyPressed = [this](EventKeyboard::KeyCode, Event*) { deliveries.push_back("key"); };
        dispatcher.addEventListenerWithFixedPriority(keys, 1);
    }
    EventListenerTouchAllAtOnce::TouchesCallback record(const std::string& phase) {
        // The phase is captured by value because the callback outlives the argument it came from.
        return [this, phase](const std::vector<Touch*>& touches, Event*) {
            std::string line = phase + " ";
            for (size_t i = 0; i < touches.size(); ++i) line += (i ? "," : "") + std::to_string(touches[i]->getId());
            deliveries.push_back(line);
            // The pointers are kept to compare identity only; no test looks through them.
            for (Touch* touch : touches) seenTouches.push_back(touch);
        };
    }
    // These tests run no frame loop that would empty the pool, so it is done by hand after each
    // one.
    void TearDown() override { AutoreleasePool::getInstance()->clear(); }

    EventDispatcher dispatcher;
    std::vector<std::string> deliveries;
    std::vector<Touch*> seenTouches;
};

TEST_F(InputQueue, FingersChangingTheSameWayInOneFrameArriveTogether) {
    dispatcher.queueTouch(TouchPhase::BEGAN, 1, {10, 10});
    dispatcher.queueTouch(TouchPhase::BEGAN, 2, {90, 90});
    dispatcher.dispatchQueuedInput();
    dispatcher.queueTouch(TouchPhase::MOVED, 1, {20, 10});
    dispatcher.queueTouch(TouchPhase::MOVED, 2, {80, 90});
    dispatcher.queueTouch(TouchPhase::ENDED, 2, {80, 90});
    dispatcher.dispatchQueuedInput();
    // Both moves share one delivery, while the end of finger 2 comes after them in its own, since
    // its phase differs.
    EXPECT_EQ(deliveries, (std::vector<std::string>{"began 1,2", "moved 1,2", "ended 2"}));
    // Finger 2 went up and finger 1 did not, so one touch is still active.
    EXPECT_EQ(dispatcher.getActiveTouchCount(), 1u);
}

TEST_F(InputQueue, ASecondReportOfOneFingerInAFrameIsASeparateDelivery) {
    dispatcher.queueTouch(TouchPhase::BEGAN, 1, {10, 10});
    dispatcher.queueTouch(TouchPhase::MOVED, 1, {20, 10});
    dispatcher.queueTouch(TouchPhase::MOVED, 1, {30, 10});
    dispatcher.queueKey(EventKeyboard::KeyCode::KEY_BACK, true);
    dispatcher.queueTouch(TouchPhase::ENDED, 1, {30, 10});
    dispatcher.dispatchQueuedInput();
    // The second move of finger 1 starts a new delivery; merging the two would lose the stop at
    // (20, 10). The key keeps its place between the move and the end.
    EXPECT_EQ(deliveries, (std::vector<std::string>{"began 1", "moved 1", "moved 1", "key", "ended 1"}));
}

TEST_F(InputQueue, OneFingerIsOneTouchObjectFromDownToUp) {
    // dispatchTouch delivers at once and needs no dispatchQueuedInput.
    dispatcher.dispatchTouch(TouchPhase::BEGAN, 4, {10, 10});
    dispatcher.dispatchTouch(TouchPhase::MOVED, 4, {15, 10});
    dispatcher.dispatchTouch(TouchPhase::ENDED, 4, {15, 12});
    ASSERT_EQ(seenTouches.size(), 3u);
    EXPECT_EQ(seenTouches[0], seenTouches[1]);
    EXPECT_EQ(seenTouches[1], seenTouches[2]);
}

TEST_F(InputQueue, InputQueuedDuringDeliveryWaitsForTheNextFrame) {
    auto* requeue = EventListenerTouchAllAtOnce::create();
    requeue->onTouchesBegan = [this](const std::vector<Touch*>&, Event*) {
        // Runs while the queue is being delivered, which is the moment under test.
        dispatcher.queueTouch(TouchPhase::ENDED, 1, {10, 10});
    };
    dispatcher.addEventListenerWithFixedPriority(requeue, 2);
    dispatcher.queueTouch(TouchPhase::BEGAN, 1, {10, 10});
    dispatcher.dispatchQueuedInput();
    EXPECT_EQ(deliveries, (std::vector<std::string>{"began 1"}));
    // Only what was queued at the start of the frame is delivered. If dispatching went on until
    // the queue was empty, a listener that queues input on each delivery could keep it from
    // returning.
    EXPECT_TRUE(dispatcher.hasQueuedInput());
    dispatcher.dispatchQueuedInput();
    EXPECT_EQ(deliveries, (std::vector<std::string>{"began 1", "ended 1"}));
}

TEST_F(InputQueue, PurgingForgetsQueuedInputAndFingersDown) {
    // Finger 1 is already down and finger 2 only waits in the queue, so purge has both kinds of
    // state to clear, besides the two listeners.
    dispatcher.dispatchTouch(TouchPhase::BEGAN, 1, {10, 10});
    dispatcher.queueTouch(TouchPhase::BEGAN, 2, {10, 10});
    dispatcher.purge();
    EXPECT_FALSE(dispatcher.hasQueuedInput());
    EXPECT_EQ(dispatcher.getActiveTouchCount(), 0u);
    EXPECT_EQ(dispatcher.getListenerCount(), 0u);
}

}  // namespace
}  // namespace engine
