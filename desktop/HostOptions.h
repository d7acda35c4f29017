// The command line of the host program `brambleway`, parsed into plain values.
//
// Two forms: `brambleway [options]` runs the game (window, or --headless), and
// `brambleway save [--save-dir DIR] get KEY | set KEY VALUE | dump | raw` reads
// and writes saved integers. parseCommandLine never touches the file system;
// paths are checked when they are used. Every error names the option at fault.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace host {

struct ScreenshotRequest {
    long frame = 0;
    std::string file;
};

struct RunOptions {
    bool headless = false;
    std::string resources;  // empty: the built asset pack
    std::string saveDir;    // empty: the user's data folder
    int windowWidth = 1024;  // pixels
    int windowHeight = 768;
    std::optional<long> frames;           // stop after this many frames
    std::optional<long long> clockEpoch;  // seconds since the epoch at frame 0
    std::string levelPath;
    std::optional<int> world;
    std::optional<int> levelId;
    std::string scriptPath;
    bool json = false;
    bool trace = false;
    bool touchLog = false;  // print the scenario's touches as they are sent
    std::vector<ScreenshotRequest> screenshots;
    std::vector<long> dumps;
    // Called with the frame's number after each frame has run (before its
    // dumps, screenshots and trace line): a probe for a program that embeds
    // the host, such as the allocation benchmark. Not a command-line option.
    std::function<void(long frame)> frameDone;
};

struct SaveCommand {
    enum class Kind { Get, Set, Dump, Raw };
    Kind kind = Kind::Dump;
    std::string saveDir;  // empty: the user's data folder
    std::string key;
    int value = 0;
};

struct CommandLine {
    enum class Mode { Run, Save, Help };
    Mode mode = Mode::Run;
    RunOptions run;
    SaveCommand save;
    std::string error;  // non-empty: bad arguments (exit status 2)

    bool ok() const { return error.empty(); }
};

// args excludes the program name.
CommandLine parseCommandLine(const std::vector<std::string>& args);

// The usage text printed by --help and after an argument error.
const char* usageText();

// Strict number parsing shared with the scenario reader: the whole text must
// be the number, in range.
bool parseLong(const std::string& text, long& out);
bool parseInt(const std::string& text, int& out);
bool parseFiniteFloat(const std::string& text, float& out);
bool parseFiniteDouble(const std::string& text, double& out);

// Saved keys use only "0-9", "_" and "a-z".
bool isValidSaveKey(const std::string& key);

}  // namespace host
