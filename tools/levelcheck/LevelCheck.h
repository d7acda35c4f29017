// The level checker: reads a level map (TMX) the way the play scene does and
// lists what a level designer must fix before the level can ship.
//
// Errors are levels that cannot play as drawn: no begin or end point, a
// terrain piece whose outline is not the four corners bottom-left, top-left,
// top-right, bottom-right (y growing downward in the file, slopes allowed), an
// enemy or obstacle "Type" the game does not know, a walking enemy without its
// patrol limits, a property declared with another type than the game reads it
// as or whose text does not convert, a tutorial step kind the game cannot run,
// and a level that offers no action icon at all. Warnings are things that
// still play but look wrong (a goal outside the map, a map whose pixel size
// disagrees with ExtendWidth / ExtendHeight, a property the game never reads).
//
// Every finding names the object group and the object (its name, or "#id"
// when it has none; empty for findings about a whole group or the map).
// Nothing here throws, logs to the game or keeps state between calls; the
// engine's log sink is borrowed while the map loader runs and put back. The
// loader autoreleases its object groups: a caller without a running Director
// drains engine::AutoreleasePool itself (check-level does after each file).
#pragma once

#include <string>
#include <vector>

namespace levelcheck {

enum class Severity { WARNING, ERROR };

struct Finding {
    Severity severity = Severity::ERROR;
    std::string group;    // object group, "" for the map itself
    std::string object;   // object name or "#id", "" for the group itself
    std::string message;
};

// Checks map text. `fileName` is the map's path: it names the map in loader
// messages, and its "level_<order>_<n>.tmx" form tells a tutorial map (order
// 0) from the others. External tilesets are not opened; tiles play no part.
std::vector<Finding> checkLevelText(const std::string& xml, const std::string& fileName = "");

// Reads `path` through engine::FileUtils (a resource name, or an absolute path
// inside the resource root or an allowed root; the caller widens those) and
// checks it. False, with `findings` left empty, when the file cannot be read.
bool checkLevelFile(const std::string& path, std::vector<Finding>& findings);

bool hasErrors(const std::vector<Finding>& findings);

// "FILE: group/object: error: message" ("warning: " for warnings); the group
// and object parts are left out when empty.
std::string formatFinding(const std::string& file, const Finding& finding);

}  // namespace levelcheck
