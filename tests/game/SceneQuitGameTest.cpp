// The quit dialog: one instance for the run, shown once per back key, its
// pop-in replayed on every showing, no closing it and yes ending the game.
#include <gtest/gtest.h>

#include "CreateButton.h"
#include "SceneQuitGame.h"
#include "engine/ui/Menu.h"
#include "engine/base/Director.h"
#include "engine/scene/Layer.h"
#include "support/ScreenFixture.h"

namespace {

using testsupport::ScreenFixture;

// Gives each test one screen to open the dialog on. The dialog itself is shared by the whole run,
// so a test finds it through its parent, its tag 1001 or getInstance and does not create one.
class SceneQuitGameTest : public ScreenFixture {
protected:
    // Builds the layer and its scene on the first call and returns the same layer after that.
    // Repeated calls in a test therefore mean the same screen, and a call does not replace the
    // scene under an open dialog.
    engine::Layer* menuScreen() {
        if (!m_screen) {
            m_screen = engine::Layer::create();
            showOnNewScene(m_screen);
        }
        return m_screen;
    }
    engine::Layer* m_screen = nullptr;
};

TEST_F(SceneQuitGameTest, TheDialogAsksOnABoardWithYesLeftAndNoRightOfTheMiddle) {
    ASSERT_TRUE(SceneQuitGame::ShowOn(menuScreen()));
    SceneQuitGame* dialog = SceneQuitGame::getInstance();
    ASSERT_TRUE(SceneQuitGame::ShowOn(menuScreen()));
    EXPECT_EQ(dialog->getParent(), menuScreen());
    EXPECT_EQ(dialog->getLocalZOrder(), 200000);
    EXPECT_EQ(dialog->getTag(), 1001);
    engine::Node* content = dialog->getContent();
    // The board "Popup_Table.png" is 700 x 500.
    EXPECT_EQ(content->getContentSize(), engine::Size(700, 500));
    EXPECT_EQ(content->getPosition(), engine::Vec2(1024, 768));
    engine::Sprite* board = find(dialog, "Popup_Table.png");
    ASSERT_NE(board, nullptr);
    // The board picture is stretched to 1.5 times its width, but the content keeps its size of 700
    // x 500, and the label and buttons are placed by that size: the middle is 350.
    EXPECT_FLOAT_EQ(board->getScaleX(), 1.5f);
    EXPECT_FLOAT_EQ(board->getScaleY(), 1.0f);
    ASSERT_NE(find(dialog, "label_quit.png"), nullptr);
    EXPECT_EQ(find(dialog, "label_quit.png")->getPosition(), engine::Vec2(350, 0.57f * 500));
    engine::MenuItem* yes = button(dialog, "Popup_Yes.png");
    engine::MenuItem* no = button(dialog, "Popup_No.png");
    ASSERT_NE(yes, nullptr);
    ASSERT_NE(no, nullptr);
    EXPECT_EQ(yes->getTag(), 0);
    EXPECT_EQ(no->getTag(), 1);
    // "Popup_Yes.png" and "Popup_No.png" are 240 x 110; each stands its own height up.
    EXPECT_EQ(yes->getPosition(), engine::Vec2(350 - 30, 110));
    EXPECT_EQ(no->getPosition(), engine::Vec2(350 + 30, 110));
    // The anchors are the inner lower corners, so the 30 points on either side of the middle are a
    // gap between the buttons: yes covers 80 to 320 and no covers 380 to 620.
    EXPECT_EQ(yes->getAnchorPoint(), engine::Vec2(1, 0));
    EXPECT_EQ(no->getAnchorPoint(), engine::Vec2(0, 0));
}

TEST_F(SceneQuitGameTest, ASecondBackKeyWhileTheDialogShowsAddsNothing) {
    ASSERT_TRUE(SceneQuitGame::ShowOn(menuScreen()));
    EXPECT_FALSE(SceneQuitGame::ShowOn(menuScreen()));
    int dialogs = 0;
    // Counts by tag, as the return value alone would not show a second dialog that was added all
    // the same.
    for (engine::Node* child : menuScreen()->getChildren()) dialogs += child->getTag() == 1001;
    EXPECT_EQ(dialogs, 1);
}

TEST_F(SceneQuitGameTest, NoClosesTheDialogAndTheNextBackKeyShowsTheSameOneWithItsPopInReplayed) {
    ASSERT_TRUE(SceneQuitGame::ShowOn(menuScreen()));
    SceneQuitGame* dialog = static_cast<SceneQuitGame*>(menuScreen()->getChildByTag(1001));
    EXPECT_FLOAT_EQ(dialog->getContent()->getScale(), 0.5f) << "the pop-in starts at half size";
    stepSeconds(1.1f);
    EXPECT_FLOAT_EQ(dialog->getContent()->getScale(), 1.0f);
    press(button(dialog, "Popup_No.png"));
    // The dialog leaves its parent but must outlive that, as the same pointer is used here and
    // shown again below.
    EXPECT_EQ(dialog->getParent(), nullptr);
    EXPECT_EQ(timesPlayed("Sound/sound_btn_click.ogg"), 1);
    EXPECT_FALSE(engine::Director::getInstance()->hasEnded());

    ASSERT_TRUE(SceneQuitGame::ShowOn(menuScreen()));
    EXPECT_EQ(menuScreen()->getChildByTag(1001), dialog) << "the same instance";
    // Without a restart the content would still have the scale 1 it reached the first time.
    EXPECT_LT(dialog->getContent()->getScale(), 1.0f) << "the pop-in plays again";
    stepSeconds(1.1f);
    EXPECT_FLOAT_EQ(dialog->getContent()->getScale(), 1.0f);
    press(button(dialog, "Popup_No.png"));
    EXPECT_EQ(dialog->getParent(), nullptr) << "its buttons still work after a detach";
}

TEST_F(SceneQuitGameTest, YesEndsTheGame) {
    ASSERT_TRUE(SceneQuitGame::ShowOn(menuScreen()));
    stepSeconds(1.1f);
    press(button(menuScreen()->getChildByTag(1001), "Popup_Yes.png"));
    EXPECT_TRUE(engine::Director::getInstance()->hasEnded());
}

TEST_F(SceneQuitGameTest, TheDialogSwallowsTouchesMeantForTheScreenUnderIt) {
    int pressed = 0;
    engine::Layer* screen = menuScreen();
    engine::MenuItemSprite* under = CreateButton::createButtonTap("UI_Replay.png", [&](engine::Ref*) { ++pressed; });
    engine::Menu* menu = engine::Menu::create(under, nullptr);
    // With the menu at the origin, the button's position is also its position on the layer.
    menu->setPosition(0, 0);
    under->setPosition(200, 200);   // outside the dialog's board, under its dark layer
    screen->addChild(menu);
    // The press without the dialog proves that the button can be reached at all. Without it, a
    // count that does not rise later would prove nothing.
    press(under);
    EXPECT_EQ(pressed, 1);
    ASSERT_TRUE(SceneQuitGame::ShowOn(menuScreen()));
    press(under);
    EXPECT_EQ(pressed, 1) << "nothing under the dialog reacts";
}

}  // namespace
