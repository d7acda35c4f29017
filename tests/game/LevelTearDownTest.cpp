// A level left for a new one (restart, next) leaves nothing behind: the old
// play scene is destroyed, and its bodies, timers, actions, listeners and
// observers go with it. Twenty restarts, from the pause board and from the
// game-over board in turn, end where the first start began.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "HelloWorld.h"
#include "PauseScene.h"
#include "ResultScene.h"
#include "engine/actions/ActionManager.h"
#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/NotificationCenter.h"
#include "support/ScreenFixture.h"

namespace {

using testsupport::ScreenFixture;

// What one level holds at a given moment. All six counts must match exactly, and text() prints
// them so that a failed comparison shows which kind was left behind.
struct Census {
    int nodes = 0;
    int bodies = 0;
    size_t timers = 0;
    size_t actions = 0;
    size_t listeners = 0;
    size_t observers = 0;

    bool operator==(const Census& o) const {
        return nodes == o.nodes && bodies == o.bodies && timers == o.timers && actions == o.actions &&
               listeners == o.listeners && observers == o.observers;
    }
    std::string text() const {
        return "nodes " + std::to_string(nodes) + ", bodies " + std::to_string(bodies) + ", timers " +
               std::to_string(timers) + ", actions " + std::to_string(actions) + ", listeners " +
               std::to_string(listeners) + ", observers " + std::to_string(observers);
    }
};

class LevelTearDownTest : public ScreenFixture {
protected:
    // Nodes are counted down from the running scene and bodies in the level's own world. Timers,
    // actions, listeners and observers are counted for the whole engine, so one left by a
    // destroyed scene still shows although its node is no longer in the tree.
    Census census(HelloWorld* level) {
        Census c;
        // A std::function, because the lambda has to call itself for the children.
        std::function<void(engine::Node*)> count = [&](engine::Node* node) {
            ++c.nodes;
            for (engine::Node* child : node->getChildren()) count(child);
        };
        engine::Director* director = engine::Director::getInstance();
        count(director->getRunningScene());
        c.bodies = level->getPhysicsWorld()->GetBodyCount();
        c.timers = director->getScheduler()->getEntryCount();
        c.actions = director->getActionManager()->getNumberOfRunningActions();
        c.listeners = director->getEventDispatcher()->getListenerCount();
        c.observers = engine::NotificationCenter::getInstance()->getObserverCount();
        return c;
    }

    // The level on screen now, its start board closed and two seconds played.
    HelloWorld* settle() {
        // After a restart `scene_` still points at the old level, so it is taken anew from the
        // screen before anything uses it. The fixed two seconds of play then make every census
        // fall at the same point of a level.
        scene_ = dynamic_cast<HelloWorld*>(runningScreen());
        if (!scene_ || !closeStartBoard()) return nullptr;
        stepSeconds(2);
        return scene_;
    }
};

TEST_F(LevelTearDownTest, TwentyRestartsFromThePauseAndGameOverBoardsLeaveTheSameSceneBehindEachTime) {
    // A full interval from the current time keeps the refill out of the count, and 50 lives are
    // enough for all twenty restarts.
    sandbox().save("end_time", static_cast<int>(sandbox().now));
    sandbox().save("second", 300);
    sandbox().save("life", 50);
    ASSERT_NE(loadLevel("walkway.tmx", 2, 4), nullptr);
    HelloWorld* level = settle();
    ASSERT_NE(level, nullptr);
    const Census first = census(level);
    EXPECT_GT(first.bodies, 2);
    for (int restart = 1; restart <= 20; ++restart) {
        SCOPED_TRACE("restart " + std::to_string(restart));
        // A weak reference does not keep the scene alive and turns null once it is destroyed,
        // which a plain pointer could not show.
        engine::WeakRef<HelloWorld> old(level);
        if (restart % 2 == 1) {
            level->ButtonPausePress(nullptr);
            stepSeconds(0.5f);
            engine::Node* overlay = level->getChildByTag(HelloWorld::kTagOverlay);
            ASSERT_NE(overlay, nullptr);
            // The pause board is the first child of the overlay node, whereas the game-over board
            // below is the overlay node itself.
            PauseScene* pause = dynamic_cast<PauseScene*>(overlay->getChildren().at(0));
            ASSERT_NE(pause, nullptr);
            pause->RestartButtonCallBack(nullptr);
        } else {
            level->CheckGameOver(0);   // the hero lost: the game-over board
            stepSeconds(0.5f);
            auto* board = dynamic_cast<ResultScene*>(level->getChildByTag(HelloWorld::kTagOverlay));
            ASSERT_NE(board, nullptr);
            board->RestartButtonCallBack(nullptr);
        }
        stepFrames(2);
        EXPECT_EQ(old.get(), nullptr) << "the old play scene is gone";
        level = settle();
        ASSERT_NE(level, nullptr);
        const Census now = census(level);
        EXPECT_TRUE(now == first) << "first: " << first.text() << "\nnow:   " << now.text();
    }
    // Ten odd rounds restart from the pause board and ten even ones from a loss: 50 - 10 - 10 =
    // 30.
    EXPECT_EQ(sandbox().saved("life"), 30) << "each pause restart and each loss cost one life";
}

}  // namespace
