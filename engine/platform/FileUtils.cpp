/*
 * Finds resource files by name inside the resource root and the allowed roots, and reads them as
 * bytes, text or property lists. A read first tries the remembered lookup for the name, then falls
 * back to a search along the search paths, and the opened file is read in one block and closed.
 * Property-list bytes have their nesting measured before libplist sees them, then are parsed,
 * converted into Value trees and freed. One mutex guards the roots, the search paths and the
 * remembered lookups. Changing a root or the search paths drops the lookups, because each answer
 * depends on them.
 */
#include "engine/platform/FileUtils.h"

#include <fcntl.h>
#include <plist/plist.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <iterator>
#include <limits>
#include <type_traits>

#include "engine/base/Log.h"

namespace engine {

namespace {

namespace fs = std::filesystem;

// The limit itself is still accepted: 256 levels pass and 257 are refused, in XML and binary lists
// alike.
constexpr size_t kMaxPlistDepth = 256;
// libplist copies an object once for every reference to it, so a small
// binary list whose arrays all point at the next one twice grows to 2^depth
// nodes. The biggest list of ours has a few ten thousand.
constexpr uint64_t kMaxPlistNodes = 1000000;
// Seconds from the Unix epoch to the property-list epoch, 2001-01-01 UTC.
constexpr long long kPlistEpochOffset = 978307200;

// Makes a path absolute with its links resolved, so that isWithin can compare paths as plain text.
// The path need not exist in full: weakly_canonical resolves the part that does. Trailing slashes
// go ("/data/res/" becomes "/data/res"), but "/" stays. The result is empty when no absolute path
// can be made.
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

// Both arguments must come from canonicalForm, since only text is compared. The character after
// the prefix must be a slash, so "/data/res2" does not count as inside "/data/res". An empty
// directory contains nothing, so a root that could not be resolved admits no path. "/" needs its
// own case because it already ends in the slash.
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
    // Normalising folds inner steps first: "a/../b" becomes "b" and stays inside, while
    // "a/../../x" becomes "../x" and so starts with "..".
    const fs::path normal = fs::path(name).lexically_normal();
    return !normal.empty() && *normal.begin() == "..";
}

// Turns each 3 bytes into 4 characters of 6 bits and pads a remainder of 1 or 2 bytes with '='.
// The single byte 0x4D gives n = 0x4D0000, whose top two groups are 19 and 16, so the text is
// "TQ==".
std::string base64(const char* bytes, uint64_t length) {
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((length + 2) / 3 * 4);
    // Read as unsigned, because a byte from 0x80 up would otherwise be sign-extended and spoil the
    // bits beside it.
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

// Counts from 2001 in and from 1970 out: 0 gives "2001-01-01T00:00:00Z". The offset is a long
// long, so the sum cannot overflow the 32-bit input type.
std::string isoDate(int32_t plistSeconds) {
    const std::time_t unixSeconds = static_cast<std::time_t>(plistSeconds + kPlistEpochOffset);
    std::tm utc{};
    if (!gmtime_r(&unixSeconds, &utc)) return "";
    char text[32];
    const size_t n = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return std::string(text, n);
}

// Keeps a number as int when it fits and otherwise turns it into a double: 3000000000 becomes
// 3000000000.0. Beyond 2^53 the double may lose the lowest digits.
Value integerValue(int64_t v) {
    if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max())
        return Value(static_cast<int>(v));
    return Value(static_cast<double>(v));
}

// Declared ahead because the two container converters and toValue call each other. That recursion
// goes as deep as the list nests, which isSafeToParse has limited beforehand.
Value toValue(plist_t node);

// The iterator and each key are allocated by libplist and must be freed here, while the items
// still belong to the dictionary. If a key occurs twice, the later value replaces the earlier one.
ValueMap toValueMap(plist_t dict) {
    ValueMap map;
    plist_dict_iter it = nullptr;
    plist_dict_new_iter(dict, &it);
    if (!it) return map;
    for (;;) {
        char* key = nullptr;
        plist_t item = nullptr;
        plist_dict_next_item(dict, it, &key, &item);
        // A null item marks the end of the dictionary.
        if (!item) {
            std::free(key);
            break;
        }
        if (key) map[key] = toValue(item);
        std::free(key);
    }
    std::free(it);
    return map;
}

ValueVector toValueVector(plist_t array) {
    ValueVector vector;
    const uint32_t n = plist_array_get_size(array);
    vector.reserve(n);
    for (uint32_t i = 0; i < n; ++i) vector.push_back(toValue(plist_array_get_item(array, i)));
    return vector;
}

// Converts one node and, through the container converters, all below it. Dates become ISO text and
// binary data becomes base64 text. A null node or a type not listed gives an empty Value.
Value toValue(plist_t node) {
    if (!node) return Value();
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
            // The cast restores the sign: a node holding 0xFFFFFFFFFFFFFFFF comes out as -1.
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
        case PLIST_STRING: {
            // Through the pointer and its length: a string may hold a NUL.
            uint64_t length = 0;
            const char* s = plist_get_string_ptr(node, &length);
            return Value(s ? std::string(s, length) : std::string());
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
            // libplist hands out its own allocated copy of the bytes, so it is freed once the text
            // has been built.
            plist_get_data_val(node, &bytes, &length);
            Value v(bytes ? base64(bytes, length) : std::string());
            std::free(bytes);
            return v;
        }
        case PLIST_ARRAY:
            return Value(toValueVector(node));
        case PLIST_DICT:
            return Value(toValueMap(node));
        default:
            return Value();
    }
}

// libplist builds, converts and frees a list recursively, so a hostile list
// nested a few hundred thousand levels deep would overflow the stack. The
// nesting is measured first, without recursion, and deep lists are refused.

bool startsWith(const unsigned char* p, size_t n, const char* text) {
    // The length is tested first, so memcmp does not read past the end of the data.
    const size_t k = std::strlen(text);
    return n >= k && std::memcmp(p, text, k) == 0;
}

// The deepest nesting of <array> and <dict> elements, skipping comments and
// CDATA sections.
size_t xmlNestingDepth(const std::vector<unsigned char>& data) {
    // One pass over the text, adding a level at an opening tag and removing one at a closing tag.
    // For <array><dict/><array></array></array> the depth goes 1, 2, 1, 0 and the answer is 2.
    const unsigned char* p = data.data();
    const size_t n = data.size();
    size_t depth = 0;
    size_t deepest = 0;
    // Gives the index just past the end mark, or n when the mark is missing, which ends the scan.
    auto skipPast = [&](size_t from, const char* end) {
        for (size_t i = from; i < n; ++i) {
            if (startsWith(p + i, n - i, end)) return i + std::strlen(end);
        }
        return n;
    };
    // The character after the name must end it, so a tag such as <dictionary> is not taken for
    // <dict>.
    auto isContainerName = [&](size_t at) {
        for (const char* name : {"array", "dict"}) {
            const size_t k = std::strlen(name);
            if (startsWith(p + at, n - at, name) && at + k < n &&
                (p[at + k] == '>' || p[at + k] == '/' || std::isspace(p[at + k])))
                return true;
        }
        return false;
    };
    for (size_t i = 0; i < n; ++i) {
        if (p[i] != '<') continue;
        if (startsWith(p + i, n - i, "<!--")) {
            // One less than the next index to look at, because the loop's own ++i follows.
            i = skipPast(i + 4, "-->") - 1;
        } else if (startsWith(p + i, n - i, "<![CDATA[")) {
            i = skipPast(i + 9, "]]>") - 1;
        } else if (i + 1 < n && p[i + 1] == '/') {
            // A stray closing tag at depth 0 is ignored; subtracting there would wrap the unsigned
            // depth to a huge number.
            if (isContainerName(i + 2) && depth > 0) --depth;
        } else if (isContainerName(i + 1)) {
            // close lies one past the '>', so close - 2 is the character before it. For "<dict/>"
            // at index 0, close is 7 and p[5] is the slash: an empty element, which adds no level.
            const size_t close = skipPast(i + 1, ">");
            if (close >= 2 && close <= n && p[close - 2] == '/') continue;  // <dict/>
            deepest = std::max(deepest, ++depth);
        }
    }
    return deepest;
}

// The first byte is the highest: 0x01 0x02 gives 258. At most 8 bytes fit the result, which the
// callers keep to.
uint64_t bigEndian(const unsigned char* p, size_t size) {
    uint64_t v = 0;
    for (size_t i = 0; i < size; ++i) v = (v << 8) | p[i];
    return v;
}

// A shared object counts once per reference, so nodes can far exceed the objects stored: 20
// arrays, each naming the next one twice and the last one empty, come to 2^20 - 1 = 1048575 nodes.
struct BinaryShape {
    size_t depth = 0;    // the deepest nesting of arrays, sets and dictionaries
    uint64_t nodes = 0;  // as libplist will build them, at most kMaxPlistNodes + 1
};

// The shape of a binary list, by an iterative walk of its object references.
// Answers false for a list whose tables do not fit the data, whose
// references form a cycle, or with a key that libplist cannot take.
bool binaryShape(const std::vector<unsigned char>& data, BinaryShape& shape) {
    const size_t n = data.size();
    // An 8-byte header and a 32-byte trailer are the least there can be; without this test the
    // trailer pointer would lie before the data.
    if (n < 8 + 32) return false;
    const unsigned char* trailer = data.data() + n - 32;
    const size_t offsetSize = trailer[6];
    const size_t refSize = trailer[7];
    const uint64_t objects = bigEndian(trailer + 8, 8);
    const uint64_t top = bigEndian(trailer + 16, 8);
    const uint64_t tableOffset = bigEndian(trailer + 24, 8);
    // Widths above 8 would not fit bigEndian's 64-bit result, and a zero refSize would later be a
    // division by zero.
    if (offsetSize < 1 || offsetSize > 8 || refSize < 1 || refSize > 8) return false;
    // The order of the tests matters. With objects at most n, the product with offsetSize cannot
    // overflow, and with tableOffset at most n - 32, the subtraction cannot go below zero. The
    // bound on objects also limits the two per-object tables allocated further down.
    if (objects == 0 || objects > n || top >= objects || tableOffset > n - 32 ||
        objects * offsetSize > n - 32 - tableOffset)
        return false;

    auto offsetOf = [&](uint64_t object) {
        return bigEndian(data.data() + tableOffset + object * offsetSize, offsetSize);
    };
    // The element count that follows the marker byte at `at` (in its low
    // nibble, or in an integer object after it), and where the elements start.
    auto countAt = [&](uint64_t at, uint64_t& first, uint64_t& count) {
        // A low nibble of 15 means that the count is in the integer object that follows. The bytes
        // 0xAF 0x10 0x14 give a 1-byte integer, so count is 20 and first is at + 3. The caller
        // must have checked that at lies before the offset table.
        count = data[at] & 0x0F;
        first = at + 1;
        if (count != 0x0F) return true;
        if (first >= tableOffset || (data[first] >> 4) != 0x1) return false;
        // The low nibble is the power of two of the integer's size: 0 to 3 give 1, 2, 4 or 8
        // bytes, and larger ones are refused.
        const size_t size = size_t(1) << (data[first] & 0x0F);
        if (size > 8 || first + 1 + size > tableOffset) return false;
        count = bigEndian(data.data() + first + 1, size);
        first += 1 + size;
        return true;
    };
    // The references held by a container object: where they start and how many.
    auto referencesOf = [&](uint64_t object, uint64_t& first, uint64_t& count) {
        // An object that is no container leaves with both at zero, so the walk finishes it at once
        // as a leaf.
        first = count = 0;
        const uint64_t at = offsetOf(object);
        if (at >= tableOffset) return false;
        const unsigned kind = data[at] >> 4;
        if (kind != 0xA && kind != 0xC && kind != 0xD) return true;  // no children
        if (!countAt(at, first, count)) return false;
        if (kind == 0xD) {
            // A dictionary holds count keys and then count values, hence twice the references. The
            // count comes from the file, so it is bounded before doubling to keep the product from
            // overflowing.
            if (count > (tableOffset - first) / 2) return false;
            count *= 2;
        }
        // Dividing the room left, rather than multiplying the count, avoids an overflow with a
        // huge count.
        return count <= (tableOffset - first) / refSize;
    };
    // libplist aborts on a dictionary key holding a NUL character.
    auto isSafeKey = [&](uint64_t object) {
        const uint64_t at = offsetOf(object);
        if (at >= tableOffset) return false;
        const unsigned kind = data[at] >> 4;
        if (kind != 0x5 && kind != 0x6) return true;  // libplist itself refuses other kinds
        uint64_t first = 0;
        uint64_t count = 0;
        // Kind 5 strings have 1-byte characters and kind 6 strings 2-byte ones. A 2-byte character
        // is NUL only if both bytes are zero, so 0x00 0x41 passes.
        const size_t unit = kind == 0x5 ? 1 : 2;
        if (!countAt(at, first, count) || count > (tableOffset - first) / unit) return false;
        for (uint64_t i = 0; i < count; ++i) {
            if (bigEndian(data.data() + first + i * unit, unit) == 0) return false;
        }
        return true;
    };
    // Reads the marker without a range check, so it may be asked only about objects that
    // referencesOf has accepted.
    auto isContainer = [&](uint64_t object) {
        const unsigned kind = data[offsetOf(object)] >> 4;
        return kind == 0xA || kind == 0xC || kind == 0xD;
    };

    // Sums stop at the limit plus one, which is enough to show that the limit was passed. As both
    // operands are capped the same way, the addition cannot overflow.
    auto addNodes = [](uint64_t a, uint64_t b) { return std::min(a + b, kMaxPlistNodes + 1); };

    // Per object: 0 unknown, kOnPath while its references are walked, else
    // 1 + the nesting found below and including it; and its node count.
    constexpr uint32_t kUnknown = 0;
    constexpr uint32_t kOnPath = std::numeric_limits<uint32_t>::max();
    // Thanks to these results an object is walked once however often it is referenced, so the work
    // follows the references stored and not the expanded tree.
    std::vector<uint32_t> known(objects, kUnknown);
    std::vector<uint64_t> nodesOf(objects, 0);
    // Stands in for the stack frame of a recursive walk: the object, its references, the next one
    // to visit and what its finished children have reported.
    struct Frame {
        uint64_t object, first, count, next;
        uint32_t deepestChild;
        uint64_t childNodes;
        bool isDictionary;
    };
    std::vector<Frame> path;
    // The object is marked as on the path before any child is visited; that is how a reference
    // back to it is recognised as a cycle.
    auto enter = [&](uint64_t object) {
        Frame f{object, 0, 0, 0, 0, 0, false};
        if (!referencesOf(object, f.first, f.count)) return false;
        f.isDictionary = (data[offsetOf(object)] >> 4) == 0xD;
        known[object] = kOnPath;
        path.push_back(f);
        return true;
    };
    if (!enter(top)) return false;
    while (!path.empty()) {
        Frame& f = path.back();
        // All children are done, so the result is final. A leaf has nesting 0, an array of leaves
        // 1, an array around that 2. known holds nesting + 1, so that a leaf's 0 differs from
        // kUnknown.
        if (f.next == f.count) {
            const uint32_t nesting = f.deepestChild + (isContainer(f.object) ? 1 : 0);
            const uint64_t nodes = addNodes(f.childNodes, 1);
            known[f.object] = nesting + 1;
            nodesOf[f.object] = nodes;
            path.pop_back();
            if (path.empty()) {
                shape.depth = nesting;
                shape.nodes = nodes;
            } else {
                // The parent receives the result here, since it was waiting on this child.
                path.back().deepestChild = std::max(path.back().deepestChild, nesting);
                path.back().childNodes = addNodes(path.back().childNodes, nodes);
            }
            continue;
        }
        const uint64_t child = bigEndian(data.data() + f.first + f.next * refSize, refSize);
        // count was doubled for dictionaries, so with 3 pairs the references 0 to 2 are keys and 3
        // to 5 are values.
        const bool isKey = f.isDictionary && f.next < f.count / 2;
        ++f.next;
        if (child >= objects || known[child] == kOnPath) return false;  // out of range, or a cycle
        // Tested before the shortcut below, because an object already walked as a value may turn
        // up again as a key.
        if (isKey && !isSafeKey(child)) return false;
        // A shared object: its nesting is reused, but its nodes are added again, as libplist will
        // copy it again.
        if (known[child] != kUnknown) {
            f.deepestChild = std::max(f.deepestChild, known[child] - 1);
            f.childNodes = addNodes(f.childNodes, nodesOf[child]);
            continue;
        }
        // enter may grow path and move its frames, so f must not be used after this call. That is
        // why f.next was advanced earlier.
        if (!enter(child)) return false;
    }
    return true;
}

// Whether the list may be handed to libplist; logs why not.
bool isSafeToParse(const std::vector<unsigned char>& data, const std::string& what) {
    size_t depth = 0;
    // The header chooses the measurement: the binary walk gives depth and node count, the XML scan
    // only the depth. The depth limit below then serves both.
    if (startsWith(data.data(), data.size(), "bplist00")) {
        BinaryShape shape;
        if (!binaryShape(data, shape)) {
            log("FileUtils: %s is not a valid binary property list", what.c_str());
            return false;
        }
        if (shape.nodes > kMaxPlistNodes) {
            log("FileUtils: the property list %s would expand to more than %llu values; refused", what.c_str(),
                static_cast<unsigned long long>(kMaxPlistNodes));
            return false;
        }
        depth = shape.depth;
    } else {
        depth = xmlNestingDepth(data);
    }
    if (depth > kMaxPlistDepth) {
        log("FileUtils: the property list %s nests %zu levels deep, more than %zu; refused", what.c_str(),
            depth, kMaxPlistDepth);
        return false;
    }
    return true;
}

// Parses XML or binary property-list data; null (with a log line naming
// `what`) when it is not one.
plist_t parsePlist(const std::vector<unsigned char>& data, const std::string& what) {
    if (data.empty()) {
        log("FileUtils: %s is empty, not a property list", what.c_str());
        return nullptr;
    }
    // plist_from_memory takes the length as 32 bits, so a larger size would be cut off by the cast
    // below.
    if (data.size() > std::numeric_limits<uint32_t>::max()) {
        log("FileUtils: %s is too large for a property list", what.c_str());
        return nullptr;
    }
    // Has to come before plist_from_memory, whose own recursion is what the depth limit is for.
    if (!isSafeToParse(data, what)) return nullptr;
    plist_t root = nullptr;
    plist_from_memory(reinterpret_cast<const char*>(data.data()), static_cast<uint32_t>(data.size()), &root);
    if (!root) log("FileUtils: %s is not a valid property list", what.c_str());
    // The caller owns the tree and must release it with plist_free.
    return root;
}

// Container and wanted must agree: ValueMap with PLIST_DICT, ValueVector with PLIST_ARRAY. A
// failure gives an empty container, which looks the same as an empty list; only the log tells them
// apart.
template <typename Container>
Container readPlist(const std::vector<unsigned char>& data, const std::string& what, plist_type wanted) {
    plist_t root = parsePlist(data, what);
    if (!root) return Container();
    Container result;
    if (plist_get_node_type(root) != wanted) {
        log("FileUtils: the property list %s has no %s at its root", what.c_str(),
            wanted == PLIST_DICT ? "dictionary" : "array");
    } else {
        // Chosen at compile time, because the other assignment would not compile for this
        // Container.
        if constexpr (std::is_same_v<Container, ValueMap>) {
            result = toValueMap(root);
        } else {
            result = toValueVector(root);
        }
    }
    // Reached with a wrong root type too, so the tree is released either way. The result holds
    // converted values and no longer needs it.
    plist_free(root);
    return result;
}

}  // namespace

FileUtils::FileUtils() { reset(); }

// The instance is built on the first call, and the language guarantees that this happens once even
// if several threads arrive together.
FileUtils* FileUtils::getInstance() {
    static FileUtils instance;
    return &instance;
}

// The root becomes the working directory at the time of the call. The single empty search path
// stands for the root itself; with no entry at all, no relative name would be found.
void FileUtils::reset() {
    std::lock_guard<std::mutex> lock(_mutex);
    _root = canonicalForm(".");
    _allowedRoots.clear();
    _searchPaths = {""};
    forgetLookups();
}

// An empty name means the working directory. The path is resolved now, so a later change of
// working directory does not move the root. Search paths and allowed roots stay as they are.
void FileUtils::setResourceRoot(const std::string& directory) {
    const std::string root = canonicalForm(directory.empty() ? "." : directory);
    std::lock_guard<std::mutex> lock(_mutex);
    _root = root;
    forgetLookups();
}

// Adds to the earlier allowed roots; reset is what clears them.
void FileUtils::addAllowedRoot(const std::string& directory) {
    const std::string root = canonicalForm(directory.empty() ? "." : directory);
    std::lock_guard<std::mutex> lock(_mutex);
    _allowedRoots.push_back(root);
    forgetLookups();
}

// Replaces the whole list, keeping the order of the accepted paths. Absolute paths are checked
// against the roots known at this moment, so setResourceRoot and addAllowedRoot have to be called
// first.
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
        forgetLookups();
    }
}

bool FileUtils::isUnderRoot(const std::string& canonicalPath) const { return isWithin(canonicalPath, _root); }

// Expects a path from canonicalForm and the mutex already held: it reads the roots without
// locking, and a std::mutex must not be locked twice by one thread.
bool FileUtils::isAllowed(const std::string& canonicalPath) const {
    if (isUnderRoot(canonicalPath)) return true;
    for (const std::string& root : _allowedRoots) {
        if (isWithin(canonicalPath, root)) return true;
    }
    return false;
}

namespace {

// Bounds the remembered lookups; the game looks up a few hundred names.
constexpr size_t kMaxRememberedLookups = 4096;

// The regular file at `path` (links followed): false when there is none.
bool fileIdentity(const std::string& path, struct stat& info) {
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The earlier candidates of a remembered answer are all still missing.
bool stillMissing(const std::vector<std::string>& candidates) {
    // Whatever has appeared at an earlier candidate, even a directory, voids the answer, because
    // the search would now meet it first. info is only scratch space.
    struct stat info {};
    return std::none_of(candidates.begin(), candidates.end(),
                        [&info](const std::string& path) { return ::stat(path.c_str(), &info) == 0; });
}

}  // namespace

bool FileUtils::Lookup::isFile(const struct ::stat& info) const {
    // Device and inode show a file replaced by another, and the change time shows one altered in
    // place. Either way the name is simply searched again.
    return S_ISREG(info.st_mode) && info.st_dev == device && info.st_ino == inode &&
           info.st_ctim.tv_sec == changeSeconds && info.st_ctim.tv_nsec == changeNanoseconds;
}

// Call with the mutex held. The pointer leads into _lookups, so the path must be copied before the
// lock is released or the map changes. An entry that no longer holds is erased.
const FileUtils::Lookup* FileUtils::rememberedLookup(const std::string& name) const {
    auto it = _lookups.find(name);
    if (it == _lookups.end()) return nullptr;
    const Lookup& lookup = it->second;
    struct stat info {};
    if (stillMissing(lookup.missing) && ::stat(lookup.path.c_str(), &info) == 0 && lookup.isFile(info)) return &lookup;
    _lookups.erase(it);
    return nullptr;
}

// Call with the mutex held. Gives a descriptor that the caller must close, or -1 after dropping an
// outdated entry.
int FileUtils::openRemembered(const std::string& name) const {
    auto it = _lookups.find(name);
    if (it == _lookups.end()) return -1;
    const Lookup& lookup = it->second;
    if (stillMissing(lookup.missing)) {
        // Not blocking: whatever now lies at the path is opened before it is
        // checked, and a pipe put there would wait for a writer. (A regular
        // file reads the same either way.)
        const int fd = ::open(lookup.path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        // The check is made on the open descriptor and not on the path, so it concerns the very
        // file that will be read, even if the path is replaced meanwhile.
        struct stat info {};
        if (fd >= 0 && ::fstat(fd, &info) == 0 && lookup.isFile(info)) return fd;
        if (fd >= 0) ::close(fd);
    }
    _lookups.erase(it);
    return -1;
}

// Gives a descriptor that the caller must close, or -1. The inner block releases the mutex before
// fullPathForFilename, which takes it itself and would otherwise deadlock.
int FileUtils::openForReading(const std::string& name) const {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        const int fd = openRemembered(name);
        if (fd >= 0) return fd;
    }
    const std::string path = fullPathForFilename(name);
    return path.empty() ? -1 : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
}

void FileUtils::forgetLookups() { _lookups.clear(); }

// Gives the path of the first regular file that fits the name, or "" when none does. Links are
// resolved for the checks only: the path returned keeps its links.
std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (name.empty()) return "";
    if (name.find('\0') != std::string::npos) {
        // The system would see only the part before the NUL.
        log("FileUtils: refused a name holding a NUL character");
        return "";
    }
    std::lock_guard<std::mutex> lock(_mutex);
    // The path is copied into the return value while the lock is still held.
    if (const Lookup* known = rememberedLookup(name)) return known->path;
    // Only a file found behind candidates that did not exist is remembered:
    // a candidate refused or skipped on the way logs or decides afresh each time.
    auto remember = [this, &name](const std::string& path, std::vector<std::string> missing) {
        struct stat info {};
        if (!fileIdentity(path, info)) return;
        // A full table is emptied as a whole; the names still in use come back with their next
        // lookup.
        if (_lookups.size() >= kMaxRememberedLookups) _lookups.clear();
        _lookups[name] = Lookup{path,
                                std::move(missing),
                                static_cast<unsigned long long>(info.st_dev),
                                static_cast<unsigned long long>(info.st_ino),
                                static_cast<long long>(info.st_ctim.tv_sec),
                                static_cast<long long>(info.st_ctim.tv_nsec)};
    };
    std::error_code ec;
    if (fs::path(name).is_absolute()) {
        const std::string canonical = canonicalForm(name);
        if (!isAllowed(canonical)) {
            log("FileUtils: refused \"%s\": outside the resource root", name.c_str());
            return "";
        }
        if (!fs::is_regular_file(canonical, ec)) return "";
        const std::string path = fs::path(name).lexically_normal().string();
        // An absolute name has no earlier candidates, so there is nothing to watch for.
        remember(path, {});
        return path;
    }
    if (climbsOut(name)) {
        log("FileUtils: refused \"%s\": climbs out of the resource root", name.c_str());
        return "";
    }
    std::vector<std::string> missing;
    bool onlyMissingBefore = true;
    for (const std::string& searchPath : _searchPaths) {
        // A relative search path is joined to the root at each search, so it follows
        // setResourceRoot: root "/data", search path "hd" and name "a.png" give "/data/hd/a.png".
        const fs::path base = fs::path(searchPath).is_absolute() ? fs::path(searchPath) : fs::path(_root) / searchPath;
        const fs::path candidate = (base / name).lexically_normal();
        if (!fs::exists(candidate, ec)) {
            missing.push_back(candidate.string());
            continue;
        }
        // The candidate may be a link, or lie below one, so the place it really leads to is what
        // gets checked against the roots.
        const fs::path target = fs::canonical(candidate, ec);
        if (!ec) {
            if (!isAllowed(target.string())) {
                log("FileUtils: refused \"%s\": a link leads out of the resource root", candidate.c_str());
            } else if (fs::is_regular_file(target, ec)) {
                if (onlyMissingBefore) remember(candidate.string(), std::move(missing));
                return candidate.string();
            }
        }
        // Something existed here but was refused or was no regular file. The search goes on, but a
        // later find is not remembered, because the list of missing paths could not describe this
        // candidate.
        onlyMissingBefore = false;
    }
    return "";
}

// True for regular files only, so a directory gives false. A refused name is logged here as well.
bool FileUtils::isFileExist(const std::string& name) const { return !fullPathForFilename(name).empty(); }

namespace {

// The open file `fd` read in one block with plain system calls: the size
// first, then the bytes, straight into the caller's container (no stream
// buffer, no second copy). Closes `fd`.
template <typename Bytes>
Bytes readAndClose(int fd, const std::string& name) {
    Bytes data;
    struct stat info {};
    bool failed = ::fstat(fd, &info) != 0;
    // A size of 0 skips the reading and gives an empty result without counting as a failure.
    if (!failed && info.st_size > 0) {
        data.resize(static_cast<size_t>(info.st_size));
        size_t done = 0;
        while (done < data.size()) {
            const ssize_t got = ::read(fd, &data[done], data.size() - done);
            // A signal interrupted the call before any byte arrived, so the same read is tried
            // again.
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) failed = true;
            if (got <= 0) break;  // an error, or the file became shorter
            done += static_cast<size_t>(got);
        }
        // Cuts off the part never filled: a file that shrank from 100 to 60 bytes gives 60. Bytes
        // appended after the size was taken are not read.
        data.resize(done);
    }
    ::close(fd);
    // After an error the bytes already read are dropped, so a caller does not get part of a file
    // as if it were whole.
    if (failed) {
        log("FileUtils: error while reading \"%s\"", name.c_str());
        return {};
    }
    return data;
}

}  // namespace

// A missing file and an empty one both give an empty vector; only the missing one is logged.
std::vector<unsigned char> FileUtils::getDataFromFile(const std::string& name) const {
    const int fd = openForReading(name);
    if (fd < 0) {
        log("FileUtils: cannot find or open \"%s\"", name.c_str());
        return {};
    }
    return readAndClose<std::vector<unsigned char>>(fd, name);
}

// The bytes arrive unchanged, with line ends and NULs kept and no check of the encoding.
std::string FileUtils::getStringFromFile(const std::string& name) const {
    const int fd = openForReading(name);
    if (fd < 0) {
        log("FileUtils: cannot find or open \"%s\"", name.c_str());
        return {};
    }
    return readAndClose<std::string>(fd, name);
}

// The root of the list must be a dictionary; otherwise the map is empty and the reason is logged
// under the quoted name.
ValueMap FileUtils::getValueMapFromFile(const std::string& name) const {
    const int fd = openForReading(name);
    if (fd < 0) {
        log("FileUtils: cannot find or open the property list \"%s\"", name.c_str());
        return ValueMap();
    }
    return readPlist<ValueMap>(readAndClose<std::vector<unsigned char>>(fd, name), "\"" + name + "\"", PLIST_DICT);
}

// The counterpart for lists with an array at the root; a dictionary there gives an empty vector.
ValueVector FileUtils::getValueVectorFromFile(const std::string& name) const {
    const int fd = openForReading(name);
    if (fd < 0) {
        log("FileUtils: cannot find or open the property list \"%s\"", name.c_str());
        return ValueVector();
    }
    return readPlist<ValueVector>(readAndClose<std::vector<unsigned char>>(fd, name), "\"" + name + "\"",
                                  PLIST_ARRAY);
}

// Goes through the same limits as a file, with "the data" standing in for a name in the log. It
// touches none of the shared state, so it takes no lock.
ValueMap FileUtils::getValueMapFromData(const std::vector<unsigned char>& data) const {
    return readPlist<ValueMap>(data, "the data", PLIST_DICT);
}

ValueVector FileUtils::getValueVectorFromData(const std::vector<unsigned char>& data) const {
    return readPlist<ValueVector>(data, "the data", PLIST_ARRAY);
}

}  // namespace engine
