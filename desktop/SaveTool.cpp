#include "SaveTool.h"

#include <filesystem>

#include "GameDataLocal.h"
#include "SavedData.h"
#include "engine/platform/UserDefault.h"

namespace host {

int runSaveCommand(const SaveCommand& command, std::FILE* out, std::FILE* err) {
    std::string dir = command.saveDir.empty() ? defaultSaveDirectory() : command.saveDir;
    std::string error;
    // Only a write may create the folder. Reading never changes a file: the
    // default folder of a game never run reads empty, but a folder named on
    // the command line must be there, so that a mistyped one is not taken for
    // an empty save.
    std::error_code ec;
    if (command.kind == SaveCommand::Kind::Set) {
        if (!makeDirectories(dir, error)) {
            std::fprintf(err, "brambleway: %s\n", error.c_str());
            return 2;
        }
    } else if (!command.saveDir.empty() && !std::filesystem::is_directory(dir, ec)) {
        std::fprintf(err, "brambleway: --save-dir: no save folder '%s'%s\n", dir.c_str(),
                     std::filesystem::exists(dir, ec) ? " (not a folder)" : "");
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
