// The lives that come back over time: one life per 300 seconds of wall-clock
// time while fewer than 10 are left (bought lives may go above 10; time never
// adds to those).
//
// Two records of the next-life countdown exist, and exactly one of them is
// live at any moment:
//  - while the level select is on screen ("running"), the in-memory countdown
//    _minute:_second, ticked once a second by the level select;
//  - otherwise the saved pair "end_time" (seconds since the epoch) / "second"
//    (seconds left of the countdown at "end_time").
// Every rule that credits time from the saved pair also moves the pair to the
// present (end_time = now, second = what is left), and copies what is left
// into _minute:_second. So every 300-second interval is credited exactly once,
// whichever path the time passes through (level select, background,
// foreground, a restart of the app), and a countdown that the player sees is
// always the one that is saved.
//
// The lives clock is monotonic: "now" is the wall clock, but never earlier
// than the latest time already seen (the saved "end_time" and, while the
// level select runs, the seconds it has ticked). A clock set back counts as
// no time passed, it never removes lives, and setting it forward again only
// credits the seconds past the latest time seen: none are credited twice.
// Times are 64-bit seconds ("end_time" is saved as a decimal of any size; a
// 32-bit value that earlier builds wrapped past 2038 reads as the time it
// stood for), and every sum is clamped instead of overflowing.
//
// Time is read from GameClock only. All calls happen on the main thread.
#pragma once

#include <string>

// What the level select shows after a rule ran.
struct LifeDisplay {
    int life = 0;               // the level select's own life count
    std::string lifeText;       // the life label
    std::string countdownText;  // the countdown label ("04:07", "Full" or "")
    bool showFullSign = false;  // the full-lives sign
    bool showCountdown = true;  // the countdown label's visibility
};

class LifeCountdown {
public:
    static constexpr int kFullLives = 10;
    static constexpr int kSecondsPerLife = 300;

    // "04:07": two digits of minutes, a colon, two digits of seconds (more
    // digits when a number is larger than 99).
    static std::string CountdownText(int minute, int second);

    // The level select is being built: credits the time since the saved pair
    // and starts the in-memory countdown.
    static LifeDisplay CatchUpOnLevelSelect();
    // One second of the level select's countdown, run while its life count
    // (lifeCount) is at most 9. At the end of the countdown one life is added
    // unless "life" is already 10 or more.
    static LifeDisplay Tick(int lifeCount);
    // The level select is leaving: saves the in-memory countdown as the pair.
    static void SaveOnLeavingLevelSelect();

    // Entering the background: saves the pair as of now.
    static void SaveOnBackground();
    // Returning to the foreground: credits the time spent away.
    static void CatchUpOnForeground();

    // Credits the time since the saved pair, re-bases the pair on the present
    // and copies the countdown to _minute:_second. Answers the lives after.
    // Used before lives are spent, so that a life lost is taken from the count
    // the player really had.
    static int Settle();

    // True while the level select's countdown is the live record.
    static bool IsRunning();
    // Forgets the running state, as in a new process. For tests.
    static void ResetRunningState();

private:
    static void setCountdown(int totalSeconds);
    static int countdownSeconds();
    static void savePair(int secondsLeft);
};
