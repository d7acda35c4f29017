// Process-wide values of one run of the game. They are not saved: a new
// process starts again from the initial values below.
#pragma once

// True until the first press of Play on the main menu in this run: that first
// press opens the story, every later press the world map.
extern bool _gFistTime;

// The running next-life countdown (minutes 0..5, seconds 0..59), ticked by the
// level select and saved as "second" by the lives rules.
extern int _minute;
extern int _second;
