// The level solver's logic, apart from running the game: where on a map an
// icon may be dropped, the scenario that drops icons there, what a run's JSON
// lines say (the outcome, the hero's path), and which drops a run can matter
// to.
//
// Drop points follow the play scene's own rule for a lying icon: a terrain
// piece with CanDropIcon, strictly between its left and right ends, on its top
// at that x (slopes by their straight top), a drill at least 40 px inside a
// diggable piece; a drag near two pieces' tops lands on the first of them in
// the scene's order ("Platforms", then "PlatformsCanDig"), so a point is kept
// only on the piece that really takes it. Points are map points, bottom-up,
// as the scenario's `place` takes them.
//
// Nothing here throws or runs a process; bad map text reads as an empty level
// with `error` set.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace levelsolve {

// One terrain piece as the drop rule sees it (map points, bottom-up).
struct Piece {
    float left = 0;
    float right = 0;
    float topLeft = 0;   // top at the left end
    float top = 0;       // top at the right end
    bool canDropIcon = false;
    bool canDig = false;
    bool moves = false;   // a falling piece: an icon on it rides along

    float TopAt(float x) const;
};

struct LevelInfo {
    std::string error;   // empty when the map was read
    float width = 0;
    float height = 0;
    int limitAction = 0;
    int limitTime = 0;
    std::map<int, int> dock;   // action code -> icons (only codes with icons)
    std::vector<Piece> pieces; // scene order
};

// Reads the map text (TMX).
LevelInfo ReadLevel(const std::string& xml);

struct DropPoint {
    int code = 0;
    float x = 0;
    float y = 0;       // the piece's top at x
    bool moves = false;
};

// Every point on the `grid` (pixels, x multiples of it) where an icon of
// `code` would lie.
std::vector<DropPoint> DropPoints(const LevelInfo& level, int code, int grid);

// The icon key's name for an action code ("jump" for 20), "" when unknown.
std::string IconName(int code);

// The scenario: start, pinch out to the whole level, then drop each icon in
// turn, three frames apart; `expect` is left out (the outcome is judged from
// the JSON).
std::string ScenarioFor(const std::vector<DropPoint>& drops);

struct RunResult {
    bool parsed = false;        // a final state was found
    std::string outcome;        // "won", "lost", "running"
    int usedActions = -1;
    int timeSecond = -1;
    int stars = -1;
    std::map<int, int> dock;    // icons left at the end
    std::vector<std::pair<float, float>> path;   // the hero's centre per traced frame
};

// Reads a run's standard output line by line as it comes: trace lines (when
// traced) and the final state, the last line that holds a "scene".
class RunReader {
public:
    explicit RunReader(bool keepPath = true) : _keepPath(keepPath) {}
    void Line(const std::string& line);
    // The last traced frame, and whether the level was still undecided then.
    int LastFrame() const { return _lastFrame; }
    bool Undecided() const { return _undecided; }
    RunResult Result() const;

private:
    bool _keepPath;
    int _lastFrame = -1;
    bool _undecided = true;
    std::string _final;
    std::vector<std::pair<float, float>> _path;
};

// Whether the hero of `path` comes near enough to an icon lying at `drop` to
// take it (with a margin for a frame's movement); an icon on a falling piece
// travels, so it always counts as near.
bool NearPath(const std::vector<std::pair<float, float>>& path, const DropPoint& drop, size_t from = 0);

// The first frame of `path` near `drop` (0 for one on a falling piece), or
// the path's length when none is.
size_t FirstNear(const std::vector<std::pair<float, float>>& path, const DropPoint& drop);

// Two icons that the scene would refuse to lay side by side (0.7 icon widths
// across and less than 100 px apart in height).
bool TooClose(const DropPoint& a, const DropPoint& b);

}  // namespace levelsolve
