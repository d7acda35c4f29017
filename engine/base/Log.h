// The engine's diagnostic log. Lines go to standard error by default; tests
// install a sink to capture and assert what was reported. Log lines are
// diagnostics, never part of the game's behaviour.
#pragma once

#include <functional>
#include <string>

namespace engine {

using LogSink = std::function<void(const std::string& line)>;

// printf-style; the line is passed to the sink without a trailing newline.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Installs a sink and answers the previous one. An empty sink restores stderr.
LogSink setLogSink(LogSink sink);

}  // namespace engine
