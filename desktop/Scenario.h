// A scenario: a script of inputs and checks that drives a run of the game,
// one command per line:
//
//   # comment                      blank lines are ignored too
//   at FRAME COMMAND ARGS...       the command acts at that frame (0 = first)
//   expect won|lost|running        only as the last command line
//   from-scene NAME                the frames of the lines after it count from
//                                  the first frame at which NAME is the running
//                                  screen (once every earlier line has acted)
//   include FILE                   the lines of another scenario (without its
//                                  expect line), FILE relative to this one
//
// Commands: touch-down/touch-move/touch-up ID X Y, tap X Y, tap-node NAME [N],
// key back, background, foreground, advance-clock SECONDS, tap-start,
// place CODE X Y, dump, screenshot FILE. Coordinates are design points with
// the origin bottom left (place: map points, the map's own bottom-up pixels,
// so that a scenario plays the same on every screen shape). parseScenario checks
// every line and reports the first bad one by its 1-based number.
#pragma once

#include <functional>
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
    int nth = 0;         // tap-node's N: the Nth drawn of that name (0: the one on top)
    int segment = 0;     // 0: frames from the start of the run; else from-scene's number
};

struct Scenario {
    // In segment order, then frame order; commands of one frame keep their
    // order in the file.
    std::vector<ScenarioCommand> commands;
    // The screen that starts each segment (index 0, the run's start: "").
    std::vector<std::string> segmentScenes{""};
    Expectation expect = Expectation::None;
    int expectLine = 0;

    // The last frame at which a command of the first segment acts (tap and
    // place reach beyond the frame they are written at), or -1 when there
    // are none.
    long lastActiveFrame() const;
};

struct ScenarioParseResult {
    Scenario scenario;
    int errorLine = 0;  // 0: no error
    std::string error;  // "line 3: ..." when errorLine > 0

    bool ok() const { return errorLine == 0; }
};

// Reads an included file by the name written after `include`; false when it
// cannot be read.
using ScenarioIncludeReader = std::function<bool(const std::string& name, std::string& text)>;

ScenarioParseResult parseScenario(const std::string& text, const ScenarioIncludeReader& readInclude = {});

// The codes of the twelve action icons: 10 back ... 120 defence.
bool isActionCode(int code);

const char* expectationName(Expectation e);

}  // namespace host
