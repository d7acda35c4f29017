// The maker's other games on the more-games board: a per-build setting in
// "Data/MoreGames.plist", an array of dictionaries in the order shown, each
// with "normal" and "pressed" (its button's frames; pressed may be left out
// and is then the normal frame) and "url" (its store page). An entry without
// a normal frame or an address is left out with a log line; a missing or
// unreadable file gives an empty list. Addresses are checked when opened,
// not here.
#pragma once

#include <string>
#include <vector>

struct MoreGamesEntry {
    std::string normal;
    std::string pressed;
    std::string url;
};

namespace MoreGamesList {

constexpr const char* kFile = "Data/MoreGames.plist";

std::vector<MoreGamesEntry> Load(const std::string& file = kFile);

}  // namespace MoreGamesList
