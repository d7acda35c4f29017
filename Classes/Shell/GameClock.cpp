/*
 * Reads time through one replaceable function, or std::time while none is installed.
 */
#include "GameClock.h"

#include <ctime>

namespace {
// Built on first use, so even static initialisers can call it.
std::function<long long()>& source() {
    static std::function<long long()> installed;
    return installed;
}
}  // namespace

long long GameClock::now() {
    if (source()) return source()();
    return static_cast<long long>(std::time(nullptr));
}

void GameClock::setSource(std::function<long long()> newSource) { source() = std::move(newSource); }
