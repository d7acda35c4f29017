/*
 * Keeps settings in a string map, filled from disk on first use and written back as a whole.
 * Setters change the map and then save at once or, inside a transaction, leave _saved false for
 * the commit to act on. Loading also records what the next save needs: the good bytes to preserve,
 * whether the previous copy already holds them, and whether a damaged file is in the way. Each
 * save step updates that state only once it succeeds, so a later save resumes where a failed one
 * stopped.
 */
#include "engine/platform/UserDefault.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/PersistentFolder.h"
#include "engine/platform/StoreFormat.h"

namespace engine {

namespace {

namespace fs = std::filesystem;

constexpr const char* kTemporaryInfix = ".tmp-";
// A settings store is a few kilobytes; anything far larger is not ours.
constexpr std::uintmax_t kMaxStoreBytes = 16u * 1024u * 1024u;

// On a failed read the bytes gathered so far stay in the output; readStoreFile uses their size to
// tell an oversized file from a read error.
bool readWholeFile(const std::string& path, std::string& out) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    out.clear();
    char buffer[8192];
    bool ok = true;
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            // A signal interrupted the call before any byte arrived, so trying again loses
            // nothing.
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        if (n == 0) break;
        out.append(buffer, static_cast<size_t>(n));
        if (out.size() > kMaxStoreBytes) {
            ok = false;
            break;
        }
    }
    ::close(fd);
    return ok;
}

}  // namespace

UserDefault* UserDefault::getInstance() {
    static UserDefault instance;
    return &instance;
}

// Entries in memory are replaced by those of the new folder, not carried over to it.
void UserDefault::setStorageDirectory(const std::string& directory) {
    _directory = directory.empty() ? "." : directory;
    load();
}

// The file operations given to setFiles stay in force; only the store's own state goes back to its
// defaults.
void UserDefault::reset() {
    _directory = ".";
    _entries.clear();
    _loaded = false;
    _saved = true;
    _goodImage.clear();
    _previousHoldsGoodImage = false;
    _damagedInTheWay = false;
    _tidied = false;
    _transactionDepth = 0;
}

std::string UserDefault::getStoreFilePath() const {
    return (fs::path(_directory) / storeFileName()).string();
}

// The reference is to the live map, so later setters and reloads show through it.
const std::map<std::string, std::string>& UserDefault::entries() const {
    ensureLoaded();
    return _entries;
}

void UserDefault::ensureLoaded() const {
    // The store is read on first use, so that the host can set the folder
    // before anything touches the disk.
    if (!_loaded) const_cast<UserDefault*>(this)->load();
}

namespace {

// One of the two store files as found on the disk.
struct StoreFile {
    bool present = false;        // something is there
    StoreFormat::Reading reading;
    std::string text;            // its bytes, when it could be read
};

StoreFile readStoreFile(const std::string& path) {
    StoreFile file;
    std::error_code ec;
    // symlink_status does not follow links, so a link whose target is gone still counts as
    // present. The next check follows it and reports that it is not a regular file.
    if (!fs::exists(fs::symlink_status(path, ec))) return file;
    file.present = true;
    if (!fs::is_regular_file(fs::status(path, ec))) {
        file.reading.problem = "not a regular file";
        return file;
    }
    if (!readWholeFile(path, file.text)) {
        file.reading.problem = file.text.size() > kMaxStoreBytes
                                   ? "far too large to be a settings store"
                                   : std::string("unreadable (") + std::strerror(errno) + ")";
        file.text.clear();
        return file;
    }
    file.reading = StoreFormat::decode(file.text);
    return file;
}

}  // namespace

void UserDefault::load() {
    _loaded = true;
    _saved = true;
    _entries.clear();
    _goodImage.clear();
    _previousHoldsGoodImage = false;
    _damagedInTheWay = false;
    _tidied = false;

    const std::string path = getStoreFilePath();
    StoreFile current = readStoreFile(path);
    // The previous copy is not even read here. _previousHoldsGoodImage stays false, so the next
    // save first writes these bytes as the previous copy.
    if (current.present && current.reading.good) {
        _entries = std::move(current.reading.entries);
        _goodImage = std::move(current.text);
        return;
    }
    const std::string previousPath = (fs::path(_directory) / previousFileName()).string();
    StoreFile previous = readStoreFile(previousPath);
    if (!current.present && !previous.present) return;  // a first run: an empty store

    // The previous copy first, then what still stands of the newer one over it.
    _entries = std::move(previous.reading.entries);
    size_t fromCurrent = 0;
    // With a=1, b=2 in the previous copy and only a=5 salvaged from the current file, the result
    // is a=5, b=2.
    for (auto& [key, value] : current.reading.entries) {
        _entries[key] = std::move(value);
        ++fromCurrent;
    }
    // Only a copy that passed every check may become the good image. Its file already holds those
    // bytes, so the next save need not write it again; if it is damaged, the image stays empty and
    // that save leaves the previous file alone.
    if (previous.reading.good) {
        _goodImage = std::move(previous.text);
        _previousHoldsGoodImage = true;
    }
    // A missing file needs no moving, so only one that is present sets this.
    _damagedInTheWay = current.present;
    const std::string whatCurrent = current.present ? "is " + current.reading.problem : std::string("is missing");
    const std::string whatPrevious = !previous.present       ? "there is no previous copy"
                                     : previous.reading.good ? "the previous copy is good"
                                                             : "the previous copy is " + previous.reading.problem;
    log("UserDefault: %s %s and %s; read %zu entries, %zu of them still whole in the damaged store%s", path.c_str(),
        whatCurrent.c_str(), whatPrevious.c_str(), _entries.size(), fromCurrent,
        current.present ? "; it is kept aside at the next write" : "");
}

bool UserDefault::moveAside(std::string& aside) const {
    const std::string path = getStoreFilePath();
    std::error_code ec;
    aside = path + ".damaged";
    // Takes the first free name: if ".damaged" and ".damaged-2" exist, the file becomes
    // ".damaged-3". A dangling link counts as taken too.
    for (int n = 2; fs::exists(fs::symlink_status(aside, ec)); ++n) {
        aside = path + ".damaged-" + std::to_string(n);
    }
    return files().rename(path, aside);
}

void UserDefault::removeStaleTemporaries() const {
    std::error_code ec;
    const std::string prefix = std::string(storeFileName()) + kTemporaryInfix;
    // A temporary of the previous copy does not start with the first prefix, because ".previous"
    // comes before the infix, so it needs its own.
    const std::string previousPrefix = std::string(previousFileName()) + kTemporaryInfix;
    fs::directory_iterator it(_directory, ec);
    const fs::directory_iterator end;
    // The error_code forms do not throw: a folder that cannot be listed ends the loop, and the
    // save goes on.
    for (; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.compare(0, prefix.size(), prefix) != 0 && name.compare(0, previousPrefix.size(), previousPrefix) != 0)
            continue;
        std::error_code removeError;
        if (it->is_regular_file(removeError) && files().remove(it->path().string())) {
            log("UserDefault: removed %s, left over from an interrupted write", it->path().c_str());
        }
    }
}

bool UserDefault::save() {
    // Cleared before anything can fail, so every early return leaves the store marked unsaved;
    // only the last step sets it again.
    _saved = false;
    std::error_code ec;
    if (!fs::is_directory(_directory, ec)) {
        fs::create_directories(_directory, ec);
        if (ec) {
            log("UserDefault: cannot create the save folder %s: %s", _directory.c_str(), ec.message().c_str());
            return false;
        }
    }
    // Whatever this save changes in the folder goes to the lasting copy too.
    struct Persist {
        // Runs at each return below this point, after that path's file work is done.
        ~Persist() { persistSaveFolder(); }
    } persist;
    if (!_tidied) {
        removeStaleTemporaries();
        _tidied = true;
    }
    // A damaged store that could not be moved aside is never written over.
    if (_damagedInTheWay) {
        std::string aside;
        if (!moveAside(aside)) {
            log("UserDefault: not writing over %s, which cannot be moved aside (%s)", getStoreFilePath().c_str(),
                std::strerror(errno));
            // _damagedInTheWay stays true, so the next save tries the move again.
            return false;
        }
        // Cleared at once, so that if a write below fails, the next save does not try to move a
        // file that is already gone.
        _damagedInTheWay = false;
        log("UserDefault: the damaged store is now kept as %s", aside.c_str());
    }
    // The store as it was goes beside the new one before the new one replaces it.
    if (!_goodImage.empty() && !_previousHoldsGoodImage) {
        if (!files().writeAtomically(_directory, (fs::path(_directory) / previousFileName()).string(), _goodImage))
            return false;
        // Set before the new store is written: if that write fails, the next save skips this step,
        // as the previous copy is already right.
        _previousHoldsGoodImage = true;
    }
    std::string text = StoreFormat::encode(_entries);
    if (!files().writeAtomically(_directory, getStoreFilePath(), text)) return false;
    // The written text is now the current file, and the previous copy is one store behind. After
    // loading A, saving B leaves A as previous; saving C then writes B as previous and C as
    // current.
    _goodImage = std::move(text);
    _previousHoldsGoodImage = false;
    _saved = true;
    return true;
}

void UserDefault::changed() {
    if (_transactionDepth > 0) {
        _saved = false;  // written at the commit
        return;
    }
    // The result can be ignored because a failure stays visible in _saved, which flush and the
    // setters look at.
    save();
}

void UserDefault::beginTransaction() {
    ensureLoaded();
    ++_transactionDepth;
}

bool UserDefault::commitTransaction() {
    // Depth 2 drops to 1 and returns without writing; depth 1 drops to 0 and flushes. At depth 0
    // the first test stops the decrement, so the count cannot go negative.
    if (_transactionDepth > 0 && --_transactionDepth > 0) return _saved;
    return flush();
}

bool UserDefault::flush() {
    ensureLoaded();
    if (!_saved) save();
    return _saved;
}

std::string UserDefault::getStringForKey(const std::string& key, const std::string& defaultValue) const {
    ensureLoaded();
    const auto it = _entries.find(key);
    return it == _entries.end() ? defaultValue : it->second;
}

void UserDefault::setStringForKey(const std::string& key, const std::string& value) {
    ensureLoaded();
    const auto it = _entries.find(key);
    // An equal value skips the write only when the disk is up to date; after a failed save,
    // setting the same value again is another attempt.
    if (it != _entries.end() && it->second == value && _saved) return;
    _entries[key] = value;
    changed();
}

int UserDefault::getIntegerForKey(const std::string& key, int defaultValue) const {
    ensureLoaded();
    const auto it = _entries.find(key);
    if (it == _entries.end() || it->second.empty()) return defaultValue;
    const char first = it->second[0];
    // strtoll alone would accept leading spaces and a plus sign; this check makes such values read
    // as the default.
    if (first != '-' && (first < '0' || first > '9')) return defaultValue;
    const char* text = it->second.c_str();
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll(text, &end, 10);
    // The end must be the full stored length, which rejects "12abc", a lone "-" and a value with a
    // zero byte inside. 3000000000 parses but exceeds a 32-bit int, so it gives the default.
    if (errno != 0 || end != text + it->second.size() || value < std::numeric_limits<int>::min() ||
        value > std::numeric_limits<int>::max())
        return defaultValue;
    return static_cast<int>(value);
}

void UserDefault::setIntegerForKey(const std::string& key, int value) {
    setStringForKey(key, std::to_string(value));
}

bool UserDefault::getBoolForKey(const std::string& key, bool defaultValue) const {
    ensureLoaded();
    const auto it = _entries.find(key);
    if (it == _entries.end()) return defaultValue;
    if (it->second == "true") return true;
    if (it->second == "false") return false;
    return defaultValue;
}

void UserDefault::setBoolForKey(const std::string& key, bool value) {
    setStringForKey(key, value ? "true" : "false");
}

bool UserDefault::hasKey(const std::string& key) const {
    ensureLoaded();
    return _entries.count(key) != 0;
}

void UserDefault::removeKey(const std::string& key) {
    ensureLoaded();
    // Removing an absent key writes nothing unless an earlier change is still unsaved, in which
    // case changed is called as usual.
    if (_entries.erase(key) == 0 && _saved) return;
    changed();
}

}  // namespace engine
