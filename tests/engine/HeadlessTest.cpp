// The window-less runner: launch, injected input in design coordinates,
// background and foreground, and runs that repeat exactly.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/actions/ActionInterval.h"
#include "engine/backend/headless/HeadlessRunner.h"
#include "engine/base/Application.h"
#include "engine/base/Director.h"
#include "engine/base/GLView.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerKeyboard.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "support/EngineTestSupport.h"

using namespace engine;

namespace {

// A tiny game: a drifting block, a one-second clock, a dot wherever a finger
// lands that then falls, and a counter of back presses.
class TinyGame : public Application {
public:
    // Runs inside the runner's launch and needs the view to be installed by then, as the view is
    // used at once.
    bool applicationDidFinishLaunching() override {
        Director* director = Director::getInstance();
        // The height stays 1536 and the width follows the window's shape: a 1920 x 1080 window
        // shows 1536 * 1920 / 1080 = 2730.67 across.
        director->getOpenGLView()->setDesignResolutionSize(2048, 1536, ResolutionPolicy::FIXED_HEIGHT);
        director->setAnimationInterval(1.0 / 60.0);
        Scene* scene = Scene::create();
        layer = LayerColor::create(Color4B(10, 20, 30, 255));
        scene->addChild(layer);
        Node* block = LayerColor::create(Color4B(255, 0, 0, 255), 64, 64);
        block->setTag(1);
        layer->addChild(block);
        block->runAction(MoveBy::create(2.0f, Vec2(300, 120)));
        // The callback holds this game by pointer, so the layer must not tick once the game is
        // gone.
        layer->schedule([this](float) { ++seconds; }, 1.0f, "clock");

        auto* touches = EventListenerTouchOneByOne::create();
        // Only the start of a touch is handled, so moves and lifts in the scripts add no dots and
        // leave lastTouch alone.
        touches->onTouchBegan = [this](Touch* touch, Event*) {
            Node* dot = LayerColor::create(Color4B(0, 255, 0, 255), 8, 8);
            dot->setPosition(touch->getLocation());
            dot->runAction(MoveBy::create(1.0f, Vec2(0, -100)));
            layer->addChild(dot);
            lastTouch = touch->getLocation();
            return true;
        };
        director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touches, layer);
        auto* keys = EventListenerKeyboard::create();
        // Counted on release, so one press and release of the back key adds one.
        keys->onKeyReleased = [this](EventKeyboard::KeyCode code, Event*) {
            if (code == EventKeyboard::KeyCode::KEY_BACK) ++backPresses;
        };
        director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, layer);
        director->runWithScene(scene);
        return true;
    }
    void applicationDidEnterBackground() override { Director::getInstance()->stopAnimation(); }
    void applicationWillEnterForeground() override { Director::getInstance()->startAnimation(); }

    // Everything a player could see, as text.
    std::string dump() const {
        // The counters come first and the layer's children follow in their order. Positions are
        // rounded to four decimals, so two runs that differ by less than that read the same.
        std::string out = "seconds=" + std::to_string(seconds) + " back=" + std::to_string(backPresses);
        for (Node* child : layer->getChildren()) {
            char line[96];
            std::snprintf(line, sizeof line, " %s(%.4f,%.4f)", child->getTypeName(), child->getPositionX(),
                          child->getPositionY());
            out += line;
        }
        return out;
    }

    // Null until launch has run; dump() and the tests read through it without a check.
    Node* layer = nullptr;
    int seconds = 0;
    int backPresses = 0;
    Vec2 lastTouch;
};

class HeadlessTest : public ::testing::Test {
protected:
    void SetUp() override { testsupport::resetEngine(); }
    void TearDown() override { testsupport::resetEngine(); }

    // The same scripted session every time.
    std::string playSession() {
        // The script runs 10 + 1 + 37 + 100 = 148 frames. The first dot lands in frame 11 and the
        // second in frame 49; both have more than a second left to fall, so they end 100 lower, at
        // (500, 600) and (1500.5, 100.25).
        TinyGame game;
        HeadlessRunner runner(game);
        EXPECT_TRUE(runner.launch());
        runner.stepFrames(10);
        runner.touchDown(1, Vec2(500, 700));
        runner.stepFrame();
        runner.touchMove(1, Vec2(520, 690));
        runner.touchUp(1, Vec2(520, 690));
        runner.stepFrames(37);
        runner.touchDown(2, Vec2(1500.5f, 200.25f));
        runner.touchUp(2, Vec2(1500.5f, 200.25f));
        runner.keyBack();
        runner.stepFrames(100);
        std::string result = game.dump();
        // One test plays two sessions and SetUp runs once per test, so the engine is reset here
        // for the second to start like the first. The text is taken before that, while the layer
        // is still there to read.
        testsupport::resetEngine();
        return result;
    }
};

TEST_F(HeadlessTest, TheSameInputsGiveTheSameFrames) {
    std::string first = playSession();
    std::string second = playSession();
    EXPECT_EQ(first, second);
    // 148 frames: two whole seconds; the block has finished its 2-second move.
    EXPECT_NE(first.find("seconds=2 back=1"), std::string::npos) << first;
    // The block starts at the origin, so its final position equals the distance it was told to
    // move.
    EXPECT_NE(first.find("LayerColor(300.0000,120.0000)"), std::string::npos) << first;
}

TEST_F(HeadlessTest, LaunchInstallsTheWindowAndTheGameSeesItsDesignSize) {
    TinyGame game;
    HeadlessRunner runner(game, Size(1920, 1080));
    ASSERT_TRUE(runner.launch());
    Director* director = Director::getInstance();
    EXPECT_EQ(director->getFrameSize(), Size(1920, 1080));
    EXPECT_NEAR(director->getVisibleSize().width, 2730.67f, 0.05f);
    EXPECT_FLOAT_EQ(director->getVisibleSize().height, 1536.0f);
    EXPECT_EQ(Application::getInstance(), &game);
    EXPECT_FALSE(runner.launch());  // once only
}

TEST_F(HeadlessTest, InjectedTouchesArriveInDesignCoordinatesOnTheNextFrame) {
    TinyGame game;
    HeadlessRunner runner(game);
    ASSERT_TRUE(runner.launch());
    // The block is already a child, so the test compares with this count and not with zero.
    size_t before = game.layer->getChildrenCount();
    runner.touchDown(3, Vec2(1024, 768));
    EXPECT_EQ(game.layer->getChildrenCount(), before);  // queued, not yet delivered
    runner.stepFrame();
    EXPECT_EQ(game.layer->getChildrenCount(), before + 1);
    EXPECT_EQ(game.lastTouch, Vec2(1024, 768));
    runner.touchUp(3, Vec2(1024, 768));
    runner.stepFrame();
}

TEST_F(HeadlessTest, NothingAdvancesInTheBackground) {
    TinyGame game;
    HeadlessRunner runner(game);
    ASSERT_TRUE(runner.launch());
    runner.stepFrames(30);
    runner.enterBackground();
    // If these 600 frames counted, the clock would gain ten seconds.
    runner.stepFrames(600);
    EXPECT_EQ(runner.frame(), 30u);
    EXPECT_EQ(game.seconds, 0);
    runner.enterForeground();
    // 30 frames before and 30 after make the clock's one second, so the half second gathered
    // before the pause must survive it.
    runner.stepFrames(30);
    EXPECT_EQ(runner.frame(), 60u);
    EXPECT_EQ(game.seconds, 1);
}

TEST_F(HeadlessTest, FramesAreCountedAsDrawnByTheCountingDevice) {
    TinyGame game;
    HeadlessRunner runner(game);
    ASSERT_TRUE(runner.launch());
    runner.stepFrames(3);
    EXPECT_EQ(runner.renderDevice().getFrames(), 3);
    // The figure is for the last frame alone; a total over the three frames would be 6.
    EXPECT_EQ(Director::getInstance()->getLastRenderStats().quads, 2);  // background and block
}

TEST_F(HeadlessTest, StepUntilStopsWhenTheConditionHolds) {
    TinyGame game;
    HeadlessRunner runner(game);
    ASSERT_TRUE(runner.launch());
    EXPECT_TRUE(runner.stepUntil([&] { return game.seconds == 1; }, 1000));
    EXPECT_EQ(runner.frame(), 60u);
    // The limit counts from the current frame: five more are run, 60 to 65, and the result is
    // false because the condition never held.
    EXPECT_FALSE(runner.stepUntil([] { return false; }, 5));
    EXPECT_EQ(runner.frame(), 65u);
}

}  // namespace
