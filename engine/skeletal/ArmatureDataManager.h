// The skeletal-animation cache: files are loaded once, their armatures looked
// up by name, and a file is unloaded again when its last user lets go.
//
// addArmatureFileInfo reads a file through FileUtils (so it stays under the
// resource root), loads the sprite-frame atlases the file names and keeps its
// armatures. Loading a file that is already loaded only counts one more user;
// removeArmatureFileInfo counts one less, and at zero forgets the file's
// armatures and removes the atlases that the loading itself added (atlases
// that were loaded before are left alone). A file that cannot be read or is
// refused by the parser (see ArmatureFileParser.h) logs, adds nothing and
// answers false. An armature name defined by two files answers the one
// loaded last, with a log line.
//
// Armature nodes keep their data alive on their own, so unloading a file
// while one of its armatures is still on screen is safe.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/skeletal/ArmatureData.h"

namespace engine {

class ArmatureDataManager {
public:
    static ArmatureDataManager* getInstance();
    static void destroyInstance();

    bool addArmatureFileInfo(const std::string& file);
    void removeArmatureFileInfo(const std::string& file);
    bool isArmatureFileLoaded(const std::string& file) const;

    // Null when no loaded file defines `name`.
    ArmatureDataPtr getArmatureData(const std::string& name) const;

private:
    struct LoadedFile {
        int users = 0;
        std::vector<ArmatureDataPtr> armatures;
        std::vector<std::string> atlasesAdded;
    };
    ArmatureDataManager() = default;

    std::unordered_map<std::string, LoadedFile> _files;
    std::unordered_map<std::string, ArmatureDataPtr> _armatures;
};

}  // namespace engine
