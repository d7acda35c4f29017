#include "Scenario.h"

#include <algorithm>
#include <sstream>

#include "HostOptions.h"

namespace host {

namespace {

constexpr long kMaxFrame = 1000000000L;
// Touch ids are small non-negative numbers, like a screen's finger slots.
constexpr int kMaxTouchId = 1000;

// What a command's arguments are, in order.
enum class Args { None, TouchIdXY, XY, Name, KeyName, Seconds, CodeXY, File };

struct CommandForm {
    const char* name;
    ScenarioOp op;
    Args args;
    const char* usage;
};

constexpr CommandForm kCommands[] = {
    {"touch-down", ScenarioOp::TouchDown, Args::TouchIdXY, "touch-down ID X Y"},
    {"touch-move", ScenarioOp::TouchMove, Args::TouchIdXY, "touch-move ID X Y"},
    {"touch-up", ScenarioOp::TouchUp, Args::TouchIdXY, "touch-up ID X Y"},
    {"tap", ScenarioOp::Tap, Args::XY, "tap X Y"},
    {"tap-node", ScenarioOp::TapNode, Args::Name, "tap-node NAME"},
    {"key", ScenarioOp::KeyBack, Args::KeyName, "key back"},
    {"background", ScenarioOp::Background, Args::None, "background"},
    {"foreground", ScenarioOp::Foreground, Args::None, "foreground"},
    {"advance-clock", ScenarioOp::AdvanceClock, Args::Seconds, "advance-clock SECONDS"},
    {"tap-start", ScenarioOp::TapStart, Args::None, "tap-start"},
    {"place", ScenarioOp::Place, Args::CodeXY, "place CODE X Y"},
    {"dump", ScenarioOp::Dump, Args::None, "dump"},
    {"screenshot", ScenarioOp::Screenshot, Args::File, "screenshot FILE"},
};

size_t argumentCount(Args args) {
    switch (args) {
        case Args::None: return 0;
        case Args::Name:
        case Args::KeyName:
        case Args::Seconds:
        case Args::File: return 1;
        case Args::XY: return 2;
        case Args::TouchIdXY:
        case Args::CodeXY: return 3;
    }
    return 0;
}

std::vector<std::string> splitWords(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    std::string w;
    while (in >> w) words.push_back(w);
    return words;
}

// Fills the command from its arguments; answers an error text or "".
std::string readArguments(const CommandForm& form, const std::vector<std::string>& a, ScenarioCommand& c) {
    auto xy = [&](size_t first) -> std::string {
        if (!parseFiniteFloat(a[first], c.x)) return "bad X '" + a[first] + "'";
        if (!parseFiniteFloat(a[first + 1], c.y)) return "bad Y '" + a[first + 1] + "'";
        return "";
    };
    switch (form.args) {
        case Args::None: return "";
        case Args::TouchIdXY:
            if (!parseInt(a[0], c.touchId) || c.touchId < 0 || c.touchId > kMaxTouchId)
                return "bad touch ID '" + a[0] + "'";
            return xy(1);
        case Args::XY: return xy(0);
        case Args::Name:
        case Args::File: c.text = a[0]; return "";
        case Args::KeyName:
            if (a[0] != "back") return "unknown key '" + a[0] + "': only 'back' exists";
            return "";
        case Args::Seconds:
            if (!parseFiniteDouble(a[0], c.seconds)) return "bad SECONDS '" + a[0] + "'";
            return "";
        case Args::CodeXY:
            if (!parseInt(a[0], c.actionCode) || !isActionCode(c.actionCode))
                return "bad action CODE '" + a[0] + "': expected 10, 20, ... 120";
            return xy(1);
    }
    return "";
}

// Frames beyond the written one at which a command still acts.
long extraFrames(ScenarioOp op) {
    switch (op) {
        case ScenarioOp::Tap:
        case ScenarioOp::TapNode:
        case ScenarioOp::TapStart: return 1;
        case ScenarioOp::Place: return 2;
        default: return 0;
    }
}

}  // namespace

bool isActionCode(int code) { return code >= 10 && code <= 120 && code % 10 == 0; }

const char* expectationName(Expectation e) {
    switch (e) {
        case Expectation::Won: return "won";
        case Expectation::Lost: return "lost";
        case Expectation::Running: return "running";
        case Expectation::None: break;
    }
    return "none";
}

long Scenario::lastActiveFrame() const {
    long last = -1;
    for (const ScenarioCommand& c : commands) last = std::max(last, c.frame + extraFrames(c.op));
    return last;
}

ScenarioParseResult parseScenario(const std::string& text) {
    ScenarioParseResult result;
    auto fail = [&](int line, const std::string& message) {
        result.errorLine = line;
        result.error = "line " + std::to_string(line) + ": " + message;
        return result;
    };

    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    while (std::getline(in, raw)) {
        ++lineNo;
        std::string line = raw.substr(0, raw.find('#'));
        std::vector<std::string> words = splitWords(line);
        if (words.empty()) continue;
        if (result.scenario.expect != Expectation::None) {
            return fail(lineNo, "nothing may follow 'expect' (line " +
                                    std::to_string(result.scenario.expectLine) + ")");
        }
        if (words[0] == "expect") {
            static const std::pair<const char*, Expectation> kOutcomes[] = {
                {"won", Expectation::Won}, {"lost", Expectation::Lost}, {"running", Expectation::Running}};
            if (words.size() != 2) return fail(lineNo, "usage: expect won|lost|running");
            for (const auto& [name, e] : kOutcomes) {
                if (words[1] == name) result.scenario.expect = e;
            }
            if (result.scenario.expect == Expectation::None)
                return fail(lineNo, "unknown outcome '" + words[1] + "': expected won, lost or running");
            result.scenario.expectLine = lineNo;
            continue;
        }
        if (words[0] != "at") return fail(lineNo, "expected 'at FRAME COMMAND' or 'expect OUTCOME'");
        if (words.size() < 3) return fail(lineNo, "usage: at FRAME COMMAND ...");

        ScenarioCommand c;
        c.line = lineNo;
        if (!parseLong(words[1], c.frame) || c.frame < 0 || c.frame > kMaxFrame)
            return fail(lineNo, "bad FRAME '" + words[1] + "'");
        const CommandForm* form = nullptr;
        for (const CommandForm& s : kCommands) {
            if (words[2] == s.name) form = &s;
        }
        if (!form) return fail(lineNo, "unknown command '" + words[2] + "'");
        std::vector<std::string> args(words.begin() + 3, words.end());
        if (args.size() != argumentCount(form->args)) return fail(lineNo, std::string("usage: at FRAME ") + form->usage);
        c.op = form->op;
        std::string error = readArguments(*form, args, c);
        if (!error.empty()) return fail(lineNo, error);
        result.scenario.commands.push_back(c);
    }
    std::stable_sort(result.scenario.commands.begin(), result.scenario.commands.end(),
                     [](const ScenarioCommand& a, const ScenarioCommand& b) { return a.frame < b.frame; });
    return result;
}

}  // namespace host
