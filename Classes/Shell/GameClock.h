// The wall clock the lives rules read: whole seconds since the epoch.
//
// By default it is the system clock. Tests and the host program's --clock
// option install their own source; lives are credited from this clock only,
// never from frame counts, so time spent in the background counts too.
#pragma once

#include <functional>

class GameClock {
public:
    // Seconds since the epoch, from the installed source.
    static long long now();
    // Installs a source; an empty function restores the system clock.
    static void setSource(std::function<long long()> source);
};
