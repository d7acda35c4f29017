/*
 * Drives the main menu with button presses, the back key and stepped time, then checks the saved
 * data, the audio call log and the scene tree. Every test puts a menu on a new scene through
 * showMenu, so saved values and audio switches that the menu has to start from are set before that
 * call. The fan's flight and the change of scene take time, which is why tests step the clock
 * between a press and the check of its result.
 */
#include "MainScene.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "AboutScene.h"
#include "BramblewayMap.h"
#include "HelpScene.h"
#include "MoreScene.h"
#include "GameDataLocal.h"
#include "GlobalState.h"
#include "SceneQuitGame.h"
#include "StoryScene.h"
#include "engine/events/EventDispatcher.h"
#include "support/ScreenFixture.h"

namespace {

class MainMenu : public testsupport::ScreenFixture {
protected:
    // After a second call in one test the member points at the newer menu, so buttons have to be
    // looked up again instead of being kept from the first.
    MainScene* showMenu() {
        menu = MainScene::create();
        showOnNewScene(menu);
        return menu;
    }

    bool musicStarted(const std::string& track) const {
        // rfind with position 0 can only match at the start, which makes this a prefix test: a
        // logged call counts whatever follows the track name.
        for (const std::string& call : const_cast<MainMenu*>(this)->sandbox().audio.calls()) {
            if (call.rfind("playBackgroundMusic " + track, 0) == 0) return true;
        }
        return false;
    }

    MainScene* menu = nullptr;
};

TEST_F(MainMenu, TheFirstVisitWritesTheFirstRunValuesAndPlaysTheMenuMusic) {
    AudioManager::setEnableMusic(true);
    showMenu();
    EXPECT_EQ(sandbox().saved("run_game_at_first_time"), 1);
    EXPECT_EQ(sandbox().saved("life"), 10);
    EXPECT_EQ(sandbox().saved("gold"), 1000);
    EXPECT_EQ(sandbox().saved("level_data_world_0"), 1);
    EXPECT_TRUE(musicStarted("Sound/music_menu.ogg"));
}

TEST_F(MainMenu, MusicSwitchedOffInAnEarlierRunShowsItsOffPictureAndPlaysNothing) {
    // With this flag saved the visit is not the first one, so the menu does not write first-run
    // values over the settings below.
    sandbox().save("run_game_at_first_time", 1);
    sandbox().save("enable_music", 0);
    sandbox().save("enable_sound", 1);
    AudioManager::init();
    showMenu();
    // Index 1 is a toggle's off picture and index 0 its on picture, so the two switches are shown
    // in opposite states here.
    EXPECT_EQ(menu->GetMusicToggle()->getSelectedIndex(), 1u);
    EXPECT_EQ(menu->GetSoundToggle()->getSelectedIndex(), 0u);
    EXPECT_FALSE(musicStarted("Sound/music_menu.ogg"));
}

TEST_F(MainMenu, TheSettingsFanOpensOnceForTwoQuickPressesAndClosesAgain) {
    showMenu();
    engine::MenuItem* settings = button(menu, "SettingButton_1.png");
    press(settings);
    EXPECT_FALSE(menu->IsFanReady());
    press(settings);  // while the fan flies out
    stepSeconds(2.0f);
    // Had the second press been taken, it would have sent the fan home again and this would be
    // false after the two seconds.
    EXPECT_TRUE(menu->IsFanOpen());
    EXPECT_TRUE(menu->IsFanReady());
    engine::MenuItem* help = button(menu, "DemoButton.png");
    EXPECT_FLOAT_EQ(help->getPositionX(), settings->getPositionX() - 330) << "help at its rest point";
    press(settings);
    stepSeconds(2.0f);
    EXPECT_FALSE(menu->IsFanOpen());
    EXPECT_EQ(help->getPosition(), settings->getPosition()) << "home again";
}

TEST_F(MainMenu, TheSoundSwitchSavesItsNewState) {
    sandbox().save("run_game_at_first_time", 1);
    AudioManager::setEnableSound(true);
    showMenu();
    press(button(menu, "SettingButton_1.png"));
    stepSeconds(2.0f);
    // activate() works the toggle without a touch. It starts from on, so the first call saves 0
    // and the second 1.
    menu->GetSoundToggle()->activate();
    EXPECT_EQ(sandbox().saved("enable_sound"), 0);
    menu->GetSoundToggle()->activate();
    EXPECT_EQ(sandbox().saved("enable_sound"), 1);
}

TEST_F(MainMenu, TheBackKeyPressedTwiceOpensOneQuitDialog) {
    showMenu();
    engine::EventDispatcher* events = engine::Director::getInstance()->getEventDispatcher();
    // Each round is a full press and release with a frame of its own, so the second one arrives
    // after the first has been handled.
    for (int i = 0; i < 2; ++i) {
        events->queueKey(engine::EventKeyboard::KeyCode::KEY_BACK, true);
        events->queueKey(engine::EventKeyboard::KeyCode::KEY_BACK, false);
        stepFrames(1);
    }
    int dialogs = 0;
    for (engine::Node* child : menu->getChildren()) dialogs += child->getTag() == SceneQuitGame::kTag;
    EXPECT_EQ(dialogs, 1);
}

TEST_F(MainMenu, TheFirstPlayOfARunOpensTheStoryAndLaterOnesTheWorldMap) {
    showMenu();
    // The flag is a global that outlives the menu: the first Play clears it, and the second menu
    // below takes the other branch because of that.
    ASSERT_TRUE(_gFistTime);
    press(button(menu, "Play.png"));
    stepSeconds(1.2f);
    EXPECT_FALSE(_gFistTime);
    EXPECT_NE(dynamic_cast<StoryScene*>(runningScreen()), nullptr);

    showMenu();
    press(button(menu, "Play.png"));
    stepSeconds(1.2f);
    EXPECT_NE(dynamic_cast<BramblewayMap*>(runningScreen()), nullptr);
}

TEST_F(MainMenu, TheFansHelpAboutAndMoreGamesButtonsLayTheirPopupsOverTheMenu) {
    showMenu();
    press(button(menu, "SettingButton_1.png"));
    stepSeconds(2.0f);
    struct Row {
        const char* frame;
        std::function<bool(engine::Node*)> isPopup;
    } rows[] = {
        {"DemoButton.png", [](engine::Node* n) { return dynamic_cast<HelpScene*>(n) != nullptr; }},
        {"AboutButton.png", [](engine::Node* n) { return dynamic_cast<AboutScene*>(n) != nullptr; }},
        {"MoreGame.png", [](engine::Node* n) { return dynamic_cast<MoreScene*>(n) != nullptr; }},
    };
    for (const Row& row : rows) {
        // The popup is remembered here and removed after the child loop, because a removal inside
        // it would change the list being walked.
        engine::Node* popup = nullptr;
        press(button(menu, row.frame));
        for (engine::Node* child : menu->getChildren()) {
            if (row.isPopup(child)) popup = child;
        }
        ASSERT_NE(popup, nullptr) << row.frame;
        EXPECT_EQ(popup->getLocalZOrder(), 2001) << row.frame;
        popup->removeFromParent();  // so the next button is not under it
    }
}

TEST_F(MainMenu, OnAWideScreenTheSceneMovesRightButTheTitleDoesNot) {
    useWindow(2730, 1536);
    showMenu();
    // The window is 682 pixels wider than 2048, so e is 341. The hero is expected at 341 + 489.98
    // = 830.98, while the first letter stays at 614.4 with no shift.
    const float e = (2730 - 2048) / 2.0f;
    EXPECT_FLOAT_EQ(menu->GetHero()->getPositionX(), e + 0.319f * 1536);
    EXPECT_FLOAT_EQ(menu->GetLetters().at(0)->getPositionX(), 0.4f * 1536);
}

TEST_F(MainMenu, ThePlaneWritesEveryLetterOnceItHasPassedIt) {
    showMenu();
    for (size_t i = 0; i < menu->GetLetters().size(); ++i) EXPECT_FALSE(menu->GetLetters().at(i)->isVisible());
    stepSeconds(1.0f);
    const float planeX = menu->GetPlane()->getPositionX();
    for (size_t i = 0; i < menu->GetLetters().size(); ++i) {
        engine::Sprite* letter = menu->GetLetters().at(i);
        // Checked every 0.2 s: a letter at most one check behind the plane.
        if (letter->getPositionX() < planeX - 200) EXPECT_TRUE(letter->isVisible()) << "letter " << i + 1;
        // A letter less than 200 pixels behind the plane is tested by neither line, since it may
        // still be waiting for the next check.
        if (letter->getPositionX() > planeX) EXPECT_FALSE(letter->isVisible()) << "letter " << i + 1;
    }
    stepSeconds(4.0f);
    ASSERT_EQ(menu->GetLetters().size(), 12u);
    for (size_t i = 0; i < 12; ++i) EXPECT_TRUE(menu->GetLetters().at(i)->isVisible()) << "letter " << i + 1;
}

}  // namespace
