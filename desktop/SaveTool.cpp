#include "SaveTool.h"

#include "GameDataLocal.h"
#include "SavedData.h"
#include "engine/platform/UserDefault.h"

namespace host {

int runSaveCommand(const SaveCommand& command, std::FILE* out, std::FILE* err) {
    std::string dir = command.saveDir.empty() ? defaultSaveDirectory() : command.saveDir;
    std::string error;
    // Only a write may create the folder; reading an absent one reads empty.
    if (command.kind == SaveCommand::Kind::Set && !makeDirectories(dir, error)) {
        std::fprintf(err, "brambleway: %s\n", error.c_str());
        return 2;
    }
    engine::UserDefault::getInstance()->setStorageDirectory(dir);
    GameDataLocal* data = GameDataLocal::sharedGameDataLocal();
    switch (command.kind) {
        case SaveCommand::Kind::Get:
            std::fprintf(out, "%d\n", data->GetDataInt(command.key));
            break;
        case SaveCommand::Kind::Set:
            data->SaveDataInt(command.key, command.value);
            // Read it back from the disk, not from memory.
            engine::UserDefault::getInstance()->setStorageDirectory(dir);
            if (data->GetDataInt(command.key) != command.value) {
                std::fprintf(err, "brambleway: the value of %s could not be saved in %s\n", command.key.c_str(),
                             dir.c_str());
                return 2;
            }
            break;
        case SaveCommand::Kind::Dump:
            for (const auto& [key, value] : decodedSavedIntegers()) std::fprintf(out, "%s %d\n", key.c_str(), value);
            break;
        case SaveCommand::Kind::Raw:
            for (const auto& [key, value] : rawSavedPairs()) std::fprintf(out, "%s %s\n", key.c_str(), value.c_str());
            break;
    }
    return 0;
}

}  // namespace host
