/*
 * Turns a property list into the entries of the more-games board, keeping file order. Each array
 * element is checked on its own, so one bad entry costs only itself.
 */
#include "MoreGamesList.h"

#include "engine/base/Log.h"
#include "engine/base/Value.h"
#include "engine/platform/FileUtils.h"

namespace {

// A value of another type counts as missing, so a number under "url" gives an empty string and
// Load drops the entry.
std::string stringAt(const engine::ValueMap& map, const char* key) {
    auto found = map.find(key);
    return found != map.end() && found->second.getType() == engine::Value::Type::STRING ? found->second.asString()
                                                                                       : std::string();
}

}  // namespace

namespace MoreGamesList {

std::vector<MoreGamesEntry> Load(const std::string& file) {
    std::vector<MoreGamesEntry> entries;
    const engine::ValueVector list = engine::FileUtils::getInstance()->getValueVectorFromFile(file);
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].getType() != engine::Value::Type::MAP) {
            engine::log("MoreGamesList: entry %zu of %s is not a dictionary; left out", i, file.c_str());
            continue;
        }
        const engine::ValueMap& map = list[i].asValueMap();
        MoreGamesEntry entry{stringAt(map, "normal"), stringAt(map, "pressed"), stringAt(map, "url")};
        if (entry.normal.empty() || entry.url.empty()) {
            engine::log("MoreGamesList: entry %zu of %s has no button frame or no address; left out", i,
                        file.c_str());
            continue;
        }
        // An entry with only "normal" set to a.png gets a.png for both states, so callers can use
        // either frame without a check.
        if (entry.pressed.empty()) entry.pressed = entry.normal;
        entries.push_back(entry);
    }
    // Also reached when the list had entries but all of them were left out.
    if (entries.empty()) engine::log("MoreGamesList: no games listed in %s", file.c_str());
    return entries;
}

}  // namespace MoreGamesList
