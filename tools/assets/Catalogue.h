// The asset catalogue: every name the game loads, read from catalogue.json.
//
// The generator draws and writes what the catalogue lists, and the pack test
// checks the built pack against it, so both read it through this one class.
// Numbered families ("Walk%d.png" from 1 to 8, "Water_%d_%d.png" over two
// ranges) are expanded here into one Item per concrete name.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace assets {

// One concrete asset: a sprite frame, a picture file, a font, a sound...
struct Item {
    std::string name;      // the exact name the game asks for
    int width = 0;         // pixels (frames and pictures only)
    int height = 0;
    std::string art;       // the drawing routine (frames and pictures only)
    int index = 1;         // position in its numbered family (first range)
    int index2 = 1;        // second range of a two-number family
    int first = 1;         // first number of the family
    int count = 1;         // frames in the family (last range)
    nlohmann::json params; // the catalogue entry itself, for routine-specific keys
};

struct Atlas {
    std::string plist;     // e.g. "ActionIcon/ActionIcon.plist"
    std::string page;      // the PNG page beside it, e.g. "ActionIcon/ActionIcon.png"
    bool preload = false;  // listed in "Data/ListOfAtlases.plist"
    std::vector<Item> frames;
};

class Catalogue {
public:
    // Reads and expands the file; answers false (with a message in error)
    // when the file is missing or malformed.
    bool load(const std::string& path, std::string& error);

    std::vector<Atlas> atlases;
    std::vector<Item> pictures;
    std::vector<Item> fonts;
    std::vector<Item> ttfs;
    std::vector<Item> particles;
    std::vector<Item> skeletons;
    std::vector<Item> sounds;
    std::vector<Item> music;
    std::vector<Item> levels;
    std::vector<std::string> removedOnly;
    std::string listOfAtlases;
    // The world map's touch outlines: the map file and, per world group, the
    // frame whose opaque pixels the outline follows and where the map shows it.
    nlohmann::json worldMap;

    // Every frame name of every atlas, for lookups.
    const Item* findFrame(const std::string& name, const Atlas** atlas = nullptr) const;
};

// Replaces each %d or %i in pattern, left to right, by the next number.
std::string formatName(const std::string& pattern, const std::vector<int>& numbers);

// True when name is an instance of a catalogue pattern such as "Walk%d.png"
// (each %d / %i matching one or more digits).
bool matchesPattern(const std::string& pattern, const std::string& name);

}  // namespace assets
