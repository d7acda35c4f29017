// Touch and key delivery: who is asked first, claiming and swallowing, paused
// and departed nodes, and listeners changed while a delivery runs.
#include "engine/events/EventDispatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/events/EventListenerKeyboard.h"
#include "engine/events/EventListenerTouchAllAtOnce.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace engine {
namespace {

using Calls = std::vector<std::string>;

// Runs a scene on the Director's own dispatcher and collects callbacks and log lines as text. The
// dispatcher is shared by all tests here, so it is purged before and after each one; a leftover
// listener would change both the recorded order and the listener counts.
class EventDispatching : public ::testing::Test {
protected:
    void SetUp() override {
        Director::getInstance()->reset();
        dispatcher()->purge();
        // The sink captures this fixture, so the previous one must be put back in TearDown before
        // the fixture is destroyed.
        _previousSink = setLogSink([this](const std::string& line) { logLines.push_back(line); });
        scene = Scene::create();
        // Listeners tied to nodes are asked only while their node is in the running scene, so the
        // scene has to run before any touch is sent.
        Director::getInstance()->runWithScene(scene);
    }
    void TearDown() override {
        dispatcher()->purge();
        Director::getInstance()->reset();
        setLogSink(_previousSink);
    }
    static EventDispatcher* dispatcher() { return Director::getInstance()->getEventDispatcher(); }

    // A one-by-one listener that records every callback as "<name> <phase>"
    // and claims touches when `claims` says so.
    EventListenerTouchOneByOne* recorder(const std::string& name, bool claims, bool swallows = false) {
        auto* listener = EventListenerTouchOneByOne::create();
        listener->setSwallowTouches(swallows);
        // The name and the claim are captured by value because the listener outlives this call.
        // The result of onTouchBegan is the claim: true makes this listener hear the rest of the
        // gesture.
        listener->onTouchBegan = [this, name, claims](Touch*, Event*) {
            calls.push_back(name + " began");
            return claims;
        };
        listener->onTouchMoved = [this, name](Touch*, Event*) { calls.push_back(name + " moved"); };
        listener->onTouchEnded = [this, name](Touch*, Event*) { calls.push_back(name + " ended"); };
        listener->onTouchCancelled = [this, name](Touch*, Event*) { calls.push_back(name + " cancelled"); };
        return listener;
    }
    // Adds a child with one recording listener. After addChild the parent keeps the node alive, so
    // the returned pointer is valid only as long as the node stays in the tree or the caller holds
    // a reference of its own.
    Node* nodeWithRecorder(Node* parent, int z, const std::string& name, bool claims, bool swallows = false) {
        Node* node = Node::create();
        parent->addChild(node, z);
        dispatcher()->addEventListenerWithSceneGraphPriority(recorder(name, claims, swallows), node);
        return node;
    }
    // Sends a whole gesture at once, bypassing the queue. A listener that claims records two calls
    // per tap, one that does not claim records just its "began".
    void tap(int id, Vec2 at = {10, 10}) {
        dispatcher()->dispatchTouch(TouchPhase::BEGAN, id, at);
        dispatcher()->dispatchTouch(TouchPhase::ENDED, id, at);
    }

    Scene* scene = nullptr;
    Calls calls;
    std::vector<std::string> logLines;

private:
    LogSink _previousSink;
};

// Every recorder refuses the touch, so it travels through the complete list and the calls show the
// full order.
TEST_F(EventDispatching, TheNodeDrawnOnTopIsAskedFirstWithFixedPrioritiesAroundTheSceneGraph) {
    Node* a = nodeWithRecorder(scene, 0, "a", false);
    nodeWithRecorder(scene, 0, "b", false);         // same z, later: drawn over a
    nodeWithRecorder(scene, -1, "under", false);    // drawn before a
    nodeWithRecorder(a, 0, "a-child", false);       // drawn right after a, under b
    nodeWithRecorder(a, -1, "a-back", false);       // drawn before its parent
    // Fixed priorities run from the lowest number up. Negative ones come before the listeners tied
    // to nodes and positive ones after them, whatever order they were added in.
    dispatcher()->addEventListenerWithFixedPriority(recorder("after", false), 5);
    dispatcher()->addEventListenerWithFixedPriority(recorder("first", false), -10);
    dispatcher()->addEventListenerWithFixedPriority(recorder("second", false), -1);

    dispatcher()->dispatchTouch(TouchPhase::BEGAN, 1, {10, 10});
    // Between the fixed priorities the order is the drawing order reversed. The nodes are drawn as
    // under, a-back, a, a-child, b, so b is asked first and under last.
    EXPECT_EQ(calls, (Calls{"first began", "second began", "b began", "a-child began", "a began", "a-back began",
                            "under began", "after began"}));
}

TEST_F(EventDispatching, ReorderingANodeChangesWhenItIsAsked) {
    Node* low = nodeWithRecorder(scene, 0, "low", false);
    nodeWithRecorder(scene, 1, "high", false);
    tap(1);
    // Raises low from z 0 to 2, above high at 1. The second tap must see the new order, so an
    // order worked out for the first tap may not be reused.
    scene->reorderChild(low, 2);
    tap(2);
    EXPECT_EQ(calls, (Calls{"high began", "low began", "low began", "high began"}));
}

TEST_F(EventDispatching, OnlyTheListenersThatClaimedATouchHearItsMovesAndEnd) {
    nodeWithRecorder(scene, 2, "top", false);
    // Claims without swallowing, so bottom is still asked about the new touch but hears nothing
    // after refusing it.
    nodeWithRecorder(scene, 1, "claimer", true);
    nodeWithRecorder(scene, 0, "bottom", false);
    dispatcher()->dispatchTouch(TouchPhase::BEGAN, 1, {10, 10});
    dispatcher()->dispatchTouch(TouchPhase::MOVED, 1, {20, 10});
    dispatcher()->dispatchTouch(TouchPhase::ENDED, 1, {30, 10});
    EXPECT_EQ(calls, (Calls{"top began", "claimer began", "bottom began", "claimer moved", "claimer ended"}));
}

TEST_F(EventDispatching, ASwallowingClaimHidesTheTouchFromLaterListeners) {
    struct Case {
        bool swallows;
        Calls expected;
    } cases[] = {
        {true, {"popup began", "popup moved", "popup ended"}},
        {false, {"popup began", "button began", "popup moved", "button moved", "popup ended", "button ended"}},
    };
    for (const Case& c : cases) {
        // Removing the nodes takes the previous case's listeners out of play, so the second case
        // starts with just its own two.
        scene->removeAllChildren();
        calls.clear();
        nodeWithRecorder(scene, 100, "popup", true, c.swallows);
        nodeWithRecorder(scene, 0, "button", true);
        dispatcher()->dispatchTouch(TouchPhase::BEGAN, 1, {10, 10});
        dispatcher()->dispatchTouch(TouchPhase::MOVED, 1, {12, 10});
        dispatcher()->dispatchTouch(TouchPhase::ENDED, 1, {12, 10});
        EXPECT_EQ(calls, c.expected) << (c.swallows ? "swallowing" : "not swallowing");
    }
}

TEST_F(EventDispatching, AllAtOnceListenersGetTheFingersNobodySwallowed) {
    // The dock claims fingers that land in its strip at the bottom.
    Node* dock = Node::create();
    scene->addChild(dock, 10);
    auto* dockListener = EventListenerTouchOneByOne::create();
    dockListener->setSwallowTouches(true);
    // Claims by position: finger 1 lands at y 50 and is taken, fingers 2 and 3 land at 800 and 700
    // and are left for the listener below.
    dockListener->onTouchBegan = [](Touch* touch, Event*) { return touch->getLocation().y < 100; };
    dispatcher()->addEventListenerWithSceneGraphPriority(dockListener, dock);

    std::vector<std::vector<int>> began, moved;
    auto* all = EventListenerTouchAllAtOnce::create();
    // Turns the touches into ids during the callback, so the checks at the end do not depend on
    // the Touch objects still existing.
    auto ids = [](const std::vector<Touch*>& touches) {
        std::vector<int> result;
        for (Touch* touch : touches) result.push_back(touch->getId());
        return result;
    };
    all->onTouchesBegan = [&](const std::vector<Touch*>& touches, Event*) { began.push_back(ids(touches)); };
    all->onTouchesMoved = [&](const std::vector<Touch*>& touches, Event*) { moved.push_back(ids(touches)); };
    dispatcher()->addEventListenerWithSceneGraphPriority(all, scene);

    // Three fingers land in one frame, then all move in the next.
    dispatcher()->queueTouch(TouchPhase::BEGAN, 1, {50, 50});
    dispatcher()->queueTouch(TouchPhase::BEGAN, 2, {500, 800});
    dispatcher()->queueTouch(TouchPhase::BEGAN, 3, {900, 700});
    // Delivers the three queued touches together, which is why the all-at-once listener can
    // receive its fingers in one call.
    dispatcher()->dispatchQueuedInput();
    // Finger 1 now moves outside the dock's strip but still belongs to the dock, because claiming
    // is settled when the finger goes down and not at each move.
    for (int id : {1, 2, 3}) dispatcher()->queueTouch(TouchPhase::MOVED, id, {600, 600});
    dispatcher()->dispatchQueuedInput();

    // One inner list means one call carrying both remaining fingers; two separate calls would give
    // {{2}, {3}}.
    EXPECT_EQ(began, (std::vector<std::vector<int>>{{2, 3}}));
    EXPECT_EQ(moved, (std::vector<std::vector<int>>{{2, 3}}));
}

TEST_F(EventDispatching, ListenersOfPausedNodesAreSkippedUntilResumed) {
    Node* panel = nodeWithRecorder(scene, 0, "panel", false);
    Node* button = nodeWithRecorder(panel, 0, "button", false);
    // Pausing a node also silences its listeners. The parent is not affected, so the first tap
    // reaches only the panel.
    button->pause();
    tap(1);
    button->resume();
    tap(2);
    // With true the pause covers the children as well: the third tap records nothing, neither for
    // the panel nor for its button.
    dispatcher()->pauseEventListenersForTarget(panel, true);
    tap(3);
    dispatcher()->resumeEventListenersForTarget(panel, true);
    tap(4);
    // Read by tap: the panel alone, then button and panel, then nothing, then button and panel
    // again. The button comes first because a child is drawn over its parent.
    EXPECT_EQ(calls, (Calls{"panel began", "button began", "panel began", "button began", "panel began"}));
}

TEST_F(EventDispatching, AListenerAddedToAPausedNodeWaitsForItsResume) {
    Node* board = Node::create();
    scene->addChild(board);
    // The pause comes before the listener exists, so the listener has to take its paused state
    // from the node when it is added.
    board->pause();
    dispatcher()->addEventListenerWithSceneGraphPriority(recorder("board", false), board);
    tap(1);
    board->resume();
    tap(2);
    EXPECT_EQ(calls, (Calls{"board began"}));
}

TEST_F(EventDispatching, ListenersOfNodesOutsideTheRunningSceneAreSkipped) {
    Node* detached = nodeWithRecorder(scene, 0, "detached", true);
    // Holds the node across its removal. Without this reference leaving the scene could destroy
    // it, and the test needs the same node to go back in.
    RefPtr<Node> keep(detached);
    detached->removeFromParent();
    // Its listener is registered normally but stays silent, since the node never enters the scene.
    Node* neverAdded = Node::create();
    dispatcher()->addEventListenerWithSceneGraphPriority(recorder("offstage", true), neverAdded);
    tap(1);
    EXPECT_TRUE(calls.empty());
    // Adding the node back is enough: its listener stayed registered while it was away and needs
    // no second registration.
    scene->addChild(detached);
    tap(2);
    EXPECT_EQ(calls, (Calls{"detached began", "detached ended"}));
}

TEST_F(EventDispatching, ADestroyedNodesListenersAreGoneAndNeverFire) {
    nodeWithRecorder(scene, 0, "doomed", true);
    EXPECT_EQ(dispatcher()->getListenerCount(), 1u);
    scene->removeAllChildren();
    // Leaving the scene does not destroy the node while the pool still holds a reference, so the
    // pool is emptied before the count is checked.
    AutoreleasePool::getInstance()->clear();  // the node's last reference goes
    tap(1);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(dispatcher()->getListenerCount(), 0u);
}

TEST_F(EventDispatching, ANodeRemovedByAHigherListenerIsNotAskedInTheSameDelivery) {
    Node* victim = nodeWithRecorder(scene, 0, "victim", true);
    // Sits at z 1, above the victim at 0, so its listener runs first and can remove the victim
    // before the victim's turn comes.
    Node* top = Node::create();
    scene->addChild(top, 1);
    auto* remover = EventListenerTouchOneByOne::create();
    // The victim is captured as a plain pointer and is gone after the first call, so this callback
    // may run only once; the single tap below starts one gesture.
    remover->onTouchBegan = [this, victim](Touch*, Event*) {
        calls.push_back("remover began");
        victim->removeFromParent();  // destroys it: the scene held the only reference
        return false;
    };
    dispatcher()->addEventListenerWithSceneGraphPriority(remover, top);
    // Drops the pool's references before the tap. Otherwise the victim would outlive its removal,
    // and the test would not cover a node destroyed in the middle of a delivery.
    AutoreleasePool::getInstance()->clear();
    tap(1);
    EXPECT_EQ(calls, (Calls{"remover began"}));
}

TEST_F(EventDispatching, AListenerAddedDuringADeliveryHearsTheNextTouch) {
    Node* node = Node::create();
    scene->addChild(node);
    auto* adder = EventListenerTouchOneByOne::create();
    // Makes the callback add the listener on the first tap only. It is captured by reference, so
    // its value carries over to the second tap.
    bool added = false;
    adder->onTouchBegan = [&, node](Touch*, Event*) {
        calls.push_back("adder began");
        if (!added) dispatcher()->addEventListenerWithSceneGraphPriority(recorder("late", false), node);
        added = true;
        return false;
    };
    // A negative priority puts the adder ahead of the node's listeners. The new one is therefore
    // added before its place in the order is reached, and must still wait for the next touch.
    dispatcher()->addEventListenerWithFixedPriority(adder, -1);
    tap(1);
    tap(2);
    EXPECT_EQ(calls, (Calls{"adder began", "adder began", "late began"}));
}

TEST_F(EventDispatching, AListenerRemovedDuringADeliveryIsNotCalledAgain) {
    auto* later = recorder("later", true);
    auto* self = EventListenerTouchOneByOne::create();
    // Runs first at priority -2 and removes both the listener that is next in line and itself
    // while the dispatcher is still going through them.
    self->onTouchBegan = [&, later](Touch*, Event*) {
        calls.push_back("self began");
        dispatcher()->removeEventListener(later);
        dispatcher()->removeEventListener(self);  // its own callback keeps running safely
        // Claims the touch after removing itself. The claim must not bring it back, so the end of
        // the tap is not recorded as "self ended".
        return true;
    };
    self->onTouchEnded = [&](Touch*, Event*) { calls.push_back("self ended"); };
    dispatcher()->addEventListenerWithFixedPriority(self, -2);
    dispatcher()->addEventListenerWithFixedPriority(later, -1);
    tap(1);
    tap(2);
    // One call in two taps: later was removed before its turn, and nothing is registered by the
    // time of the second tap.
    EXPECT_EQ(calls, (Calls{"self began"}));
    EXPECT_EQ(dispatcher()->getListenerCount(), 0u);
}

TEST_F(EventDispatching, AListenerRemovedAndAddedBackDuringADeliveryIsHeldOnce) {
    Node* node = Node::create();
    scene->addChild(node);
    auto* moving = recorder("moving", false);
    dispatcher()->addEventListenerWithSceneGraphPriority(moving, node);
    auto* juggler = EventListenerTouchOneByOne::create();
    juggler->onTouchBegan = [&, moving, node](Touch*, Event*) {
        // Holds during the first tap only, because the line after this block records a call.
        // Removing and adding back thus happen once, before moving would have been asked.
        if (calls.empty()) {
            dispatcher()->removeEventListener(moving);
            dispatcher()->addEventListenerWithSceneGraphPriority(moving, node);
        }
        calls.push_back("juggler began");
        return false;
    };
    dispatcher()->addEventListenerWithFixedPriority(juggler, -1);
    tap(1);
    tap(2);
    // In the first tap moving counts as newly added and is left out; in the second it is heard
    // once.
    EXPECT_EQ(calls, (Calls{"juggler began", "juggler began", "moving began"}));
    // The juggler and moving. A removal that was merely postponed could leave the same listener
    // held twice, giving three, or drop the new registration, giving one.
    EXPECT_EQ(dispatcher()->getListenerCount(), 2u);
}

TEST_F(EventDispatching, QueuedTouchesWaitForTheFrameAndCarryTheirPath) {
    std::vector<std::pair<Vec2, Vec2>> seen;  // location, delta
    // Filled in when the touch ends, to show that the start location survives the moves in
    // between.
    Vec2 start;
    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](Touch* touch, Event*) {
        seen.emplace_back(touch->getLocation(), touch->getDelta());
        return true;
    };
    listener->onTouchMoved = [&](Touch* touch, Event*) { seen.emplace_back(touch->getLocation(), touch->getDelta()); };
    listener->onTouchEnded = [&](Touch* touch, Event*) {
        seen.emplace_back(touch->getLocation(), touch->getDelta());
        start = touch->getStartLocation();
    };
    dispatcher()->addEventListenerWithSceneGraphPriority(listener, scene);

    dispatcher()->queueTouch(TouchPhase::BEGAN, 7, {100, 200});
    dispatcher()->queueTouch(TouchPhase::MOVED, 7, {130, 190});
    dispatcher()->queueTouch(TouchPhase::ENDED, 7, {130, 150});
    // Queueing alone calls no listener; the touches are delivered by the main loop below, three
    // for the same finger within one frame and in the order they were queued.
    EXPECT_TRUE(seen.empty());
    Director::getInstance()->mainLoop();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], std::make_pair(Vec2(100, 200), Vec2(0, 0)));
    // The delta is measured from the previous event and not from the start: (130, 190) - (100,
    // 200) = (30, -10), and the end at (130, 150) then gives (0, -40).
    EXPECT_EQ(seen[1], std::make_pair(Vec2(130, 190), Vec2(30, -10)));
    EXPECT_EQ(seen[2], std::make_pair(Vec2(130, 150), Vec2(0, -40)));
    EXPECT_EQ(start, Vec2(100, 200));
    // A finger that was lifted is forgotten, so its id is free for a new touch.
    EXPECT_EQ(dispatcher()->getActiveTouchCount(), 0u);
}

TEST_F(EventDispatching, AFingerReportedDownTwiceCancelsItsFirstGesture) {
    nodeWithRecorder(scene, 0, "claimer", true);
    dispatcher()->dispatchTouch(TouchPhase::BEGAN, 1, {10, 10});
    // The same finger goes down again without having been lifted. Whoever claimed the first
    // gesture is told it was cancelled before the new one begins, so a listener never has two open
    // gestures for one finger.
    dispatcher()->dispatchTouch(TouchPhase::BEGAN, 1, {40, 40});
    dispatcher()->dispatchTouch(TouchPhase::MOVED, 9, {40, 40});  // never began: ignored
    EXPECT_EQ(calls, (Calls{"claimer began", "claimer cancelled", "claimer began"}));
    // Finger 1 is still down from its second start. The move of finger 9 did not register a touch.
    EXPECT_EQ(dispatcher()->getActiveTouchCount(), 1u);
}

TEST_F(EventDispatching, TheBackKeyReachesKeyboardListenersUntilOneStopsIt) {
    // Builds a listener for key releases only, so the press queued below passes without a record.
    auto keyboard = [this](const std::string& name, bool stops) {
        auto* listener = EventListenerKeyboard::create();
        listener->onKeyReleased = [this, name, stops](EventKeyboard::KeyCode key, Event* event) {
            calls.push_back(name + (key == EventKeyboard::KeyCode::KEY_BACK ? " back" : " other"));
            if (stops) event->stopPropagation();
        };
        return listener;
    };
    // At z 5 the menu lies above the scene, so "popup" is asked first and its stopPropagation
    // keeps the key from "scene", although that listener was added earlier.
    Node* menu = Node::create();
    scene->addChild(menu, 5);
    dispatcher()->addEventListenerWithSceneGraphPriority(keyboard("scene", false), scene);
    dispatcher()->addEventListenerWithSceneGraphPriority(keyboard("popup", true), menu);
    nodeWithRecorder(scene, 0, "touch", true);  // touch listeners hear no keys

    // The second argument is true for a press and false for a release.
    dispatcher()->queueKey(EventKeyboard::KeyCode::KEY_BACK, true);
    dispatcher()->queueKey(EventKeyboard::KeyCode::KEY_BACK, false);
    dispatcher()->dispatchQueuedInput();
    EXPECT_EQ(calls, (Calls{"popup back"}));
}

TEST_F(EventDispatching, RemovingTheTouchListenersKeepsTheKeyboardOnes) {
    nodeWithRecorder(scene, 0, "touch", true);
    auto* keys = EventListenerKeyboard::create();
    keys->onKeyPressed = [this](EventKeyboard::KeyCode, Event*) { calls.push_back("key"); };
    dispatcher()->addEventListenerWithSceneGraphPriority(keys, scene);
    // Removes by listener type across the whole dispatcher, whatever node the listener belongs to,
    // so the tap below finds nobody to ask.
    dispatcher()->removeEventListenersForType(EventListener::Type::TOUCH_ONE_BY_ONE);
    tap(1);
    dispatcher()->dispatchKey(EventKeyboard::KeyCode::KEY_BACK, true);
    EXPECT_EQ(calls, (Calls{"key"}));
}

TEST_F(EventDispatching, ListenersThatCannotWorkAreRefusedWithALogLine) {
    // A one-by-one listener without onTouchBegan could never claim a touch, so it could never hear
    // an end either, and it is turned down.
    auto* noBegan = EventListenerTouchOneByOne::create();
    noBegan->onTouchEnded = [](Touch*, Event*) {};
    dispatcher()->addEventListenerWithSceneGraphPriority(noBegan, scene);

    auto* twice = recorder("twice", true);
    dispatcher()->addEventListenerWithFixedPriority(twice, 1);
    // The listener is already registered. The second call is refused and the first registration,
    // at priority 1, stays as it was.
    dispatcher()->addEventListenerWithFixedPriority(twice, 2);

    // Zero lies neither before nor after the listeners tied to nodes, so it is not accepted as a
    // fixed priority. The line after it is refused because it names no node to take a place from.
    dispatcher()->addEventListenerWithFixedPriority(recorder("zero", true), 0);
    dispatcher()->addEventListenerWithSceneGraphPriority(recorder("nodeless", true), nullptr);

    EXPECT_EQ(dispatcher()->getListenerCount(), 1u);
    // One line for each refusal: no began callback, added twice, priority zero and no node.
    EXPECT_EQ(logLines.size(), 4u);
    tap(1);
    EXPECT_EQ(calls, (Calls{"twice began", "twice ended"}));
}

TEST_F(EventDispatching, ACloneIsAFreshListenerWithTheSameCallbacks) {
    auto* original = recorder("shared", true, true);
    dispatcher()->addEventListenerWithSceneGraphPriority(original, scene);
    Node* other = Node::create();
    scene->addChild(other, 1);
    // The copy takes over the callbacks and the swallow flag but not the registration. It can
    // therefore be added while the original is in use, where adding the original again would be
    // refused.
    EventListenerTouchOneByOne* copy = original->clone();
    EXPECT_TRUE(copy->isSwallowTouches());
    dispatcher()->addEventListenerWithSceneGraphPriority(copy, other);
    tap(1);
    // The clone on the upper node swallows, so the original never hears it.
    EXPECT_EQ(calls, (Calls{"shared began", "shared ended"}));
    EXPECT_EQ(dispatcher()->getListenerCount(), 2u);
}

}  // namespace
}  // namespace engine
