// A node that shows text, from a bitmap font (.fnt, drawn glyph by glyph
// from the font's page textures) or from a system font / TTF file (drawn as
// one picture made by the installed SystemFontRasterizer).
//
// Units: design points; one font pixel is one point before the node's scale.
// The anchor point defaults to the middle; the content size is the laid-out
// text: the widest line across, the line count times the line height up (the
// box given by setDimensions, when set). Lines are aligned inside that width
// (setAlignment, default LEFT) and wrap at maxLineWidth when it is above 0
// (default 0: lines break only at '\n'). Opacity and colour cascade by
// default; the text colour (default white) multiplies the node's colour.
//
// Bitmap fonts: a character the font lacks is skipped (logged once per text).
// A font that cannot be read gives an empty label that logs and draws nothing,
// never null, so that callers need no check.
// System fonts without a rasterizer (headless): the metrics are an estimate,
// each character ESTIMATED_ADVANCE em wide and lines ESTIMATED_LINE_HEIGHT em
// apart, and nothing is drawn.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/scene/Node.h"
#include "engine/text/BMFontConfiguration.h"
#include "engine/text/LabelProtocol.h"
#include "engine/text/TextAlignment.h"

namespace engine {

class Texture2D;

class Label : public Node, public LabelProtocol {
public:
    static constexpr float ESTIMATED_ADVANCE = 0.55f;
    static constexpr float ESTIMATED_LINE_HEIGHT = 1.15f;

    static Label* createWithBMFont(const std::string& fntFile, const std::string& text,
                                   TextHAlignment alignment = TextHAlignment::LEFT, float maxLineWidth = 0.0f);
    static Label* createWithSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                                       const Size& dimensions = Size::ZERO,
                                       TextHAlignment hAlignment = TextHAlignment::LEFT,
                                       TextVAlignment vAlignment = TextVAlignment::TOP);
    static Label* createWithTTF(const std::string& text, const std::string& ttfFile, float fontSize,
                                const Size& dimensions = Size::ZERO,
                                TextHAlignment hAlignment = TextHAlignment::LEFT,
                                TextVAlignment vAlignment = TextVAlignment::TOP);

    bool init() override;
    const char* getTypeName() const override { return "Label"; }

    void setString(const std::string& text) override;
    const std::string& getString() const override { return _text; }

    void setAlignment(TextHAlignment alignment);
    void setAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment);
    TextHAlignment getHorizontalAlignment() const { return _hAlignment; }
    TextVAlignment getVerticalAlignment() const { return _vAlignment; }
    void setMaxLineWidth(float width);
    float getMaxLineWidth() const { return _maxLineWidth; }
    // A fixed box (0 in a direction: fit the text that way); its width also wraps lines.
    void setDimensions(float width, float height);
    Size getDimensions() const { return _dimensions; }

    void setTextColor(const Color4B& color) { _textColor = color; }
    const Color4B& getTextColor() const { return _textColor; }

    // Bitmap font in use ("" for system fonts); switching re-lays the text out.
    bool setBMFontFilePath(const std::string& fntFile);
    const std::string& getBMFontFilePath() const { return _fntFile; }
    void setSystemFontName(const std::string& fontName);
    const std::string& getSystemFontName() const { return _systemFontName; }
    void setSystemFontSize(float fontSize);
    float getSystemFontSize() const { return _systemFontSize; }

    float getLineHeight() const { return _lineHeight; }
    int getStringNumLines() const { return _lineCount; }

    // One drawn character of a bitmap-font label: where it sits in the
    // label's own space and which part of which page it shows.
    struct Letter {
        uint32_t code = 0;
        int line = 0;
        Rect rect;         // node space, design points
        Rect pageRect;     // pixels on the page, origin top left
        int page = 0;
    };
    const std::vector<Letter>& getLetters() const { return _letters; }
    // The system-font picture, when a rasterizer made one.
    Texture2D* getTextTexture() const { return _textTexture.get(); }

    void draw(RenderQueue& queue, const AffineTransform& nodeToWorld) override;

protected:
    Label() = default;

private:
    void updateContent();
    void layOutBitmapText();
    void layOutSystemText();
    Color4B vertexColor() const;

    std::string _text;
    std::string _fntFile;
    RefPtr<BMFontConfiguration> _font;
    std::vector<RefPtr<Texture2D>> _pages;
    std::string _systemFontName;
    float _systemFontSize = 12.0f;
    TextHAlignment _hAlignment = TextHAlignment::LEFT;
    TextVAlignment _vAlignment = TextVAlignment::TOP;
    float _maxLineWidth = 0.0f;
    Size _dimensions;
    Color4B _textColor{255, 255, 255, 255};

    float _lineHeight = 0.0f;
    int _lineCount = 0;
    std::vector<Letter> _letters;
    RefPtr<Texture2D> _textTexture;
    Rect _textTextureRect;  // node space
};

}  // namespace engine
