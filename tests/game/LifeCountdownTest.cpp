/*
 * Checks how lives come back over time: one per 300 seconds, up to ten, worked out from the saved
 * "life", "second" and "end_time". Each test sets these values and the sandbox clock, calls the
 * catch-up, tick and save functions in the order that screens and lifecycle events would, and
 * reads the returned display and the saved values. The countdown on screen is also held in
 * _minute, _second and a running state, so a result depends on the calls before it. Clock and
 * ticks are separate: a tick takes a second off the countdown, and the test moves the clock
 * itself.
 */
#include "LifeCountdown.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

#include "Helper.h"
#include "SavedDataSandbox.h"

namespace {

// A saved state: lives and the countdown pair, "end_time" given as seconds
// before the sandbox's present.
void saveLives(SavedDataSandbox& s, int life, int second, long long endTimeSecondsAgo) {
    // "second" is what was left of the countdown at "end_time", so the two are valid only as a
    // pair. A negative endTimeSecondsAgo puts "end_time" ahead of the clock.
    s.save("life", life);
    s.save("second", second);
    // The cast keeps 32 bits, so tests with a clock past 2038 write "end_time" again after this.
    s.save("end_time", static_cast<int>(s.now - endTimeSecondsAgo));
}

TEST(CountdownText, PadsMinutesAndSecondsToTwoDigits) {
    struct Row {
        int minute, second;
        const char* text;
    };
    const Row rows[] = {{4, 7, "04:07"}, {5, 0, "05:00"}, {0, 59, "00:59"}, {10, 10, "10:10"}, {9, 9, "09:09"}};
    for (const Row& row : rows) {
        EXPECT_EQ(LifeCountdown::CountdownText(row.minute, row.second), row.text);
    }
}

struct CatchUpRow {
    const char* name;
    int life, second;
    long long secondsAway;  // negative: the clock was set back
    int shownLife;
    const char* countdown;
    bool fullSign;
    int savedSecond;
};

TEST(LevelSelectCatchUp, CreditsOneLifePerFiveMinutesAwayUpToTen) {
    // In the first row 700 s away with 120 s left give lives at 120 and 420 s; the other 280 s
    // leave 20 of the next 300. Reaching ten during the catch-up shows "Full" without the sign,
    // while starting at ten or more shows the sign and no text. A life due exactly now is
    // credited, and the next countdown starts at a whole 300, not at zero.
    const CatchUpRow rows[] = {
        {"two intervals and part of a third", 4, 120, 700, 6, "00:20", false, 20},
        {"the partial countdown ran out", 9, 30, 40, 10, "Full", false, 300},
        {"bought lives above ten stay", 12, 100, 5000, 12, "", true, 300},
        {"exactly full", 10, 50, 1000, 10, "", true, 300},
        {"no time away", 5, 120, 0, 5, "02:00", false, 120},
        {"a life arrives exactly now", 5, 120, 120, 6, "05:00", false, 300},
        {"two lives arrive, the second exactly now", 3, 10, 310, 5, "05:00", false, 300},
        {"one second short", 0, 300, 299, 0, "00:01", false, 1},
        {"ten intervals from empty", 0, 300, 3000, 10, "Full", false, 300},
        {"one life and a new partial countdown", 8, 200, 250, 9, "04:10", false, 250},
        {"the clock was set back", 4, 120, -500, 4, "02:00", false, 120},
    };
    for (const CatchUpRow& row : rows) {
        SavedDataSandbox sandbox;
        saveLives(sandbox, row.life, row.second, row.secondsAway);
        const LifeDisplay shown = LifeCountdown::CatchUpOnLevelSelect();
        SCOPED_TRACE(row.name);
        EXPECT_EQ(shown.life, row.shownLife);
        EXPECT_EQ(shown.lifeText, std::to_string(row.shownLife));
        EXPECT_EQ(shown.countdownText, row.countdown);
        EXPECT_EQ(shown.showFullSign, row.fullSign);
        EXPECT_EQ(sandbox.saved("life"), row.shownLife);
        EXPECT_EQ(sandbox.saved("second"), row.savedSecond);
        // The pair moves to the present, or stays at the latest time seen.
        EXPECT_EQ(sandbox.saved("end_time"), static_cast<int>(sandbox.now - std::min(row.secondsAway, 0LL)));
        EXPECT_EQ(_minute * 60 + _second, row.savedSecond) << "the on-screen countdown is the saved one";
        EXPECT_TRUE(LifeCountdown::IsRunning());
    }
}

// The lives clock never runs backwards: seconds already seen are not
// credited again when a clock set back runs forward over them.
TEST(LevelSelectCatchUp, AClockSetBackCreditsNothingUntilItPassesTheLatestTimeSeen) {
    SavedDataSandbox sandbox;
    saveLives(sandbox, 4, 120, 0);
    // "end_time" is now 1000 s ahead of the clock and has to stay there. If it were lowered to the
    // clock, the 130 s that follow would end the 120 s countdown and give a life.
    sandbox.now -= 1000;
    LifeCountdown::CatchUpOnLevelSelect();
    LifeCountdown::SaveOnLeavingLevelSelect();
    sandbox.now += 130;  // still 870 s before the latest time seen
    LifeDisplay shown = LifeCountdown::CatchUpOnLevelSelect();
    EXPECT_EQ(shown.life, 4);
    EXPECT_EQ(shown.countdownText, "02:00");
    LifeCountdown::SaveOnLeavingLevelSelect();
    // Only the 130 s past the latest time seen count: 120 bring the life and 10 run off the next
    // 300, leaving 290.
    sandbox.now += 1000;  // 130 s past it
    shown = LifeCountdown::CatchUpOnLevelSelect();
    EXPECT_EQ(shown.life, 5);
    EXPECT_EQ(shown.countdownText, "04:50");
}

TEST(LivesOverTime, AClockSetBackInTheBackgroundAndForwardAgainGivesNoFreeLives) {
    SavedDataSandbox sandbox;
    saveLives(sandbox, 4, 300, 0);
    LifeCountdown::SaveOnBackground();
    // Foreground and background now pass with the clock 5000 s behind. If the pair took that
    // earlier time, the jump forward would look like 5000 s away and fill the lives to ten.
    sandbox.now -= 5000;
    LifeCountdown::CatchUpOnForeground();
    LifeCountdown::SaveOnBackground();
    sandbox.now += 5000;  // back to the real time, a moment later
    LifeCountdown::CatchUpOnForeground();
    EXPECT_EQ(sandbox.saved("life"), 4);
    EXPECT_EQ(LifeCountdown::CatchUpOnLevelSelect().countdownText, "05:00");
}

// Ticks of the level select are seconds already counted: the clock set back
// while it runs does not make them count again later.
TEST(LivesOverTime, SecondsTickedOnScreenWhileTheClockWasBackAreNotCreditedAgain) {
    SavedDataSandbox sandbox;
    saveLives(sandbox, 4, 300, 0);
    // The ticks take the countdown from 300 to 200 while the clock is still behind the saved time.
    // Once put right, the clock stands 100 s past that time, the same 100 s the ticks counted;
    // crediting them again would show "01:40".
    sandbox.now -= 5000;
    LifeCountdown::CatchUpOnLevelSelect();
    for (int i = 0; i < 100; ++i) {
        ++sandbox.now;
        LifeCountdown::Tick(4);
    }
    LifeCountdown::SaveOnLeavingLevelSelect();
    sandbox.now += 5000;  // the clock is put right: 100 s after the set-back
    const LifeDisplay shown = LifeCountdown::CatchUpOnLevelSelect();
    EXPECT_EQ(shown.life, 4);
    EXPECT_EQ(shown.countdownText, "03:20");
}

// Past January 2038 a time no longer fits a 32-bit int.
TEST(LivesOverTime, TimesPast2038AreSavedAndCountedInFull) {
    SavedDataSandbox sandbox;
    sandbox.now = (1LL << 31) + 1000;
    saveLives(sandbox, 4, 300, 0);
    // Replaces the narrowed value from saveLives. 700 s bring lives at 300 and 600 s, and the last
    // 100 s leave 200 of the next countdown.
    sandbox.data()->SaveDataInt64("end_time", sandbox.now - 700);
    const LifeDisplay shown = LifeCountdown::CatchUpOnLevelSelect();
    EXPECT_EQ(shown.life, 6);
    EXPECT_EQ(shown.countdownText, "03:20");
    EXPECT_EQ(sandbox.data()->GetDataInt64("end_time"), sandbox.now);
}

// Earlier builds saved "end_time" as an int, which wrapped to a negative
// number after 2038: such a value still stands for its time.
TEST(LivesOverTime, AWrapped32BitEndTimeReadsAsTheTimeItStoodFor) {
    SavedDataSandbox sandbox;
    sandbox.now = (1LL << 31) + 1000;
    saveLives(sandbox, 4, 300, 0);
    // now - 700 is 2^31 + 300, which becomes 300 - 2^31 as an int. Read as the time it stood for,
    // it is again 700 s ago and gives two lives.
    sandbox.save("end_time", static_cast<int>(static_cast<unsigned int>(sandbox.now - 700)));  // as they wrote it
    ASSERT_LT(sandbox.saved("end_time"), 0);
    EXPECT_EQ(LifeCountdown::CatchUpOnLevelSelect().life, 6);
}

// Saved values and clocks at the ends of their ranges are clamped, never
// overflowed (the sanitizer build stops on an overflow).
TEST(LivesOverTime, ExtremeSavedValuesAndClocksAreClamped) {
    struct Row {
        const char* name;
        long long now;
        const char* life;
        const char* second;
        const char* endTime;
        int lifeAfter;
    };
    // Values are text so that a row can exceed every integer type. An end time ahead of the clock
    // counts as no time away. With little time, 1000 s bring three lives, so the lowest int rises
    // by just three; ten minus that life would itself overflow an int.
    const Row rows[] = {
        {"clock at the 64-bit limit", LLONG_MAX, "4", "300", "0", 10},
        {"end time at the 64-bit limit", 1795000000, "4", "300", "9223372036854775807", 4},
        {"end time beyond it", 1795000000, "4", "300", "99999999999999999999999", 4},
        {"end time far below zero", 1795000000, "4", "300", "-99999999999999999999999", 10},
        {"lowest life", LLONG_MAX, "-2147483648", "300", "0", 10},
        {"lowest life, little time", 1795000000, "-2147483648", "300", "1794999000", -2147483645},
        {"countdown out of range", 1795000000, "4", "99999999999", "1794999999", 4},
        {"negative clock", -5, "4", "300", "1794999000", 4},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SavedDataSandbox sandbox;
        sandbox.now = row.now;
        sandbox.data()->SaveDataIntEncode("life", row.life);
        sandbox.data()->SaveDataIntEncode("second", row.second);
        sandbox.data()->SaveDataIntEncode("end_time", row.endTime);
        EXPECT_EQ(LifeCountdown::CatchUpOnLevelSelect().life, row.lifeAfter);
        // Takes the same extreme state through leaving, background and foreground too. A negative
        // "end_time" would later be read as a wrapped 32-bit time, so none may be saved, even with
        // the clock at -5.
        LifeCountdown::SaveOnLeavingLevelSelect();
        LifeCountdown::SaveOnBackground();
        LifeCountdown::CatchUpOnForeground();
        EXPECT_GE(sandbox.data()->GetDataInt64("end_time"), 0);
    }
}

TEST(CountdownTick, CountsDownAcrossAMinute) {
    SavedDataSandbox sandbox;
    saveLives(sandbox, 4, 120, 0);
    LifeCountdown::CatchUpOnLevelSelect();
    LifeDisplay shown = LifeCountdown::Tick(4);
    EXPECT_EQ(shown.countdownText, "01:59");
    EXPECT_TRUE(shown.showCountdown);
    EXPECT_FALSE(shown.showFullSign);
    EXPECT_EQ(shown.life, 4);
    EXPECT_EQ(sandbox.saved("life"), 4);
}

TEST(CountdownTick, AddsALifeAndRestartsAtFiveMinutesWhenItEnds) {
    SavedDataSandbox sandbox;
    saveLives(sandbox, 4, 120, 700);
    EXPECT_EQ(LifeCountdown::CatchUpOnLevelSelect().countdownText, "00:20");
    LifeDisplay shown;
    // Twenty ticks bring 20 s down to "00:00" with the lives unchanged; it is the twenty-first
    // that credits the life and restarts at 300.
    for (int i = 0; i < 20; ++i) shown = LifeCountdown::Tick(6);
    EXPECT_EQ(shown.countdownText, "00:00");
    EXPECT_EQ(shown.life, 6);
    shown = LifeCountdown::Tick(6);
    EXPECT_EQ(shown.life, 7);
    EXPECT_EQ(shown.lifeText, "7");
    EXPECT_EQ(shown.countdownText, "05:00");
    EXPECT_TRUE(shown.showCountdown);
    EXPECT_EQ(sandbox.saved("life"), 7);
}

TEST(CountdownTick, ReachingTenShowsTheFullSign) {
    SavedDataSandbox sandbox;
    saveLives(sandbox, 9, 1, 0);
    LifeCountdown::CatchUpOnLevelSelect();
    LifeCountdown::Tick(9);
    const LifeDisplay shown = LifeCountdown::Tick(9);
    EXPECT_EQ(shown.life, 10);
    EXPECT_TRUE(shown.showFullSign);
    EXPECT_FALSE(shown.showCountdown);
    EXPECT_EQ(sandbox.saved("life"), 10);
}

// The limit of ten stops the countdown's own life but takes no bought one away: 4 + 3 becomes 8, 4
// + 6 stays 10 and 4 + 8 stays 12.
struct BoughtRow {
    int bought;
    int lifeAfterCountdown;
    bool fullSign;
};

TEST(CountdownTick, LivesBoughtWhileItRunsAreCountedWhenItEnds) {
    const BoughtRow rows[] = {{3, 8, false}, {6, 10, true}, {8, 12, true}};
    for (const BoughtRow& row : rows) {
        SavedDataSandbox sandbox;
        saveLives(sandbox, 4, 1, 0);
        LifeCountdown::CatchUpOnLevelSelect();
        sandbox.save("life", 4 + row.bought);  // the life shop
        // The argument is still the count from before the purchase, so the expected results can
        // only come from the saved "life". Adding one to the argument would save 5 and lose the
        // bought lives.
        LifeCountdown::Tick(4);
        const LifeDisplay shown = LifeCountdown::Tick(4);
        EXPECT_EQ(shown.life, row.lifeAfterCountdown) << row.bought << " bought";
        EXPECT_EQ(sandbox.saved("life"), row.lifeAfterCountdown) << row.bought << " bought";
        EXPECT_EQ(shown.showFullSign, row.fullSign) << row.bought << " bought";
    }
}

TEST(CountdownPair, LeavingTheLevelSelectSavesTheCountdownAsOfNow) {
    SavedDataSandbox sandbox;
    saveLives(sandbox, 3, 200, 0);
    LifeCountdown::CatchUpOnLevelSelect();
    // The clock moves with the ticks, so the pair saved on leaving must be 150 s as of now, or the
    // next catch-up would count these 50 s again.
    for (int i = 0; i < 50; ++i) {
        ++sandbox.now;
        LifeCountdown::Tick(3);
    }
    LifeCountdown::SaveOnLeavingLevelSelect();
    EXPECT_EQ(sandbox.saved("second"), 150);
    EXPECT_EQ(sandbox.saved("end_time"), static_cast<int>(sandbox.now));
    EXPECT_FALSE(LifeCountdown::IsRunning());
}

TEST(CountdownPair, EnteringTheBackgroundOnTheLevelSelectSavesItsCountdown) {
    SavedDataSandbox sandbox;
    saveLives(sandbox, 3, 200, 0);
    LifeCountdown::CatchUpOnLevelSelect();
    for (int i = 0; i < 20; ++i) LifeCountdown::Tick(3);
    sandbox.now += 20;
    LifeCountdown::SaveOnBackground();
    EXPECT_EQ(sandbox.saved("second"), 180);
    EXPECT_EQ(sandbox.saved("end_time"), static_cast<int>(sandbox.now));
}

TEST(ForegroundCatchUp, CreditsTheTimeAwayAndResumesTheCountdownOnScreen) {
    SavedDataSandbox sandbox;
    saveLives(sandbox, 5, 60, 0);
    LifeCountdown::CatchUpOnLevelSelect();
    LifeCountdown::SaveOnBackground();
    sandbox.now += 400;  // one life at 60 s, another at 360 s, 40 s into the next
    LifeCountdown::CatchUpOnForeground();
    EXPECT_EQ(sandbox.saved("life"), 7);
    // The catch-up left 260 s, "04:20", and the tick goes on from there.
    EXPECT_EQ(LifeCountdown::Tick(7).countdownText, "04:19");
}

TEST(ForegroundCatchUp, WithFullLivesKeepsThemAndResetsTheCountdown) {
    SavedDataSandbox sandbox;
    saveLives(sandbox, 12, 40, 0);
    LifeCountdown::SaveOnBackground();
    sandbox.now += 10000;
    LifeCountdown::CatchUpOnForeground();
    EXPECT_EQ(sandbox.saved("life"), 12);
    // No life is due at ten or more, so the 40 s left are dropped and the next lost life starts a
    // whole countdown.
    EXPECT_EQ(sandbox.saved("second"), 300);
}

// Each five minutes of wall-clock time gives one life, whatever screens and
// lifecycle events the time passes through.
TEST(LivesOverTime, TimeCreditedOnTheForegroundIsNotCreditedAgainByTheLevelSelect) {
    SavedDataSandbox sandbox;
    saveLives(sandbox, 5, 200, 0);
    LifeCountdown::SaveOnBackground();
    sandbox.now += 250;
    // This also moves "end_time" to the present, so the level select finds no time away. The 250 s
    // end the 200 left and take 50 off the next 300.
    LifeCountdown::CatchUpOnForeground();
    EXPECT_EQ(sandbox.saved("life"), 6);
    const LifeDisplay shown = LifeCountdown::CatchUpOnLevelSelect();
    EXPECT_EQ(shown.life, 6);
    EXPECT_EQ(shown.countdownText, "04:10");
}

TEST(LivesOverTime, ABackgroundTripBeforeAnyLevelSelectGivesNoFreeLife) {
    SavedDataSandbox sandbox;
    sandbox.data()->PrepareForMainMenu();
    sandbox.save("life", 5);
    sandbox.now += 100;
    LifeCountdown::SaveOnBackground();
    sandbox.now += 50;
    LifeCountdown::CatchUpOnForeground();
    EXPECT_EQ(sandbox.saved("life"), 5);
    // All 150 s count against a whole 300. The background save must not restart the countdown, nor
    // save one of zero length, which would bring a life at once.
    EXPECT_EQ(LifeCountdown::CatchUpOnLevelSelect().countdownText, "02:30");
}

TEST(LivesOverTime, TimeAwayFromTheLevelSelectCountsFromWhereItWasLeft) {
    SavedDataSandbox sandbox;
    saveLives(sandbox, 2, 100, 0);
    LifeCountdown::CatchUpOnLevelSelect();
    LifeCountdown::SaveOnLeavingLevelSelect();
    sandbox.now += 80;
    // No countdown is running, so the pair saved on leaving has to stay. Saving 100 s again with
    // the present time would lose the 80 s already passed.
    LifeCountdown::SaveOnBackground();  // from a level, not the level select
    sandbox.now += 1000;
    LifeCountdown::CatchUpOnForeground();
    sandbox.now += 30;
    // 1110 s after leaving with 100 s left: lives at 100, 400, 700 and 1000 s.
    const LifeDisplay shown = LifeCountdown::CatchUpOnLevelSelect();
    EXPECT_EQ(shown.life, 6);
    EXPECT_EQ(shown.countdownText, "03:10");
}

TEST(LivesOverTime, ALifeCreditedOnScreenIsNotCreditedAgainAfterARestart) {
    SavedDataSandbox sandbox;
    saveLives(sandbox, 5, 10, 0);
    LifeCountdown::CatchUpOnLevelSelect();
    // The eleventh tick credits the life and must save the time with it, since no leaving or
    // background save follows. Otherwise the 111 s since the start would bring the same life
    // again.
    for (int i = 0; i < 11; ++i) {
        ++sandbox.now;
        LifeCountdown::Tick(5);
    }
    EXPECT_EQ(sandbox.saved("life"), 6);
    // The process is killed with the level select on screen, then restarted.
    LifeCountdown::ResetRunningState();
    _minute = _second = 0;
    sandbox.now += 100;
    const LifeDisplay shown = LifeCountdown::CatchUpOnLevelSelect();
    EXPECT_EQ(shown.life, 6);
    EXPECT_EQ(shown.countdownText, "03:20");
}

struct RemoveLifeRow {
    const char* name;
    int life, second;
    long long secondsAway;
    int n;
    int lifeAfter;
};

TEST(RemoveLife, TakesLivesButNeverBelowZero) {
    // Time away is credited before lives are taken: 150 s with 100 left raise 3 lives to 4, and
    // taking one gives 3. In the last row 9 rises to ten and no further, so 9 remain.
    const RemoveLifeRow rows[] = {
        {"no life left", 0, 300, 0, 1, 0},
        {"one of five", 5, 300, 0, 1, 4},
        {"more than are left", 2, 300, 0, 5, 0},
        {"from bought lives", 13, 300, 0, 1, 12},
        {"after a life came back", 3, 100, 150, 1, 3},
        {"after reaching full while away", 9, 300, 700, 1, 9},
    };
    for (const RemoveLifeRow& row : rows) {
        SavedDataSandbox sandbox;
        saveLives(sandbox, row.life, row.second, row.secondsAway);
        Helper().RemoveLife(row.n);
        EXPECT_EQ(sandbox.saved("life"), row.lifeAfter) << row.name;
    }
}

TEST(RemoveLife, TimeSpentWithFullLivesNeverCountsTowardTheNextLife) {
    SavedDataSandbox sandbox;
    // The 10000 s passed at ten lives, when none was due. Losing one starts a whole countdown at
    // that moment; keeping the old "end_time" would give the life straight back.
    saveLives(sandbox, 10, 300, 10000);
    Helper().RemoveLife(1);
    sandbox.now += 10;
    const LifeDisplay shown = LifeCountdown::CatchUpOnLevelSelect();
    EXPECT_EQ(shown.life, 9);
    EXPECT_EQ(shown.countdownText, "04:50");
}

}  // namespace
