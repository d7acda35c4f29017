// check-level: checks level maps before they ship.
//
//   check-level FILE...
//
// Prints one line per finding, "FILE: group/object: error: message" (or
// "warning: "), and a closing count on standard error. Exit status: 0 when no
// file has an error, 1 when any has, 2 when a file cannot be read or no file
// is given (the readable files are still checked).
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "engine/base/Ref.h"
#include "engine/platform/FileUtils.h"
#include "levelcheck/LevelCheck.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: check-level FILE...\n");
        return 2;
    }
    engine::FileUtils* files = engine::FileUtils::getInstance();
    bool unreadable = false, errors = false;
    size_t errorCount = 0, warningCount = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string file = argv[i];
        // The files are named by the designer, not by the game: let the
        // lookup open each one's own folder, and nothing beyond it.
        std::error_code failure;
        const std::filesystem::path path = std::filesystem::weakly_canonical(file, failure);
        std::vector<levelcheck::Finding> findings;
        if (failure || !std::filesystem::is_regular_file(path, failure)) {
            std::fprintf(stderr, "%s: cannot be read\n", file.c_str());
            unreadable = true;
            continue;
        }
        files->addAllowedRoot(path.parent_path().string());
        if (!levelcheck::checkLevelFile(path.string(), findings)) {
            std::fprintf(stderr, "%s: cannot be read\n", file.c_str());
            unreadable = true;
            continue;
        }
        for (const levelcheck::Finding& finding : findings) {
            std::printf("%s\n", levelcheck::formatFinding(file, finding).c_str());
            if (finding.severity == levelcheck::Severity::ERROR) ++errorCount;
            else ++warningCount;
        }
        errors = errors || levelcheck::hasErrors(findings);
        // No director runs here to drain what the map loader autoreleased.
        engine::AutoreleasePool::getInstance()->clear();
    }
    std::fprintf(stderr, "%zu error(s), %zu warning(s)\n", errorCount, warningCount);
    if (unreadable) return 2;
    return errors ? 1 : 0;
}
