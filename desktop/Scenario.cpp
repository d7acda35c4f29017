/*
 * Turns the text of a scenario into a sorted list of commands. One Parser reads the lines: it cuts
 * comments, splits words, looks the command up in kCommands, and lets that row's Args value decide
 * how many arguments there must be and how readArguments converts them. Included files recurse
 * into the same Parser, so they share its result and its current segment. The first error ends the
 * parse at every depth, and sorting happens only after a parse without errors.
 */
#include "Scenario.h"

#include <algorithm>
#include <sstream>

#include "HostOptions.h"

namespace host {

namespace {

// Leaves room for the frames that extraFrames adds: 1000000000 + 2 still fits a 32-bit long.
constexpr long kMaxFrame = 1000000000L;
// Touch ids are small non-negative numbers, like a screen's finger slots.
constexpr int kMaxTouchId = 1000;

// What a command's arguments are, in order.
enum class Args { None, TouchIdXY, XY, Name, KeyName, Seconds, CodeXY, File };

// One row of the command table. A new command needs a row; a new kind of arguments also needs a
// case in argumentCount and in readArguments.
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
    {"tap-node", ScenarioOp::TapNode, Args::Name, "tap-node NAME [N]"},
    {"key", ScenarioOp::KeyBack, Args::KeyName, "key back"},
    {"background", ScenarioOp::Background, Args::None, "background"},
    {"foreground", ScenarioOp::Foreground, Args::None, "foreground"},
    {"advance-clock", ScenarioOp::AdvanceClock, Args::Seconds, "advance-clock SECONDS"},
    {"tap-start", ScenarioOp::TapStart, Args::None, "tap-start"},
    {"place", ScenarioOp::Place, Args::CodeXY, "place CODE X Y"},
    {"dump", ScenarioOp::Dump, Args::None, "dump"},
    {"screenshot", ScenarioOp::Screenshot, Args::File, "screenshot FILE"},
};

// Counts required arguments only. The optional N of tap-node is left out here and handled by the
// parser.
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
    // Reads two neighbouring arguments without a bounds check, so the caller must have compared
    // the argument count with argumentCount first.
    auto xy = [&](size_t first) -> std::string {
        if (!parseFiniteFloat(a[first], c.x)) return "bad X '" + a[first] + "'";
        if (!parseFiniteFloat(a[first + 1], c.y)) return "bad Y '" + a[first + 1] + "'";
        return "";
    };
    switch (form.args) {
        case Args::None: return "";
        case Args::TouchIdXY:
            // Both ends are allowed: 0 and 1000 pass, -1 and 1001 do not.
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
    // A tap written at frame 30 still acts at frame 31, and a place written there at frame 32.
    switch (op) {
        case ScenarioOp::Tap:
        case ScenarioOp::TapNode:
        case ScenarioOp::TapStart: return 1;
        case ScenarioOp::Place: return 2;
        default: return 0;
    }
}

}  // namespace

// 10 and 120 pass; 0 and 130 fail the range, and 15 fails the remainder test.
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

// Takes the maximum instead of the last command, because an earlier one can reach further: a place
// at frame 10 acts until 12, past a dump at 11. Later segments are skipped since their frames
// count from a screen's first frame, not from the start of the run.
long Scenario::lastActiveFrame() const {
    long last = -1;
    for (const ScenarioCommand& c : commands) {
        if (c.segment == 0) last = std::max(last, c.frame + extraFrames(c.op));
    }
    return last;
}

namespace {

// The top file has depth 0, so a chain may reach a file at depth 8, whose own include is refused.
// This also ends a file that includes itself.
constexpr int kMaxIncludeDepth = 8;

struct Parser {
    // Held by reference, so the reader must outlive the parser; parseScenario's own parameter
    // does.
    const ScenarioIncludeReader& readInclude;
    ScenarioParseResult result;
    int segment = 0;

    ScenarioParseResult& fail(int line, const std::string& message) {
        result.errorLine = line;
        result.error = "line " + std::to_string(line) + ": " + message;
        return result;
    }

    // Parses one file's text; `outerLine` is the include line of the file
    // (0 for the top file), the line that errors of included files name.
    bool parse(const std::string& text, int outerLine, const std::string& fileName, int depth) {
        std::istringstream in(text);
        std::string raw;
        int lineNo = 0;
        auto error = [&](const std::string& message) {
            if (outerLine == 0) {
                fail(lineNo, message);
            } else {
                fail(outerLine, fileName + " line " + std::to_string(lineNo) + ": " + message);
            }
            return false;
        };
        while (std::getline(in, raw)) {
            ++lineNo;
            // Once inside an include, this stays the top file's line however deep the nesting
            // goes, so commands and errors point into the file the user started from.
            const int line = outerLine ? outerLine : lineNo;
            // Without a '#', find gives npos and the whole line is kept. A '#' inside a word cuts
            // too, so names and file names cannot contain one.
            std::string cut = raw.substr(0, raw.find('#'));
            std::vector<std::string> words = splitWords(cut);
            if (words.empty()) continue;
            // Blank and comment lines have been skipped by now, so they may still follow 'expect'.
            // An included file is not held to this rule, as its expectation is checked for form
            // but never stored.
            if (outerLine == 0 && result.scenario.expect != Expectation::None) {
                return error("nothing may follow 'expect' (line " + std::to_string(result.scenario.expectLine) + ")");
            }
            if (words[0] == "expect") {
                static const std::pair<const char*, Expectation> kOutcomes[] = {
                    {"won", Expectation::Won}, {"lost", Expectation::Lost}, {"running", Expectation::Running}};
                if (words.size() != 2) return error("usage: expect won|lost|running");
                Expectation e = Expectation::None;
                for (const auto& [name, outcome] : kOutcomes) {
                    if (words[1] == name) e = outcome;
                }
                if (e == Expectation::None) return error("unknown outcome '" + words[1] + "': expected won, lost or running");
                // An included file's own expectation is not the includer's.
                if (outerLine == 0) {
                    result.scenario.expect = e;
                    result.scenario.expectLine = lineNo;
                }
                continue;
            }
            if (words[0] == "from-scene") {
                if (words.size() != 2) return error("usage: from-scene NAME");
                // segmentScenes starts with one entry for the run's start, so the first from-scene
                // gets segment 1. The segment belongs to the Parser: a from-scene in an included
                // file stays in force for the includer's lines after the include.
                result.scenario.segmentScenes.push_back(words[1]);
                segment = static_cast<int>(result.scenario.segmentScenes.size()) - 1;
                continue;
            }
            if (words[0] == "include") {
                if (words.size() != 2) return error("usage: include FILE");
                if (depth >= kMaxIncludeDepth) return error("include: nested more than " + std::to_string(kMaxIncludeDepth) + " deep");
                std::string included;
                // With the default, empty reader every include fails here instead of calling an
                // empty function.
                if (!readInclude || !readInclude(words[1], included)) return error("include: cannot read '" + words[1] + "'");
                if (!parse(included, line, words[1], depth + 1)) return false;
                continue;
            }
            if (words[0] != "at") return error("expected 'at FRAME COMMAND', 'from-scene', 'include' or 'expect OUTCOME'");
            if (words.size() < 3) return error("usage: at FRAME COMMAND ...");

            ScenarioCommand c;
            c.line = line;
            c.segment = segment;
            if (!parseLong(words[1], c.frame) || c.frame < 0 || c.frame > kMaxFrame)
                return error("bad FRAME '" + words[1] + "'");
            const CommandForm* form = nullptr;
            for (const CommandForm& s : kCommands) {
                if (words[2] == s.name) form = &s;
            }
            if (!form) return error("unknown command '" + words[2] + "'");
            std::vector<std::string> args(words.begin() + 3, words.end());
            // tap-node may name which of several pictures of one name it taps.
            const bool counted = form->op == ScenarioOp::TapNode && args.size() == 2;
            // This check must come before readArguments, which indexes the arguments directly.
            if (args.size() != argumentCount(form->args) && !counted)
                return error(std::string("usage: at FRAME ") + form->usage);
            // The N is taken off so that readArguments sees the single name it expects: "tap-node
            // coin 3" gives nth 3 and text "coin". Without an N, nth stays 0.
            if (counted) {
                if (!parseInt(args[1], c.nth) || c.nth < 1) return error("bad N '" + args[1] + "': 1 is the first drawn");
                args.pop_back();
            }
            c.op = form->op;
            std::string problem = readArguments(*form, args, c);
            if (!problem.empty()) return error(problem);
            result.scenario.commands.push_back(c);
        }
        return true;
    }
};

}  // namespace

ScenarioParseResult parseScenario(const std::string& text, const ScenarioIncludeReader& readInclude) {
    Parser parser{readInclude, {}};
    // On an error the result still holds the commands read so far, unsorted, so callers must test
    // ok() before using them.
    if (!parser.parse(text, 0, "", 0)) return parser.result;
    // Stable, so commands of one frame keep their reading order, with included lines standing
    // where their include stood. Segment goes first: frame 0 of segment 1 sorts after frame 500 of
    // segment 0.
    std::stable_sort(parser.result.scenario.commands.begin(), parser.result.scenario.commands.end(),
                     [](const ScenarioCommand& a, const ScenarioCommand& b) {
                         return a.segment != b.segment ? a.segment < b.segment : a.frame < b.frame;
                     });
    return parser.result;
}

}  // namespace host
