/*
 * Lays text out as bitmap-font letters or as one rasterized texture, and draws either as quads.
 * Changes to text, font or box lead to updateContent, which discards the old result and runs
 * layOutBitmapText or layOutSystemText, depending on whether a .fnt path is set. Both wrap the
 * text in the shared scratch and place it in a box whose y runs up from the bottom. draw only
 * reads the stored rects and textures and works out the colour at that moment, so recolouring
 * needs no new layout.
 */
#include "engine/text/Label.h"

#include <algorithm>

#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/text/SystemFontRasterizer.h"
#include "engine/text/TextLayout.h"

namespace engine {

namespace {

// In a box 200 wide, a line of 120 starts at 0, 40 or 80. A line wider than the box gives a
// negative offset for CENTER and RIGHT, so it sticks out on the left.
float alignedOffset(TextHAlignment alignment, float boxWidth, float lineWidth) {
    switch (alignment) {
        case TextHAlignment::LEFT: return 0.0f;
        case TextHAlignment::CENTER: return (boxWidth - lineWidth) * 0.5f;
        case TextHAlignment::RIGHT: return boxWidth - lineWidth;
    }
    return 0.0f;
}

// The y of the text block's top edge inside a box of boxHeight.
float blockTop(TextVAlignment alignment, float boxHeight, float textHeight) {
    // With a box 100 high and text 40 high the top edge is at 100, 70 or 40. Text higher than the
    // box overflows below for TOP, above for BOTTOM and on both sides for CENTER.
    switch (alignment) {
        case TextVAlignment::TOP: return boxHeight;
        case TextVAlignment::CENTER: return boxHeight - (boxHeight - textHeight) * 0.5f;
        case TextVAlignment::BOTTOM: return textHeight;
    }
    return boxHeight;
}

// The code points and layout of the text being laid out. Every label lays
// its text out into these and keeps only what it draws, so that neither a
// new label nor one whose text changes (a clock) allocates for them once the
// longest text so far has been laid out. Layouts never nest.
struct LayoutScratch {
    std::vector<uint32_t> codes;
    TextLayout layout;
};
// Created on first use and never deleted, so it stays usable even during static destruction. Each
// layout overwrites it; a reference into it must not be kept past the next one.
LayoutScratch& scratch() {
    static LayoutScratch* kept = new LayoutScratch();
    return *kept;
}

// Treats 255 as 1: 255 leaves the other factor unchanged, and 128 with 128 gives 64. The product
// is computed as int, so it does not wrap before the division.
uint8_t multiply(uint8_t a, uint8_t b) { return static_cast<uint8_t>(a * b / 255); }

Quad makeQuad(const Rect& rect, float u0, float v0, float u1, float v1, const AffineTransform& toWorld,
              const Color4B& color) {
    Quad quad;
    // Bottom left, bottom right, top left, top right; the u and v arrays below use the same order.
    const Vec2 corners[4] = {{rect.getMinX(), rect.getMinY()}, {rect.getMaxX(), rect.getMinY()},
                             {rect.getMinX(), rect.getMaxY()}, {rect.getMaxX(), rect.getMaxY()}};
    // Texture v runs down from the picture's top row.
    const float us[4] = {u0, u1, u0, u1};
    // The bottom corners take v1, the larger v, because node y runs up while v runs down.
    const float vs[4] = {v1, v1, v0, v0};
    for (int i = 0; i < 4; ++i) {
        quad.corners[i].position = toWorld.apply(corners[i]);
        quad.corners[i].u = us[i];
        quad.corners[i].v = vs[i];
        quad.corners[i].color = color;
    }
    return quad;
}

}  // namespace

// The fields are set directly and not through setters, so the text is laid out once, after the
// font is known.
Label* Label::createWithBMFont(const std::string& fntFile, const std::string& text, TextHAlignment alignment,
                               float maxLineWidth) {
    auto* label = new Label();
    label->init();
    label->_hAlignment = alignment;
    label->_maxLineWidth = std::max(0.0f, maxLineWidth);
    label->_text = text;
    label->setBMFontFilePath(fntFile);  // lays the text out
    label->autorelease();
    return label;
}

Label* Label::createWithSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                                   const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
    auto* label = new Label();
    label->init();
    label->_text = text;
    label->_systemFontName = fontName;
    // A size of zero or less falls back to 12 here, whereas setSystemFontSize ignores such a value
    // and keeps the old one.
    label->_systemFontSize = fontSize > 0.0f ? fontSize : 12.0f;
    label->_dimensions = dimensions;
    label->_hAlignment = hAlignment;
    label->_vAlignment = vAlignment;
    label->updateContent();
    label->autorelease();
    return label;
}

Label* Label::createWithTTF(const std::string& text, const std::string& ttfFile, float fontSize,
                            const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
    // A TTF file is a system font named by its file; the rasterizer tells them apart.
    return createWithSystemFont(text, ttfFile, fontSize, dimensions, hAlignment, vAlignment);
}

bool Label::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    return true;
}

// An unchanged text returns early, so calling this every frame costs only a comparison.
void Label::setString(const std::string& text) {
    if (text == _text) return;
    _text = text;
    updateContent();
}

void Label::setAlignment(TextHAlignment alignment) { setAlignment(alignment, _vAlignment); }

void Label::setAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment) {
    if (hAlignment == _hAlignment && vAlignment == _vAlignment) return;
    _hAlignment = hAlignment;
    _vAlignment = vAlignment;
    updateContent();
}

void Label::setMaxLineWidth(float width) {
    // Clamped before the comparison, so that a negative width on a label already at 0 counts as no
    // change.
    width = std::max(0.0f, width);
    if (width == _maxLineWidth) return;
    _maxLineWidth = width;
    updateContent();
}

// A side of 0 is not fixed: the layout then takes the text's own measure for it, and a width of 0
// lets _maxLineWidth decide the wrapping.
void Label::setDimensions(float width, float height) {
    _dimensions = Size(std::max(0.0f, width), std::max(0.0f, height));
    updateContent();
}

bool Label::setBMFontFilePath(const std::string& fntFile) {
    // Stored even when loading fails, so updateContent takes the bitmap branch and does not show
    // the text in the system font.
    _fntFile = fntFile;
    _pages.clear();
    _font.reset(BMFontConfiguration::getOrLoad(fntFile));
    if (!_font) {
        log("Label: bitmap font %s cannot be read; the label stays empty", fntFile.c_str());
    } else {
        TextureCache* textures = Director::getInstance()->getTextureCache();
        for (const std::string& page : _font->getPageFiles()) {
            // Adds an entry even for a page without a file, so that the index in _pages equals the
            // page id that draw looks up.
            _pages.emplace_back(page.empty() || !textures ? nullptr : textures->addImage(page));
        }
    }
    updateContent();
    // Tells whether the font was read; a page texture that is missing does not make it false.
    return _font.get() != nullptr;
}

void Label::setSystemFontName(const std::string& fontName) {
    _systemFontName = fontName;
    // While a .fnt path is set the name is only stored, since a new layout would not use it.
    if (_fntFile.empty()) updateContent();
}

void Label::setSystemFontSize(float fontSize) {
    if (fontSize <= 0.0f) return;
    _systemFontSize = fontSize;
    if (_fntFile.empty()) updateContent();
}

// Both kinds of result are dropped first, so that after a change of font draw finds only what the
// chosen branch produced.
void Label::updateContent() {
    _letters.clear();
    _textTexture.reset();
    if (!_fntFile.empty()) {
        layOutBitmapText();
    } else {
        layOutSystemText();
    }
}

void Label::layOutBitmapText() {
    // Reset before the check for a font, so that a label whose font failed reports no lines
    // instead of the previous count.
    _lineCount = 0;
    _lineHeight = 0.0f;
    if (!_font) {
        setContentSize(_dimensions);
        return;
    }
    const BMFontConfiguration* font = _font.get();
    TextMeasures measures;
    measures.font = font;
    // The pointer passed in is measures.font, so the cast must match the type stored there;
    // layOutSystemText stores a float pointer instead. A code without a glyph advances by 0, in
    // line with its being skipped below.
    measures.advanceOf = [](const void* of, uint32_t code) {
        const BMFontGlyph* glyph = static_cast<const BMFontConfiguration*>(of)->getGlyph(code);
        return glyph ? static_cast<float>(glyph->xAdvance) : 0.0f;
    };
    measures.kerningOf = [](const void* of, uint32_t previous, uint32_t code) {
        return static_cast<float>(static_cast<const BMFontConfiguration*>(of)->getKerning(previous, code));
    };
    // A fixed width takes precedence over the maximum line width.
    float wrapWidth = _dimensions.width > 0.0f ? _dimensions.width : _maxLineWidth;
    LayoutScratch& work = scratch();
    decodeUtf8(_text, work.codes);
    layoutText(work.codes, wrapWidth, measures, work.layout);
    const TextLayout& layout = work.layout;

    _lineHeight = static_cast<float>(font->getLineHeight());
    _lineCount = layout.getLineCount();
    float textHeight = _lineHeight * static_cast<float>(_lineCount);
    // Each side is chosen on its own: dimensions of 200 by 0 give a box 200 wide and as high as
    // the text.
    Size box(_dimensions.width > 0.0f ? _dimensions.width : layout.width,
             _dimensions.height > 0.0f ? _dimensions.height : textHeight);
    float top = blockTop(_vAlignment, box.height, textHeight);

    int missing = 0;
    uint32_t firstMissing = 0;
    // Room for every letter at once; a longer text later still grows the list geometrically.
    const size_t letters = layout.characters.size();
    if (_letters.capacity() < letters) _letters.reserve(std::max(letters, 2 * _letters.capacity()));
    for (const PlacedCharacter& placed : layout.characters) {
        const BMFontGlyph* glyph = font->getGlyph(placed.code);
        if (!glyph) {
            // Counts occurrences, not distinct codes, and keeps the first code, so that one log
            // line covers the whole text.
            if (missing++ == 0) firstMissing = placed.code;
            continue;
        }
        if (glyph->rect.size.width <= 0.0f || glyph->rect.size.height <= 0.0f) continue;  // a space
        size_t line = static_cast<size_t>(placed.line);
        // Sums the line's alignment offset, the pen position and the glyph's own offset: 40 + 30 +
        // 2 puts the left edge at 72.
        float left = alignedOffset(_hAlignment, box.width, layout.lineWidths[line]) + placed.penX +
                     static_cast<float>(glyph->xOffset);
        float glyphTop = top - _lineHeight * static_cast<float>(placed.line) - static_cast<float>(glyph->yOffset);
        Letter letter;
        letter.code = placed.code;
        letter.line = placed.line;
        letter.rect = Rect(left, glyphTop - glyph->rect.size.height, glyph->rect.size.width, glyph->rect.size.height);
        letter.pageRect = glyph->rect;
        letter.page = glyph->page;
        _letters.push_back(letter);
    }
    if (missing > 0) {
        // The text may be long; the start of it is enough to find the label.
        std::string excerpt = _text.size() > 40 ? _text.substr(0, 40) + "..." : _text;
        log("Label: font %s has no glyph for U+%04X (%d character(s) of \"%s\" skipped)", _fntFile.c_str(),
            firstMissing, missing, excerpt.c_str());
    }
    setContentSize(box);
}

// Lays the text out with estimated widths first, then replaces the size with the real one if a
// rasterizer delivers a texture. Without one the label still gets an estimated content size but
// draws nothing.
void Label::layOutSystemText() {
    const float size = _systemFontSize;
    TextMeasures measures;
    // Points to the local above, which is enough because measures is used only within this call.
    measures.font = &size;
    measures.advanceOf = [](const void* of, uint32_t) { return ESTIMATED_ADVANCE * *static_cast<const float*>(of); };
    measures.kerningOf = [](const void*, uint32_t, uint32_t) { return 0.0f; };
    float wrapWidth = _dimensions.width > 0.0f ? _dimensions.width : _maxLineWidth;
    LayoutScratch& work = scratch();
    decodeUtf8(_text, work.codes);
    layoutText(work.codes, wrapWidth, measures, work.layout);
    const TextLayout& layout = work.layout;
    // The line count and line height stay estimates even when a texture is made; only the size of
    // the text is taken from it.
    _lineCount = layout.getLineCount();
    _lineHeight = ESTIMATED_LINE_HEIGHT * size;
    Size text(layout.width, _lineHeight * static_cast<float>(_lineCount));

    SystemFontRasterizer* rasterizer = SystemFontRasterizer::getInstalled();
    if (rasterizer && !_text.empty()) {
        FontDefinition definition;
        definition.fontName = _systemFontName;
        definition.fontSize = size;
        definition.alignment = _hAlignment;
        // The same width as in the estimate above, so that both wrap against the same limit.
        definition.maxLineWidth = wrapWidth;
        _textTexture.reset(rasterizer->rasterize(_text, definition));
        if (_textTexture) text = _textTexture->getContentSize();
    }
    Size box(_dimensions.width > 0.0f ? _dimensions.width : text.width,
             _dimensions.height > 0.0f ? _dimensions.height : text.height);
    float top = blockTop(_vAlignment, box.height, text.height);
    // Rect starts at the bottom left, hence top minus height. Text of 60 by 20 centred both ways
    // in a box of 100 by 50 has its top at 35 and lands at (20, 15).
    _textTextureRect = Rect(alignedOffset(_hAlignment, box.width, text.width), top - text.height, text.width,
                            text.height);
    setContentSize(box);
}

// Combines the text's own colour with the node's displayed tint and opacity: a red of 200 under a
// tint of 128 gives 100.
Color4B Label::vertexColor() const {
    const Color3B& tint = getDisplayedColor();
    return Color4B(multiply(_textColor.r, tint.r), multiply(_textColor.g, tint.g), multiply(_textColor.b, tint.b),
                   multiply(_textColor.a, getDisplayedOpacity()));
}

void Label::draw(RenderQueue& queue, const AffineTransform& nodeToWorld) {
    Color4B color = vertexColor();
    if (_textTexture) {
        // The texture holds the whole text, so the quad spans it from 0 to 1.
        queue.addQuad(_textTexture.get(), makeQuad(_textTextureRect, 0, 0, 1, 1, nodeToWorld, color));
    }
    for (const Letter& letter : _letters) {
        size_t page = static_cast<size_t>(letter.page);
        Texture2D* texture = page < _pages.size() ? _pages[page].get() : nullptr;
        // A page that is absent or failed to load drops only its own letters. The size test also
        // keeps the divisions below from dividing by zero.
        if (!texture || texture->getPixelsWide() <= 0 || texture->getPixelsHigh() <= 0) continue;
        float width = static_cast<float>(texture->getPixelsWide()), height = static_cast<float>(texture->getPixelsHigh());
        const Rect& r = letter.pageRect;
        // Pixels become texture coordinates by the real texture size, not the size declared in the
        // .fnt file: x 64 and width 32 on a texture 256 wide give u from 0.25 to 0.375.
        queue.addQuad(texture, makeQuad(letter.rect, r.getMinX() / width, r.getMinY() / height, r.getMaxX() / width,
                                        r.getMaxY() / height, nodeToWorld, color));
    }
}

}  // namespace engine
