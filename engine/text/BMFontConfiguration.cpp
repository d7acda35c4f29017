/*
 * Turns .fnt text into lookup tables for glyphs and kerning pairs, and shares the results by file
 * name. getOrLoad consults the cache and calls create on a miss; create reads the file and passes
 * its text to createWithString, which runs parse on a fresh object. parse goes line by line:
 * splitLine cuts a line into views, readNumber and within check its numbers, and a page, char or
 * kerning line is stored only once its checks pass. The tables do not change after parse, so a
 * pointer from getGlyph stays valid as long as the configuration lives.
 */
#include "engine/text/BMFontConfiguration.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <string_view>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace engine {

namespace {

// One line of the file: a tag and its key=value pairs, as views into the
// file's text. Values may be quoted; an unterminated quote runs to the end of
// the line. One is kept for the whole file, so that its list of pairs is
// made once.
struct FntLine {
    std::string_view tag;
    std::vector<std::pair<std::string_view, std::string_view>> pairs;

    // The first match wins when a key repeats. Null means the key is absent, while a key without a
    // value gives a pointer to an empty view. The pointer must not be kept past the next
    // splitLine, which clears the pairs.
    const std::string_view* find(const char* key) const {
        for (const auto& pair : pairs) {
            if (pair.first == key) return &pair.second;
        }
        return nullptr;
    }
};

// Carriage return counts as blank, so that a line ending in CR LF leaves no stray character in an
// unquoted last value.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// For example, page id=0 file="a b.png" gives the tag page and the pairs (id, 0) and (file, a
// b.png). The views are valid only while the text behind them lives.
void splitLine(std::string_view text, FntLine& line) {
    line.pairs.clear();
    size_t i = 0, n = text.size();
    while (i < n && isBlank(text[i])) ++i;
    size_t start = i;
    while (i < n && !isBlank(text[i])) ++i;
    line.tag = text.substr(start, i - start);
    // Each round that adds a pair consumes at least one character, of the key or the '=' itself,
    // so the loop ends on any input. Blanks around '=' break a pair apart: "id = 65" yields three
    // pairs with empty values, and id then reads as missing.
    while (i < n) {
        while (i < n && isBlank(text[i])) ++i;
        if (i >= n) break;
        start = i;
        while (i < n && !isBlank(text[i]) && text[i] != '=') ++i;
        std::string_view key = text.substr(start, i - start);
        std::string_view value;
        if (i < n && text[i] == '=') {
            ++i;
            if (i < n && text[i] == '"') {
                size_t close = text.find('"', i + 1);
                size_t end = close == std::string_view::npos ? n : close;
                value = text.substr(i + 1, end - i - 1);
                // Continues after the closing quote, so the next key may follow it without a
                // blank.
                i = close == std::string_view::npos ? n : close + 1;
            } else {
                start = i;
                while (i < n && !isBlank(text[i])) ++i;
                value = text.substr(start, i - start);
            }
        }
        line.pairs.emplace_back(key, value);
    }
}

// A numeric field: missing or not a number reads 0 (and is not `present`); a
// number that does not fit an int is reported so that the line can be refused.
struct Number {
    long value = 0;
    bool fits = true;
    bool present = false;
};

// Reads a decimal number at the start of the value as strtol would (white
// space, then a sign, then digits; what follows is ignored), but within the
// value's own characters.
Number readNumber(const FntLine& line, const char* key) {
    // For example, "12px" gives 12, "-" and "abc" are not present, and "99999999999" is present
    // but does not fit.
    Number number;
    const std::string_view* found = line.find(key);
    if (!found || found->empty()) return number;
    const std::string_view text = *found;
    auto isSpace = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    size_t i = 0;
    while (i < text.size() && isSpace(text[i])) ++i;
    const bool negative = i < text.size() && text[i] == '-';
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    if (i == text.size() || !isDigit(text[i])) return number;
    number.present = true;
    // Past the int range nothing more is needed than knowing it is past.
    constexpr long long kBeyondInt = 1LL << 40;
    long long magnitude = 0;
    for (; i < text.size() && isDigit(text[i]); ++i) {
        // Growth stops once magnitude reaches 2^40, so it stays below about 1.1e13 and cannot
        // overflow however many digits follow. The loop still steps over those digits.
        if (magnitude < kBeyondInt) magnitude = magnitude * 10 + (text[i] - '0');
    }
    const long long value = negative ? -magnitude : magnitude;
    if (value > INT_MAX || value < INT_MIN) {
        number.fits = false;
        return number;
    }
    // The value is within int range here, so the cast is exact even where long has 32 bits.
    number.value = static_cast<long>(value);
    return number;
}

// A missing number is 0 and passes whenever the range includes 0, so callers that require the
// field must test present as well.
bool within(const Number& number, long low, long high) {
    return number.fits && number.value >= low && number.value <= high;
}

// A page name must stay inside the font's folder.
bool isSafePageName(const std::string& name) {
    if (name.empty() || name[0] == '/' || name[0] == '\\') return false;
    // A colon is refused anywhere in the name, which covers drive prefixes such as "C:font.png".
    if (name.find(':') != std::string::npos) return false;
    std::string component;
    // Runs one step past the last character so that the final component is compared too. Only a
    // component that is exactly ".." refuses the name: "a/../b.png" is refused, "a..b.png" is
    // accepted.
    for (size_t i = 0; i <= name.size(); ++i) {
        if (i == name.size() || name[i] == '/' || name[i] == '\\') {
            if (component == "..") return false;
            component.clear();
        } else {
            component += name[i];
        }
    }
    return true;
}

// Faults are counted per kind and reported once per file, so that a hostile
// file of a million bad lines costs a handful of log lines.
class FaultLog {
public:
    explicit FaultLog(const std::string& file) : _file(file) {}
    void add(const char* kind, int lineNumber) {
        for (Entry& entry : _entries) {
            // Entry::kind is a std::string, so this compares the text and not the addresses of the
            // literals.
            if (entry.kind == kind) {
                ++entry.count;
                return;
            }
        }
        _entries.push_back({kind, lineNumber, 1});
    }
    // Runs when parse returns, whether it succeeded or not, so these lines come after any message
    // parse logs at its end.
    ~FaultLog() {
        for (const Entry& entry : _entries) {
            log("BMFont %s: %s (line %d, %d line(s) in all); skipped", _file.c_str(), entry.kind.c_str(),
                entry.firstLine, entry.count);
        }
    }

private:
    struct Entry {
        std::string kind;
        int firstLine;
        int count;
    };
    std::string _file;
    std::vector<Entry> _entries;
};

// The map is built on the first call, so it does not depend on the initialization order of
// globals. Keys are paths as the caller wrote them: two spellings of one file make two entries.
std::unordered_map<std::string, RefPtr<BMFontConfiguration>>& cache() {
    static std::unordered_map<std::string, RefPtr<BMFontConfiguration>> configurations;
    return configurations;
}

}  // namespace

BMFontConfiguration* BMFontConfiguration::create(const std::string& fntFile) {
    FileUtils* files = FileUtils::getInstance();
    if (!files->isFileExist(fntFile)) {
        log("BMFont %s: file not found", fntFile.c_str());
        return nullptr;
    }
    std::string contents = files->getStringFromFile(fntFile);
    size_t slash = fntFile.find_last_of('/');
    // The slash is kept, because parse joins folder and page name directly: "fonts/ui/a.fnt" gives
    // "fonts/ui/" and "a.fnt" gives "".
    std::string folder = slash == std::string::npos ? "" : fntFile.substr(0, slash + 1);
    return createWithString(contents, folder, fntFile);
}

BMFontConfiguration* BMFontConfiguration::createWithString(const std::string& contents, const std::string& folder,
                                                           const std::string& nameForLogs) {
    auto* configuration = new BMFontConfiguration();
    if (!configuration->parse(contents, folder, nameForLogs)) {
        // Deleted directly, which is possible because autorelease has not been called on it yet.
        delete configuration;
        return nullptr;
    }
    configuration->autorelease();
    return configuration;
}

BMFontConfiguration* BMFontConfiguration::getOrLoad(const std::string& fntFile) {
    auto found = cache().find(fntFile);
    if (found != cache().end()) return found->second.get();
    BMFontConfiguration* configuration = create(fntFile);
    // Only successes are stored, so a file that failed is read, and its fault logged, again on the
    // next call.
    if (configuration) cache()[fntFile] = configuration;
    return configuration;
}

// The next getOrLoad of a file parses it anew and returns a different object from the one handed
// out before.
void BMFontConfiguration::purgeCache() { cache().clear(); }

const BMFontGlyph* BMFontConfiguration::getGlyph(uint32_t id) const {
    auto found = _glyphs.find(id);
    return found == _glyphs.end() ? nullptr : &found->second;
}

// The order of the pair matters: (A, V) and (V, A) are separate entries.
int BMFontConfiguration::getKerning(uint32_t first, uint32_t second) const {
    auto found = _kernings.find({first, second});
    return found == _kernings.end() ? 0 : found->second;
}

bool BMFontConfiguration::parse(const std::string& contents, const std::string& folder,
                                const std::string& nameForLogs) {
    if (contents.size() > MAX_FILE_BYTES) {
        log("BMFont %s: file of %zu bytes is too large; not loaded", nameForLogs.c_str(), contents.size());
        return false;
    }
    FaultLog faults(nameForLogs);
    FntLine line;
    line.pairs.reserve(16);
    int lineNumber = 0;
    for (size_t begin = 0; begin < contents.size();) {
        size_t end = contents.find('\n', begin);
        if (end == std::string::npos) end = contents.size();
        const std::string_view text(contents.data() + begin, end - begin);
        // After the last line this lies past size() and ends the loop, with or without a final
        // newline.
        begin = end + 1;
        ++lineNumber;
        splitLine(text, line);
        if (line.tag == "info") {
            if (const std::string_view* face = line.find("face")) _face.assign(face->data(), face->size());
            // A missing size reads 0 and is accepted; -32 is stored as 32.
            Number size = readNumber(line, "size");
            // Some tools write negative sizes for fonts measured by cell height.
            if (within(size, -MAX_PIXELS, MAX_PIXELS)) _fontSize = static_cast<int>(std::labs(size.value));
        } else if (line.tag == "common") {
            Number lineHeight = readNumber(line, "lineHeight"), base = readNumber(line, "base");
            Number width = readNumber(line, "scaleW"), height = readNumber(line, "scaleH");
            // Missing values read 0 and pass. One value out of range skips the whole line, and the
            // measures set so far stay as they were.
            if (!within(lineHeight, 0, MAX_PIXELS) || !within(base, -MAX_PIXELS, MAX_PIXELS) ||
                !within(width, 0, MAX_PIXELS) || !within(height, 0, MAX_PIXELS)) {
                faults.add("common line with impossible sizes", lineNumber);
                continue;
            }
            _lineHeight = static_cast<int>(lineHeight.value);
            _base = static_cast<int>(base.value);
            _pageSize = Size(static_cast<float>(width.value), static_cast<float>(height.value));
        } else if (line.tag == "page") {
            Number id = readNumber(line, "id");
            const std::string_view* file = line.find("file");
            // Without the test of present, a page line lacking its id would read as 0 and replace
            // page 0.
            if (!id.present || !within(id, 0, MAX_PAGES - 1) || !file) {
                faults.add("page line without a valid id and file", lineNumber);
                continue;
            }
            const std::string name(*file);
            if (!isSafePageName(name)) {
                faults.add("page file outside the font's folder", lineNumber);
                continue;
            }
            size_t index = static_cast<size_t>(id.value);
            // Page lines may come in any order; ids 0 and 2 alone make three entries with "" in
            // the middle. The id is at most 63 here, which bounds the resize.
            if (_pageFiles.size() <= index) _pageFiles.resize(index + 1);
            _pageFiles[index] = folder + name;
        } else if (line.tag == "char") {
            Number id = readNumber(line, "id");
            Number x = readNumber(line, "x"), y = readNumber(line, "y");
            Number width = readNumber(line, "width"), height = readNumber(line, "height");
            Number xOffset = readNumber(line, "xoffset"), yOffset = readNumber(line, "yoffset");
            Number xAdvance = readNumber(line, "xadvance"), page = readNumber(line, "page");
            // Every writer of the format emits these; a line without them was cut short.
            if (!id.present || !x.present || !y.present || !width.present || !height.present || !xAdvance.present) {
                faults.add("char line cut short or without numbers", lineNumber);
                continue;
            }
            if (!within(id, 0, MAX_GLYPH_ID)) {
                faults.add("char id outside the Unicode range", lineNumber);
                continue;
            }
            // The offsets and the page are not among the required fields; when missing they read 0
            // and pass.
            if (!within(x, 0, MAX_PIXELS) || !within(y, 0, MAX_PIXELS) || !within(width, 0, MAX_PIXELS) ||
                !within(height, 0, MAX_PIXELS) || !within(xOffset, -MAX_PIXELS, MAX_PIXELS) ||
                !within(yOffset, -MAX_PIXELS, MAX_PIXELS) || !within(xAdvance, -MAX_PIXELS, MAX_PIXELS) ||
                !within(page, 0, MAX_PAGES - 1)) {
                faults.add("char line with impossible numbers", lineNumber);
                continue;
            }
            // Known only once a common line with both sizes has been accepted; a char line before
            // it is stored without this test. On a page 256 wide, x 250 with width 6 just fits and
            // width 7 is skipped.
            bool knownPage = _pageSize.width > 0 && _pageSize.height > 0;
            if (knownPage && (x.value + width.value > _pageSize.width || y.value + height.value > _pageSize.height)) {
                faults.add("char outside its page", lineNumber);
                continue;
            }
            uint32_t code = static_cast<uint32_t>(id.value);
            // A full table still accepts a new line for a code it already holds; only a further
            // code is refused.
            if (_glyphs.size() >= MAX_GLYPHS && !_glyphs.count(code)) {
                faults.add("more chars than a font can hold", lineNumber);
                continue;
            }
            // The entry is created only after all checks, so a skipped line leaves no half-filled
            // glyph. When an id repeats, the last accepted line wins.
            BMFontGlyph& glyph = _glyphs[code];
            glyph.id = code;
            glyph.rect = Rect(static_cast<float>(x.value), static_cast<float>(y.value),
                              static_cast<float>(width.value), static_cast<float>(height.value));
            glyph.xOffset = static_cast<int>(xOffset.value);
            glyph.yOffset = static_cast<int>(yOffset.value);
            glyph.xAdvance = static_cast<int>(xAdvance.value);
            // Not compared with the page lines, which may come later in the file. Label::draw
            // skips a letter whose page has no texture.
            glyph.page = static_cast<int>(page.value);
        } else if (line.tag == "kerning") {
            Number first = readNumber(line, "first"), second = readNumber(line, "second");
            Number amount = readNumber(line, "amount");
            if (!first.present || !second.present || !amount.present || !within(first, 0, MAX_GLYPH_ID) ||
                !within(second, 0, MAX_GLYPH_ID) || !within(amount, -MAX_PIXELS, MAX_PIXELS)) {
                faults.add("kerning line with impossible numbers", lineNumber);
                continue;
            }
            // Once the table is full, later kerning lines are skipped even for a pair it already
            // holds.
            if (_kernings.size() >= MAX_KERNINGS) {
                faults.add("more kerning pairs than a font can hold", lineNumber);
                continue;
            }
            _kernings[{static_cast<uint32_t>(first.value), static_cast<uint32_t>(second.value)}] =
                static_cast<int>(amount.value);
        }
    }
    // A configuration without a glyph counts as a failure, so createWithString returns null for an
    // empty text too.
    if (_glyphs.empty()) {
        log("BMFont %s: no usable char line; not loaded", nameForLogs.c_str());
        return false;
    }
    if (_lineHeight <= 0) {
        // Without it every line would print on top of the first: use the tallest glyph.
        for (const auto& entry : _glyphs) {
            const BMFontGlyph& glyph = entry.second;
            // A glyph with yOffset 4 and height 20 reaches down to 24; the largest such reach
            // becomes the line height.
            _lineHeight = std::max(_lineHeight, glyph.yOffset + static_cast<int>(glyph.rect.size.height));
        }
        log("BMFont %s: no line height; using %d", nameForLogs.c_str(), _lineHeight);
    }
    return true;
}

}  // namespace engine
