/*
 * Saves a file by running small POSIX steps in a fixed order. writeAtomically calls the virtual
 * steps of its own object, so a subclass that replaces one changes what happens inside a save.
 */
#include "engine/platform/StoreFiles.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/base/Log.h"

namespace engine {

int StoreFiles::createTemporary(std::string& pattern) {
    // mkostemp writes the chosen name over the X's, so it gets a writable, NUL-ended copy; pattern
    // changes only on success.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd >= 0) pattern.assign(name.data());
    return fd;
}

ssize_t StoreFiles::write(int fd, const char* data, size_t size) { return ::write(fd, data, size); }

bool StoreFiles::sync(int fd) { return ::fsync(fd) == 0; }

bool StoreFiles::close(int fd) { return ::close(fd) == 0; }

bool StoreFiles::rename(const std::string& from, const std::string& to) {
    return ::rename(from.c_str(), to.c_str()) == 0;
}

bool StoreFiles::remove(const std::string& path) { return ::unlink(path.c_str()) == 0; }

bool StoreFiles::syncFolder(const std::string& folder) {
    // A rename changes the folder's entries, which flushing the file does not cover.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

bool StoreFiles::writeAtomically(const std::string& folder, const std::string& path, const std::string& data) {
    std::string temporary = path + ".tmp-XXXXXX";
    const int fd = createTemporary(temporary);
    if (fd < 0) {
        log("UserDefault: cannot create a temporary file in %s: %s", folder.c_str(), std::strerror(errno));
        return false;
    }
    bool ok = true;
    size_t done = 0;
    while (ok && done < data.size()) {
        // A write may take fewer bytes than asked: if 4 of 10 are taken, the next call starts at
        // byte 4 and asks for 6.
        const ssize_t n = write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) ok = false;
        else done += static_cast<size_t>(n);
    }
    if (ok) ok = sync(fd);
    // Kept before close, which may change errno.
    const int writeErrno = errno;
    if (!close(fd)) ok = false;
    if (!ok) {
        log("UserDefault: cannot write %s: %s", temporary.c_str(), std::strerror(writeErrno));
        remove(temporary);
        return false;
    }
    if (!rename(temporary, path)) {
        log("UserDefault: cannot replace %s: %s", path.c_str(), std::strerror(errno));
        remove(temporary);
        return false;
    }
    // The new content is already in place, so a failed flush is only logged and the answer stays
    // true.
    if (!syncFolder(folder)) {
        log("UserDefault: cannot flush the folder %s: %s", folder.c_str(), std::strerror(errno));
    }
    return true;
}

StoreFiles& StoreFiles::system() {
    static StoreFiles files;
    return files;
}

}  // namespace engine
