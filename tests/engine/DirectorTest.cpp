// The frame loop, scene switching with and without a fade, and the window's
// visible size under the game's fixed-height design.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Director.h"
#include "engine/base/GLView.h"
#include "engine/base/Scheduler.h"
#include "engine/backend/headless/HeadlessRenderDevice.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionFade.h"
#include "support/EngineTestSupport.h"

using namespace engine;

namespace {

// Runs the Director singleton through whole frames with stepFrames and checks what each frame did.
// ProbeScene writes its lifecycle hooks into the fixture's journal, so the order of a scene switch
// can be compared as a list of strings; tests clear the journal just before the frames they care
// about. runWithScene starts a first scene at once, whereas replaceScene only leaves a request
// that the next frame carries out, either directly or through a TransitionFade that runs both
// scenes for a while. The last tests cover drawing statistics and the visible size that follows
// from the window's shape.
class DirectorTest : public testsupport::DirectorFixture {
protected:
    Director* director() { return Director::getInstance(); }
    std::vector<std::string> journal;
};

// A scene that records its lifecycle and whether it is drawn.
class ProbeScene : public Scene {
public:
    // The scene is autoreleased, so a test that looks at it after the director has let go must
    // retain it. The journal is set before the scene is handed out because note() uses the pointer
    // without a check.
    static ProbeScene* create(std::vector<std::string>* journal, const std::string& label) {
        auto* scene = new ProbeScene();
        scene->init();
        scene->_journal = journal;
        scene->_label = label;
        scene->autorelease();
        return scene;
    }
    // Each hook writes its entry before calling the base class, so the scene's own entry comes
    // ahead of anything the base call sets off.
    void onEnter() override { note("enter"); Scene::onEnter(); }
    void onEnterTransitionDidFinish() override { note("entered"); Scene::onEnterTransitionDidFinish(); }
    void onExitTransitionDidStart() override { note("leaving"); Scene::onExitTransitionDidStart(); }
    void onExit() override { note("exit"); Scene::onExit(); }
    void cleanup() override { note("cleanup"); Scene::cleanup(); }
    // Drawing is recorded only on request; otherwise a "draw" entry would turn up in the lifecycle
    // lists of tests that draw with a device.
    void draw(RenderQueue&, const AffineTransform&) override { if (_drawLog) note("draw"); }
    bool _drawLog = false;

private:
    void note(const std::string& what) { _journal->push_back(what + " " + _label); }
    // Only a pointer is kept, so the journal has to outlive the scene and its cleanup.
    std::vector<std::string>* _journal = nullptr;
    std::string _label;
};

// Notes its destruction, to see when the autorelease pool drains.
class Mortal : public Ref {
public:
    explicit Mortal(std::vector<std::string>* journal) : _journal(journal) {}
    ~Mortal() override { _journal->push_back("pool drained"); }

private:
    std::vector<std::string>* _journal;
};

TEST_F(DirectorTest, AFrameRunsInputTimersActionsSceneSwitchDrawingAndPoolDrainInThatOrder) {
    HeadlessRenderDevice device;
    director()->setRenderDevice(&device);
    ProbeScene* first = ProbeScene::create(&journal, "A");
    director()->runWithScene(first);
    // Scene A is replaced before the frame draws, so a "draw A" entry would break the comparison
    // below. B leaves its draw log off; that the frame was drawn is seen from the device's count
    // instead.
    first->_drawLog = true;
    ProbeScene* second = ProbeScene::create(&journal, "B");
    // B is handed to the director only from inside the frame, by the action. This reference keeps
    // it alive until then and through the checks, and is given back at the end of the test.
    second->retain();

    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](Touch*, Event*) { journal.push_back("input"); return true; };
    director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, first);
    // With a delay of zero the timer fires in the coming frame. It leaves an autoreleased Mortal
    // behind, whose destructor marks the moment when the pool drains.
    first->scheduleOnce([&](float) {
        journal.push_back("timer");
        (new Mortal(&journal))->autorelease();
    }, 0.0f, "t");
    // The request is made in the middle of the frame, after the timers, and is still carried out
    // in that same frame, as the entries after "action" show.
    first->runAction(CallFunc::create([&] {
        journal.push_back("action");
        director()->replaceScene(second);
    }));
    director()->getEventDispatcher()->queueTouch(TouchPhase::BEGAN, 1, Vec2(10, 10));
    // Drops the "enter A" and "entered A" that runWithScene wrote, so the list holds this one
    // frame. The touch is only queued so far and has not reached the listener.
    journal.clear();

    stepFrames(1);
    std::vector<std::string> expected = {"input",   "timer",   "action",  "leaving A",   "exit A",
                                         "cleanup A", "enter B", "entered B", "pool drained"};
    EXPECT_EQ(journal, expected);
    EXPECT_EQ(director()->getRunningScene(), second);
    EXPECT_EQ(device.getFrames(), 1);
    // Ends touch 1, so that it is not left open when the test finishes.
    director()->getEventDispatcher()->queueTouch(TouchPhase::ENDED, 1, Vec2(10, 10));
    stepFrames(1);
    second->release();
    // The device is a local variable, so the director must forget it before it goes out of scope.
    director()->setRenderDevice(nullptr);
}

TEST_F(DirectorTest, RunWithSceneStartsTheSceneAtOnce) {
    ProbeScene* scene = ProbeScene::create(&journal, "S");
    director()->runWithScene(scene);
    EXPECT_EQ(director()->getRunningScene(), scene);
    EXPECT_TRUE(scene->isRunning());
    EXPECT_EQ(journal, (std::vector<std::string>{"enter S", "entered S"}));
}

TEST_F(DirectorTest, ReplaceSceneWithoutAFadeSwitchesInTheSameFrame) {
    director()->runWithScene(ProbeScene::create(&journal, "old"));
    ProbeScene* next = ProbeScene::create(&journal, "new");
    director()->replaceScene(next);
    EXPECT_NE(director()->getRunningScene(), next);  // not before the frame
    stepFrames(1);
    EXPECT_EQ(director()->getRunningScene(), next);
    EXPECT_TRUE(next->isRunning());
}

// The clear comes after both requests, so the list covers the switching frame alone. No entry for
// "skipped" may appear in it, not even a cleanup, because that scene was never entered.
TEST_F(DirectorTest, OnlyTheLastOfTwoReplacementsInOneFrameRuns) {
    director()->runWithScene(ProbeScene::create(&journal, "old"));
    director()->replaceScene(ProbeScene::create(&journal, "skipped"));
    ProbeScene* last = ProbeScene::create(&journal, "last");
    director()->replaceScene(last);
    journal.clear();
    stepFrames(1);
    EXPECT_EQ(director()->getRunningScene(), last);
    EXPECT_EQ(journal, (std::vector<std::string>{"leaving old", "exit old", "cleanup old", "enter last",
                                                 "entered last"}));
}

struct FadeCase {
    float seconds;
    // This is seconds x 60, for example 0.3 x 60 = 18.
    int framesUntilIncomingRuns;  // at 60 frames a second, counted after the switch frame
};

// DirectorTest already brings in the googletest base class, so only the parameter interface is
// added here; deriving from TestWithParam would bring in that base a second time.
class FadeTable : public DirectorTest, public ::testing::WithParamInterface<FadeCase> {};

TEST_P(FadeTable, AFadeHandsOverAfterItsDurationInFrames) {
    const FadeCase& c = GetParam();
    RefPtr<ProbeScene> out(ProbeScene::create(&journal, "out"));  // kept to look at after it leaves
    director()->runWithScene(out.get());
    ProbeScene* in = ProbeScene::create(&journal, "in");
    TransitionFade* fade = TransitionFade::create(c.seconds, in);
    director()->replaceScene(fade);
    // This frame starts the fade with no time elapsed, so it does not count towards the duration.
    stepFrames(1);  // the transition starts
    EXPECT_EQ(director()->getRunningScene(), fade);
    EXPECT_TRUE(in->isRunning());   // both run under the fade
    EXPECT_TRUE(out->isRunning());
    // Stops one frame short of the handover. For 0.5 seconds that is 29 frames with the fade still
    // running, and the 30th, stepped below, makes the incoming scene the running one.
    stepFrames(c.framesUntilIncomingRuns - 1);
    EXPECT_EQ(director()->getRunningScene(), fade) << "handed over a frame early";
    stepFrames(1);
    EXPECT_EQ(director()->getRunningScene(), in);
    EXPECT_FALSE(out->isRunning());
    EXPECT_TRUE(in->isRunning());
}

// Neither 0.3 nor 1/60 is exact in binary, so a fade that adds up frame times could end a frame
// early or late through rounding; the table pins the exact frame.
INSTANTIATE_TEST_SUITE_P(Durations, FadeTable,
                         ::testing::Values(FadeCase{0.5f, 30}, FadeCase{1.0f, 60}, FadeCase{0.3f, 18},
                                           FadeCase{2.0f, 120}));

// Each half of the fade takes half of its time. After 15 of 60 frames the first half is at its
// midpoint, so the opacity is 255 / 2 = 127.5, hence the tolerance of 1. The visible scene changes
// at 30 frames, when the cover is opaque, and frame 45 mirrors frame 15.
TEST_F(DirectorTest, AFadeDarkensTheOutgoingSceneThenLightensTheIncomingOne) {
    director()->runWithScene(ProbeScene::create(&journal, "out"));
    Scene* out = director()->getRunningScene();
    ProbeScene* in = ProbeScene::create(&journal, "in");
    TransitionFade* fade = TransitionFade::create(1.0f, in);
    director()->replaceScene(fade);
    stepFrames(1);
    EXPECT_EQ(fade->getFadeOpacity(), 0);
    EXPECT_EQ(fade->getVisibleScene(), out);
    stepFrames(15);  // a quarter
    EXPECT_NEAR(fade->getFadeOpacity(), 128, 1);
    EXPECT_EQ(fade->getVisibleScene(), out);
    stepFrames(15);  // half: black, the incoming scene behind it
    EXPECT_EQ(fade->getFadeOpacity(), 255);
    EXPECT_EQ(fade->getVisibleScene(), in);
    stepFrames(15);
    EXPECT_NEAR(fade->getFadeOpacity(), 128, 1);
}

// Unlike a direct switch, the incoming scene enters before the outgoing one exits. The rest of the
// hooks wait for the handover 0.5 x 60 = 30 frames later, where the old scene is cleaned up before
// the new one hears that the transition has finished.
TEST_F(DirectorTest, AFadeGivesTheScenesTheirHooksInOrder) {
    director()->runWithScene(ProbeScene::create(&journal, "out"));
    ProbeScene* in = ProbeScene::create(&journal, "in");
    director()->replaceScene(TransitionFade::create(0.5f, in));
    journal.clear();
    stepFrames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"leaving out", "enter in"}));
    journal.clear();
    stepFrames(30);
    EXPECT_EQ(journal, (std::vector<std::string>{"exit out", "cleanup out", "entered in"}));
}

TEST_F(DirectorTest, TheOutgoingSceneIgnoresTouchesDuringAFade) {
    Scene* out = Scene::create();
    director()->runWithScene(out);
    Node* button = Node::create();
    out->addChild(button);
    int presses = 0;
    auto* listener = EventListenerTouchOneByOne::create();
    // The callback does no hit test and would count a touch at any position, so a count of zero
    // means that the listener was not called.
    listener->onTouchBegan = [&](Touch*, Event*) { ++presses; return true; };
    director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, button);
    director()->replaceScene(TransitionFade::create(1.0f, Scene::create()));
    // The fade has to be running before the touches are queued; otherwise they would be delivered
    // while the old scene is still the only one.
    stepFrames(1);
    director()->getEventDispatcher()->queueTouch(TouchPhase::BEGAN, 1, Vec2(10, 10));
    director()->getEventDispatcher()->queueTouch(TouchPhase::ENDED, 1, Vec2(10, 10));
    stepFrames(1);
    EXPECT_EQ(presses, 0);
}

TEST_F(DirectorTest, ReplacingAFadeMidwayLeavesNoSceneRunning) {
    ProbeScene* out = ProbeScene::create(&journal, "out");
    director()->runWithScene(out);
    ProbeScene* in = ProbeScene::create(&journal, "in");
    // Both scenes are retained because the abandoned fade lets go of them, and isRunning() is
    // asked afterwards.
    in->retain();
    out->retain();
    director()->replaceScene(TransitionFade::create(1.0f, in));
    // One starting frame and nine of sixty: well before the midpoint, with both scenes running
    // under the fade.
    stepFrames(10);
    ProbeScene* third = ProbeScene::create(&journal, "third");
    director()->replaceScene(third);
    stepFrames(1);
    EXPECT_EQ(director()->getRunningScene(), third);
    EXPECT_FALSE(in->isRunning());
    EXPECT_FALSE(out->isRunning());
    in->release();
    out->release();
}

TEST_F(DirectorTest, NothingAdvancesWhileTheAnimationIsStopped) {
    Scene* scene = Scene::create();
    director()->runWithScene(scene);
    int ticks = 0;
    scene->schedule([&](float) { ++ticks; }, "tick");
    director()->stopAnimation();
    stepFrames(5);
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(director()->getTotalFrames(), 0u);
    director()->startAnimation();
    stepFrames(2);
    // One tick for each frame since the restart: the five frames stepped while stopped are not
    // made up for.
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(director()->getTotalFrames(), 2u);
}

TEST_F(DirectorTest, EndStopsTheLoopAfterTheCurrentFrameAndExitsTheScene) {
    ProbeScene* scene = ProbeScene::create(&journal, "S");
    director()->runWithScene(scene);
    // The call to end() comes from a timer inside the first frame. That frame still finishes and
    // is counted, the scene then exits with its usual hooks, and the other two steps do nothing,
    // which leaves the total at 1.
    scene->scheduleOnce([&](float) { director()->end(); }, 0.0f, "quit");
    journal.clear();
    stepFrames(3);
    EXPECT_TRUE(director()->hasEnded());
    EXPECT_EQ(director()->getRunningScene(), nullptr);
    EXPECT_EQ(director()->getTotalFrames(), 1u);
    EXPECT_EQ(journal, (std::vector<std::string>{"leaving S", "exit S", "cleanup S"}));
}

TEST_F(DirectorTest, ResetLeavesNoTimersActionsFramesOrScenesBehind) {
    Scene* scene = Scene::create();
    director()->runWithScene(scene);
    scene->schedule([](float) {}, "tick");
    // Five seconds are about 300 frames, so after three the move is still under way when reset()
    // has to remove it.
    scene->runAction(MoveBy::create(5.0f, Vec2(10, 0)));
    stepFrames(3);
    director()->reset();
    EXPECT_EQ(director()->getRunningScene(), nullptr);
    EXPECT_EQ(director()->getScheduler()->getEntryCount(), 0u);
    EXPECT_EQ(director()->getTotalFrames(), 0u);
    EXPECT_TRUE(director()->isAnimating());
    EXPECT_DOUBLE_EQ(director()->getAnimationInterval(), 1.0 / 60.0);
    EXPECT_EQ(AutoreleasePool::getInstance()->size(), 0u);
}

TEST_F(DirectorTest, DrawingCountsQuadsAndBatchesOnlyWhenADeviceIsSet) {
    Scene* scene = Scene::create();
    director()->runWithScene(scene);
    scene->addChild(LayerColor::create(Color4B(0, 0, 0, 150)));
    scene->addChild(LayerColor::create(Color4B(255, 0, 0, 255), 10, 10));
    stepFrames(1);
    EXPECT_EQ(director()->getLastRenderStats().quads, 0);
    HeadlessRenderDevice device;
    // The same scene gave no quads without a device. With one, each layer is a quad of two
    // triangles, which makes the 4 triangles counted below.
    director()->setRenderDevice(&device);
    stepFrames(1);
    EXPECT_EQ(director()->getLastRenderStats().quads, 2);
    EXPECT_EQ(director()->getLastRenderStats().drawCalls, 1);  // both untextured: one batch
    EXPECT_EQ(device.getTrianglesThisFrame(), 4);
    director()->setRenderDevice(nullptr);
}

struct ViewCase {
    float windowWidth, windowHeight;
    // This is 1536 x windowWidth / windowHeight: a 1920 x 1080 window gives 2730.67 and a 768 x
    // 1024 one gives 1152.
    float visibleWidth;  // the height is always 1536
};

class VisibleSizeTable : public DirectorTest, public ::testing::WithParamInterface<ViewCase> {};

TEST_P(VisibleSizeTable, FixedHeightKeepsTheDesignHeightAndFollowsTheWindowsAspect) {
    const ViewCase& c = GetParam();
    GLView* view = GLView::create("test");
    view->setFrameSize(c.windowWidth, c.windowHeight);
    view->setDesignResolutionSize(2048, 1536, ResolutionPolicy::FIXED_HEIGHT);
    director()->setOpenGLView(view);
    // The tolerance covers the rounding in the table, where 2730.666... is written as 2730.67.
    EXPECT_NEAR(director()->getVisibleSize().width, c.visibleWidth, 0.05f);
    EXPECT_FLOAT_EQ(director()->getVisibleSize().height, 1536.0f);
    EXPECT_EQ(director()->getWinSize(), director()->getVisibleSize());
    EXPECT_EQ(director()->getVisibleOrigin(), Vec2::ZERO);
    EXPECT_EQ(director()->getFrameSize(), Size(c.windowWidth, c.windowHeight));
    // The scale follows from the height alone, for example 1080 / 1536 = 0.703; the width only
    // decides how much of the design is visible.
    EXPECT_NEAR(view->getScaleY(), c.windowHeight / 1536.0f, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(Windows, VisibleSizeTable,
                         ::testing::Values(ViewCase{1024, 768, 2048},     // 4:3, the design itself
                                           ViewCase{2048, 1536, 2048},
                                           ViewCase{1920, 1080, 2730.67f},  // 16:9: wider
                                           ViewCase{2340, 1080, 3328},      // 19.5:9 phone
                                           ViewCase{1000, 1000, 1536},      // square: narrower
                                           ViewCase{768, 1024, 1152}));     // portrait

TEST_F(DirectorTest, ResizingTheWindowKeepsTheDesignPolicy) {
    GLView* view = director()->getOpenGLView();
    // Only the frame size is set; the visible width must follow without the design size and policy
    // being given again.
    view->setFrameSize(1920, 1080);
    EXPECT_NEAR(director()->getVisibleSize().width, 2730.67f, 0.05f);
    testsupport::LogCapture logs;
    // A width of zero would give a visible width of zero. The call is refused with a log line and
    // the earlier size stays in force.
    view->setFrameSize(0, 1080);
    EXPECT_NEAR(director()->getVisibleSize().width, 2730.67f, 0.05f);
    EXPECT_TRUE(logs.contains("refused"));
}

}  // namespace
