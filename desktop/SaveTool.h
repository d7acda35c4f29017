// `brambleway save ...`: reads and writes saved integers through
// GameDataLocal, for support and tests. Prints to `out`; errors to `err`.
#pragma once

#include <cstdio>

#include "HostOptions.h"

namespace host {

// Answers the exit status: 0 done, 2 the save folder cannot be used.
int runSaveCommand(const SaveCommand& command, std::FILE* out, std::FILE* err);

}  // namespace host
