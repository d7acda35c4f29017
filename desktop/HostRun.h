// One run of the game by the host program: in a window, or headless as fast
// as it can. Both step the game through the engine's HeadlessRunner, one
// frame interval (1/60 s) per frame whatever the wall clock does, so a slow
// frame never changes what happens; the window only adds real input, vsync
// pacing and presenting.
//
// Frame numbers count the frames of the run from 0 (with --level, frame 0 is
// the first frame in which the level-play scene updates). Scenario commands
// of frame F are queued before frame F runs; dumps, screenshots and trace
// lines of frame F are taken after it ran. Output goes to `out` (JSON lines:
// dumps, trace, the final state), messages to `err`.
//
// Exit status: 0 done, 1 an `expect` failed, 2 bad arguments or a bad
// scenario (the message names the option or the scenario line), 3 the game
// could not start here (no window, no renderer).
#pragma once

#include <cstdio>

#include "HostOptions.h"

namespace host {

int runGame(const RunOptions& options, std::FILE* out, std::FILE* err);

}  // namespace host
