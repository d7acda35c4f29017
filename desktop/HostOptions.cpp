/*
 * Turns the argument strings into a CommandLine value; a failure becomes a message in its error
 * field, and parsing stops at the first one. A leading "save" hands the list to parseSave,
 * otherwise one loop walks the options and takes the next argument as the value where one is
 * needed. parseInt builds on parseLong and parseFiniteFloat on parseFiniteDouble; these number
 * parsers write their output only on success, and the callers add narrower ranges.
 */
#include "HostOptions.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace host {

namespace {

// The largest frame number or count we accept: about 190 days at 60 frames a
// second, far beyond any run, and small enough that frame + 2 never overflows.
constexpr long kMaxFrame = 1000000000L;
// Inclusive and checked for each side: 16384x16384 passes, 16385x1 does not.
constexpr int kMaxWindowSide = 16384;

// Splits at the first 'x', so "1024x768x2" fails because "768x2" is not a whole number. Width and
// height may already be overwritten when the answer is false.
bool parseWindow(const std::string& text, int& width, int& height) {
    size_t x = text.find('x');
    if (x == std::string::npos) return false;
    return parseInt(text.substr(0, x), width) && parseInt(text.substr(x + 1), height) && width > 0 &&
           height > 0 && width <= kMaxWindowSide && height <= kMaxWindowSide;
}

// Splits at the first colon, so the file name may hold more of them: "120:a:b.png" is frame 120
// and file "a:b.png".
bool parseScreenshot(const std::string& text, ScreenshotRequest& out) {
    size_t colon = text.find(':');
    if (colon == std::string::npos) return false;
    out.file = text.substr(colon + 1);
    return parseLong(text.substr(0, colon), out.frame) && out.frame >= 0 && out.frame <= kMaxFrame &&
           !out.file.empty();
}

std::string bad(const std::string& option, const std::string& value, const char* expected) {
    return "bad value '" + value + "' for " + option + ": expected " + expected;
}

// Takes --save-dir only directly before the command word. The mode is Save even when an error is
// set, so ok() must be checked before the command is used.
CommandLine parseSave(const std::vector<std::string>& args) {
    CommandLine cl;
    cl.mode = CommandLine::Mode::Save;
    size_t i = 1;  // args[0] is "save"
    if (i < args.size() && args[i] == "--save-dir") {
        if (i + 1 >= args.size() || args[i + 1].empty()) {
            cl.error = "--save-dir needs a directory";
            return cl;
        }
        cl.save.saveDir = args[i + 1];
        i += 2;
    }
    if (i >= args.size()) {
        cl.error = "save needs a command: get KEY, set KEY VALUE, dump or raw";
        return cl;
    }
    const std::string& verb = args[i];
    std::vector<std::string> rest(args.begin() + static_cast<long>(i) + 1, args.end());
    struct Verb {
        const char* name;
        SaveCommand::Kind kind;
        size_t operands;
        const char* usage;
    };
    // The operand count also decides what is filled in below: from one up, the first operand is a
    // key; with two, the second is an integer value.
    static const Verb kVerbs[] = {
        {"get", SaveCommand::Kind::Get, 1, "save get KEY"},
        {"set", SaveCommand::Kind::Set, 2, "save set KEY VALUE"},
        {"dump", SaveCommand::Kind::Dump, 0, "save dump"},
        {"raw", SaveCommand::Kind::Raw, 0, "save raw"},
    };
    for (const Verb& v : kVerbs) {
        if (verb != v.name) continue;
        if (rest.size() != v.operands) {
            cl.error = std::string("usage: ") + v.usage;
            return cl;
        }
        cl.save.kind = v.kind;
        if (v.operands >= 1) {
            // The exact count check above guarantees that rest[0] exists here, and rest[1] below.
            if (!isValidSaveKey(rest[0])) {
                cl.error = "bad key '" + rest[0] + "' for save " + verb + ": keys use only 0-9, _ and a-z";
                return cl;
            }
            cl.save.key = rest[0];
        }
        if (v.operands == 2 && !parseInt(rest[1], cl.save.value)) {
            cl.error = "bad value '" + rest[1] + "' for save set: expected an integer";
        }
        return cl;
    }
    cl.error = "unknown save command '" + verb + "': expected get, set, dump or raw";
    return cl;
}

}  // namespace

// Decimal only, with an optional sign: "0x10" fails because strtol stops at the 'x'. strtol would
// skip leading white space, so that is refused first; trailing space fails the end check.
bool parseLong(const std::string& text, long& out) {
    if (text.empty() || std::isspace(static_cast<unsigned char>(text[0]))) return false;
    // strtol sets errno on overflow but never clears it, so an old value would refuse a good
    // number.
    errno = 0;
    char* end = nullptr;
    long value = std::strtol(text.c_str(), &end, 10);
    // A text without digits, such as "-", leaves end at its start and fails here. An empty text
    // would pass as 0, hence the check at the top.
    if (errno != 0 || *end != '\0') return false;
    out = value;
    return true;
}

bool parseInt(const std::string& text, int& out) {
    long value = 0;
    // The range is checked while the value is still a long, since the cast could otherwise change
    // it.
    if (!parseLong(text, value) || value < INT_MIN || value > INT_MAX) return false;
    out = static_cast<int>(value);
    return true;
}

bool parseFiniteDouble(const std::string& text, double& out) {
    if (text.empty() || std::isspace(static_cast<unsigned char>(text[0]))) return false;
    errno = 0;
    char* end = nullptr;
    double value = std::strtod(text.c_str(), &end);
    // strtod reads "inf" and "nan" without an error, so only isfinite keeps them out.
    if (errno != 0 || *end != '\0' || !std::isfinite(value)) return false;
    out = value;
    return true;
}

bool parseFiniteFloat(const std::string& text, float& out) {
    double value = 0;
    // The limit lies well below the largest float, about 3.4e38, so the narrowing cannot overflow.
    if (!parseFiniteDouble(text, value) || std::fabs(value) > 1e30) return false;
    out = static_cast<float>(value);
    return true;
}

bool isValidSaveKey(const std::string& key) {
    if (key.empty()) return false;
    for (char c : key) {
        bool ok = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || c == '_';
        if (!ok) return false;
    }
    return true;
}

const char* usageText() {
    return "usage: brambleway [options]\n"
           "       brambleway save [--save-dir DIR] get KEY | set KEY VALUE | dump | raw\n"
           "options:\n"
           "  --headless              run without a window, as fast as possible\n"
           "  --resources DIR         the asset pack (default: the built one)\n"
           "  --save-dir DIR          the save folder (default: $XDG_DATA_HOME/brambleway)\n"
           "  --window WxH            window or headless screen size in pixels (default 1024x768)\n"
           "  --frames N              stop after N frames\n"
           "  --clock SECONDS         the game's wall clock starts at this epoch time\n"
           "  --level PATH            start in the level-play scene with this map\n"
           "  --world N, --level-id N the world and level of --level\n"
           "  --script FILE           run a scenario\n"
           "  --json                  print the final state as one JSON object\n"
           "  --trace                 print the hero's state as one JSON line per frame\n"
           "  --touch-log             print each touch the scenario sends as one JSON line\n"
           "  --screenshot-at F:FILE  write a PNG of frame F (repeatable)\n"
           "  --dump-at F             print the scene's node tree at frame F (repeatable)\n"
           "  --help                  this text\n"
           "See docs/host.md for the scenario format and the JSON state.\n";
}

CommandLine parseCommandLine(const std::vector<std::string>& args) {
    // Only the first argument can select the save form.
    if (!args.empty() && args[0] == "save") return parseSave(args);

    CommandLine cl;
    RunOptions& o = cl.run;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Flags without a value.
        if (a == "--help" || a == "-h") {
            // Help wins over whatever follows it, even an unknown option, but not over an error
            // found before it.
            cl.mode = CommandLine::Mode::Help;
            return cl;
        }
        if (a == "--headless") { o.headless = true; continue; }
        if (a == "--json") { o.json = true; continue; }
        if (a == "--trace") { o.trace = true; continue; }
        if (a == "--touch-log") { o.touchLog = true; continue; }

        // Each name here needs a branch below, or its value would be swallowed silently; a branch
        // whose name is absent here is never reached.
        static const char* const kValued[] = {"--resources", "--save-dir", "--window", "--frames",
                                              "--clock", "--level", "--world", "--level-id",
                                              "--script", "--screenshot-at", "--dump-at"};
        bool known = false;
        for (const char* name : kValued) known = known || a == name;
        if (!known) {
            cl.error = "unknown option '" + a + "'";
            return cl;
        }
        if (i + 1 >= args.size()) {
            cl.error = a + " needs a value";
            return cl;
        }
        // The value is taken as it stands, even if it looks like an option: "--level --json" names
        // a map "--json".
        const std::string& v = args[++i];
        if (a == "--resources") {
            o.resources = v;
        } else if (a == "--save-dir") {
            if (v.empty()) cl.error = bad(a, v, "a directory");
            else o.saveDir = v;
        } else if (a == "--window") {
            if (!parseWindow(v, o.windowWidth, o.windowHeight)) cl.error = bad(a, v, "WxH, e.g. 1024x768");
        } else if (a == "--frames") {
            long n = 0;
            // Zero is a valid count. A repeated option overwrites the earlier value, except for
            // screenshots and dumps, which add up.
            if (!parseLong(v, n) || n < 0 || n > kMaxFrame) cl.error = bad(a, v, "a frame count");
            else o.frames = n;
        } else if (a == "--clock") {
            long n = 0;
            if (!parseLong(v, n) || n < 0) cl.error = bad(a, v, "whole seconds since the epoch");
            else o.clockEpoch = n;
        } else if (a == "--level") {
            if (v.empty()) cl.error = bad(a, v, "a map file");
            else o.levelPath = v;
        } else if (a == "--world" || a == "--level-id") {
            int n = 0;
            // The conditional picks which of the two optionals is assigned.
            if (!parseInt(v, n) || n < 0) cl.error = bad(a, v, "a number 0 or above");
            else (a == "--world" ? o.world : o.levelId) = n;
        } else if (a == "--script") {
            if (v.empty()) cl.error = bad(a, v, "a scenario file");
            else o.scriptPath = v;
        } else if (a == "--screenshot-at") {
            ScreenshotRequest r;
            if (!parseScreenshot(v, r)) cl.error = bad(a, v, "FRAME:FILE");
            else o.screenshots.push_back(r);
        } else if (a == "--dump-at") {
            long n = 0;
            if (!parseLong(v, n) || n < 0 || n > kMaxFrame) cl.error = bad(a, v, "a frame number");
            else o.dumps.push_back(n);
        }
        if (!cl.ok()) return cl;
    }
    // Checked after the loop so that --level may come later. The test is whether a number was
    // given, not its value, so "--world 0" alone is an error too.
    if (o.levelPath.empty() && (o.world || o.levelId)) {
        cl.error = std::string(o.world ? "--world" : "--level-id") + " needs --level";
    }
    return cl;
}

}  // namespace host
