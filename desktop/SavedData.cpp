/*
 * Locates and creates the save folder, and lists the settings store either as raw stored pairs or
 * as integers under decoded keys. For the decoded list the store supplies only the key names; each
 * value is fetched again through GameDataLocal.
 */
#include "SavedData.h"

#include <cstdlib>
#include <filesystem>

#include "GameDataLocal.h"
#include "HostOptions.h"
#include "engine/platform/UserDefault.h"

namespace host {

std::string defaultSaveDirectory() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // Only an absolute path counts: an empty or relative value falls through to HOME, and then to
    // the working directory.
    if (xdg && *xdg == '/') return std::string(xdg) + "/brambleway";
    const char* home = std::getenv("HOME");
    if (home && *home == '/') return std::string(home) + "/.local/share/brambleway";
    return "./brambleway-save";
}

bool makeDirectories(const std::string& path, std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    // create_directories answers false for a folder that already exists, so the error code and
    // this check decide instead.
    if (ec || !std::filesystem::is_directory(path, ec)) {
        error = "cannot use the save folder '" + path + "'" + (ec ? ": " + ec.message() : "");
        return false;
    }
    return true;
}

std::map<std::string, int> decodedSavedIntegers() {
    std::map<std::string, int> out;
    GameDataLocal* data = GameDataLocal::sharedGameDataLocal();
    for (const auto& entry : engine::UserDefault::getInstance()->entries()) {
        std::string key = GameDataLocal::Substitute(entry.first);
        if (isValidSaveKey(key)) out[key] = data->GetDataInt(key);
    }
    return out;
}

std::vector<std::pair<std::string, std::string>> rawSavedPairs() {
    const auto& entries = engine::UserDefault::getInstance()->entries();
    return {entries.begin(), entries.end()};
}

}  // namespace host
