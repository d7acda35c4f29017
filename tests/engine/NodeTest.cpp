// The scene graph: geometry, drawing order, lifecycle hooks and changes made
// while the tree is being walked.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/base/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/render/Renderer.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/Layer.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "support/EngineTestSupport.h"

using namespace engine;

namespace {

// Records lifecycle hooks and draws into a shared journal.
class Probe : public Node {
public:
    // The journal is borrowed and written to without a null check, so it must be set and must
    // outlive the probe. The probe is autoreleased: a parent or a RefPtr has to hold it if it is
    // to last.
    static Probe* create(std::vector<std::string>* journal, const std::string& label) {
        auto* probe = new Probe();
        probe->_journal = journal;
        probe->_label = label;
        probe->autorelease();
        return probe;
    }
    // Optional actions that let a test change the tree in the middle of a walk. They receive the
    // probe itself, so a lambda needs no capture to act on it.
    std::function<void(Probe*)> onEnterHook;
    std::function<void(Probe*)> onExitHook;

    void onEnter() override {
        // Written before the base call, because Node::onEnter passes the event on to the children.
        // Swapping the two lines would list children ahead of their parent.
        _journal->push_back("enter " + _label);
        Node::onEnter();
        // Runs after the base call, so the probe's own children have already entered when the hook
        // changes the tree.
        if (onEnterHook) onEnterHook(this);
    }
    void onEnterTransitionDidFinish() override {
        _journal->push_back("entered " + _label);
        Node::onEnterTransitionDidFinish();
    }
    void onExitTransitionDidStart() override {
        _journal->push_back("leaving " + _label);
        Node::onExitTransitionDidStart();
    }
    void onExit() override {
        _journal->push_back("exit " + _label);
        // Runs before the base call, so the hook acts while this node's own exit is still
        // unfinished and its children have not yet been told.
        if (onExitHook) onExitHook(this);
        Node::onExit();
    }
    void cleanup() override {
        _journal->push_back("cleanup " + _label);
        Node::cleanup();
    }
    // Nothing is put in the queue; the journal alone shows which nodes were visited and in what
    // order.
    void draw(RenderQueue&, const AffineTransform&) override { _journal->push_back("draw " + _label); }

private:
    std::vector<std::string>* _journal = nullptr;
    std::string _label;
};

// googletest calls TearDown before it destroys the fixture, so a member is still valid there,
// while a vector local to the test body would already be gone.
class NodeTest : public testsupport::DirectorFixture {
protected:
    // Outlives the probes: the fixture's tear-down still calls their hooks.
    std::vector<std::string> journal;
};

// The tolerance absorbs float error from the sines and cosines of a rotation, and the rounding of
// table values such as 70.7107.
void expectRectNear(const Rect& actual, const Rect& expected) {
    EXPECT_NEAR(actual.origin.x, expected.origin.x, 1e-3f);
    EXPECT_NEAR(actual.origin.y, expected.origin.y, 1e-3f);
    EXPECT_NEAR(actual.size.width, expected.size.width, 1e-3f);
    EXPECT_NEAR(actual.size.height, expected.size.height, 1e-3f);
}

// ---- geometry

struct BoxCase {
    const char* what;
    Size content;
    // A fraction of the content size: {0.5, 0.5} is the middle, {0, 0} the bottom-left corner.
    // This point lands on position, and scale and rotation turn about it.
    Vec2 anchor;
    Vec2 position;
    // A negative factor mirrors along that axis; the box still has a positive size.
    float scaleX, scaleY;
    // Positive angles turn clockwise.
    float rotationDegrees;
    // Bottom-left corner first, then width and height.
    Rect expected;
};

// Joins the Director set-up with one table row per run, so a failing row is reported as a test of
// its own.
class BoundingBoxTable : public testsupport::DirectorFixture, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(BoundingBoxTable, CoversTheTransformedContentInTheParentsSpace) {
    const BoxCase& c = GetParam();
    RefPtr<Node> node(Node::create());
    node->setContentSize(c.content);
    node->setAnchorPoint(c.anchor);
    node->setPosition(c.position);
    node->setScale(c.scaleX, c.scaleY);
    node->setRotation(c.rotationDegrees);
    // expectRectNear reports lines of its own, which are the same for all rows; the trace adds the
    // row's name.
    SCOPED_TRACE(c.what);
    // For the row stretched and flipped in y, 100 x 50 at scale (2, -0.5) becomes 200 x 25.
    // Centred on (200, 100) it spans x 100..300 and y 87.5..112.5.
    expectRectNear(node->getBoundingBox(), c.expected);
}

// The last row fixes the order of the steps. Mirroring first gives x -100..0, y 0..50, and a
// clockwise quarter turn sends (x, y) to (y, -x), hence x 0..50, y 0..100. Turning first and
// mirroring afterwards would give x -50..0, y -100..0 instead.
INSTANTIATE_TEST_SUITE_P(
    Geometry, BoundingBoxTable,
    ::testing::Values(
        BoxCase{"centred, untransformed", {100, 50}, {0.5f, 0.5f}, {200, 100}, 1, 1, 0, {150, 75, 100, 50}},
        BoxCase{"bottom-left anchor", {100, 50}, {0, 0}, {10, 20}, 1, 1, 0, {10, 20, 100, 50}},
        BoxCase{"quarter turn about the middle", {100, 50}, {0.5f, 0.5f}, {200, 100}, 1, 1, 90, {175, 50, 50, 100}},
        // Clockwise: the right edge swings down below the anchor.
        BoxCase{"quarter turn clockwise about a corner", {100, 50}, {0, 0}, {0, 0}, 1, 1, 90, {0, -100, 50, 100}},
        BoxCase{"half turn about a corner", {100, 50}, {0, 0}, {10, 20}, 1, 1, 180, {-90, -30, 100, 50}},
        BoxCase{"eighth turn of a square", {100, 100}, {0.5f, 0.5f}, {0, 0}, 1, 1, 45,
                {-70.7107f, -70.7107f, 141.4214f, 141.4214f}},
        BoxCase{"mirrored in x about the middle", {100, 50}, {0.5f, 0.5f}, {200, 100}, -1, 1, 0, {150, 75, 100, 50}},
        BoxCase{"mirrored in x about a corner", {100, 50}, {0, 0}, {0, 0}, -1, 1, 0, {-100, 0, 100, 50}},
        BoxCase{"stretched and flipped in y", {100, 50}, {0.5f, 0.5f}, {200, 100}, 2, -0.5f, 0, {100, 87.5f, 200, 25}},
        BoxCase{"mirrored, then turned", {100, 50}, {0, 0}, {0, 0}, -1, 1, 90, {0, 0, 50, 100}}));

TEST_F(NodeTest, WorldAndNodeSpaceConversionsFollowTheWholeChain) {
    RefPtr<Node> parent(Node::create());
    parent->setPosition(100, 100);
    parent->setScale(2.0f);
    Node* child = Node::create();
    child->setPosition(10, 0);
    child->setRotation(90);
    parent->addChild(child);
    // (1, 0) turns clockwise to (0, -1), moves to (10, -1), doubles and shifts.
    Vec2 world = child->convertToWorldSpace(Vec2(1, 0));
    // Twice (10, -1) is (20, -2); adding the parent's (100, 100) gives (120, 98).
    EXPECT_NEAR(world.x, 120.0f, 1e-4f);
    EXPECT_NEAR(world.y, 98.0f, 1e-4f);

    // The round trip must return the starting point. The tolerance is looser than above because
    // float error grows with coordinates as large as 2000.
    const Vec2 points[] = {{0, 0}, {1, 0}, {-35.5f, 12.25f}, {1000, -2000}};
    for (const Vec2& p : points) {
        Vec2 back = child->convertToNodeSpace(child->convertToWorldSpace(p));
        EXPECT_NEAR(back.x, p.x, 1e-2f);
        EXPECT_NEAR(back.y, p.y, 1e-2f);
    }
}

TEST_F(NodeTest, AnchorRelativeConversionsMeasureFromTheAnchorPoint) {
    RefPtr<Node> node(Node::create());
    node->setContentSize(Size(40, 20));
    node->setAnchorPoint(Vec2(0.5f, 0.5f));
    node->setPosition(300, 200);
    // Zero means the anchor here, so the answer is the node's position. The plain conversion would
    // start from the bottom-left corner, which lies at (280, 190).
    Vec2 world = node->convertToWorldSpaceAR(Vec2::ZERO);
    EXPECT_FLOAT_EQ(world.x, 300.0f);
    EXPECT_FLOAT_EQ(world.y, 200.0f);
    // (310, 195) less the anchor's (300, 200) is (10, -5). Measured from the corner it would be
    // (30, 5).
    Vec2 local = node->convertToNodeSpaceAR(Vec2(310, 195));
    EXPECT_FLOAT_EQ(local.x, 10.0f);
    EXPECT_FLOAT_EQ(local.y, -5.0f);
}

TEST_F(NodeTest, LayersAndScenesArePlacedByTheirBottomLeftCornerAndCoverTheVisibleArea) {
    Layer* layer = Layer::create();
    RefPtr<Layer> keep(layer);
    EXPECT_EQ(layer->getContentSize(), Size(2048, 1536));
    // The position becomes the corner of the box. Were the layer placed by its middle, the box
    // would start at 10 - 1024 = -1014.
    layer->setPosition(10, 20);
    expectRectNear(layer->getBoundingBox(), Rect(10, 20, 2048, 1536));
    RefPtr<Scene> scene(Scene::create());
    EXPECT_EQ(scene->getContentSize(), Size(2048, 1536));
}

// ---- children, order and identity

TEST_F(NodeTest, ChildrenAreOrderedByZOrderThenByArrival) {
    RefPtr<Node> root(Node::create());
    Probe* a = Probe::create(&journal, "A");
    Probe* b = Probe::create(&journal, "B");
    Probe* c = Probe::create(&journal, "C");
    Probe* d = Probe::create(&journal, "D");
    Probe* e = Probe::create(&journal, "E");
    root->addChild(a, 0);
    root->addChild(b, -1);
    root->addChild(c, 0);
    root->addChild(d, 1);
    root->addChild(e, 0);
    // Copies the child pointers into a plain vector, so the order can be compared with a literal
    // list.
    auto names = [&] {
        std::vector<Node*> order(root->getChildren().begin(), root->getChildren().end());
        return order;
    };
    // B leads with z -1, D closes with z 1, and the three at z 0 stay in the order they were
    // added.
    EXPECT_EQ(names(), (std::vector<Node*>{b, a, c, e, d}));
    // Reordering to the same z moves a child behind its equals.
    root->reorderChild(a, 0);
    EXPECT_EQ(names(), (std::vector<Node*>{b, c, e, a, d}));
    // Setting the z order on the child itself must re-sort the parent's list as well: D moves from
    // last to first.
    d->setLocalZOrder(-5);
    EXPECT_EQ(names(), (std::vector<Node*>{d, b, c, e, a}));
}

TEST_F(NodeTest, DrawingVisitsNegativeChildrenThenTheNodeThenTheRest) {
    RefPtr<Probe> root(Probe::create(&journal, "root"));
    // The children are added in an order that differs from the expected one, so arrival order
    // alone cannot make the test pass.
    root->addChild(Probe::create(&journal, "front"), 1);
    root->addChild(Probe::create(&journal, "behind"), -1);
    root->addChild(Probe::create(&journal, "level"), 0);
    Probe* hidden = Probe::create(&journal, "hidden");
    hidden->addChild(Probe::create(&journal, "under hidden"));
    // The child of the hidden probe is itself visible, yet it must not be drawn: hiding a node
    // cuts off its whole subtree.
    hidden->setVisible(false);
    root->addChild(hidden, 2);
    RenderQueue queue;
    queue.begin();
    // visit is called directly on a tree outside any scene, so drawing order is checked apart from
    // the lifecycle.
    root->visit(queue, AffineTransform::IDENTITY);
    EXPECT_EQ(journal, (std::vector<std::string>{"draw behind", "draw root", "draw level", "draw front"}));
}

TEST_F(NodeTest, LookupByTagAndNameFindsDirectChildren) {
    RefPtr<Node> root(Node::create());
    Node* tagged = Node::create();
    Node* named = Node::create();
    // The type of the third argument chooses between a tag and a name.
    root->addChild(tagged, 0, 2000);
    root->addChild(named, 0, std::string("board"));
    Node* grandchild = Node::create();
    tagged->addChild(grandchild, 0, 7);
    EXPECT_EQ(root->getChildByTag(2000), tagged);
    EXPECT_EQ(root->getChildByName("board"), named);
    // Tag 7 exists, but one level further down; the lookup does not descend.
    EXPECT_EQ(root->getChildByTag(7), nullptr);
    // The named child carries INVALID_TAG, and still a search for that value finds nothing. The
    // marker means no tag and must not match the nodes that have none.
    EXPECT_EQ(root->getChildByTag(Node::INVALID_TAG), nullptr);
    EXPECT_EQ(named->getTag(), Node::INVALID_TAG);
    root->removeChildByTag(2000);
    EXPECT_EQ(root->getChildByTag(2000), nullptr);
    EXPECT_EQ(root->getChildrenCount(), 1u);
}

TEST_F(NodeTest, HarmfulAdditionsAreRefusedWithALogLine) {
    testsupport::LogCapture logs;
    RefPtr<Node> root(Node::create());
    RefPtr<Node> other(Node::create());
    Node* child = Node::create();
    root->addChild(child);
    other->addChild(child);  // already has a parent
    EXPECT_EQ(child->getParent(), root.get());
    // root is already the parent of child. Accepting this would make each the other's ancestor,
    // and a walk of the tree would never end.
    child->addChild(root.get());  // would make a cycle
    EXPECT_EQ(root->getParent(), nullptr);
    root->addChild(root.get());
    root->addChild(nullptr);
    EXPECT_EQ(root->getChildrenCount(), 1u);
    EXPECT_EQ(other->getChildrenCount(), 0u);
    // Four refusals, one line for each: a second parent, a cycle, a node added to itself, and
    // null. The one valid addChild logs nothing.
    EXPECT_EQ(logs.lines().size(), 4u);
}

TEST_F(NodeTest, GetSceneAnswersTheSceneAtTheRootOrNull) {
    RefPtr<Scene> scene(Scene::create());
    Node* mid = Node::create();
    Node* leaf = Node::create();
    scene->addChild(mid);
    mid->addChild(leaf);
    // The scene was never run, so the answer comes from the parent links and not from the running
    // state.
    EXPECT_EQ(leaf->getScene(), scene.get());
    RefPtr<Node> loose(Node::create());
    EXPECT_EQ(loose->getScene(), nullptr);
}

// ---- lifecycle

TEST_F(NodeTest, EnterAndExitHooksRunParentFirstAndCleanupFollowsExit) {
    Scene* scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    Probe* parent = Probe::create(&journal, "P");
    // C is attached while P is still off stage, so the later addChild brings both in at once and
    // shows the order between them.
    parent->addChild(Probe::create(&journal, "C"));
    scene->addChild(parent);
    // Entering is done in two passes: the whole subtree enters before the first node hears that
    // the transition is over.
    EXPECT_EQ(journal, (std::vector<std::string>{"enter P", "enter C", "entered P", "entered C"}));
    EXPECT_TRUE(parent->isRunning());
    journal.clear();
    // Leaving takes three passes over the subtree, and cleanup starts after the last exit.
    parent->removeFromParent();
    EXPECT_EQ(journal, (std::vector<std::string>{"leaving P", "leaving C", "exit P", "exit C", "cleanup P",
                                                 "cleanup C"}));
}

TEST_F(NodeTest, NodesOutsideARunningSceneGetNoHooks) {
    RefPtr<Node> loose(Node::create());
    loose->addChild(Probe::create(&journal, "X"));
    // The false matters: cleanup also reaches nodes that never entered, so with true the probe
    // could write a cleanup line.
    loose->removeAllChildrenWithCleanup(false);
    EXPECT_TRUE(journal.empty());
}

TEST_F(NodeTest, AChildThatRemovesASiblingWhileEnteringStopsThatSiblingFromEntering) {
    Scene* scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    RefPtr<Node> group(Node::create());
    Probe* first = Probe::create(&journal, "first");
    Probe* second = Probe::create(&journal, "second");
    group->addChild(first);
    group->addChild(second);
    // The hook runs while the group is still passing the enter event to its children, with second
    // next in line.
    first->onEnterHook = [&](Probe*) { group->removeChild(second); };
    // The group is filled before it joins the running scene, so this single call sets off the walk
    // that the hook disturbs.
    scene->addChild(group.get());
    // The removed sibling is cleaned up but never entered nor exited.
    EXPECT_EQ(journal, (std::vector<std::string>{"enter first", "cleanup second", "entered first"}));
    EXPECT_EQ(group->getChildrenCount(), 1u);
}

TEST_F(NodeTest, RemovingAllChildrenCopesWithAChildRemovingAnotherOnExit) {
    Scene* scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    Probe* a = Probe::create(&journal, "a");
    Probe* b = Probe::create(&journal, "b");
    Probe* c = Probe::create(&journal, "c");
    scene->addChild(a);
    scene->addChild(b);
    scene->addChild(c);
    // The scene is already removing its children when this hook removes another one. b comes right
    // after a, and c shows whether the walk still goes on correctly.
    a->onExitHook = [&](Probe*) { scene->removeChild(b); };
    // Drops the enter lines written by the three addChild calls.
    journal.clear();
    scene->removeAllChildren();
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    // b leaves once, from a's hook; c leaves normally.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "exit b"), 1);
    // The counts catch both ways of going wrong: a walk over a stale list would make b exit twice,
    // and one whose positions shift could pass over c.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "exit c"), 1);
}

TEST_F(NodeTest, ANodeWithManyChildrenCopesWithAChildRemovingOthersOnExit) {
    Scene* scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    Node* parent = Node::create();
    scene->addChild(parent);
    std::vector<Probe*> children;
    // Twelve children give the walk a long list, with room for a sibling far ahead of the one that
    // is leaving.
    for (int i = 0; i < 12; ++i) {
        children.push_back(Probe::create(&journal, "c" + std::to_string(i)));
        parent->addChild(children.back());
    }
    // The first to leave takes a near and a far sibling with it.
    children[0]->onExitHook = [&](Probe*) {
        // Child 1 is next in line and child 10 is almost at the end, so the walk has to notice
        // removals at both distances.
        parent->removeChild(children[1]);
        parent->removeChild(children[10]);
    };
    journal.clear();
    // The parent is removed, not its children. They hear the exit through the parent and stay
    // attached to it.
    parent->removeFromParent();
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(std::count(journal.begin(), journal.end(), "exit c" + std::to_string(i)), 1);
        // Two routes lead here: children 1 and 10 are cleaned up by their own removal, the others
        // along with the parent. Neither route may repeat the other's work.
        EXPECT_EQ(std::count(journal.begin(), journal.end(), "cleanup c" + std::to_string(i)), 1);
    }
    // Twelve less the two that the hook removed.
    EXPECT_EQ(parent->getChildrenCount(), 10u);
}

TEST_F(NodeTest, ManyChildrenOfFewZOrdersKeepTheirArrivalOrderWithinEach) {
    RefPtr<Node> root(Node::create());
    std::vector<Node*> added;
    for (int i = 0; i < 40; ++i) {
        Node* child = Node::create();
        // 7 leaves 1 when divided by 3, so i = 0, 1, 2, 3 gives z -1, 0, 1, -1 and so on.
        // Neighbours in arrival order thus never share a z.
        root->addChild(child, (i * 7) % 3 - 1);  // z -1, 0 and 1, interleaved
        added.push_back(child);
    }
    std::vector<Node*> expected;
    // One pass over the arrival list per z builds the expected order by definition, without
    // relying on a sort that might have the same flaw.
    for (int z = -1; z <= 1; ++z) {
        for (Node* child : added) {
            if (child->getLocalZOrder() == z) expected.push_back(child);
        }
    }
    EXPECT_EQ(std::vector<Node*>(root->getChildren().begin(), root->getChildren().end()), expected);
}

TEST_F(NodeTest, ANodeMayRemoveItselfFromItsOwnEnterHook) {
    Scene* scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    Probe* shy = Probe::create(&journal, "shy");
    // The removal happens inside the scene's addChild, before that call has finished bringing the
    // node in.
    shy->onEnterHook = [](Probe* self) { self->removeFromParent(); };
    scene->addChild(shy);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    // A frame is run afterwards because a reference to the departed node left in the scene might
    // not show until the tree is walked again.
    stepFrames(1);
}

// ---- look

struct CascadeCase {
    const char* what;
    // Whether the parent's opacity reaches its children.
    bool parentCascades;
    uint8_t parentOpacity;
    uint8_t childOpacity;
    // What the child is drawn with, as opposed to childOpacity, which is the value set on it.
    uint8_t expectedChildDisplayed;
};

class OpacityCascadeTable : public testsupport::DirectorFixture,
                            public ::testing::WithParamInterface<CascadeCase> {};

TEST_P(OpacityCascadeTable, ChildDisplaysItsOwnOpacityTimesACascadingParents) {
    const CascadeCase& c = GetParam();
    SCOPED_TRACE(c.what);
    RefPtr<Node> parent(Node::create());
    parent->setCascadeOpacityEnabled(c.parentCascades);
    Node* child = Node::create();
    parent->addChild(child);
    // The child is set first, so the later change on the parent has to travel down to it.
    child->setOpacity(c.childOpacity);
    parent->setOpacity(c.parentOpacity);
    // Opacities multiply as fractions of 255: 128 * 128 / 255 is 64.25, stored as 64. A parent at
    // 255 changes nothing.
    EXPECT_EQ(child->getDisplayedOpacity(), c.expectedChildDisplayed);
    // The child's own value must survive, or repeated parent changes would wear it down.
    EXPECT_EQ(child->getOpacity(), c.childOpacity);
}

INSTANTIATE_TEST_SUITE_P(Look, OpacityCascadeTable,
                         ::testing::Values(CascadeCase{"no cascade", false, 0, 200, 200},
                                           CascadeCase{"half of half", true, 128, 128, 64},
                                           CascadeCase{"hidden parent", true, 0, 255, 0},
                                           CascadeCase{"opaque parent", true, 255, 77, 77}));

TEST_F(NodeTest, SpritesAndColourLayersCascadeByDefaultButPlainNodesAndLayersDoNot) {
    RefPtr<Node> node(Node::create());
    RefPtr<Layer> layer(Layer::create());
    RefPtr<Sprite> sprite(Sprite::create());
    // The alpha of the colour, 150, becomes the layer's opacity, as the last check shows.
    RefPtr<LayerColor> colour(LayerColor::create(Color4B(0, 0, 0, 150)));
    EXPECT_FALSE(node->isCascadeOpacityEnabled());
    EXPECT_FALSE(layer->isCascadeOpacityEnabled());
    EXPECT_FALSE(node->isCascadeColorEnabled());
    EXPECT_TRUE(sprite->isCascadeOpacityEnabled());
    EXPECT_TRUE(sprite->isCascadeColorEnabled());
    EXPECT_TRUE(colour->isCascadeOpacityEnabled());
    EXPECT_EQ(colour->getOpacity(), 150);
}

TEST_F(NodeTest, ColourCascadesMultiplyPerChannelAndFollowLaterParentChanges) {
    RefPtr<Sprite> parent(Sprite::create());
    Node* child = Node::create();
    parent->addChild(child);
    child->setColor(Color3B(255, 128, 0));
    parent->setColor(Color3B(128, 255, 255));
    // Channel by channel: 255 * 128 / 255 = 128, 128 * 255 / 255 = 128, and 0 stays 0.
    EXPECT_EQ(child->getDisplayedColor(), Color3B(128, 128, 0));
    // Switching the cascade off has to refresh the child at once; nothing is set on the child
    // itself.
    parent->setCascadeColorEnabled(false);
    EXPECT_EQ(child->getDisplayedColor(), Color3B(255, 128, 0));
}

// ---- clipping

// Records what reaches the device, in order.
class RecordingDevice : public RenderDevice {
public:
    // Frame starts and ends are left out of calls, so the expected lists hold just draws and clip
    // changes.
    void beginFrame(const Size&, const Color4B&) override {}
    // A colour layer is one quad of four vertices, so the number is the count of quads sent in
    // this one call.
    void drawTriangles(const Texture2D*, const std::vector<Vertex>& vertices, const std::vector<int>&) override {
        calls.push_back("draw " + std::to_string(vertices.size() / 4));
    }
    void beginClipMask(const engine::ClipMask&) override { calls.push_back("mask begins"); }
    void endClipMask() override { calls.push_back("mask ends"); }
    void popClip() override { calls.push_back("clip popped"); }
    void endFrame() override {}
    std::vector<std::string> calls;
};

TEST_F(NodeTest, AClippingNodeDrawsItsStencilAsTheMaskThenItsChildrenThenPopsTheClip) {
    RecordingDevice device;
    // The device lives on this function's stack and the Director is given its plain address, so it
    // must be detached before the test returns.
    Director::getInstance()->setRenderDevice(&device);
    Scene* scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    scene->addChild(LayerColor::create(Color4B(1, 2, 3, 255), 10, 10));  // before: not clipped
    LayerColor* stencil = LayerColor::create(Color4B(255, 255, 255, 255), 50, 50);
    ClippingNode* clip = ClippingNode::create(stencil);
    clip->addChild(LayerColor::create(Color4B(9, 9, 9, 255), 100, 100));
    clip->addChild(LayerColor::create(Color4B(8, 8, 8, 255), 100, 100));
    scene->addChild(clip);
    EXPECT_TRUE(stencil->isRunning());  // a moving mask keeps its actions
    stepFrames(1);
    // The two children share one call, "draw 2", while the layer before and the stencil stay
    // apart: quads may be merged within a clip state but not across its boundaries.
    EXPECT_EQ(device.calls, (std::vector<std::string>{"draw 1", "mask begins", "draw 1", "mask ends", "draw 2",
                                                      "clip popped"}));
    Director::getInstance()->setRenderDevice(nullptr);
}

TEST_F(NodeTest, AClippingNodeWithoutAStencilDrawsItsChildrenUnclipped) {
    RecordingDevice device;
    Director::getInstance()->setRenderDevice(&device);
    Scene* scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    ClippingNode* clip = ClippingNode::create();
    clip->addChild(LayerColor::create(Color4B(9, 9, 9, 255), 100, 100));
    scene->addChild(clip);
    stepFrames(1);
    // With no stencil there must be no mask call and no popped clip either, since a pop without a
    // mask would upset the balance.
    EXPECT_EQ(device.calls, (std::vector<std::string>{"draw 1"}));
    Director::getInstance()->setRenderDevice(nullptr);
}

// ---- pausing and listeners

TEST_F(NodeTest, APausedNodesTouchListenerHearsNothingUntilResumed) {
    Scene* scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    Node* target = Node::create();
    scene->addChild(target);
    int touches = 0;
    auto* listener = EventListenerTouchOneByOne::create();
    // Returning false leaves the touch unclaimed, so the counter shows deliveries alone.
    listener->onTouchBegan = [&](Touch*, Event*) { ++touches; return false; };
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    dispatcher->addEventListenerWithSceneGraphPriority(listener, target);
    // The listener is registered before the pause, so pausing has to silence one that already
    // exists.
    target->pause();
    dispatcher->dispatchTouch(TouchPhase::BEGAN, 1, Vec2(5, 5));
    EXPECT_EQ(touches, 0);
    target->resume();
    // Touch 1 was never ended. A new id keeps this check independent of what became of it.
    dispatcher->dispatchTouch(TouchPhase::BEGAN, 2, Vec2(5, 5));
    EXPECT_EQ(touches, 1);
}

}  // namespace
