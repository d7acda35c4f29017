#include "engine/text/TextLayout.h"

#include <algorithm>

namespace engine {

namespace {

constexpr uint32_t REPLACEMENT = 0xFFFD;

float lineWidth(const std::vector<uint32_t>& line, const TextMeasures& measures) {
    float pen = 0.0f;
    for (size_t i = 0; i < line.size(); ++i) {
        if (i > 0) pen += measures.kerning(line[i - 1], line[i]);
        pen += measures.advance(line[i]);
    }
    return pen;
}

void dropTrailingSpaces(std::vector<uint32_t>& line) {
    while (!line.empty() && line.back() == ' ') line.pop_back();
}

// Splits one paragraph (no '\n') into lines no wider than maxLineWidth where
// the words allow it.
void wrapParagraph(const std::vector<uint32_t>& paragraph, float maxLineWidth, const TextMeasures& measures,
                   std::vector<std::vector<uint32_t>>& lines) {
    std::vector<uint32_t> current;
    float width = 0.0f;
    for (uint32_t code : paragraph) {
        float grown = width + (current.empty() ? 0.0f : measures.kerning(current.back(), code)) + measures.advance(code);
        if (maxLineWidth > 0.0f && code != ' ' && !current.empty() && grown > maxLineWidth) {
            auto space = std::find(current.rbegin(), current.rend(), ' ');
            std::vector<uint32_t> carried;
            if (space != current.rend()) {
                auto cut = space.base();  // just after the last space
                carried.assign(cut, current.end());
                current.erase(cut, current.end());
                dropTrailingSpaces(current);
            }
            // Spaces alone before the word make no line of their own.
            if (!current.empty()) lines.push_back(current);
            current = carried;
            width = lineWidth(current, measures);
            grown = width + (current.empty() ? 0.0f : measures.kerning(current.back(), code)) + measures.advance(code);
        }
        current.push_back(code);
        width = grown;
    }
    lines.push_back(current);
}

}  // namespace

std::vector<uint32_t> decodeUtf8(const std::string& text) {
    std::vector<uint32_t> codes;
    codes.reserve(text.size());
    size_t i = 0, n = text.size();
    while (i < n) {
        auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80) {
            codes.push_back(byte);
            ++i;
            continue;
        }
        int extra = (byte >> 5) == 0x6 ? 1 : (byte >> 4) == 0xE ? 2 : (byte >> 3) == 0x1E ? 3 : -1;
        if (extra < 0 || i + static_cast<size_t>(extra) >= n) {
            codes.push_back(REPLACEMENT);
            ++i;
            continue;
        }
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
        static const uint32_t smallest[] = {0, 0x80, 0x800, 0x10000};
        if (!valid || code < smallest[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            codes.push_back(REPLACEMENT);
            ++i;
            continue;
        }
        codes.push_back(code);
        i += static_cast<size_t>(extra) + 1;
    }
    return codes;
}

TextLayout layoutText(const std::vector<uint32_t>& codes, float maxLineWidth, const TextMeasures& measures) {
    TextLayout layout;
    if (codes.empty()) return layout;
    std::vector<std::vector<uint32_t>> lines;
    std::vector<uint32_t> paragraph;
    for (uint32_t code : codes) {
        if (code == '\n') {
            wrapParagraph(paragraph, maxLineWidth, measures, lines);
            paragraph.clear();
        } else {
            paragraph.push_back(code);
        }
    }
    wrapParagraph(paragraph, maxLineWidth, measures, lines);

    for (size_t lineIndex = 0; lineIndex < lines.size(); ++lineIndex) {
        const std::vector<uint32_t>& line = lines[lineIndex];
        float pen = 0.0f;
        for (size_t i = 0; i < line.size(); ++i) {
            if (i > 0) pen += measures.kerning(line[i - 1], line[i]);
            layout.characters.push_back({line[i], static_cast<int>(lineIndex), pen});
            pen += measures.advance(line[i]);
        }
        layout.lineWidths.push_back(pen);
        layout.width = std::max(layout.width, pen);
    }
    return layout;
}

}  // namespace engine
