// A level's phases: the start board and its countdown, the clock and the
// ten-minute limit, the win and the loss as the game state records them,
// pausing and resuming, the life label, and the shield.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ActionIcon.h"
#include "GameDataLocal.h"
#include "HelloWorld.h"
#include "MainCharacter.h"
#include "PauseScene.h"
#include "engine/base/String.h"
#include "engine/events/NotificationCenter.h"
#include "engine/scene/LayerColor.h"
#include "engine/text/Label.h"
#include "engine/ui/MenuItem.h"
#include "support/LevelFixture.h"

namespace {

using testsupport::LevelFixture;

// Wraps the text in an engine string, which is what the notifications carry. The level acts on
// particular values only, so tests also post a wrong one to see it ignored.
void post(const char* name, const char* value) {
    engine::NotificationCenter::getInstance()->postNotification(name, engine::String::create(value));
}

// The colour layers the scene laid over itself, by opacity.
std::vector<int> dimmers(HelloWorld* level) {
    std::vector<int> found;
    for (engine::Node* child : level->getChildren()) {
        if (auto* layer = dynamic_cast<engine::LayerColor*>(child)) {
            // Z-order 100 tells these layers from other colour layers. An ended level is expected
            // to have exactly one, with opacity 180 after a loss and 200 after a win.
            if (child->getLocalZOrder() == 100) found.push_back(layer->getOpacity());
        }
    }
    return found;
}

class OutcomeTest : public LevelFixture {
protected:
    // True only if every child is paused, so a single running node makes it false. EXPECT_FALSE on
    // it therefore shows that something runs again, not that everything does.
    bool worldPaused(HelloWorld* level) {
        for (engine::Node* child : level->getWorldLayer()->getChildren()) {
            if (!child->isPaused()) return false;
        }
        return true;
    }
};

TEST_F(OutcomeTest, TheStartBoardCountsDownFromTenThenPlayStartsHalfASecondAfterZero) {
    HelloWorld* level = loadLevel("flat.tmx");
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->m_startBoard, nullptr) << "the board comes a tenth of a second after the level";
    stepSeconds(0.1f);
    ASSERT_NE(level->m_startBoard, nullptr);
    EXPECT_EQ(level->m_startBoard->getParent(), level->getHudLayer());
    EXPECT_FLOAT_EQ(level->m_startBoard->getScale(), 2);
    EXPECT_TRUE(worldPaused(level)) << "the map and the hero wait behind the board";
    ASSERT_NE(level->m_countDownLabel, nullptr);

    // The first reading is taken before a whole second has passed, so nine further steps give the
    // ten texts from 10 down to 01.
    std::vector<std::string> shown{level->m_countDownLabel->getString()};
    for (int second = 1; second <= 9; ++second) {
        stepSeconds(1);
        shown.push_back(level->m_countDownLabel->getString());
    }
    const std::vector<std::string> expected{"10", "09", "08", "07", "06", "05", "04", "03", "02", "01"};
    EXPECT_EQ(shown, expected);
    const b2Vec2 heroAt = level->getHeroBody()->GetPosition();

    stepSeconds(1);   // the count reaches 0
    EXPECT_NE(level->m_startBoard, nullptr);
    // The label is not rewritten for zero: it keeps 01 while the board stays up for its last half
    // second.
    EXPECT_EQ(level->m_countDownLabel->getString(), "01");
    // This step and the next one lie on either side of the half second: the board is still there
    // at 0.45 s and gone at 0.55 s.
    stepSeconds(0.45f);
    EXPECT_NE(level->m_startBoard, nullptr) << "not before half a second";
    EXPECT_EQ(level->getHeroBody()->GetPosition(), heroAt) << "no physics while the board is up";
    stepSeconds(0.1f);
    EXPECT_EQ(level->m_startBoard, nullptr);
    EXPECT_NE(level->m_touchListener, nullptr);
    EXPECT_FALSE(worldPaused(level));
    stepFrames(2);
    EXPECT_NE(level->getHeroBody()->GetPosition(), heroAt) << "the update runs";
}

TEST_F(OutcomeTest, TheStartButtonStopsTheCountAndStartsPlayHalfASecondLater) {
    HelloWorld* level = loadLevel("flat.tmx", 1, 3);
    ASSERT_NE(level, nullptr);
    // The board takes 0.1 s to appear, which leaves 2.1 s for the count: two ticks, from 10 to 08.
    stepSeconds(2.2f);
    ASSERT_NE(startButton(), nullptr);
    // Sounds are counted against a number taken just before the tap, so clicks played earlier in
    // the test do not matter.
    const int clicks = timesPlayed("Sound/sound_btn_click.ogg");
    // The origin relative to the anchor point, turned into world coordinates, is the spot on the
    // screen where the button stands.
    tap(startButton()->convertToWorldSpaceAR(engine::Vec2(0, 0)));
    EXPECT_EQ(timesPlayed("Sound/sound_btn_click.ogg"), clicks + 1);
    auto* button = dynamic_cast<engine::MenuItem*>(startButton());
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->isEnabled()) << "pressed once";
    const std::string count = level->m_countDownLabel->getString();
    EXPECT_EQ(count, "08");
    stepSeconds(0.4f);
    ASSERT_NE(level->m_startBoard, nullptr);
    stepSeconds(0.1f);
    EXPECT_EQ(level->m_startBoard, nullptr);
    EXPECT_NE(level->m_touchListener, nullptr);

    // The level shows one name banner of its own, so the second one found here comes from the
    // start button.
    int banners = 0;
    for (engine::Node* child : level->getHudLayer()->getChildren()) {
        auto* sprite = dynamic_cast<engine::Sprite*>(child);
        if (sprite && sprite->getResourceName() == "LevelNameBox.png") ++banners;
    }
    EXPECT_EQ(banners, 2) << "the button shows the level name again";
}

TEST_F(OutcomeTest, TheClockCountsPlayedSecondsAndTurnsTheMinute) {
    HelloWorld* level = loadLevel("flat.tmx");
    ASSERT_NE(level, nullptr);
    ASSERT_TRUE(closeStartBoard());
    stepSeconds(3);
    EXPECT_EQ(level->m_secondLabel->getString(), "03");
    EXPECT_EQ(GameDataLocal::sharedGameDataLocal()->GetTimeSecond(), 3);

    // Jump to a second before the next minute.
    level->m_seconds = 59;
    // The three counters are separate fields and have to be set to agree: 1 * 60 + 59 = 119. One
    // more second makes 120, shown as 02: and 00.
    level->m_totalSeconds = 119;
    level->m_minutes = 1;
    stepSeconds(1);
    EXPECT_EQ(level->m_minuteLabel->getString(), "02:");
    EXPECT_EQ(level->m_secondLabel->getString(), "00");
    EXPECT_EQ(GameDataLocal::sharedGameDataLocal()->GetTimeSecond(), 120);
}

TEST_F(OutcomeTest, TheSixHundredthSecondLosesTheLevel) {
    HelloWorld* level = loadLevel("flat.tmx");
    ASSERT_NE(level, nullptr);
    ASSERT_TRUE(closeStartBoard());
    level->m_seconds = 58;
    level->m_minutes = 9;
    // Again the sum has to fit: 9 * 60 + 58 = 598. The first step reaches 599, the last second
    // that is still played, and the next one reaches the limit of 600.
    level->m_totalSeconds = 598;
    // Two entries are put in so that the check for an empty stack further down has something to
    // prove.
    level->getHero()->actionStack = {3, 4};
    stepSeconds(1);
    EXPECT_EQ(level->m_secondLabel->getString(), "59");
    EXPECT_FALSE(level->isPaused()) << "599 seconds still play";
    stepSeconds(1);
    GameDataLocal* data = GameDataLocal::sharedGameDataLocal();
    EXPECT_EQ(data->GetTimeSecond(), 600);
    EXPECT_TRUE(level->isPaused());
    EXPECT_TRUE(worldPaused(level));
    EXPECT_TRUE(level->getHero()->actionStack.empty());
    EXPECT_FALSE(data->IsGameOver()) << "the loss is written 0.7 s later";
    // Just past the 0.7 s delay. The end flags and the dimming layer are looked for only now,
    // because pausing the level comes first and recording the loss second.
    stepSeconds(0.75f);
    EXPECT_TRUE(data->IsGameOver());
    EXPECT_TRUE(data->getIsGameEnd());
    EXPECT_FALSE(data->GetFinished());
    EXPECT_EQ(dimmers(level), std::vector<int>{180});
    EXPECT_FALSE(level->getHero()->canTakeIcon);
}

TEST_F(OutcomeTest, ReachingTheEndPointWinsAndRecordsTheUsedActions) {
    HelloWorld* level = loadLevel("goal.tmx");   // 3 walk and 2 jump icons, the goal 60 pixels ahead
    ASSERT_NE(level, nullptr);
    ASSERT_TRUE(closeStartBoard());
    GameDataLocal* data = GameDataLocal::sharedGameDataLocal();
    // The level pauses itself in the frame in which the hero reaches the goal, so the pause serves
    // as the signal here. The limit of 120 frames makes the test fail instead of running on.
    ASSERT_TRUE(stepUntil([&] { return level->isPaused(); }, 120)) << "he walks into the goal";
    EXPECT_LE(level->getHero()->getPosition().distance(level->m_endPoint), 20.0f);
    EXPECT_FALSE(level->getHero()->isPaused()) << "he alone keeps moving: the win dance";
    EXPECT_GT(level->getHero()->getNumberOfRunningActions(), 0u);
    // The clock has to stop with the win, or the dance would still add to the played time.
    EXPECT_FALSE(level->isScheduled("CountTimeInGame"));
    EXPECT_FALSE(data->GetFinished()) << "the result comes a second later";
    stepSeconds(1.05f);
    EXPECT_TRUE(data->GetFinished());
    EXPECT_TRUE(data->getIsGameEnd());
    EXPECT_FALSE(data->IsGameOver());
    // Used actions are the icons the level offered less those left in the dock: 5 - 5 = 0 here.
    EXPECT_EQ(data->GetUsedActions(), 0) << "nothing was taken from the dock";
    EXPECT_EQ(dimmers(level), std::vector<int>{200});
}

TEST_F(OutcomeTest, AWinCountsTheIconsTakenFromTheDockWhetherUsedOrStillLying) {
    // walkway.tmx: 3 walk and 2 jump icons, the goal 700 pixels ahead of the hero.
    HelloWorld* level = loadLevel("walkway.tmx");
    ASSERT_NE(level, nullptr);
    ASSERT_TRUE(closeStartBoard());
    stepSeconds(1.1f);   // the start move ends; back to 1x so that the screen is the map
    // Zoom 1 and a layer at the origin make screen and map coordinates equal, so the drop points
    // below can be written as map positions.
    level->m_zoom = 1;
    level->ZoomMap(1);
    level->getWorldLayer()->setPosition(0, 0);

    // Dock icons sit at (X0 + k H, 0.06 H): walk k = 0.08, jump k = 0.5066667.
    const engine::Vec2 walkInDock(0.08f * 1536, 0.06f * 1536);
    // With X0 at 0 the walk icon lies at x 122.88 and the jump icon at x 778.24, both at y 92.16.
    const engine::Vec2 jumpInDock(0.5066667f * 1536, 0.06f * 1536);
    // Two walks and two jumps laid on the floor behind the hero, where he never goes.
    drag(walkInDock, engine::Vec2(40, 240));
    drag(walkInDock, engine::Vec2(100, 240));
    drag(jumpInDock, engine::Vec2(160, 240));
    drag(jumpInDock, engine::Vec2(220, 240));
    int lying = 0;
    // State 1 marks an icon lying on the map. The count has to be right before the walk begins, or
    // a failed drag would look like a wrong number of used actions at the end.
    for (size_t i = 1; i < level->m_placedIcons.size(); ++i) lying += level->m_placedIcons.at(i)->state == 1;
    ASSERT_EQ(lying, 4) << "every drag laid its icon down";

    // At 80 pixels a second the 700 pixels take less than 9 seconds, and the result follows a
    // second after the goal, so 12 seconds' worth of frames leaves room.
    ASSERT_TRUE(stepUntil([&] { return GameDataLocal::sharedGameDataLocal()->GetFinished(); }, 12 * 60));
    EXPECT_EQ(GameDataLocal::sharedGameDataLocal()->GetUsedActions(), 4) << "5 available, 1 walk left in the dock";
}

TEST_F(OutcomeTest, ALossAlreadyWrittenIsNotTurnedIntoAWin) {
    HelloWorld* level = loadLevel("flat.tmx");
    ASSERT_NE(level, nullptr);
    ASSERT_TRUE(closeStartBoard());
    // Both endings are called directly, without waiting for their timers, and the order matters:
    // the loss is recorded first and the win then has to leave it alone. A single dimming layer
    // shows that the second call laid nothing over the scene.
    level->CheckGameOver(0);
    level->CheckResult(0);
    GameDataLocal* data = GameDataLocal::sharedGameDataLocal();
    EXPECT_TRUE(data->IsGameOver());
    EXPECT_FALSE(data->GetFinished());
    EXPECT_EQ(dimmers(level).size(), 1u);
}

TEST_F(OutcomeTest, ThePauseButtonFreezesTheLevelAndReportsIt) {
    HelloWorld* level = loadLevel("flat.tmx");
    ASSERT_NE(level, nullptr);
    ASSERT_TRUE(closeStartBoard());
    level->ButtonPausePress(nullptr);
    EXPECT_TRUE(level->m_paused);
    EXPECT_TRUE(level->isPaused());
    EXPECT_TRUE(worldPaused(level));
    const auto& calls = sandbox().host.calls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "analytics MainGame Click_Pause"), calls.end());
    // A whole second is stepped after this reading. An unpaused hero would have moved by then and
    // the clock would show 01.
    const b2Vec2 frozen = level->getHeroBody()->GetPosition();
    stepSeconds(1);
    EXPECT_EQ(level->getHeroBody()->GetPosition(), frozen);
    EXPECT_EQ(level->m_secondLabel->getString(), "00") << "the clock stops too";

    post("UnPause", "2");
    EXPECT_TRUE(level->m_paused) << "only the value 1 resumes";
    post("UnPause", "1");
    EXPECT_FALSE(level->m_paused);
    EXPECT_FALSE(level->isPaused());
    EXPECT_FALSE(worldPaused(level));
    stepFrames(2);
    EXPECT_NE(level->getHeroBody()->GetPosition(), frozen);
}

TEST_F(OutcomeTest, TheTutorialsPauseAlsoFreezesTheSceneLayer) {
    // Level 0 is the tutorial, level 1 an ordinary level. The same pause is tried on both, since
    // only the tutorial also stops the HUD layer.
    HelloWorld* level = loadLevel("flat.tmx", 0);
    ASSERT_NE(level, nullptr);
    ASSERT_TRUE(closeStartBoard());
    level->ButtonPausePress(nullptr);
    EXPECT_TRUE(level->getHudLayer()->isPaused());
    post("UnPause", "1");
    EXPECT_FALSE(level->getHudLayer()->isPaused());

    HelloWorld* other = loadLevel("flat.tmx", 1);
    ASSERT_NE(other, nullptr);
    ASSERT_TRUE(closeStartBoard());
    other->ButtonPausePress(nullptr);
    EXPECT_FALSE(other->getHudLayer()->isPaused()) << "outside the tutorial the HUD stays live";
}

TEST_F(OutcomeTest, TappingTheClocksPauseButtonPauses) {
    HelloWorld* level = loadLevel("flat.tmx");
    ASSERT_NE(level, nullptr);
    ASSERT_TRUE(closeStartBoard());
    engine::MenuItem* pause = nullptr;
    // The button sits two levels down, inside a child of the clock panel, so the children's
    // children have to be searched as well.
    for (engine::Node* child : level->m_clockPanel->getChildren()) {
        for (engine::Node* item : child->getChildren()) {
            if (auto* menuItem = dynamic_cast<engine::MenuItem*>(item)) pause = menuItem;
        }
    }
    ASSERT_NE(pause, nullptr);
    const int clicks = timesPlayed("Sound/sound_btn_click.ogg");
    tap(pause->convertToWorldSpaceAR(engine::Vec2(0, 0)));
    EXPECT_TRUE(level->m_paused);
    EXPECT_TRUE(worldPaused(level));
    EXPECT_EQ(timesPlayed("Sound/sound_btn_click.ogg"), clicks + 1);
}

TEST_F(OutcomeTest, GoingToTheBackgroundPausesOnlyARunningUnpausedLevel) {
    HelloWorld* level = loadLevel("flat.tmx");
    ASSERT_NE(level, nullptr);
    ASSERT_TRUE(closeStartBoard());
    // Counts the pause screens instead of looking for one, because the second notification must
    // not add another to a level that is already paused.
    auto boards = [level] {
        int n = 0;
        for (engine::Node* child : level->getChildren()) n += dynamic_cast<PauseScene*>(child) != nullptr;
        return n;
    };
    post("PauseFromBackground", "4");
    EXPECT_FALSE(level->m_paused);
    // Only the value 5 pauses the level; the 4 posted before it changes nothing.
    post("PauseFromBackground", "5");
    EXPECT_TRUE(level->m_paused);
    EXPECT_TRUE(level->isPaused());
    post("PauseFromBackground", "5");
    EXPECT_EQ(boards(), 1) << "one pause screen, not two";
    // The pause screen carries tag 2000 and has to be the last child, so that nothing the level
    // holds lies over it.
    EXPECT_EQ(level->getChildByTag(2000), level->getChildren().back());

    post("UnPause", "1");
    // The level is resumed before it is ended. Otherwise the pause still in force would be reason
    // enough to ignore the notification, and the ended state would not be tested.
    level->CheckGameOver(0);
    post("PauseFromBackground", "5");
    EXPECT_FALSE(level->m_paused) << "a level that has ended opens no pause screen";
}

TEST_F(OutcomeTest, TheLifeLabelFollowsTheSavedLives) {
    // A fresh save: the level starts from the first-run values.
    HelloWorld* level = loadLevel("flat.tmx");
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->m_lifeLabel->getString(), "x10");
    EXPECT_EQ(GameDataLocal::sharedGameDataLocal()->GetDataInt("gold"), 1000);
    EXPECT_EQ(GameDataLocal::sharedGameDataLocal()->GetDataInt("run_game_at_first_time"), 1);
    // Saving alone does not touch the label. It is rewritten only when the notification comes with
    // the value 6, so after a 5 it still shows the old x10.
    GameDataLocal::sharedGameDataLocal()->SaveDataInt("life", 9);
    post("UpdateLifeTitle", "5");
    EXPECT_EQ(level->m_lifeLabel->getString(), "x10");
    post("UpdateLifeTitle", "6");
    EXPECT_EQ(level->m_lifeLabel->getString(), "x9");
}

TEST_F(OutcomeTest, ASaveThatHasRunKeepsItsValuesEvenAtNoLives) {
    // Saved before the level loads, because zero is the case in question: it must be shown as x0
    // and not be taken for a fresh save and filled up to 10.
    GameDataLocal::sharedGameDataLocal()->SaveDataInt("life", 0);
    GameDataLocal::sharedGameDataLocal()->SaveDataInt("gold", 3);
    HelloWorld* level = loadLevel("flat.tmx");
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->m_lifeLabel->getString(), "x0");
    EXPECT_EQ(GameDataLocal::sharedGameDataLocal()->GetDataInt("gold"), 3);
}

// The shield's two parts are told apart by z-order: 1390 is the picture and 1410 the light. The
// result is null if no child has that order, which is how tests see that a part has gone, and also
// if the first match is not a sprite.
engine::Sprite* shieldPart(HelloWorld* level, int z) {
    for (engine::Node* child : level->getWorldLayer()->getChildren()) {
        if (child->getLocalZOrder() == z) return dynamic_cast<engine::Sprite*>(child);
    }
    return nullptr;
}

TEST_F(OutcomeTest, TheShieldFollowsTheHeroAndBreaksOnABlowHeSurvives) {
    HelloWorld* level = loadLevel("flat.tmx");
    ASSERT_NE(level, nullptr);
    ASSERT_TRUE(closeStartBoard());
    MainCharacter* hero = level->getHero();
    level->ShieldAction();
    EXPECT_TRUE(hero->isShielded);
    // 12 is the shield's entry in the hero's action stack. It goes in along with the isShielded
    // flag, and a blow takes both away.
    EXPECT_TRUE(hero->CheckActionAvailable(12));
    EXPECT_EQ(timesPlayed("Sound/kick_hoat_khien.ogg"), 1);
    // The level gets one frame to put the pictures on the map before they are looked for.
    stepFrames(1);
    ASSERT_TRUE(level->m_shieldUp);
    engine::Sprite* picture = shieldPart(level, 1390);
    engine::Sprite* light = shieldPart(level, 1410);
    ASSERT_NE(picture, nullptr);
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(picture->getResourceName(), "Shield1.png");
    EXPECT_FLOAT_EQ(picture->getScale(), 0.2f);
    EXPECT_FLOAT_EQ(light->getScale(), 0.2f);
    EXPECT_GT(light->getNumberOfRunningActions(), 0u) << "the light glows";
    stepSeconds(0.5f);
    EXPECT_EQ(picture->getPosition(), hero->getPosition()) << "it goes where he goes";
    EXPECT_EQ(light->getPosition(), hero->getPosition());

    level->ShieldAction();
    // The sound's count stands in for a raising: had the second call been acted on, it would be 2.
    EXPECT_EQ(timesPlayed("Sound/kick_hoat_khien.ogg"), 1) << "a raised shield is not raised again";

    // An enemy's blow takes the shield, as the enemies do it.
    hero->RemoveActionFromStack(12);
    hero->isShielded = false;
    // The level notices the loss in its own update, so the breaking sound and the removal of the
    // light can be checked only after a frame.
    stepFrames(1);
    EXPECT_EQ(timesPlayed("Sound/khien_bi_pha.ogg"), 1);
    EXPECT_FALSE(level->m_shieldUp);
    EXPECT_EQ(shieldPart(level, 1410), nullptr) << "the light goes at once";
    EXPECT_NE(shieldPart(level, 1390), nullptr) << "the picture plays its breaking";
    // Half a second is enough for the breaking to play out, after which the picture is taken off
    // the map too.
    stepSeconds(0.5f);
    EXPECT_EQ(shieldPart(level, 1390), nullptr);
    EXPECT_FALSE(hero->isDead);
    EXPECT_EQ(timesPlayed("Sound/khien_bi_pha.ogg"), 1) << "broken once";

    level->ShieldAction();
    stepFrames(1);
    EXPECT_TRUE(level->m_shieldUp) << "a second defence raises it again";
    EXPECT_NE(shieldPart(level, 1390), nullptr);
}

TEST_F(OutcomeTest, ANewShieldClearsABrokenOneStillOnTheMap) {
    HelloWorld* level = loadLevel("flat.tmx");
    ASSERT_NE(level, nullptr);
    ASSERT_TRUE(closeStartBoard());
    level->ShieldAction();
    stepFrames(1);
    level->getHero()->RemoveActionFromStack(12);
    stepFrames(1);
    ASSERT_NE(shieldPart(level, 1390), nullptr);
    level->ShieldAction();   // before the broken one was taken away
    stepFrames(1);
    // Two pictures would mean that the new shield was laid over the broken one instead of
    // replacing it.
    int pictures = 0;
    for (engine::Node* child : level->getWorldLayer()->getChildren()) pictures += child->getLocalZOrder() == 1390;
    EXPECT_EQ(pictures, 1);
    // Longer than the half second after which a broken picture is gone, so a removal left over
    // from the first shield would have taken the new picture by now.
    stepSeconds(0.6f);
    EXPECT_NE(shieldPart(level, 1390), nullptr) << "the pending removal was cancelled";
}

TEST_F(OutcomeTest, NoShieldForADeadHero) {
    HelloWorld* level = loadLevel("flat.tmx");
    ASSERT_NE(level, nullptr);
    // The hero is marked dead by hand and the start board stays up: ShieldAction is called
    // directly and has to refuse on this flag alone.
    level->getHero()->isDead = true;
    level->ShieldAction();
    EXPECT_FALSE(level->getHero()->isShielded);
    EXPECT_EQ(timesPlayed("Sound/kick_hoat_khien.ogg"), 0);
}

}  // namespace
