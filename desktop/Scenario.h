// A scenario: a script of inputs and checks that drives a run of the game,
// one command per line:
//
//   # comment                      blank lines are ignored too
//   at FRAME COMMAND ARGS...       the command acts at that frame (0 = first)
//   expect won|lost|running        only as the last command line
//
// Commands: touch-down/touch-move/touch-up ID X Y, tap X Y, tap-node NAME,
// key back, background, foreground, advance-clock SECONDS, tap-start,
// place CODE X Y, dump, screenshot FILE. Coordinates are design points with
// the origin bottom left (place: map points, the map's own bottom-up pixels,
// so that a scenario plays the same on every screen shape). parseScenario checks
// every line and reports the first bad one by its 1-based number.
#pragma once

#include <string>
#include <vector>

namespace host {

enum class ScenarioOp {
    TouchDown,
    TouchMove,
    TouchUp,
    Tap,
    TapNode,
    KeyBack,
    Background,
    Foreground,
    AdvanceClock,
    TapStart,
    Place,
    Dump,
    Screenshot,
};

enum class Expectation { None, Won, Lost, Running };

struct ScenarioCommand {
    long frame = 0;
    ScenarioOp op = ScenarioOp::Dump;
    int line = 0;        // 1-based, for messages
    int touchId = 0;     // touch-down / -move / -up
    int actionCode = 0;  // place
    float x = 0, y = 0;
    double seconds = 0;  // advance-clock
    std::string text;    // tap-node NAME, screenshot FILE
};

struct Scenario {
    // In frame order; commands of one frame keep their order in the file.
    std::vector<ScenarioCommand> commands;
    Expectation expect = Expectation::None;
    int expectLine = 0;

    // The last frame at which a command acts (tap and place reach beyond the
    // frame they are written at), or -1 when there are no commands.
    long lastActiveFrame() const;
};

struct ScenarioParseResult {
    Scenario scenario;
    int errorLine = 0;  // 0: no error
    std::string error;  // "line 3: ..." when errorLine > 0

    bool ok() const { return errorLine == 0; }
};

ScenarioParseResult parseScenario(const std::string& text);

// The codes of the twelve action icons: 10 back ... 120 defence.
bool isActionCode(int code);

const char* expectationName(Expectation e);

}  // namespace host
