/*
 * Drives the level select screen through its saved data and its touches, and compares what it
 * shows with what it saves. A test first writes its values to the sandbox and then calls
 * showSelect(), because the screen reads them while it is built. Popups that belong to other
 * screens are replaced by probes that note their kind in `opened`. Two clocks are at work:
 * stepping frames runs the countdown on screen, while sandbox().now is the wall clock, which the
 * tests move by hand to stand for time away.
 */
#include "World_1.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "GameDataLocal.h"
#include "HelloWorld.h"
#include "LevelScene/LevelBox.h"
#include "ScreenFlow.h"
#include "engine/scene/Layer.h"
#include "support/ScreenFixture.h"

namespace {

using engine::Vec2;

class LevelSelect : public testsupport::ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        // World 3 is the reason the tests save under "level_data_world_3" and
        // "world_3_star_level_N", and use level_1_N map files.
        GameDataLocal::sharedGameDataLocal()->SetWorldID(3);
        // Popups of other screens are probes here: the level select only opens them.
        for (auto popup : {ScreenFlow::Popup::LifeShop, ScreenFlow::Popup::SkipLevelConfirm,
                           ScreenFlow::Popup::RewardEach5Level}) {
            // `popup` is captured by value because the probe runs long after this loop has ended.
            // The probe returns an empty layer so that the opener still gets a node, and it holds
            // `this`, so it is valid only while the fixture lives.
            ScreenFlow::SetPopup(popup, [this, popup](engine::Node*) {
                opened.push_back(popup);
                return engine::Layer::create();
            });
        }
    }

    // Each call builds a new screen and points `select` at it. Boxes and labels taken from an
    // earlier screen must not be used after that.
    World_1* showSelect() {
        select = World_1::create();
        showOnNewScene(select);
        return select;
    }

    // Describes the moment of the last save: the lives held then, the seconds left until the next
    // life, and how long ago that was. With 0 seconds ago no time has passed, so no life is due
    // when the screen is built.
    void setLives(int life, int secondsLeft, long long savedSecondsAgo) {
        sandbox().save("life", life);
        sandbox().save("second", secondsLeft);
        sandbox().save("end_time", static_cast<int>(sandbox().now - savedSecondsAgo));
    }

    std::string lifeText() const { return select->GetLifeLabel()->getString(); }
    std::string countdownText() const { return select->GetCountdownLabel()->getString(); }

    World_1* select = nullptr;
    std::vector<ScreenFlow::Popup> opened;
};

TEST_F(LevelSelect, LevelButtonsShowTheSavedProgressClampedToWhatCanBeShown) {
    struct Case {
        const char* what;
        int openedSaved;               // "level_data_world_3" as saved
        std::map<int, int> starsSaved;  // level -> "world_3_star_level_N" as saved
        int openedShown;
        std::map<int, int> starsShown;  // level -> lit stars (others 0)
    };
    // Saved counts are limited to 0 to 15 levels and 0 to 3 stars: 99 shows 15, -3 shows 0, 7
    // stars show 3 and -2 show none. A level left out of a star map stands for 0 stars.
    const Case cases[] = {
        {"three open, stars kept", 3, {{1, 2}, {2, 3}, {3, 0}}, 3, {{1, 2}, {2, 3}}},
        {"nothing open", 0, {{1, 3}}, 0, {}},
        {"every level open", 15, {{15, 1}}, 15, {{15, 1}}},
        {"more levels than exist", 99, {}, 15, {}},
        {"a negative count", -3, {}, 0, {}},
        {"stars beyond three and below none", 2, {{1, 7}, {2, -2}}, 2, {{1, 3}}},
        {"stars of a locked level stay hidden", 2, {{5, 3}}, 2, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sandbox().save("level_data_world_3", c.openedSaved);
        // Every star key is written, also with 0, because all the cases share one sandbox and
        // stars from the case before would otherwise remain.
        for (int n = 1; n <= 15; ++n) {
            auto it = c.starsSaved.find(n);
            sandbox().save("world_3_star_level_" + std::to_string(n), it == c.starsSaved.end() ? 0 : it->second);
        }
        showSelect();
        EXPECT_EQ(select->GetOpenedCount(), c.openedShown);
        for (int n = 1; n <= 15; ++n) {
            LevelBox* box = select->GetLevelBox(n);
            ASSERT_NE(box, nullptr);
            // Levels open from the front without gaps: with 2 open, levels 1 and 2 are unlocked
            // and 3 is the first locked one.
            EXPECT_EQ(box->IsLocked(), n > c.openedShown) << "level " << n;
            EXPECT_EQ(box->GetLockSprite()->isVisible(), n > c.openedShown) << "level " << n;
            auto it = c.starsShown.find(n);
            EXPECT_EQ(box->GetLitStars().size(), static_cast<size_t>(it == c.starsShown.end() ? 0 : it->second))
                << "level " << n;
            // The three grey stars are there for every box, locked or not, and the lit ones come
            // in addition to them.
            EXPECT_EQ(findAll(box, "LevelSelect_StarDisable.png").size(), 3u) << "level " << n;
        }
        EXPECT_EQ(select->GetSkipLevelButton()->isEnabled(), c.openedShown < 15);
        // The limits apply to the display only: a saved 99 is still 99 after the screen has shown
        // 15.
        EXPECT_EQ(sandbox().saved("level_data_world_3"), c.openedSaved) << "reading writes nothing back";
        for (const auto& [level, stars] : c.starsSaved) {
            EXPECT_EQ(sandbox().saved("world_3_star_level_" + std::to_string(level)), stars);
        }
    }
}

TEST_F(LevelSelect, EarnedStarsStandFromTheLeftAndDigitsCloseUpOnlyForLevel11) {
    sandbox().save("level_data_world_3", 15);
    sandbox().save("world_3_star_level_1", 2);
    showSelect();
    LevelBox* first = select->GetLevelBox(1);
    const float w = first->getContentSize().width;
    ASSERT_EQ(first->GetLitStars().size(), 2u);
    EXPECT_FLOAT_EQ(first->GetLitStars()[0]->getPositionX(), 0.3f * w);
    EXPECT_FLOAT_EQ(first->GetLitStars()[1]->getPositionX(), 0.5f * w);
    // Measures from the tens digit to the units digit. For level 11 both searches find the same
    // two pictures, so front() has to be the tens and back() the units; for level 12 each search
    // finds its own digit.
    auto digitGap = [this](int level) {
        std::vector<engine::Sprite*> ones = findAll(select->GetLevelBox(level), "LevelSelect_Blue_1.png");
        std::vector<engine::Sprite*> units =
            findAll(select->GetLevelBox(level), "LevelSelect_Blue_" + std::to_string(level % 10) + ".png");
        EXPECT_FALSE(ones.empty());
        EXPECT_FALSE(units.empty());
        return units.back()->getPositionX() - ones.front()->getPositionX();
    };
    EXPECT_LT(digitGap(11), digitGap(10));
    EXPECT_LT(digitGap(11), digitGap(12));
    EXPECT_FLOAT_EQ(digitGap(12), digitGap(15));
}

TEST_F(LevelSelect, TheLivesDisplayFollowsTheClockThroughItsJumps) {
    sandbox().save("level_data_world_3", 1);
    // Two whole intervals and 100 s of the partial one have passed.
    setLives(4, 120, 700);
    // The 700 seconds bring two lives, 4 + 2 = 6, and the remaining 100 come off the saved 120,
    // which leaves 20 on the countdown.
    showSelect();
    EXPECT_EQ(lifeText(), "6");
    EXPECT_EQ(countdownText(), "00:20");
    EXPECT_FALSE(select->GetFullSign()->isVisible());

    // The countdown rests at 00:00 for one tick. The life is added on the tick after it, which
    // also starts the next interval of 300 seconds.
    stepSeconds(20);
    EXPECT_EQ(countdownText(), "00:00");
    EXPECT_EQ(lifeText(), "6");
    stepSeconds(1);
    EXPECT_EQ(lifeText(), "7") << "the tick after 00:00 ends the countdown";
    EXPECT_EQ(countdownText(), "05:00");
    stepSeconds(1);
    EXPECT_EQ(countdownText(), "04:59");

    // The wall clock moved on with the 22 seconds on screen. Away for three
    // intervals and more: the next visit is full.
    sandbox().now += 22;
    // Leaving by the back button saves the countdown and the time, so the wall clock had to catch
    // up with the screen first. The absence is counted from this moment.
    press(button(select, "LevelSelect_Back.png"));
    // 910 seconds hold three intervals, enough to take 7 lives to 10, where the refill ends.
    sandbox().now += 3 * 300 + 10;
    showSelect();
    EXPECT_EQ(lifeText(), "10");
    EXPECT_EQ(countdownText(), "Full");
    stepSeconds(2);
    EXPECT_EQ(countdownText(), "Full") << "no countdown runs at 10 lives";
    EXPECT_EQ(sandbox().saved("life"), 10);

    // A clock set back never takes lives away.
    sandbox().save("life", 3);
    // The saved time now lies ahead of the clock. The negative span counts as no time passed, so
    // the 3 lives stay.
    sandbox().now -= 5000;
    showSelect();
    EXPECT_EQ(lifeText(), "3");
}

TEST_F(LevelSelect, BoughtLivesShowTheFullSignAndStayAsTheyAre) {
    // 1000 seconds hold three intervals, yet 12 neither grows to 15 nor is cut to 10: the refill
    // leaves a count above 10 alone.
    setLives(12, 300, 1000);
    showSelect();
    // The sign replaces the countdown label only above 10 lives. At exactly 10 the label itself
    // reads "Full".
    EXPECT_TRUE(select->GetFullSign()->isVisible());
    EXPECT_FALSE(select->GetCountdownLabel()->isVisible());
    EXPECT_EQ(lifeText(), "12");
    stepSeconds(2);
    EXPECT_EQ(sandbox().saved("life"), 12);
}

TEST_F(LevelSelect, ImpossibleCountsShowAsNoneAndAreLeftAsSaved) {
    sandbox().save("gold", -50);
    sandbox().save("diamond", -1);
    setLives(-4, 300, 0);
    showSelect();
    EXPECT_EQ(select->GetGoldLabel()->getString(), "0");
    EXPECT_EQ(select->GetDiamondLabel()->getString(), "0");
    EXPECT_EQ(lifeText(), "0");
    EXPECT_EQ(sandbox().saved("gold"), -50);
    EXPECT_EQ(sandbox().saved("diamond"), -1);
}

TEST_F(LevelSelect, OnlyOpenLevelsReactAndAnOpenOneStartsWithALifeLeft) {
    // The level resources hold no map for this level by themselves, so a flat one is put where
    // LevelPath looks: world 3 is first in the play order, hence level_1_2.
    std::filesystem::path folder = std::filesystem::path(testsupport::LevelResources::get().root()) / "World/World_1";
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(BRAMBLEWAY_FIXTURES "/levels/flat.tmx", folder / "level_1_2.tmx",
                               std::filesystem::copy_options::overwrite_existing);
    sandbox().save("level_data_world_3", 2);
    setLives(3, 300, 0);
    showSelect();
    tap(select->GetLevelBox(3)->getPosition());
    EXPECT_EQ(runningScreen(), select) << "a locked level does nothing";

    tap(select->GetLevelBox(2)->getPosition());
    GameDataLocal* data = GameDataLocal::sharedGameDataLocal();
    // The path and the level ID are already set by the tap, before the change of screen is waited
    // for, since the play scene needs to know which level to load.
    EXPECT_EQ(data->GetCurrentLevel(), "World/World_1/level_1_2.tmx");
    EXPECT_EQ(data->GetLevelID(), 2);
    EXPECT_EQ(sandbox().saved("life"), 3) << "starting a level takes no life";
    stepSeconds(1.1f);
    EXPECT_NE(dynamic_cast<HelloWorld*>(runningScreen()), nullptr);
    EXPECT_TRUE(opened.empty());
}

TEST_F(LevelSelect, AnOpenLevelWhoseMapIsMissingLeavesTheScreenAsItWasAndTouchable) {
    std::filesystem::path folder = std::filesystem::path(testsupport::LevelResources::get().root()) / "World/World_1";
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(BRAMBLEWAY_FIXTURES "/levels/flat.tmx", folder / "level_1_2.tmx",
                               std::filesystem::copy_options::overwrite_existing);
    // Another test may have left a map here. remove() only returns false when there is none, so
    // the order of the tests does not matter.
    std::filesystem::remove(folder / "level_1_3.tmx");
    sandbox().save("level_data_world_3", 3);
    setLives(3, 300, 0);
    showSelect();
    testsupport::LogCapture log;
    tap(select->GetLevelBox(3)->getPosition());
    stepSeconds(1.1f);
    EXPECT_EQ(runningScreen(), select);
    // A second tap shows that the failed start did not leave the boxes deaf to touches.
    tap(select->GetLevelBox(2)->getPosition());
    stepSeconds(1.1f);
    EXPECT_NE(dynamic_cast<HelloWorld*>(runningScreen()), nullptr) << "the other levels still open";
}

TEST_F(LevelSelect, WithoutALifeAnOpenLevelOpensTheLifeShopInstead) {
    sandbox().save("level_data_world_3", 1);
    // With 200 seconds to go and none passed, no life can arrive during the test.
    setLives(0, 200, 0);
    showSelect();
    tap(select->GetLevelBox(1)->getPosition());
    // As long as a level start takes in the tests above, so a level that did start would be on
    // screen by now.
    stepSeconds(1.1f);
    EXPECT_EQ(runningScreen(), select);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], ScreenFlow::Popup::LifeShop);
}

TEST_F(LevelSelect, DiamondsOpenTheNextLevelAndEveryFifthBringsAReward) {
    sandbox().save("level_data_world_3", 4);
    sandbox().save("diamond", 7);
    showSelect();
    press(button(select, "UI_SkipLevel.png"));
    ASSERT_EQ(opened.size(), 1u) << "the confirmation first";
    EXPECT_EQ(opened[0], ScreenFlow::Popup::SkipLevelConfirm);
    // The probe confirms nothing, so the test makes the call itself. It costs 5 diamonds, 7 - 5 =
    // 2, and raises the open levels from 4 to 5; as 5 is a multiple of five, the reward follows.
    select->OpenNewLevel();  // what the confirmation calls
    EXPECT_EQ(sandbox().saved("diamond"), 2);
    EXPECT_EQ(select->GetDiamondLabel()->getString(), "2");
    EXPECT_EQ(sandbox().saved("level_data_world_3"), 5);
    EXPECT_FALSE(select->GetLevelBox(5)->IsLocked());
    EXPECT_EQ(opened.back(), ScreenFlow::Popup::RewardEach5Level);
    select->OpenNewLevel();
    EXPECT_EQ(sandbox().saved("level_data_world_3"), 5) << "2 diamonds open nothing";
    // Emptied so that the check below speaks only of the press that comes next.
    opened.clear();
    press(button(select, "UI_SkipLevel.png"));
    EXPECT_TRUE(opened.empty()) << "the skip button does nothing below 5 diamonds";
}

TEST_F(LevelSelect, OpeningTheLastLevelDisablesTheSkipButton) {
    sandbox().save("level_data_world_3", 14);
    sandbox().save("diamond", 5);
    showSelect();
    EXPECT_TRUE(select->GetSkipLevelButton()->isEnabled());
    select->OpenNewLevel();
    EXPECT_EQ(sandbox().saved("level_data_world_3"), 15);
    EXPECT_FALSE(select->GetSkipLevelButton()->isEnabled());
}

TEST_F(LevelSelect, ASkipConfirmedOnTheResultBoardOpensTheNextLevelAsTheScreenIsBuilt) {
    sandbox().save("level_data_world_3", 2);
    sandbox().save("diamond", 5);
    GameDataLocal::sharedGameDataLocal()->SetCallShopInGameResult(true);
    showSelect();
    EXPECT_EQ(select->GetOpenedCount(), 3);
    // The flag is used up by the visit. If it stayed set, the next level select would open a
    // further level without being asked.
    EXPECT_FALSE(GameDataLocal::sharedGameDataLocal()->GetCallShopInGameResult());
}

TEST_F(LevelSelect, TheBackButtonSavesTheCountdownAndRegistersNoLabelsAnyMore) {
    setLives(5, 100, 0);
    showSelect();
    // The shared data holds a plain pointer to this label so that others can update it. It has to
    // be null once the screen is left, or it would point at a label that is gone.
    EXPECT_EQ(GameDataLocal::sharedGameDataLocal()->getResourceTitleLife(), select->GetLifeLabel());
    stepSeconds(10);
    // Moves the wall clock by the same 10 seconds as the screen, so that 100 - 10 = 90 is saved
    // together with the matching time.
    sandbox().now += 10;
    press(button(select, "LevelSelect_Back.png"));
    stepFrames(1);
    EXPECT_EQ(sandbox().saved("second"), 90);
    EXPECT_EQ(sandbox().saved("end_time"), static_cast<int>(sandbox().now));
    EXPECT_EQ(GameDataLocal::sharedGameDataLocal()->getResourceTitleLife(), nullptr);
}

}  // namespace
