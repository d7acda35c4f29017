// Resource lookup. Every name is resolved against the resource root through
// the search paths, in order; the game sets them to "2048x1536" and "" (the
// root itself). The default root is the current directory at first use, the
// default search paths just "".
//
// Every lookup stays under the resource root. A relative name that climbs
// above its starting folder ("../x", "a/../../x") is refused with a log line
// and resolves to ""; so is an absolute path outside the root. Symbolic links
// are followed before the check, so a link inside the root that points out
// of it is refused too. Names may climb inside the root ("2048x1536/../x").
//
// Absolute paths inside the root are accepted as they are. Tools and tests
// that must read a file elsewhere (a level file given on the command line)
// widen the root with setResourceRoot or use addAllowedRoot.
//
// A name found is remembered with the file it found (device, inode, change
// time) and the earlier candidates that did not exist, so that looking it up
// again costs a few stat calls instead of resolving every folder of the path:
// the answer is reused only while those candidates are still missing and the
// same file is still there, so files that appear, disappear or change are
// seen at once. Changing the root, the allowed roots or the search paths
// forgets every answer. (Not seen until the file itself changes: a folder
// above a remembered file moved out of the root and linked back in.)
//
// Lookups (every const method) may run on any thread; set the root and the
// search paths before other threads start reading.
#pragma once

#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Value.h"

struct stat;

namespace engine {

class FileUtils {
public:
    static FileUtils* getInstance();

    // Made absolute and canonical (symbolic links resolved).
    void setResourceRoot(const std::string& directory);
    const std::string& getResourceRoot() const { return _root; }
    // Another directory whose files may be opened by absolute path (e.g. the
    // folder of a level passed to the host program).
    void addAllowedRoot(const std::string& directory);

    // Relative entries are under the root, "" is the root itself. An entry
    // that leaves the root is dropped with a log line.
    void setSearchPaths(const std::vector<std::string>& paths);
    const std::vector<std::string>& getSearchPaths() const { return _searchPaths; }

    // The full path of the first regular file found, or "" (refused or not found).
    std::string fullPathForFilename(const std::string& name) const;
    bool isFileExist(const std::string& name) const;
    // The file fullPathForFilename finds, opened read-only: a descriptor the
    // caller closes, or -1 (refused, not found, or it cannot be opened). A
    // remembered answer is checked on the opened file itself, so the file
    // checked is the file read and no separate stat of its path is made.
    int openForReading(const std::string& name) const;
    // Missing or refused files log a line and answer empty.
    std::string getStringFromFile(const std::string& name) const;
    std::vector<unsigned char> getDataFromFile(const std::string& name) const;

    // Property lists (XML or binary) through libplist. A missing or malformed
    // file, or a root of the other kind, logs a line and answers an empty
    // container. Dictionaries become ValueMap, arrays ValueVector; integers
    // Value(int) (Value(double) beyond the int range), reals Value(double),
    // booleans, strings; a date becomes its ISO 8601 UTC text
    // ("2026-12-22T23:31:15Z"), data its base64 text (as it is spelled in an
    // XML list), a uid its integer. Refused with a log line, before libplist
    // sees them (it would crash or run out of memory): a list nested deeper
    // than 256 levels, and a binary list whose references form a cycle, that
    // shares objects so often that it would expand to more than a million
    // values, or with a key holding a NUL.
    ValueMap getValueMapFromFile(const std::string& name) const;
    ValueVector getValueVectorFromFile(const std::string& name) const;
    ValueMap getValueMapFromData(const std::vector<unsigned char>& data) const;
    ValueVector getValueVectorFromData(const std::vector<unsigned char>& data) const;

    // Back to the defaults (current directory, search path ""), for tests.
    void reset();

private:
    FileUtils();
    bool isAllowed(const std::string& canonicalPath) const;
    bool isUnderRoot(const std::string& canonicalPath) const;

    // A name found before: the answer, the earlier candidates that did not
    // exist, and the file found (see above).
    struct Lookup {
        std::string path;
        std::vector<std::string> missing;
        unsigned long long device = 0;
        unsigned long long inode = 0;
        long long changeSeconds = 0;
        long long changeNanoseconds = 0;
        // `info` describes that very file.
        bool isFile(const struct ::stat& info) const;
    };
    // The remembered answer for `name` if it still holds, else null.
    const Lookup* rememberedLookup(const std::string& name) const;
    // The remembered answer's file opened, or -1 (none remembered, or it no
    // longer holds: then it is forgotten). Called with the mutex held.
    int openRemembered(const std::string& name) const;
    void forgetLookups();

    mutable std::mutex _mutex;
    mutable std::unordered_map<std::string, Lookup> _lookups;
    std::string _root;
    std::vector<std::string> _allowedRoots;
    std::vector<std::string> _searchPaths{""};
};

}  // namespace engine
