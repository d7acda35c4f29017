// The file operations with which the settings store writes its files, behind
// one small interface so that a test can stop a save at any step (as a crash
// or a killed app would) and check what the disk holds afterwards.
//
// The default, system(), is plain POSIX. writeAtomically() is the one write
// path of the store: a fresh temporary file beside the target, written in
// full, flushed (fsync), renamed over the target, then the folder flushed. An
// interruption at any step leaves the target's old content or its new one,
// never a mix; a temporary may be left behind (the store removes leftovers).
#pragma once

#include <sys/types.h>

#include <string>

namespace engine {

class StoreFiles {
public:
    virtual ~StoreFiles() = default;

    // mkostemp on `pattern` (ending in "XXXXXX", replaced by the name made);
    // owner-only, not inherited by child programs. Answers the fd or -1.
    virtual int createTemporary(std::string& pattern);
    virtual ssize_t write(int fd, const char* data, size_t size);
    virtual bool sync(int fd);
    virtual bool close(int fd);
    virtual bool rename(const std::string& from, const std::string& to);
    virtual bool remove(const std::string& path);
    virtual bool syncFolder(const std::string& folder);

    // Writes `data` as the whole content of `path` through the steps above;
    // false (logged) when any step fails, the old file then untouched.
    bool writeAtomically(const std::string& folder, const std::string& path, const std::string& data);

    static StoreFiles& system();
};

}  // namespace engine
