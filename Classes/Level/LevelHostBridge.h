// What the game shows a host program of its levels: installs the level-play
// scene's answers into the hooks of LevelHooks.h (start a level from a map
// path, its outcome, hero, dock and the nodes a scenario taps). The host calls
// it once at start-up; the game itself never reads the hooks.
#pragma once

void InstallLevelHostHooks();
