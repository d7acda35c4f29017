// The pause board over a level: how it is shown (button, background), its
// layout and switches, resume, and the price of restarting or leaving.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AppDelegate.h"
#include "AudioManager.h"
#include "GameDataLocal.h"
#include "HelloWorld.h"
#include "NativeJava.h"
#include "PauseScene.h"
#include "ShowResource.h"
#include "engine/base/Director.h"
#include "engine/scene/Scene.h"
#include "engine/text/Label.h"
#include "engine/ui/MenuItemToggle.h"
#include "support/ScreenFixture.h"

namespace {

using testsupport::ScreenFixture;

// Tests here share one path: playing() gives a running level, pressPause() puts the board over it,
// and buttons are then pressed on the node that getBoard() returns.
class PauseSceneTest : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        // The saved end time equals the sandbox's present time, so no time lies between the two
        // when a test loads its level.
        sandbox().save("end_time", static_cast<int>(sandbox().now));
        sandbox().save("second", 300);
    }

    // A running level in `world`, its start board closed.
    HelloWorld* playing(int world = 2, int level = 3) {
        // The start board is closed only if the level loaded. Either failure gives null, so
        // callers must assert on the result before using it.
        HelloWorld* scene = loadLevel("flat.tmx", world, level);
        if (!scene || !closeStartBoard()) return nullptr;
        return scene;
    }

    // The pause board over the level, wherever it sits (bare or in its scene node).
    static PauseScene* board(HelloWorld* level) {
        // The overlay itself may be the board, or a scene node that has the board as a direct
        // child. Deeper descendants are not searched, and null means that no pause board is up.
        engine::Node* overlay = level->getChildByTag(HelloWorld::kTagOverlay);
        if (!overlay) return nullptr;
        if (auto* bare = dynamic_cast<PauseScene*>(overlay)) return bare;
        for (engine::Node* child : overlay->getChildren()) {
            if (auto* inner = dynamic_cast<PauseScene*>(child)) return inner;
        }
        return nullptr;
    }

    PauseScene* pressPause(HelloWorld* level) {
        // Presses the level's own handler and then waits, since sizes and positions are checked
        // against the board at rest. The result is null when no board appeared.
        level->ButtonPausePress(nullptr);
        stepSeconds(1.1f);   // the board has scaled in
        return board(level);
    }

    static int overlays(HelloWorld* level) {
        int n = 0;
        // Each comparison adds 0 or 1. Counting all children matters, because a lookup by tag
        // would hide a second overlay behind the first.
        for (engine::Node* child : level->getChildren()) n += child->getTag() == HelloWorld::kTagOverlay;
        return n;
    }
};

TEST_F(PauseSceneTest, ThePauseButtonShowsTheBoardOverThePausedLevel) {
    // With music on, the music switch is at index 0, the state that goes with the plain
    // PauseUI_Music.png picture looked up below.
    AudioManager::setEnableMusic(true);
    HelloWorld* level = playing();
    ASSERT_NE(level, nullptr);
    EXPECT_FALSE(sandbox().data()->getIsShowPauseScene());
    PauseScene* pause = pressPause(level);
    ASSERT_NE(pause, nullptr);
    EXPECT_TRUE(level->isPaused());
    EXPECT_TRUE(sandbox().data()->getIsShowPauseScene());
    // This cannot be null here: board() found the pause through the same tag.
    engine::Node* overlay = level->getChildByTag(HelloWorld::kTagOverlay);
    EXPECT_EQ(overlay->getLocalZOrder(), 2000);
    EXPECT_NE(dynamic_cast<engine::Scene*>(overlay), nullptr) << "the button's board comes in a scene node";

    engine::Sprite* popup = pause->getBoard();
    EXPECT_FLOAT_EQ(popup->getScale(), 1.5f);
    EXPECT_EQ(popup->getPosition(), engine::Vec2(1024, 768));
    // The board (UI_Popup.png) is 700 x 500: buttons sit at fractions of its height.
    struct Element {
        const char* frame;
        float x, y;
    };
    // Both coordinates are fractions of the height 500, x included, although the board is 700
    // wide. Home is expected at (210, 250) and the music switch at (275, 150).
    const std::vector<Element> buttons{
        {"PauseUI_Home.png", 0.42f * 500, 0.5f * 500}, {"UI_Replay.png", 0.7f * 500, 0.5f * 500},
        {"PauseUI_Resume.png", 0.98f * 500, 0.5f * 500}, {"PauseUI_Music.png", 0.55f * 500, 0.3f * 500},
        {"PauseUI_Sound.png", 0.85f * 500, 0.3f * 500},
    };
    for (const Element& e : buttons) {
        SCOPED_TRACE(e.frame);
        engine::Sprite* picture = find(popup, e.frame);
        ASSERT_NE(picture, nullptr);
        engine::Node* item = picture->getParent();
        // A plain button's picture hangs directly under its menu item. A switch has one more
        // level, with the state's item inside the toggle, and it is the toggle that carries the
        // position and scale.
        if (dynamic_cast<engine::MenuItemToggle*>(item->getParent())) item = item->getParent();
        EXPECT_EQ(item->getPosition(), engine::Vec2(e.x, e.y));
        EXPECT_FLOAT_EQ(item->getScale(), 0.7f);
    }
    ASSERT_NE(find(popup, "UI_Pause_Title.png"), nullptr);
    EXPECT_EQ(find(popup, "UI_Pause_Title.png")->getPosition(), engine::Vec2(350, 0.82f * 500));
    // The caption sits 2 to the right when getEN() is true: x is 331 instead of 329, at height 335
    // in both cases.
    const float shift = NativeJava::getInstance()->getEN() ? 2 : 0;
    ASSERT_NE(find(popup, "Level_Name_inGame.png"), nullptr);
    EXPECT_EQ(find(popup, "Level_Name_inGame.png")->getPosition(), engine::Vec2(0.47f * 700 + shift, 0.67f * 500));
    int numbers = 0;
    for (engine::Node* child : popup->getChildren()) {
        auto* label = dynamic_cast<engine::Label*>(child);
        // playing() loads level 3 by default, which must be written with two digits. Children that
        // are not labels give a null cast and add nothing.
        numbers += label && label->getString() == "03";
    }
    EXPECT_EQ(numbers, 1) << "the level number";
    int bars = 0;
    // The resource bar is a child of the pause itself, not of the popup, so it is counted there
    // and must occur once.
    for (engine::Node* child : pause->getChildren()) bars += dynamic_cast<ShowResource*>(child) != nullptr;
    EXPECT_EQ(bars, 1);
}

TEST_F(PauseSceneTest, TheBoardTakesEveryTouchMeantForTheLevel) {
    HelloWorld* level = playing();
    ASSERT_NE(level, nullptr);
    pressPause(level);
    // The count is taken with the board already up, so any difference afterwards comes from the
    // drag alone.
    const size_t icons = level->m_placedIcons.size();
    drag(engine::Vec2(300, 100), engine::Vec2(900, 600));   // from the dock onto the map
    EXPECT_EQ(level->m_placedIcons.size(), icons);
    // A drag that reached the level could also have scrolled the map instead of placing an icon,
    // so both outcomes are ruled out.
    EXPECT_FALSE(level->m_panMode);
}

TEST_F(PauseSceneTest, ResumeLetsTheLevelRunAgainAndLeavesNothingOfThePauseBehind) {
    HelloWorld* level = playing();
    ASSERT_NE(level, nullptr);
    // Counted before the pause exists. Comparing the total later also catches a leftover child
    // that no longer has the overlay tag, which overlays() would miss.
    const int children = static_cast<int>(level->getChildren().size());
    PauseScene* pause = pressPause(level);
    ASSERT_NE(pause, nullptr);
    press(button(pause->getBoard(), "PauseUI_Resume.png"));
    EXPECT_FALSE(level->isPaused());
    EXPECT_FALSE(level->m_paused);
    EXPECT_EQ(overlays(level), 0);
    EXPECT_EQ(static_cast<int>(level->getChildren().size()), children) << "the board's scene node went too";
    EXPECT_FALSE(sandbox().data()->getIsShowPauseScene());
    // This must be a copy: a reference to the body's position would move along with the hero and
    // make the comparison below meaningless.
    const b2Vec2 before = level->getHeroBody()->GetPosition();
    stepFrames(10);
    EXPECT_NE(level->getHeroBody()->GetPosition().x, before.x) << "the hero walks on";
}

TEST_F(PauseSceneTest, TheSwitchesShowAndChangeTheSavedMusicAndSound) {
    // The two settings start out opposite, so a board that mixed up music and sound, or ignored
    // the saved values, would show wrong indexes.
    AudioManager::setEnableMusic(false);
    AudioManager::setEnableSound(true);
    HelloWorld* level = playing();
    ASSERT_NE(level, nullptr);
    PauseScene* pause = pressPause(level);
    EXPECT_EQ(pause->getMusicSwitch()->getSelectedIndex(), 1u) << "music off shows its pressed picture";
    EXPECT_EQ(pause->getSoundSwitch()->getSelectedIndex(), 0u);
    EXPECT_TRUE(find(pause->getMusicSwitch(), "PauseUI_Music_Press.png")->isVisible());

    // Each press must change both the live setting and the stored value: music goes from off to 1,
    // sound from on to 0.
    press(pause->getMusicSwitch());
    EXPECT_TRUE(AudioManager::isEnableMusic());
    EXPECT_EQ(sandbox().saved("enable_music"), 1);
    press(pause->getSoundSwitch());
    EXPECT_FALSE(AudioManager::isEnableSound());
    EXPECT_EQ(sandbox().saved("enable_sound"), 0);
    press(button(pause->getBoard(), "PauseUI_Resume.png"));

    // Resume removed the earlier board, so the pointer has to be fetched again before the switches
    // are read.
    pause = pressPause(level);
    EXPECT_EQ(pause->getMusicSwitch()->getSelectedIndex(), 0u) << "the next pause shows the saved choice";
    EXPECT_EQ(pause->getSoundSwitch()->getSelectedIndex(), 1u);
}

// Outside world 0 a restart needs at least two lives and takes one: 2 becomes 1, while 1 stays 1
// and opens the life shop. In world 0 it is free and works even with 0 lives.
TEST_F(PauseSceneTest, RestartCostsALifeAndNeedsTwoOutsideTheTutorial) {
    struct Case {
        int world, lives, livesAfter;
        bool restarts;
    };
    const std::vector<Case> cases{
        {2, 5, 4, true}, {1, 2, 1, true}, {2, 1, 1, false}, {3, 0, 0, false}, {0, 1, 1, true}, {0, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("world " + std::to_string(c.world) + " with " + std::to_string(c.lives) + " lives");
        std::vector<int> shops;
        // Installed anew for each case, so that the callback records into that case's own list.
        // One entry means that the shop was asked for once.
        ScreenFlow::SetPopup(ScreenFlow::Popup::LifeShop, [&shops](engine::Node*) {
            shops.push_back(1);
            return engine::Node::create();
        });
        sandbox().save("life", c.lives);
        HelloWorld* level = playing(c.world, 1);
        ASSERT_NE(level, nullptr);
        PauseScene* pause = pressPause(level);
        ASSERT_NE(pause, nullptr);
        press(button(pause->getBoard(), "UI_Replay.png"));
        stepFrames(1);
        EXPECT_EQ(sandbox().saved("life"), c.livesAfter);
        auto* now = dynamic_cast<HelloWorld*>(runningScreen());
        ASSERT_NE(now, nullptr);
        // The old level is only compared by address here, never used, since a restart puts another
        // HelloWorld in its place.
        EXPECT_EQ(now != level, c.restarts) << "a new play scene";
        EXPECT_EQ(shops.size(), c.restarts ? 0u : 1u) << "the life shop instead";
        if (!c.restarts) {
            EXPECT_TRUE(sandbox().data()->getIsShowPauseScene()) << "the pause stays up";
        }
    }
}

// Leaving, unlike restarting, is never refused for lack of lives. Outside world 0 it takes one if
// there is one, so 3 becomes 2 and 0 stays 0. World 0 costs nothing and leads to the world map
// instead of the level select.
TEST_F(PauseSceneTest, LeavingCostsALifeWhenOneIsLeftOutsideTheTutorialAndNothingWhileItCannotLeave) {
    struct Case {
        int world, lives, livesAfter;
        ScreenFlow::Screen to;
    };
    const std::vector<Case> cases{
        {2, 3, 2, ScreenFlow::Screen::LevelSelect}, {1, 0, 0, ScreenFlow::Screen::LevelSelect},
        {0, 3, 3, ScreenFlow::Screen::WorldMap},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("world " + std::to_string(c.world) + " with " + std::to_string(c.lives) + " lives");
        sandbox().save("life", c.lives);
        HelloWorld* level = playing(c.world, 1);
        ASSERT_NE(level, nullptr);
        PauseScene* pause = pressPause(level);
        press(button(pause->getBoard(), "PauseUI_Home.png"));
        // No factory is registered for the target screen at this point, so the first press must
        // leave both the lives and the running level as they were.
        EXPECT_EQ(sandbox().saved("life"), c.lives) << "nowhere to go yet: it stays and costs nothing";
        EXPECT_EQ(runningScreen(), level);

        engine::Scene* reached = nullptr;
        // Once the factory exists, the same button on the same board works. The created scene is
        // kept in reached, to prove that exactly this one is now running.
        ScreenFlow::SetScreen(c.to, [&reached] { return reached = engine::Scene::create(); });
        press(button(pause->getBoard(), "PauseUI_Home.png"));
        EXPECT_EQ(sandbox().saved("life"), c.livesAfter);
        EXPECT_EQ(engine::Director::getInstance()->getRunningScene(), reached);
        EXPECT_FALSE(sandbox().data()->getIsShowPauseScene()) << "the board left the stage with the level";
        // The factory must be cleared: the first two cases share the level select, and the second
        // would otherwise leave on its first press. The callback also refers to a variable that
        // ends with this pass of the loop.
        ScreenFlow::SetScreen(c.to, {});
    }
}

TEST_F(PauseSceneTest, GoingToTheBackgroundPausesTheLevelOnceAndItStaysPausedOnReturn) {
    HelloWorld* level = playing();
    ASSERT_NE(level, nullptr);
    // The application callbacks are called directly, as a trip to the background and back, without
    // pressing the pause button.
    AppDelegate app;
    app.applicationDidEnterBackground();
    app.applicationWillEnterForeground();
    stepFrames(2);
    ASSERT_EQ(overlays(level), 1);
    EXPECT_NE(dynamic_cast<PauseScene*>(level->getChildByTag(HelloWorld::kTagOverlay)), nullptr)
        << "the bare board";
    EXPECT_TRUE(level->isPaused());
    EXPECT_TRUE(sandbox().data()->getIsShowPauseScene());

    // A second trip while the board is still up must not stack another pause on it, which one
    // Resume press could then not fully clear.
    app.applicationDidEnterBackground();
    app.applicationWillEnterForeground();
    stepFrames(2);
    EXPECT_EQ(overlays(level), 1) << "no second board while one shows";
    EXPECT_TRUE(level->isPaused());

    // The board did not come through pressPause(), so the wait for it to scale in is done here
    // before its button is pressed.
    stepSeconds(1.1f);
    press(button(board(level)->getBoard(), "PauseUI_Resume.png"));
    EXPECT_EQ(overlays(level), 0);
    EXPECT_FALSE(level->isPaused());
}

TEST_F(PauseSceneTest, TheTutorialBoardShowsItsCaptionAndNoNumber) {
    HelloWorld* level = playing(0, 1);
    ASSERT_NE(level, nullptr);
    PauseScene* pause = pressPause(level);
    ASSERT_NE(pause, nullptr);
    engine::Sprite* caption = find(pause->getBoard(), "Tutorial_Level_Name.png");
    ASSERT_NE(caption, nullptr);
    // The tutorial caption is shifted from the usual place by (27, 2): 329 + 27 = 356 across and
    // 335 + 2 = 337 up.
    EXPECT_EQ(caption->getPosition(), engine::Vec2(0.47f * 700 + 27, 0.67f * 500 + 2));
    EXPECT_FLOAT_EQ(caption->getScale(), 0.8f);
    EXPECT_EQ(find(pause->getBoard(), "Level_Name_inGame.png"), nullptr);
    // Not just "01" but any label placed directly on the board fails the test.
    for (engine::Node* child : pause->getBoard()->getChildren()) {
        EXPECT_EQ(dynamic_cast<engine::Label*>(child), nullptr) << "no level number";
    }
}

}  // namespace
