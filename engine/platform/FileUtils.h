// Resource lookup. Every name is resolved against the resource root through
// the search paths, in order; the game sets them to "2048x1536" and "" (the
// root itself). A name that would leave the root ("..", or an absolute path
// outside it) is refused with a log line and resolves to "".
//
// Absolute paths inside the root are accepted as they are. Tools and tests
// that must read a file elsewhere (a level file given on the command line)
// widen the root with setResourceRoot or use addAllowedRoot.
#pragma once

#include <string>
#include <vector>

#include "engine/base/Value.h"

namespace engine {

class FileUtils {
public:
    static FileUtils* getInstance();

    void setResourceRoot(const std::string& directory);
    const std::string& getResourceRoot() const { return _root; }
    // Another directory whose files may be opened by absolute path (e.g. the
    // folder of a level passed to the host program).
    void addAllowedRoot(const std::string& directory);

    void setSearchPaths(const std::vector<std::string>& paths);
    const std::vector<std::string>& getSearchPaths() const { return _searchPaths; }

    // The full path of the first existing match, or "" (refused or not found).
    std::string fullPathForFilename(const std::string& name) const;
    bool isFileExist(const std::string& name) const;
    std::string getStringFromFile(const std::string& name) const;
    std::vector<unsigned char> getDataFromFile(const std::string& name) const;

    // Property lists (XML or binary) through libplist. A missing or malformed
    // file, or a root of the other kind, logs a line and answers an empty container.
    ValueMap getValueMapFromFile(const std::string& name) const;
    ValueVector getValueVectorFromFile(const std::string& name) const;
    ValueMap getValueMapFromData(const std::vector<unsigned char>& data) const;

private:
    bool isAllowed(const std::string& fullPath) const;
    std::string _root;
    std::vector<std::string> _allowedRoots;
    std::vector<std::string> _searchPaths{""};
};

}  // namespace engine
