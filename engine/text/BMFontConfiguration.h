// A bitmap font read from the text BMFont (.fnt) format: the font's line
// height and baseline, its page images and, per character code, where the
// glyph sits on its page and how far it moves the pen. All measures are in
// the font's pixels, y down from the top of a line, as the file gives them.
//
// Lines understood: info (face, size), common (lineHeight, base, scaleW,
// scaleH, pages), page (id, file), char (id, x, y, width, height, xoffset,
// yoffset, xadvance, page) and kerning (first, second, amount); others are
// ignored. The file is untrusted: unknown keys are ignored, optional keys
// (offsets, page) read 0 when missing, and lines cut short (a char without
// its id, position, size or advance) or with impossible values (negative
// sizes, a glyph id past the Unicode range, a page id past the page limit,
// numbers too large for a texture) are skipped with one log line per file and
// kind of fault. Page file
// names are taken relative to the .fnt file's folder; names that climb out of
// it or are absolute are refused.
//
// Shared configurations are cached by file name (getOrLoad); callers never
// delete them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace engine {

struct BMFontGlyph {
    uint32_t id = 0;
    Rect rect;         // on its page, pixels, origin top left
    int xOffset = 0;   // from the pen to the glyph's left edge
    int yOffset = 0;   // from the line's top to the glyph's top edge
    int xAdvance = 0;  // pen movement after the glyph
    int page = 0;
};

class BMFontConfiguration : public Ref {
public:
    // Limits past which the file is considered hostile.
    static constexpr uint32_t MAX_GLYPH_ID = 0x10FFFF;
    static constexpr int MAX_PAGES = 64;
    static constexpr int MAX_PIXELS = 16384;  // any coordinate or size on a page
    static constexpr size_t MAX_GLYPHS = 65536;
    static constexpr size_t MAX_KERNINGS = 262144;
    static constexpr size_t MAX_FILE_BYTES = 16u << 20;

    // Parses the file found through FileUtils; null (with a log line) when it
    // is missing or holds no usable glyph.
    static BMFontConfiguration* create(const std::string& fntFile);
    // Parses text; `folder` is prepended to the page file names ("" or ending in '/').
    static BMFontConfiguration* createWithString(const std::string& contents, const std::string& folder,
                                                 const std::string& nameForLogs = "<memory>");
    // The cached configuration of a file, loaded on first use; null when it cannot be read.
    static BMFontConfiguration* getOrLoad(const std::string& fntFile);
    static void purgeCache();

    const std::string& getFace() const { return _face; }
    int getFontSize() const { return _fontSize; }
    int getLineHeight() const { return _lineHeight; }
    int getBase() const { return _base; }
    // The page size the file declares (scaleW, scaleH); 0 when absent.
    Size getPageSize() const { return _pageSize; }
    // Page files by page id; "" for a page the file never named.
    const std::vector<std::string>& getPageFiles() const { return _pageFiles; }

    const BMFontGlyph* getGlyph(uint32_t id) const;
    size_t getGlyphCount() const { return _glyphs.size(); }
    // Extra pen movement between two characters; 0 when the pair has none.
    int getKerning(uint32_t first, uint32_t second) const;
    size_t getKerningCount() const { return _kernings.size(); }

private:
    BMFontConfiguration() = default;
    bool parse(const std::string& contents, const std::string& folder, const std::string& nameForLogs);

    std::string _face;
    int _fontSize = 0;
    int _lineHeight = 0;
    int _base = 0;
    Size _pageSize;
    std::vector<std::string> _pageFiles;
    std::unordered_map<uint32_t, BMFontGlyph> _glyphs;
    std::map<std::pair<uint32_t, uint32_t>, int> _kernings;
};

}  // namespace engine
