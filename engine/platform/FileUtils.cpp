#include "engine/platform/FileUtils.h"

#include <plist/plist.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <type_traits>

#include "engine/base/Log.h"

namespace engine {

namespace {

namespace fs = std::filesystem;

constexpr int kMaxPlistDepth = 256;
// Seconds from the Unix epoch to the property-list epoch, 2001-01-01 UTC.
constexpr long long kPlistEpochOffset = 978307200;

std::string canonicalForm(const std::string& path) {
    std::error_code ec;
    fs::path absolute = fs::absolute(path, ec);
    if (ec) return "";
    fs::path canonical = fs::weakly_canonical(absolute, ec);
    if (ec) return absolute.lexically_normal().string();
    std::string text = canonical.lexically_normal().string();
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return text;
}

bool isWithin(const std::string& path, const std::string& directory) {
    if (directory.empty()) return false;
    if (directory == "/") return !path.empty() && path[0] == '/';
    return path == directory ||
           (path.size() > directory.size() && path.compare(0, directory.size(), directory) == 0 &&
            path[directory.size()] == '/');
}

// Whether a relative name, taken on its own, climbs above the folder it
// starts from ("..", "../x", "a/../../x").
bool climbsOut(const std::string& name) {
    const fs::path normal = fs::path(name).lexically_normal();
    return !normal.empty() && *normal.begin() == "..";
}

std::string base64(const char* bytes, uint64_t length) {
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((length + 2) / 3 * 4);
    const auto* s = reinterpret_cast<const unsigned char*>(bytes);
    uint64_t i = 0;
    for (; i + 2 < length; i += 3) {
        const uint32_t n = (uint32_t(s[i]) << 16) | (uint32_t(s[i + 1]) << 8) | s[i + 2];
        out += alphabet[(n >> 18) & 63];
        out += alphabet[(n >> 12) & 63];
        out += alphabet[(n >> 6) & 63];
        out += alphabet[n & 63];
    }
    if (i < length) {
        uint32_t n = uint32_t(s[i]) << 16;
        if (i + 1 < length) n |= uint32_t(s[i + 1]) << 8;
        out += alphabet[(n >> 18) & 63];
        out += alphabet[(n >> 12) & 63];
        out += i + 1 < length ? alphabet[(n >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

std::string isoDate(int32_t plistSeconds) {
    const std::time_t unixSeconds = static_cast<std::time_t>(plistSeconds + kPlistEpochOffset);
    std::tm utc{};
    if (!gmtime_r(&unixSeconds, &utc)) return "";
    char text[32];
    const size_t n = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return std::string(text, n);
}

Value integerValue(int64_t v) {
    if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max())
        return Value(static_cast<int>(v));
    return Value(static_cast<double>(v));
}

Value toValue(plist_t node, int depth, bool& cutOff);

ValueMap toValueMap(plist_t dict, int depth, bool& cutOff) {
    ValueMap map;
    plist_dict_iter it = nullptr;
    plist_dict_new_iter(dict, &it);
    if (!it) return map;
    for (;;) {
        char* key = nullptr;
        plist_t item = nullptr;
        plist_dict_next_item(dict, it, &key, &item);
        if (!item) {
            std::free(key);
            break;
        }
        if (key) map[key] = toValue(item, depth + 1, cutOff);
        std::free(key);
    }
    std::free(it);
    return map;
}

ValueVector toValueVector(plist_t array, int depth, bool& cutOff) {
    ValueVector vector;
    const uint32_t n = plist_array_get_size(array);
    vector.reserve(n);
    for (uint32_t i = 0; i < n; ++i) vector.push_back(toValue(plist_array_get_item(array, i), depth + 1, cutOff));
    return vector;
}

Value toValue(plist_t node, int depth, bool& cutOff) {
    if (!node) return Value();
    if (depth > kMaxPlistDepth) {
        cutOff = true;
        return Value();
    }
    switch (plist_get_node_type(node)) {
        case PLIST_BOOLEAN: {
            uint8_t b = 0;
            plist_get_bool_val(node, &b);
            return Value(b != 0);
        }
        case PLIST_UINT: {
            // Negative integers are kept as their two's complement.
            uint64_t u = 0;
            plist_get_uint_val(node, &u);
            return integerValue(static_cast<int64_t>(u));
        }
        case PLIST_UID: {
            uint64_t u = 0;
            plist_get_uid_val(node, &u);
            return integerValue(static_cast<int64_t>(u));
        }
        case PLIST_REAL: {
            double d = 0.0;
            plist_get_real_val(node, &d);
            return Value(d);
        }
        case PLIST_STRING:
        case PLIST_KEY: {
            char* s = nullptr;
            if (plist_get_node_type(node) == PLIST_STRING) {
                plist_get_string_val(node, &s);
            } else {
                plist_get_key_val(node, &s);
            }
            Value v(s ? s : "");
            std::free(s);
            return v;
        }
        case PLIST_DATE: {
            int32_t sec = 0;
            int32_t usec = 0;
            plist_get_date_val(node, &sec, &usec);
            return Value(isoDate(sec));
        }
        case PLIST_DATA: {
            char* bytes = nullptr;
            uint64_t length = 0;
            plist_get_data_val(node, &bytes, &length);
            Value v(bytes ? base64(bytes, length) : std::string());
            std::free(bytes);
            return v;
        }
        case PLIST_ARRAY:
            return Value(toValueVector(node, depth, cutOff));
        case PLIST_DICT:
            return Value(toValueMap(node, depth, cutOff));
        default:
            return Value();
    }
}

// Parses XML or binary property-list data; null (with a log line naming
// `what`) when it is not one.
plist_t parsePlist(const std::vector<unsigned char>& data, const std::string& what) {
    if (data.empty()) {
        log("FileUtils: %s is empty, not a property list", what.c_str());
        return nullptr;
    }
    if (data.size() > std::numeric_limits<uint32_t>::max()) {
        log("FileUtils: %s is too large for a property list", what.c_str());
        return nullptr;
    }
    plist_t root = nullptr;
    plist_from_memory(reinterpret_cast<const char*>(data.data()), static_cast<uint32_t>(data.size()), &root);
    if (!root) log("FileUtils: %s is not a valid property list", what.c_str());
    return root;
}

template <typename Container>
Container readPlist(const std::vector<unsigned char>& data, const std::string& what, plist_type wanted) {
    plist_t root = parsePlist(data, what);
    if (!root) return Container();
    Container result;
    if (plist_get_node_type(root) != wanted) {
        log("FileUtils: the property list %s has no %s at its root", what.c_str(),
            wanted == PLIST_DICT ? "dictionary" : "array");
    } else {
        bool cutOff = false;
        if constexpr (std::is_same_v<Container, ValueMap>) {
            result = toValueMap(root, 0, cutOff);
        } else {
            result = toValueVector(root, 0, cutOff);
        }
        if (cutOff) log("FileUtils: the property list %s nests too deeply; the deepest part is left out", what.c_str());
    }
    plist_free(root);
    return result;
}

}  // namespace

FileUtils::FileUtils() { reset(); }

FileUtils* FileUtils::getInstance() {
    static FileUtils instance;
    return &instance;
}

void FileUtils::reset() {
    std::lock_guard<std::mutex> lock(_mutex);
    _root = canonicalForm(".");
    _allowedRoots.clear();
    _searchPaths = {""};
}

void FileUtils::setResourceRoot(const std::string& directory) {
    const std::string root = canonicalForm(directory.empty() ? "." : directory);
    std::lock_guard<std::mutex> lock(_mutex);
    _root = root;
}

void FileUtils::addAllowedRoot(const std::string& directory) {
    const std::string root = canonicalForm(directory.empty() ? "." : directory);
    std::lock_guard<std::mutex> lock(_mutex);
    _allowedRoots.push_back(root);
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    std::vector<std::string> kept;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        for (const std::string& path : paths) {
            const bool leaves = fs::path(path).is_absolute() ? !isAllowed(canonicalForm(path))
                                                             : climbsOut(path);
            if (leaves) {
                log("FileUtils: search path \"%s\" leaves the resource root; ignored", path.c_str());
            } else {
                kept.push_back(path);
            }
        }
        _searchPaths = kept;
    }
}

bool FileUtils::isUnderRoot(const std::string& canonicalPath) const { return isWithin(canonicalPath, _root); }

bool FileUtils::isAllowed(const std::string& canonicalPath) const {
    if (isUnderRoot(canonicalPath)) return true;
    for (const std::string& root : _allowedRoots) {
        if (isWithin(canonicalPath, root)) return true;
    }
    return false;
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (name.empty()) return "";
    std::lock_guard<std::mutex> lock(_mutex);
    std::error_code ec;
    if (fs::path(name).is_absolute()) {
        const std::string canonical = canonicalForm(name);
        if (!isAllowed(canonical)) {
            log("FileUtils: refused \"%s\": outside the resource root", name.c_str());
            return "";
        }
        return fs::is_regular_file(canonical, ec) ? fs::path(name).lexically_normal().string() : "";
    }
    if (climbsOut(name)) {
        log("FileUtils: refused \"%s\": climbs out of the resource root", name.c_str());
        return "";
    }
    for (const std::string& searchPath : _searchPaths) {
        const fs::path base = fs::path(searchPath).is_absolute() ? fs::path(searchPath) : fs::path(_root) / searchPath;
        const fs::path candidate = (base / name).lexically_normal();
        if (!fs::exists(candidate, ec)) continue;
        const fs::path target = fs::canonical(candidate, ec);
        if (ec) continue;
        if (!isAllowed(target.string())) {
            log("FileUtils: refused \"%s\": a link leads out of the resource root", candidate.c_str());
            continue;
        }
        if (fs::is_regular_file(target, ec)) return candidate.string();
    }
    return "";
}

bool FileUtils::isFileExist(const std::string& name) const { return !fullPathForFilename(name).empty(); }

namespace {

std::vector<unsigned char> readFileAt(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        log("FileUtils: cannot open %s", path.c_str());
        return {};
    }
    std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        log("FileUtils: error while reading %s", path.c_str());
        return {};
    }
    return data;
}

}  // namespace

std::vector<unsigned char> FileUtils::getDataFromFile(const std::string& name) const {
    const std::string path = fullPathForFilename(name);
    if (path.empty()) {
        log("FileUtils: cannot find \"%s\"", name.c_str());
        return {};
    }
    return readFileAt(path);
}

std::string FileUtils::getStringFromFile(const std::string& name) const {
    const std::vector<unsigned char> data = getDataFromFile(name);
    return std::string(data.begin(), data.end());
}

ValueMap FileUtils::getValueMapFromFile(const std::string& name) const {
    const std::string path = fullPathForFilename(name);
    if (path.empty()) {
        log("FileUtils: cannot find the property list \"%s\"", name.c_str());
        return ValueMap();
    }
    return readPlist<ValueMap>(readFileAt(path), "\"" + name + "\"", PLIST_DICT);
}

ValueVector FileUtils::getValueVectorFromFile(const std::string& name) const {
    const std::string path = fullPathForFilename(name);
    if (path.empty()) {
        log("FileUtils: cannot find the property list \"%s\"", name.c_str());
        return ValueVector();
    }
    return readPlist<ValueVector>(readFileAt(path), "\"" + name + "\"", PLIST_ARRAY);
}

ValueMap FileUtils::getValueMapFromData(const std::vector<unsigned char>& data) const {
    return readPlist<ValueMap>(data, "the data", PLIST_DICT);
}

ValueVector FileUtils::getValueVectorFromData(const std::vector<unsigned char>& data) const {
    return readPlist<ValueVector>(data, "the data", PLIST_ARRAY);
}

}  // namespace engine
