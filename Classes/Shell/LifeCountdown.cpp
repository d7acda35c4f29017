#include "LifeCountdown.h"

#include <algorithm>
#include <climits>
#include <cstdio>

#include "GameClock.h"
#include "GameDataLocal.h"
#include "GlobalState.h"
#include "engine/platform/UserDefault.h"

namespace {

bool running = false;
// The lives clock never runs backwards: the latest time it has seen, and
// while the level select's countdown runs, the time it started at plus the
// seconds it has ticked (each of them already counted down on screen).
long long latestSeen = 0;
long long runningSince = 0;
long long tickedSeconds = 0;

GameDataLocal* data() { return GameDataLocal::sharedGameDataLocal(); }

// "end_time" as saved. Earlier builds saved it as a 32-bit int, which wraps
// to a negative number after January 2038: read such a value as the unsigned
// time it stands for.
long long savedEndTime() {
    const long long saved = data()->GetDataInt64("end_time");
    if (saved >= 0) return saved;
    if (saved >= INT_MIN) return saved + (1LL << 32);
    return 0;
}

// Now, for the lives: the wall clock, but never earlier than a time already
// seen (the saved pair included), so that a clock set back and then forward
// again never credits the same seconds twice.
long long livesNow() {
    latestSeen = std::max({latestSeen, std::max(GameClock::now(), 0LL), savedEndTime()});
    if (running) latestSeen = std::max(latestSeen, runningSince + tickedSeconds);
    return latestSeen;
}

std::string number(int n) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%d", n);
    return buffer;
}

// Seconds since "end_time"; a clock set back counts as no time passed.
long long secondsSincePair() {
    const long long endTime = savedEndTime();
    return livesNow() - endTime;  // both in [0, LLONG_MAX], the first never below the second
}

}  // namespace

std::string LifeCountdown::CountdownText(int minute, int second) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, minute > 9 ? "%i:" : "0%i:", minute);
    std::string text = buffer;
    std::snprintf(buffer, sizeof buffer, second > 9 ? "%i" : "0%i", second);
    return text + buffer;
}

void LifeCountdown::setCountdown(int totalSeconds) {
    _minute = totalSeconds / 60;
    _second = totalSeconds % 60;
}

int LifeCountdown::countdownSeconds() { return _minute * 60 + _second; }

void LifeCountdown::savePair(int secondsLeft) {
    engine::UserDefault::Transaction one;
    data()->SaveDataInt64("end_time", livesNow());
    data()->SaveDataInt("second", secondsLeft);
}

int LifeCountdown::Settle() {
    int life = data()->GetDataInt("life");
    if (life >= kFullLives) {
        // Full: no countdown runs, and time spent full never counts later.
        setCountdown(kSecondsPerLife);
        savePair(kSecondsPerLife);
        return life;
    }
    const long long elapsed = secondsSincePair();
    int left = data()->GetDataInt("second");
    if (left < 0 || left > kSecondsPerLife) left = kSecondsPerLife;  // damaged store
    // The first life arrives after `left` seconds, each further one 300 later.
    long long credited = 0;
    long long rest = left - elapsed;
    if (rest <= 0) {
        credited = 1 + (-rest) / kSecondsPerLife;
        rest = kSecondsPerLife - (-rest) % kSecondsPerLife;
    }
    if (life + credited >= kFullLives) {
        life = kFullLives;
        rest = kSecondsPerLife;
    } else {
        life = static_cast<int>(life + credited);
    }
    data()->SaveDataInt("life", life);
    setCountdown(static_cast<int>(rest));
    savePair(static_cast<int>(rest));
    return life;
}

LifeDisplay LifeCountdown::CatchUpOnLevelSelect() {
    LifeDisplay shown;
    const int before = data()->GetDataInt("life");
    shown.life = Settle();
    running = true;
    runningSince = livesNow();
    tickedSeconds = 0;
    shown.lifeText = number(shown.life);
    if (before >= kFullLives) {
        // Already full (bought lives stay as they are).
        shown.countdownText = "";
        shown.showFullSign = true;
    } else if (shown.life >= kFullLives) {
        shown.countdownText = "Full";
    } else {
        shown.countdownText = CountdownText(_minute, _second);
    }
    return shown;
}

LifeDisplay LifeCountdown::Tick(int lifeCount) {
    LifeDisplay shown;
    shown.life = lifeCount;
    shown.showCountdown = true;
    shown.showFullSign = false;
    ++tickedSeconds;
    if (_second == 0) {
        _second = 59;
        --_minute;
    } else {
        --_second;
    }
    if (_minute < 0) {
        int life = data()->GetDataInt("life");
        if (life < kFullLives) {
            ++life;
            data()->SaveDataInt("life", life);
        }
        shown.life = life;
        setCountdown(kSecondsPerLife);
        // The credited interval is on disk now: a restart must not credit it again.
        savePair(kSecondsPerLife);
        if (life >= kFullLives) {
            shown.showFullSign = true;
            shown.showCountdown = false;
        }
    }
    shown.lifeText = number(shown.life);
    shown.countdownText = CountdownText(_minute, _second);
    return shown;
}

void LifeCountdown::SaveOnLeavingLevelSelect() {
    savePair(countdownSeconds());
    running = false;
}

void LifeCountdown::SaveOnBackground() {
    if (running) {
        savePair(countdownSeconds());
    } else {
        // Nothing has ticked since the pair was saved: bring the pair itself
        // up to now instead of saving a stale in-memory countdown.
        Settle();
    }
}

void LifeCountdown::CatchUpOnForeground() { Settle(); }

bool LifeCountdown::IsRunning() { return running; }

void LifeCountdown::ResetRunningState() {
    running = false;
    latestSeen = runningSince = tickedSeconds = 0;
}
