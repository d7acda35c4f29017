/*
 * Turns UTF-8 into code points and code points into placed characters. layoutText cuts the text at
 * each '\n' and hands the paragraphs to wrapParagraph, which decides where lines end and passes
 * each finished run to placeLine. Nothing is kept between calls: results go into the caller's
 * buffer and layout.
 */
#include "engine/text/TextLayout.h"

#include <algorithm>

namespace engine {

namespace {

constexpr uint32_t REPLACEMENT = 0xFFFD;

// Has to sum kerning and advances just as placeLine does, or wrapping would be decided on another
// width than the one recorded. The first character gets no kerning, as nothing precedes it on its
// line.
float lineWidth(const uint32_t* line, size_t count, const TextMeasures& measures) {
    float pen = 0.0f;
    for (size_t i = 0; i < count; ++i) {
        if (i > 0) pen += measures.kerning(line[i - 1], line[i]);
        pen += measures.advance(line[i]);
    }
    return pen;
}

// Places the characters of one finished line and records its width.
void placeLine(const uint32_t* line, size_t count, const TextMeasures& measures, TextLayout& layout) {
    // The count of widths recorded so far is this line's index, so the width may be pushed only
    // after the characters are placed.
    const int index = layout.getLineCount();
    float pen = 0.0f;
    for (size_t i = 0; i < count; ++i) {
        if (i > 0) pen += measures.kerning(line[i - 1], line[i]);
        layout.characters.push_back({line[i], index, pen});
        pen += measures.advance(line[i]);
    }
    layout.lineWidths.push_back(pen);
    layout.width = std::max(layout.width, pen);
}

// Splits one paragraph (no '\n') into lines no wider than maxLineWidth where
// the words allow it. The line being filled is always the run of the
// paragraph from `start` to the character at hand.
void wrapParagraph(const uint32_t* text, size_t count, float maxLineWidth, const TextMeasures& measures,
                   TextLayout& layout) {
    size_t start = 0;
    float width = 0.0f;
    for (size_t k = 0; k < count; ++k) {
        const uint32_t code = text[k];
        float grown = width + (k == start ? 0.0f : measures.kerning(text[k - 1], code)) + measures.advance(code);
        // A space never starts a break, so spaces may hang past the limit. Requiring k != start
        // leaves at least one character on a line, even one wider than the limit.
        if (maxLineWidth > 0.0f && code != ' ' && k != start && grown > maxLineWidth) {
            // With advances of 10 and a limit of 40, "ab cd" overflows at 'd' (k = 4): space stops
            // at 3, end at 2, "ab" is placed and the new line starts at 'c'.
            size_t space = k;  // the last space of the line, if any
            while (space > start && text[space - 1] != ' ') --space;
            if (space > start) {
                // The word after the space is carried to the next line; the
                // spaces before it are dropped. Spaces alone make no line.
                size_t end = space;
                while (end > start && text[end - 1] == ' ') --end;
                if (end > start) placeLine(text + start, end - start, measures, layout);
                start = space;
            } else {
                placeLine(text + start, k - start, measures, layout);
                start = k;
            }
            // The carried characters now open a line, so their width is measured afresh; it is 0
            // when the run is empty.
            width = lineWidth(text + start, k - start, measures);
            grown = width + (k == start ? 0.0f : measures.kerning(text[k - 1], code)) + measures.advance(code);
        }
        width = grown;
    }
    // Also runs for an empty paragraph, which gives a line of width 0, so blank lines count.
    placeLine(text + start, count - start, measures, layout);
}

}  // namespace

void decodeUtf8(const std::string& text, std::vector<uint32_t>& codes) {
    codes.clear();
    codes.reserve(text.size());
    size_t i = 0, n = text.size();
    while (i < n) {
        auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80) {
            codes.push_back(byte);
            ++i;
            continue;
        }
        // The lead byte's top bits tell how many continuation bytes follow; -1 marks a byte that
        // cannot lead.
        int extra = (byte >> 5) == 0x6 ? 1 : (byte >> 4) == 0xE ? 2 : (byte >> 3) == 0x1E ? 3 : -1;
        if (extra < 0 || i + static_cast<size_t>(extra) >= n) {
            codes.push_back(REPLACEMENT);
            ++i;
            continue;
        }
        // Keeps the lead byte's payload bits: E2 82 AC starts as 2, then becomes 0x82 and 0x20AC.
        uint32_t code = byte & (0x3F >> extra);
        bool valid = true;
        for (int k = 1; k <= extra; ++k) {
            auto next = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
            if ((next & 0xC0) != 0x80) {
                valid = false;
                break;
            }
            code = (code << 6) | (next & 0x3F);
        }
        // Refuses overlong forms by length: C0 80 decodes to 0, below 0x80. Only one byte is
        // skipped, so the following bytes are decoded on their own.
        static const uint32_t smallest[] = {0, 0x80, 0x800, 0x10000};
        if (!valid || code < smallest[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            codes.push_back(REPLACEMENT);
            ++i;
            continue;
        }
        codes.push_back(code);
        i += static_cast<size_t>(extra) + 1;
    }
}

void layoutText(const std::vector<uint32_t>& codes, float maxLineWidth, const TextMeasures& measures,
                TextLayout& layout) {
    layout.characters.clear();
    layout.lineWidths.clear();
    layout.width = 0.0f;
    if (codes.empty()) return;
    const size_t count = codes.size();
    // Ends only after a paragraph that reaches the end of the text, so "a\n" yields two lines, the
    // second empty.
    for (size_t from = 0;;) {
        size_t to = from;
        while (to < count && codes[to] != '\n') ++to;
        wrapParagraph(codes.data() + from, to - from, maxLineWidth, measures, layout);
        if (to == count) break;
        from = to + 1;
    }
}

}  // namespace engine
