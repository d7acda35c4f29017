#include "engine/platform/UserDefault.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/PersistentFolder.h"

namespace engine {

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr const char* kFormatMarker = "brambleway-settings";
constexpr int kFormatVersion = 1;
constexpr const char* kTemporaryInfix = ".tmp-";
// A settings store is a few kilobytes; anything far larger is not ours.
constexpr std::uintmax_t kMaxStoreBytes = 16u * 1024u * 1024u;

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF
// (the same rule the JSON writer applies, so a string that passes is never
// mangled on the way out).
bool isValidUtf8(const std::string& text) {
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        const unsigned char c = s[i];
        size_t extra = 0;
        uint32_t code = 0;
        uint32_t minimum = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1, code = c & 0x1F, minimum = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2, code = c & 0x0F, minimum = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3, code = c & 0x07, minimum = 0x10000;
        } else {
            return false;
        }
        if (i + extra >= n) return false;
        for (size_t k = 1; k <= extra; ++k) {
            if ((s[i + k] & 0xC0) != 0x80) return false;
            code = (code << 6) | (s[i + k] & 0x3F);
        }
        if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        i += extra + 1;
    }
    return true;
}

std::string toHex(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (unsigned char c : bytes) {
        out.push_back(digits[c >> 4]);
        out.push_back(digits[c & 0x0F]);
    }
    return out;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool fromHex(const std::string& hex, std::string& out) {
    if (hex.size() % 2 != 0) return false;
    out.clear();
    out.reserve(hex.size() / 2);
    for (size_t i = 0; i < hex.size(); i += 2) {
        const int high = hexDigit(hex[i]);
        const int low = hexDigit(hex[i + 1]);
        if (high < 0 || low < 0) return false;
        out.push_back(static_cast<char>((high << 4) | low));
    }
    return true;
}

std::string encodeStore(const std::map<std::string, std::string>& entries) {
    json plain = json::object();
    json hex = json::object();
    for (const auto& [key, value] : entries) {
        if (isValidUtf8(key) && isValidUtf8(value)) {
            plain[key] = value;
        } else {
            hex[toHex(key)] = toHex(value);
        }
    }
    json store = {{"format", kFormatMarker}, {"version", kFormatVersion}, {"entries", std::move(plain)}};
    if (!hex.empty()) store["hexEntries"] = std::move(hex);
    // Every string was checked above, so the replacement handler never fires;
    // it is there so that writing can never throw.
    return store.dump(1, '\t', false, json::error_handler_t::replace) + "\n";
}

// Answers "" when the text is a store of ours, else why it is not.
std::string decodeStore(const std::string& text, std::map<std::string, std::string>& entries) {
    const json store = json::parse(text, nullptr, false);
    if (store.is_discarded()) return "not valid JSON (damaged or truncated)";
    if (!store.is_object()) return "not a JSON object";
    const auto format = store.find("format");
    if (format == store.end() || !format->is_string() || format->get<std::string>() != kFormatMarker)
        return "no settings format marker (foreign file)";
    const auto version = store.find("version");
    if (version == store.end() || !version->is_number_integer()) return "no format version";
    if (version->get<long long>() != kFormatVersion) return "unsupported format version";
    const auto plain = store.find("entries");
    if (plain == store.end() || !plain->is_object()) return "no entries object";
    for (const auto& item : plain->items()) {
        if (!item.value().is_string()) return "an entry that is not a string: " + item.key();
        entries[item.key()] = item.value().get<std::string>();
    }
    const auto hex = store.find("hexEntries");
    if (hex != store.end()) {
        if (!hex->is_object()) return "hexEntries is not an object";
        for (const auto& item : hex->items()) {
            std::string key;
            std::string value;
            if (!item.value().is_string() || !fromHex(item.key(), key) ||
                !fromHex(item.value().get<std::string>(), value))
                return "a hex entry that is not hex";
            entries[key] = value;
        }
    }
    return "";
}

bool writeAll(int fd, const std::string& data) {
    size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

bool syncDirectory(const std::string& directory) {
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// Temporary file, fsync, rename, fsync of the folder. On failure the old
// file is untouched and the temporary is gone.
bool writeFileAtomically(const std::string& directory, const std::string& path, const std::string& data) {
    std::string pattern = path + kTemporaryInfix + "XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    // Owner-only, like the store it replaces; not inherited by programs the host starts.
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        log("UserDefault: cannot create a temporary file in %s: %s", directory.c_str(), std::strerror(errno));
        return false;
    }
    const std::string temporary(name.data());
    bool ok = writeAll(fd, data);
    if (ok) ok = ::fsync(fd) == 0;
    const int writeErrno = errno;
    if (::close(fd) != 0 && ok) ok = false;
    if (!ok) {
        log("UserDefault: cannot write %s: %s", temporary.c_str(), std::strerror(writeErrno));
        ::unlink(temporary.c_str());
        return false;
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        log("UserDefault: cannot replace %s: %s", path.c_str(), std::strerror(errno));
        ::unlink(temporary.c_str());
        return false;
    }
    if (!syncDirectory(directory)) {
        log("UserDefault: cannot flush the folder %s: %s", directory.c_str(), std::strerror(errno));
    }
    return true;
}

bool readWholeFile(const std::string& path, std::string& out) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    out.clear();
    char buffer[8192];
    bool ok = true;
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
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

void UserDefault::setStorageDirectory(const std::string& directory) {
    _directory = directory.empty() ? "." : directory;
    load();
}

void UserDefault::reset() {
    _directory = ".";
    _entries.clear();
    _loaded = false;
    _saved = true;
    _asidePending = false;
}

std::string UserDefault::getStoreFilePath() const {
    return (fs::path(_directory) / storeFileName()).string();
}

const std::map<std::string, std::string>& UserDefault::entries() const {
    ensureLoaded();
    return _entries;
}

void UserDefault::ensureLoaded() const {
    // The store is read on first use, so that the host can set the folder
    // before anything touches the disk.
    if (!_loaded) const_cast<UserDefault*>(this)->load();
}

void UserDefault::load() {
    _loaded = true;
    _saved = true;
    _asidePending = false;
    _entries.clear();
    removeStaleTemporaries();

    const std::string path = getStoreFilePath();
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(path, ec);
    if (!fs::exists(status)) return;  // a first run: an empty store
    if (!fs::is_regular_file(fs::status(path, ec))) {
        setAside("not a regular file");
        return;
    }
    std::string text;
    if (!readWholeFile(path, text)) {
        // Whatever it holds, a later write must not replace it unseen.
        setAside(text.size() > kMaxStoreBytes ? "far too large to be a settings store"
                                              : std::string("unreadable (") + std::strerror(errno) + ")");
        return;
    }
    std::map<std::string, std::string> entries;
    const std::string problem = decodeStore(text, entries);
    if (!problem.empty()) {
        setAside(problem);
        return;
    }
    _entries = std::move(entries);
}

bool UserDefault::moveAside(std::string& aside) const {
    const std::string path = getStoreFilePath();
    std::error_code ec;
    aside = path + ".damaged";
    for (int n = 2; fs::exists(fs::symlink_status(aside, ec)); ++n) {
        aside = path + ".damaged-" + std::to_string(n);
    }
    return ::rename(path.c_str(), aside.c_str()) == 0;
}

void UserDefault::setAside(const std::string& reason) {
    std::string aside;
    _asidePending = !moveAside(aside);
    if (!_asidePending) {
        persistSaveFolder();
        log("UserDefault: %s is %s; kept as %s, starting from an empty store", getStoreFilePath().c_str(),
            reason.c_str(), aside.c_str());
    } else {
        log("UserDefault: %s is %s and cannot be moved aside (%s); starting from an empty store",
            getStoreFilePath().c_str(), reason.c_str(), std::strerror(errno));
    }
}

void UserDefault::removeStaleTemporaries() const {
    std::error_code ec;
    const std::string prefix = std::string(storeFileName()) + kTemporaryInfix;
    fs::directory_iterator it(_directory, ec);
    const fs::directory_iterator end;
    for (; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        std::error_code removeError;
        if (it->is_regular_file(removeError) && fs::remove(it->path(), removeError)) {
            log("UserDefault: removed %s, left over from an interrupted write", it->path().c_str());
        }
    }
}

bool UserDefault::save() {
    std::error_code ec;
    if (!fs::is_directory(_directory, ec)) {
        fs::create_directories(_directory, ec);
        if (ec) {
            log("UserDefault: cannot create the save folder %s: %s", _directory.c_str(), ec.message().c_str());
            _saved = false;
            return false;
        }
    }
    // A damaged store that could not be moved aside is never written over.
    std::string aside;
    if (_asidePending) {
        if (!moveAside(aside)) {
            log("UserDefault: not writing over %s, which still cannot be moved aside", getStoreFilePath().c_str());
            _saved = false;
            return false;
        }
        _asidePending = false;
        log("UserDefault: the damaged store is now kept as %s", aside.c_str());
    }
    _saved = writeFileAtomically(_directory, getStoreFilePath(), encodeStore(_entries));
    if (_saved || !aside.empty()) persistSaveFolder();
    return _saved;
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
    if (it != _entries.end() && it->second == value && _saved) return;
    _entries[key] = value;
    save();
}

int UserDefault::getIntegerForKey(const std::string& key, int defaultValue) const {
    ensureLoaded();
    const auto it = _entries.find(key);
    if (it == _entries.end() || it->second.empty()) return defaultValue;
    const char first = it->second[0];
    if (first != '-' && (first < '0' || first > '9')) return defaultValue;
    const char* text = it->second.c_str();
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll(text, &end, 10);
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
    if (_entries.erase(key) == 0 && _saved) return;
    save();
}

}  // namespace engine
