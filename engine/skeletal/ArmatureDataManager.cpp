/*
 * Keeps a user count for each loaded skeleton file and an index of armatures by name. Loading
 * parses the file, adds its atlases and records what it brought in; when the last user leaves,
 * that record tells the removal what to take out again.
 */
#include "engine/skeletal/ArmatureDataManager.h"

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/skeletal/ArmatureFileParser.h"

namespace engine {

namespace {
ArmatureDataManager* sInstance = nullptr;
}

ArmatureDataManager* ArmatureDataManager::getInstance() {
    if (!sInstance) sInstance = new ArmatureDataManager();
    return sInstance;
}

// Pointers from getInstance are invalid afterwards, and the next call builds an empty cache.
// Sprite frames added by loaded files stay in the SpriteFrameCache.
void ArmatureDataManager::destroyInstance() {
    delete sInstance;
    sInstance = nullptr;
}

bool ArmatureDataManager::addArmatureFileInfo(const std::string& file) {
    auto loaded = _files.find(file);
    if (loaded != _files.end()) {
        // Every successful add therefore needs its own remove.
        ++loaded->second.users;
        return true;
    }
    FileUtils* files = FileUtils::getInstance();
    if (!files->isFileExist(file)) {
        log("Skeleton %s: no such file", file.c_str());
        return false;
    }
    ArmatureFile parsed;
    if (!parseArmatureFile(files->getStringFromFile(file), file, parsed)) return false;

    LoadedFile entry;
    entry.users = 1;
    SpriteFrameCache* frames = SpriteFrameCache::getInstance();
    for (const std::string& atlas : parsed.atlases) {
        if (frames->isSpriteFramesWithFileLoaded(atlas)) continue;
        // A failed atlas does not fail the file: its armatures are still added.
        if (frames->addSpriteFramesWithFile(atlas)) entry.atlasesAdded.push_back(atlas);
        else log("Skeleton %s: atlas %s could not be loaded", file.c_str(), atlas.c_str());
    }
    for (ArmatureDataPtr& armature : parsed.armatures) {
        if (_armatures.count(armature->name))
            log("Skeleton %s: armature \"%s\" replaces one of another file", file.c_str(), armature->name.c_str());
        _armatures[armature->name] = armature;
        // The move empties the pointer, so the index entry above has to be made first.
        entry.armatures.push_back(std::move(armature));
    }
    _files[file] = std::move(entry);
    return true;
}

void ArmatureDataManager::removeArmatureFileInfo(const std::string& file) {
    auto loaded = _files.find(file);
    if (loaded == _files.end()) return;
    if (--loaded->second.users > 0) return;
    for (const ArmatureDataPtr& armature : loaded->second.armatures) {
        auto it = _armatures.find(armature->name);
        // Compares the data, not just the name: if a later file redefined the name, its armature
        // stays when the earlier file goes.
        if (it != _armatures.end() && it->second == armature) _armatures.erase(it);
    }
    for (const std::string& atlas : loaded->second.atlasesAdded)
        SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(atlas);
    _files.erase(loaded);
}

bool ArmatureDataManager::isArmatureFileLoaded(const std::string& file) const { return _files.count(file) > 0; }

ArmatureDataPtr ArmatureDataManager::getArmatureData(const std::string& name) const {
    auto it = _armatures.find(name);
    return it != _armatures.end() ? it->second : nullptr;
}

}  // namespace engine
