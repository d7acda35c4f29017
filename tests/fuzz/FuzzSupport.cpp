/*
 * Holds the process-wide state of the fuzz targets in function-local statics, which are set up on
 * the first call only, so a target can call these helpers again for every input.
 */
#include "FuzzSupport.h"

#include <stdlib.h>

#include <filesystem>

#include "engine/base/Log.h"

namespace fuzzsupport {

void quietLog() {
    static const bool once = [] {
        engine::setLogSink([](const std::string&) {});
        return true;
    }();
    (void)once;
}

namespace {
struct Scratch {
    std::string path;
    Scratch() {
        char pattern[] = "/tmp/brambleway-fuzz-XXXXXX";
        const char* made = mkdtemp(pattern);
        path = made ? made : "/tmp";
    }
    ~Scratch() {
        std::error_code ignored;
        // If mkdtemp failed, the path is the system's shared /tmp, which must not be deleted.
        if (path != "/tmp") std::filesystem::remove_all(path, ignored);
    }
};
}  // namespace

const std::string& scratchFolder() {
    static Scratch scratch;
    return scratch.path;
}

}  // namespace fuzzsupport
