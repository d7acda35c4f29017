// The action manager through nodes: when actions step, tags, pausing, order,
// and the cases where a step stops actions or removes its own target (run
// under AddressSanitizer: any use after free fails the test program).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/ActionManager.h"
#include "engine/base/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "support/EngineTestSupport.h"

using namespace engine;

namespace {

// Runs actions the way a game does, through nodes on a running scene, while the tests call the
// manager's update with time steps of their choice. An action's first update shows its start and
// uses up no time, which is why many tests begin with update(0.0f). Tests about lifetime watch an
// object through a WeakRef and call drainPool first, since the autorelease pool would otherwise
// keep it alive and hide who else holds it. One test goes through the Director's main loop
// instead, to check real frame times.
class ActionManagerOnNodes : public testsupport::DirectorFixture {
protected:
    void SetUp() override {
        DirectorFixture::SetUp();
        scene = Scene::create();
        // Nodes added to the scene run only if the scene itself does, and the actions of a node
        // off stage do not advance.
        Director::getInstance()->runWithScene(scene);
        manager = Director::getInstance()->getActionManager();
    }
    // A running node on the scene.
    Node* addNode() {
        // The scene holds the node once it is added, so the plain pointer stays good after the
        // pool is drained, until something removes the node.
        Node* node = Node::create();
        scene->addChild(node);
        return node;
    }
    void drainPool() { AutoreleasePool::getInstance()->clear(); }

    Scene* scene = nullptr;
    ActionManager* manager = nullptr;
};

TEST_F(ActionManagerOnNodes, RunningActionMovesItsNodeOncePerUpdate) {
    Node* node = addNode();
    node->runAction(MoveBy::create(1.0f, {100, 0}));
    manager->update(0.25f);
    EXPECT_EQ(node->getPositionX(), 0.0f) << "the first step shows the start";
    manager->update(0.25f);
    EXPECT_EQ(node->getPositionX(), 25.0f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    // The first update counted as time zero and the second as 0.25, so three more reach exactly
    // 1.0.
    for (int i = 0; i < 3; ++i) manager->update(0.25f);
    EXPECT_EQ(node->getPositionX(), 100.0f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u) << "a finished action is dropped";
}

TEST_F(ActionManagerOnNodes, FinishedActionIsReleased) {
    Node* node = addNode();
    WeakRef<Action> action(node->runAction(DelayTime::create(0.5f)));
    drainPool();
    ASSERT_TRUE(action) << "the manager keeps a running action";
    manager->update(0.25f);
    // The first update spent no time, so this one carries the whole 0.5 seconds. The action ends
    // and the manager lets go of the last reference.
    manager->update(0.5f);
    EXPECT_FALSE(action);
}

TEST_F(ActionManagerOnNodes, ActionsOfANodeOffStageOrPausedDoNotAdvance) {
    Node* offStage = Node::create();
    // This node has no parent yet, so the test holds it until the scene takes it.
    offStage->retain();
    offStage->runAction(MoveBy::create(1.0f, {100, 0}));
    Node* paused = addNode();
    paused->runAction(MoveBy::create(1.0f, {100, 0}));
    paused->pause();
    for (int i = 0; i < 3; ++i) manager->update(0.25f);
    EXPECT_EQ(offStage->getPositionX(), 0.0f);
    EXPECT_EQ(paused->getPositionX(), 0.0f);

    scene->addChild(offStage);
    paused->resume();
    // The three updates above did not even count as first steps, so both moves still show their
    // start here and are halfway after the next 0.5 seconds.
    manager->update(0.25f);  // first steps: the starts
    manager->update(0.5f);
    EXPECT_EQ(offStage->getPositionX(), 50.0f);
    EXPECT_EQ(paused->getPositionX(), 50.0f);
    offStage->release();
}

TEST_F(ActionManagerOnNodes, TagsFindAndStopActions) {
    Node* node = addNode();
    auto tagged = [](int tag) {
        Action* action = DelayTime::create(10.0f);
        action->setTag(tag);
        return action;
    };
    Action* firstSeven = node->runAction(tagged(7));
    Action* secondSeven = node->runAction(tagged(7));
    node->runAction(tagged(8));
    // This action carries the same tag value that the checks below ask for, so they show that the
    // lookup treats INVALID_TAG as no tag instead of matching it.
    node->runAction(tagged(Action::INVALID_TAG));
    EXPECT_EQ(node->getActionByTag(7), firstSeven);
    EXPECT_EQ(node->getActionByTag(9), nullptr);
    EXPECT_EQ(node->getActionByTag(Action::INVALID_TAG), nullptr) << "untagged actions are not found by tag";

    node->stopActionByTag(7);
    EXPECT_EQ(node->getActionByTag(7), secondSeven) << "stopActionByTag stops the first only";
    EXPECT_EQ(node->getNumberOfRunningActions(), 3u);
    node->runAction(tagged(7));
    // Four actions run at this point: one 7 left over, one 7 just added, the 8 and the untagged
    // one. Both sevens go, which leaves two.
    node->stopAllActionsByTag(7);
    EXPECT_EQ(node->getActionByTag(7), nullptr);
    EXPECT_EQ(node->getNumberOfRunningActions(), 2u);
    node->stopActionByTag(Action::INVALID_TAG);
    EXPECT_EQ(node->getNumberOfRunningActions(), 2u) << "the invalid tag stops nothing";
}

TEST_F(ActionManagerOnNodes, ActionsStepInTheOrderTargetsAndActionsArrived) {
    std::vector<std::string> order;
    auto note = [&](const char* text) { return CallFunc::create([&order, text] { order.push_back(text); }); };
    Node* first = addNode();
    Node* second = addNode();
    second->runAction(note("second/a"));
    first->runAction(note("first/a"));
    second->runAction(note("second/b"));
    manager->update(0.1f);
    // Targets step in the order they got their first action, not the order they joined the scene.
    // The actions of one target step together, so "second/b" comes before "first/a" although it
    // was added last.
    EXPECT_EQ(order, (std::vector<std::string>{"second/a", "second/b", "first/a"}));
}

TEST_F(ActionManagerOnNodes, RunningAnActionThatIsAlreadyRunningIsRefused) {
    testsupport::LogCapture logs;
    Node* node = addNode();
    Node* other = addNode();
    Action* move = node->runAction(MoveBy::create(1.0f, {100, 0}));
    // An action has room for one target at a time. The second run must change nothing: the other
    // node gets no action and the move goes on with its first node.
    other->runAction(move);
    EXPECT_EQ(other->getNumberOfRunningActions(), 0u);
    EXPECT_TRUE(logs.contains("already running"));
    manager->update(0.0f);
    manager->update(0.5f);
    EXPECT_EQ(node->getPositionX(), 50.0f);
}

TEST_F(ActionManagerOnNodes, CallFuncThatRemovesItsTargetEndsTheSequenceSafely) {
    Node* node = addNode();
    WeakRef<Node> weak(node);
    bool laterPartRan = false;
    // The plain node pointer in the callback holds because a running action keeps its target
    // alive. The nullptr at the end marks the end of the argument list.
    node->runAction(Sequence::create(DelayTime::create(0.5f), CallFunc::create([node] { node->removeFromParent(); }),
                                     CallFunc::create([&] { laterPartRan = true; }), MoveBy::create(1.0f, {9, 9}),
                                     nullptr));
    drainPool();
    manager->update(0.0f);
    // The delay ends and the callback runs in this same step. Removing the node stops its actions,
    // among them the sequence being stepped, which must then not start its next part.
    manager->update(0.5f);
    EXPECT_FALSE(laterPartRan);
    EXPECT_FALSE(weak) << "once the step is over nothing keeps the removed node";
    // One more update shows that the manager has kept no entry for the removed node.
    manager->update(1.0f);
    EXPECT_EQ(manager->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionManagerOnNodes, RemoveSelfInASequenceRemovesTheNodeAndStopsThere) {
    Node* node = addNode();
    WeakRef<Node> weak(node);
    int laterCalls = 0;
    node->runAction(Sequence::create(MoveBy::create(0.5f, {10, 0}), RemoveSelf::create(),
                                     CallFunc::create([&] { ++laterCalls; }), nullptr));
    drainPool();
    manager->update(0.0f);
    manager->update(0.25f);
    ASSERT_TRUE(weak);
    EXPECT_EQ(scene->getChildrenCount(), 1u);
    // The move reaches its end at 0.5, and RemoveSelf acts in the same update with no frame in
    // between.
    manager->update(0.25f);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    EXPECT_EQ(laterCalls, 0);
    EXPECT_FALSE(weak);
}

TEST_F(ActionManagerOnNodes, RemoveSelfWithoutCleanupLetsTheNodeGoOnLater) {
    Node* node = addNode();
    // Removal takes away the scene's reference, and the checks below still read the node, so the
    // test keeps one of its own.
    node->retain();
    int laterCalls = 0;
    node->runAction(Sequence::create(RemoveSelf::create(false), CallFunc::create([&] { ++laterCalls; }), nullptr));
    // Both parts are instant, so a single update of zero length carries out the removal and then
    // the callback.
    manager->update(0.0f);
    EXPECT_EQ(node->getParent(), nullptr);
    EXPECT_EQ(laterCalls, 1) << "without cleanup the sequence is not stopped";
    node->release();
}

TEST_F(ActionManagerOnNodes, CallFuncThatStopsItsOwnSequenceEndsItThere) {
    Node* node = addNode();
    Action* sequence = nullptr;
    int laterCalls = 0;
    // The callback captures the variable by reference and reads it when the manager steps, by
    // which time runAction has returned and the assignment is done.
    sequence = node->runAction(Sequence::create(CallFunc::create([&] { node->stopAction(sequence); }),
                                                CallFunc::create([&] { ++laterCalls; }), nullptr));
    node->runAction(MoveBy::create(1.0f, {100, 0}));
    manager->update(0.0f);
    manager->update(0.5f);
    EXPECT_EQ(laterCalls, 0);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(node->getPositionX(), 50.0f) << "other actions of the node go on";
}

TEST_F(ActionManagerOnNodes, CallFuncThatStopsEverythingAndRunsANewActionHandsOverCleanly) {
    Node* node = addNode();
    int laterCalls = 0;
    node->runAction(Sequence::create(CallFunc::create([&] {
                                         node->stopAllActions();
                                         node->runAction(MoveBy::create(1.0f, {100, 0}));
                                     }),
                                     CallFunc::create([&] { ++laterCalls; }), nullptr));
    node->runAction(MoveBy::create(1.0f, {0, 100}));
    // Three updates are just enough, because the new move gets its first step in the same update
    // that created it: it stands at 0, then 0.5, then 1. The old upward move is stopped before it
    // moves the node at all.
    for (int i = 0; i < 3; ++i) manager->update(0.5f);
    EXPECT_EQ(laterCalls, 0);
    EXPECT_EQ(node->getPosition(), Vec2(100, 0)) << "only the new move ran";
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionManagerOnNodes, SequenceRestartedFromItsOwnCallbackStartsOver) {
    Node* node = addNode();
    int restarts = 0;
    // stopAllActions makes the manager drop the sequence while the sequence's own callback is
    // running. This reference keeps it alive to be run again. It is declared before it is filled
    // so that the callback can refer to it.
    RefPtr<Sequence> sequence;
    sequence.reset(Sequence::create(MoveBy::create(0.5f, {10, 0}), CallFunc::create([&] {
                                        // The first two calls restart the sequence. The third
                                        // returns at once and lets it go on to the upward move, so
                                        // the counter ends at 3 after two restarts.
                                        if (++restarts > 2) return;
                                        node->stopAllActions();
                                        node->runAction(sequence.get());
                                    }),
                                    MoveBy::create(0.5f, {0, 10}), nullptr));
    node->runAction(sequence.get());
    // Three seconds are more than the three runs need: each takes half a second to reach the
    // callback, and the last one half a second more.
    for (int i = 0; i < 12; ++i) manager->update(0.25f);
    EXPECT_EQ(restarts, 3);
    // Each run moved 10 right before calling back; only the last went on up.
    EXPECT_EQ(node->getPosition(), Vec2(30, 10));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionManagerOnNodes, CallbackMayRemoveAnotherNodeWhoseActionsComeLater) {
    Node* first = addNode();
    Node* second = addNode();
    WeakRef<Node> weakSecond(second);
    bool secondStepped = false;
    first->runAction(CallFunc::create([second] { second->removeFromParent(); }));
    second->runAction(CallFunc::create([&] { secondStepped = true; }));
    drainPool();
    // The first node's callback removes the second while the manager is still going through its
    // targets. The second node's action is due later in this same update and must be skipped.
    manager->update(0.1f);
    EXPECT_FALSE(secondStepped);
    EXPECT_FALSE(weakSecond);
}

TEST_F(ActionManagerOnNodes, RunningActionKeepsItsTargetAliveUntilItEnds) {
    Node* node = addNode();
    WeakRef<Node> weak(node);
    node->runAction(MoveBy::create(0.5f, {10, 0}));
    // Without cleanup the actions stay with the node. Once the scene and the pool have let go, the
    // running action is what keeps the node alive.
    node->removeFromParentAndCleanup(false);
    drainPool();
    ASSERT_TRUE(weak);
    // Off stage the action is paused; stopping it lets the node go.
    node->stopAllActions();
    // The node may be gone once stopAllActions returns, so the test asks the WeakRef and no longer
    // touches the pointer.
    EXPECT_FALSE(weak);
}

TEST_F(ActionManagerOnNodes, CallFuncNReceivesItsTarget) {
    Node* node = addNode();
    Node* received = nullptr;
    node->runAction(CallFuncN::create([&](Node* target) { received = target; }));
    manager->update(0.1f);
    EXPECT_EQ(received, node);
}

// A game action in the manner of a counting label: it only overrides update(t).
class CountTo : public ActionInterval {
public:
    // The action stores the plain pointer to the caller's vector, so the vector must outlive it.
    // The reference from new goes to the autorelease pool, and whoever runs the action keeps it
    // alive after that.
    static CountTo* create(float seconds, int to, std::vector<int>* shown) {
        auto* count = new CountTo();
        count->initWithDuration(seconds);
        count->_to = to;
        count->_shown = shown;
        count->autorelease();
        return count;
    }
    // The cast drops the fraction, so a t just short of 1 would show 299 instead of 300.
    void update(float t) override { _shown->push_back(static_cast<int>(_to * t)); }
    CountTo* clone() const override { return nullptr; }

private:
    int _to = 0;
    std::vector<int>* _shown = nullptr;
};

TEST_F(ActionManagerOnNodes, DerivedIntervalActionSeesTimeFromZeroToExactlyOne) {
    Node* node = addNode();
    std::vector<int> shown;
    node->runAction(CountTo::create(0.5f, 300, &shown));
    // Forty frames are nine more than the action needs, so the size check also proves that it gets
    // no update after its end.
    for (int frame = 0; frame < 40; ++frame) Director::getInstance()->mainLoop();
    ASSERT_EQ(shown.size(), 31u) << "the start, then 30 frames of 1/60 s";
    EXPECT_EQ(shown.front(), 0);
    // Entry 0 is the start, so entry 15 stands at 15 of 30 frames: t is 0.5 and 300 * 0.5 gives
    // 150.
    EXPECT_EQ(shown[15], 150);
    EXPECT_EQ(shown.back(), 300);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionManagerOnNodes, StoppedActionKeptByTheGameRunsAgainFromItsStart) {
    Node* node = addNode();
    // Holds the action for the test, as stopAllActions below drops the manager's reference and the
    // same object is run again.
    RefPtr<Action> spin(RepeatForever::create(RotateBy::create(1.0f, 360.0f)));
    node->runAction(spin.get());
    manager->update(0.0f);
    manager->update(0.5f);
    EXPECT_EQ(node->getRotation(), 180.0f);
    node->stopAllActions();
    // Puts the angle back so that the 90 degrees checked at the end, a quarter second at 360
    // degrees a second, come from the second run alone.
    node->setRotation(0.0f);
    node->runAction(spin.get());
    manager->update(0.0f);
    manager->update(0.25f);
    EXPECT_EQ(node->getRotation(), 90.0f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
}

TEST_F(ActionManagerOnNodes, RemoveAllActionsLetsEveryTargetGo) {
    Node* node = Node::create();
    WeakRef<Node> weak(node);
    // The node never joins the scene, so its action is paused. After the pool is drained the
    // manager's hold is what keeps it, and removeAllActions has to reach paused targets as well.
    node->runAction(RepeatForever::create(RotateBy::create(1.0f, 90.0f)));
    drainPool();
    ASSERT_TRUE(weak);
    manager->removeAllActions();
    EXPECT_FALSE(weak);
}

}  // namespace
