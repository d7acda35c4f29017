// Timers as the game uses them: through nodes in a running scene, one frame
// of 1/60 s at a time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/actions/ActionInterval.h"
#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "support/EngineTestSupport.h"

using namespace engine;

namespace {

// A node whose update() records itself.
class UpdateProbe : public Node {
public:
    // Returns an autoreleased node, so the caller must add it to a parent or retain it before the
    // next frame drains the pool. The log is borrowed and must outlive the node.
    static UpdateProbe* create(std::vector<std::string>* log, std::string name) {
        auto* node = new UpdateProbe();
        node->_log = log;
        node->_label = std::move(name);
        node->autorelease();
        return node;
    }
    // Only called once a test has asked for updates with scheduleUpdate() or
    // scheduleUpdateWithPriority().
    void update(float) override { _log->push_back(_label); }

private:
    std::vector<std::string>* _log = nullptr;
    std::string _label;
};

class SchedulerTest : public testsupport::DirectorFixture {
protected:
    // The scene is made the running one before a test body starts, so nodes added to it are ticked
    // by stepFrames().
    void SetUp() override {
        DirectorFixture::SetUp();
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
    }
    // The pointer is borrowed: the scene's reference keeps the node alive across frames. A test
    // that removes the node and goes on using it needs a reference of its own.
    Node* addNode() {
        Node* node = Node::create();
        scene->addChild(node);
        return node;
    }
    Scene* scene = nullptr;
};

TEST_F(SchedulerTest, UpdatesRunByPriorityThenPerFrameCallbacksThenTimersInSchedulingOrder) {
    std::vector<std::string> order;
    auto* late = UpdateProbe::create(&order, "update priority 5");
    auto* early = UpdateProbe::create(&order, "update priority -1");
    auto* plain = UpdateProbe::create(&order, "update priority 0");
    for (Node* n : {static_cast<Node*>(late), static_cast<Node*>(early), static_cast<Node*>(plain)}) {
        scene->addChild(n);
    }
    Node* owner = addNode();
    // Scheduled before the updates, but timers still come last.
    owner->schedule([&](float) { order.push_back("timer A"); }, 1.0f / 60.0f, "a");
    // Scheduled in the order 5, -1, 0, so the expected order -1, 0, 5 can only come from sorting
    // by priority.
    late->scheduleUpdateWithPriority(5);
    owner->schedule([&](float) { order.push_back("per-frame 1"); }, "p1");
    early->scheduleUpdateWithPriority(-1);
    plain->scheduleUpdate();
    // Even with no delay a one-shot counts as a timer, so it runs after "per-frame 2", which is
    // scheduled later.
    owner->scheduleOnce([&](float) { order.push_back("once B"); }, 0.0f, "b");
    owner->schedule([&](float) { order.push_back("per-frame 2"); }, "p2");

    // One frame is enough for timer A as well, since its interval is exactly one frame.
    stepFrames(1);
    std::vector<std::string> expected = {"update priority -1", "update priority 0", "update priority 5",
                                         "per-frame 1",        "per-frame 2",       "timer A",
                                         "once B"};
    EXPECT_EQ(order, expected);
}

TEST_F(SchedulerTest, ACallbackThatUnschedulesItselfRunsOnce) {
    Node* node = addNode();
    int runs = 0;
    // The entry is removed while the scheduler is in the middle of calling it, and the following
    // four frames must not find it again.
    node->schedule([&](float) { ++runs; node->unschedule("self"); }, "self");
    stepFrames(5);
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(node->isScheduled("self"));
}

TEST_F(SchedulerTest, ACallbackUnscheduledEarlierInTheSameFrameIsNotCalled) {
    Node* node = addNode();
    int secondRuns = 0;
    // Callbacks run in scheduling order, so this one removes "second" in the first frame, just
    // before its turn. In the next two frames it unschedules a key that is already gone, which
    // must do no harm.
    node->schedule([&](float) { node->unschedule("second"); }, "first");
    node->schedule([&](float) { ++secondRuns; }, "second");
    stepFrames(3);
    EXPECT_EQ(secondRuns, 0);
}

TEST_F(SchedulerTest, ACallbackScheduledDuringAFrameFirstRunsInTheNextFrame) {
    Node* node = addNode();
    std::vector<unsigned long> ranOnFrame;
    node->scheduleOnce([&](float) {
        // The parent runs once, so the child is scheduled a single time, during frame index 0.
        // Running it in that same frame would put a 0 in the list.
        node->schedule([&](float) { ranOnFrame.push_back(Director::getInstance()->getTotalFrames()); }, "child");
    }, 0.0f, "parent");
    stepFrames(1);  // frame index 0 runs the parent
    EXPECT_TRUE(ranOnFrame.empty());
    stepFrames(2);
    EXPECT_EQ(ranOnFrame, (std::vector<unsigned long>{1, 2}));
}

TEST_F(SchedulerTest, ACallbackMayRescheduleItsOwnKeyWithNewTiming) {
    Node* node = addNode();
    std::vector<int> fired;
    int frame = 0;
    node->schedule([&](float) {
        fired.push_back(frame);
        // Replaces the entry under the key that is being called right now. The negative sign tells
        // the one-shot's run from the per-frame one: 0.5 s is 30 frames, so it fires on frame 1 +
        // 30 and pushes -31.
        node->scheduleOnce([&](float) { fired.push_back(-frame); }, 0.5f, "k");
    }, "k");
    // The counter is declared outside the loop because both callbacks hold it by reference and
    // read the current frame from it.
    for (frame = 1; frame <= 40; ++frame) stepFrames(1);
    // Frame 1 runs the per-frame form once; the one-shot that replaced it
    // fires 30 frames later.
    EXPECT_EQ(fired, (std::vector<int>{1, -31}));
}

struct TimerCase {
    // Zero means one run per frame rather than an endless number of runs in it.
    float intervalSeconds;
    // Counts the runs after the first, so 2 gives three runs and 0 gives one.
    unsigned int repeat;
    // When set, it replaces the interval before the first run: interval 0.5 and delay 1.0 fire
    // first on frame 60, not 90. When zero, the first run comes after one interval, on frame 30
    // for 0.5.
    float delaySeconds;
    // For timers that end, this goes past the last expected frame, so that a run too many would
    // show.
    int framesToRun;
    // Counted from 1, with one entry per run: a frame in which the timer runs twice is listed
    // twice.
    std::vector<int> expectedFrames;
};

class SchedulerTimerTable : public SchedulerTest, public ::testing::WithParamInterface<TimerCase> {};

TEST_P(SchedulerTimerTable, FiresOnTheFramesItsIntervalRepeatAndDelayGive) {
    const TimerCase& c = GetParam();
    Node* node = addNode();
    std::vector<int> fired;
    int frame = 0;
    node->schedule([&](float) { fired.push_back(frame); }, c.intervalSeconds, c.repeat, c.delaySeconds, "t");
    for (frame = 1; frame <= c.framesToRun; ++frame) stepFrames(1);
    EXPECT_EQ(fired, c.expectedFrames);
}

// At 60 frames a second: 1 s is 60 frames, 0.5 s is 30, 0.25 s is 15.
INSTANTIATE_TEST_SUITE_P(
    Timers, SchedulerTimerTable,
    ::testing::Values(
        TimerCase{1.0f, Scheduler::REPEAT_FOREVER, 0.0f, 185, {60, 120, 180}},       // the level clock
        TimerCase{0.25f, Scheduler::REPEAT_FOREVER, 0.0f, 61, {15, 30, 45, 60}},
        TimerCase{0.4f, Scheduler::REPEAT_FOREVER, 0.0f, 97, {24, 48, 72, 96}},       // the loading dots
        TimerCase{0.0f, 0, 0.5f, 100, {30}},                                          // a one-shot
        TimerCase{0.0f, 0, 0.0f, 5, {1}},                                             // one-shot without delay
        TimerCase{0.5f, 2, 1.0f, 200, {60, 90, 120}},                                 // delay, then 2 repeats
        TimerCase{0.5f, 0, 0.0f, 200, {30}},                                          // no repeat: once
        TimerCase{0.0f, 3, 0.0f, 10, {1, 2, 3, 4}},                                   // every frame, 4 runs
        // 0.01 s fits once into the first frame (1/60 s), and with the
        // carried rest twice into the next two: 5 runs in 3 frames.
        TimerCase{0.01f, Scheduler::REPEAT_FOREVER, 0.0f, 3, {1, 2, 2, 3, 3}},
        TimerCase{0.01f, 3, 0.0f, 10, {1, 2, 2, 3}},                                  // stops after its repeats
        TimerCase{0.0f, Scheduler::REPEAT_FOREVER, 0.1f, 9, {6, 7, 8, 9}}));          // delay, then every frame

TEST_F(SchedulerTest, ATimerShorterThanAFrameRunsAsOftenAsItsIntervalFitsWithThatIntervalEachTime) {
    Node* node = addNode();
    std::vector<float> handed;
    node->schedule([&](float dt) { handed.push_back(dt); }, 0.01f, "fast");
    stepFrames(60);  // one second
    // The rest left over from each frame has to be carried on. A frame holds 1.67 intervals, so
    // dropping the rest would give 60 runs instead of 100.
    EXPECT_EQ(handed.size(), 100u);
    // Each run is handed the timer's interval, not the 1/60 s of the frame.
    for (float dt : handed) EXPECT_FLOAT_EQ(dt, 0.01f);
}

TEST_F(SchedulerTest, AFastTimerThatUnschedulesItselfStopsWithinTheFrame) {
    Node* node = addNode();
    int runs = 0;
    node->schedule(  // 0.001 s fits 16 times into one frame
        [&](float) {
            // Thirteen of the sixteen runs due in this frame are still open here, and unscheduling
            // must cancel them too.
            if (++runs == 3) node->unschedule("self");
        },
        0.001f, "self");
    stepFrames(1);
    EXPECT_EQ(runs, 3);
    EXPECT_FALSE(node->isScheduled("self"));
}

TEST_F(SchedulerTest, ScheduleOnceRunsOnceAfterItsDelayAndIsThenGone) {
    Node* node = addNode();
    int runs = 0;
    node->scheduleOnce([&](float) { ++runs; }, 0.5f, "once");
    stepFrames(29);
    EXPECT_EQ(runs, 0);
    EXPECT_TRUE(node->isScheduled("once"));
    stepFrames(1);
    EXPECT_EQ(runs, 1);
    // A one-shot removes its own key after running, so callers need not unschedule it.
    EXPECT_FALSE(node->isScheduled("once"));
    stepFrames(60);
    EXPECT_EQ(runs, 1);
}

TEST_F(SchedulerTest, SchedulingAKeyAgainReplacesItInsteadOfAddingASecond) {
    Node* node = addNode();
    int oldRuns = 0, newRuns = 0;
    node->schedule([&](float) { ++oldRuns; }, "k");
    // The key is taken over before any frame has run, so the first callback never gets a turn.
    node->schedule([&](float) { ++newRuns; }, "k");
    stepFrames(3);
    EXPECT_EQ(oldRuns, 0);
    EXPECT_EQ(newRuns, 3);
}

TEST_F(SchedulerTest, SameKeyOnDifferentNodesAreIndependent) {
    Node* a = addNode();
    Node* b = addNode();
    int runsA = 0, runsB = 0;
    a->schedule([&](float) { ++runsA; }, "tick");
    b->schedule([&](float) { ++runsB; }, "tick");
    // A key is looked up together with its node, so b keeps its own "tick".
    a->unschedule("tick");
    stepFrames(2);
    EXPECT_EQ(runsA, 0);
    EXPECT_EQ(runsB, 2);
}

TEST_F(SchedulerTest, APausedNodeFreezesItsTimersAndResumesWhereItStopped) {
    Node* node = addNode();
    int runs = 0;
    node->scheduleOnce([&](float) { ++runs; }, 0.5f, "once");
    stepFrames(20);
    node->pause();
    // Ten frames of the delay are left at the pause, so 100 frames would fire the timer if paused
    // time counted.
    stepFrames(100);
    EXPECT_EQ(runs, 0);
    node->resume();
    stepFrames(9);
    EXPECT_EQ(runs, 0);  // 20 + 9 frames of running time: not yet 30
    stepFrames(1);
    EXPECT_EQ(runs, 1);
}

TEST_F(SchedulerTest, PausingANodeLeavesItsChildrenRunning) {
    Node* parent = addNode();
    Node* child = Node::create();
    parent->addChild(child);
    int parentRuns = 0, childRuns = 0;
    parent->schedule([&](float) { ++parentRuns; }, "p");
    child->schedule([&](float) { ++childRuns; }, "c");
    // Pausing does not reach down the tree: to freeze a whole branch, each node in it has to be
    // paused.
    parent->pause();
    stepFrames(3);
    EXPECT_EQ(parentRuns, 0);
    EXPECT_EQ(childRuns, 3);
}

TEST_F(SchedulerTest, APausedNodeFreezesItsActionsAndResumesThem) {
    Node* node = addNode();
    node->runAction(MoveBy::create(1.0f, Vec2(60, 0)));
    stepFrames(30);
    float halfway = node->getPositionX();
    // The move covers 1 unit per frame, so the tolerance allows for a start that is one frame off.
    EXPECT_NEAR(halfway, 30.0f, 1.01f);
    node->pause();
    stepFrames(30);
    EXPECT_FLOAT_EQ(node->getPositionX(), halfway);
    node->resume();
    // More frames than the half second that is left, so the move must end at exactly 60 and not
    // run past it.
    stepFrames(40);
    EXPECT_FLOAT_EQ(node->getPositionX(), 60.0f);
}

TEST_F(SchedulerTest, TimersOfANodeOutsideTheSceneWaitUntilItEnters) {
    RefPtr<Node> node(Node::create());  // frames drain the autorelease pool
    int runs = 0;
    node->schedule([&](float) { ++runs; }, "tick");
    stepFrames(3);
    EXPECT_EQ(runs, 0);
    scene->addChild(node.get());
    stepFrames(2);
    EXPECT_EQ(runs, 2);
    // Passing false leaves out the cleanup. The timer stops anyway, because the node is no longer
    // in the running scene.
    node->removeFromParentAndCleanup(false);
    stepFrames(2);
    EXPECT_EQ(runs, 2);
}

TEST_F(SchedulerTest, RemovingANodeWithCleanupStopsItsTimersForGood) {
    Node* node = addNode();
    // Removal gives up the scene's reference, so the test needs its own to add the same node
    // again.
    node->retain();
    int runs = 0;
    node->schedule([&](float) { ++runs; }, "tick");
    node->removeFromParent();
    // Entering the scene again does not bring the timer back: cleanup removed it, where a mere
    // exit would only have held it up.
    scene->addChild(node);
    stepFrames(3);
    EXPECT_EQ(runs, 0);
    node->release();
}

TEST_F(SchedulerTest, ACallbackMayRemoveItsOwnNodeFromTheScene) {
    Node* node = addNode();
    int runs = 0;
    node->schedule([node, &runs](float) {
        ++runs;
        node->removeFromParent();  // the last reference: the node dies after the callback
    }, "suicide");
    // Belongs to the same node and is due later in the same frame. The count stays at 1 because
    // removing the node cancels this callback too.
    node->schedule([&](float) { ++runs; }, "after");
    stepFrames(3);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(SchedulerTest, UpdateReceivesTheFrameInterval) {
    Node* node = addNode();
    float seen = 0.0f;
    node->schedule([&](float dt) { seen = dt; }, "dt");
    // Changed after the callback was scheduled: the step is taken from the Director at each frame,
    // not fixed when scheduling.
    Director::getInstance()->setAnimationInterval(1.0 / 30.0);
    stepFrames(1);
    EXPECT_FLOAT_EQ(seen, 1.0f / 30.0f);
}

TEST(SchedulerAlone, UnschedulingAllDuringAnUpdateStopsTheRestOfThatUpdate) {
    // Used without a Director or nodes, so the test drives update() itself and owns the reference
    // it releases at the end.
    Scheduler* scheduler = new Scheduler();
    int a = 0, b = 0;
    // The addresses of the counters serve as targets; they only need to tell the two entries
    // apart.
    scheduler->schedule([&](float) { ++a; scheduler->unscheduleAll(); }, &a, 0.0f, false, "a");
    scheduler->schedule([&](float) { ++b; }, &b, 0.0f, false, "b");
    scheduler->update(1.0f / 60.0f);
    // A second update shows that neither entry comes back after the first one was cut short.
    scheduler->update(1.0f / 60.0f);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(scheduler->getEntryCount(), 0u);
    scheduler->release();
}

}  // namespace
