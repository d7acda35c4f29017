// Labels: measured and placed from the font's own numbers (tests/fixtures/fonts/tiny.fnt:
// line height 20; advances A 11, B 10, V 11, "1" 8, x 9, space 6; A then V kerned by -2),
// drawn as one quad per visible glyph from the font's page.
#include "engine/text/Label.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Scene.h"
#include "engine/text/SystemFontRasterizer.h"

namespace engine {
namespace {

// Resolved against the resource root that SetUp sets, so no label may be made before that.
constexpr const char* FONT = "fonts/tiny.fnt";

// Keeps one entry for each draw call, so the number of batches tells how often the renderer had to
// draw. The vertices are copied and outlive the call; the texture is only pointed to, and the
// indices are dropped.
struct RecordingDevice : RenderDevice {
    struct Batch {
        const Texture2D* texture;
        std::vector<Vertex> vertices;
    };
    std::vector<Batch> batches;
    void beginFrame(const Size&, const Color4B&) override {}
    void drawTriangles(const Texture2D* texture, const std::vector<Vertex>& vertices, const std::vector<int>&) override {
        batches.push_back({texture, vertices});
    }
    void endFrame() override {}
};

class Labels : public ::testing::Test {
protected:
    void SetUp() override {
        Director::getInstance()->reset();
        // Fonts are cached between labels; purging before and after each test keeps one test from
        // using a configuration another has loaded.
        BMFontConfiguration::purgeCache();
        FileUtils::getInstance()->setResourceRoot(BRAMBLEWAY_FIXTURES);
        // The sink writes into this fixture, so the previous one is kept and must be put back
        // before the fixture is destroyed.
        _previousSink = setLogSink([this](const std::string& line) { logLines.push_back(line); });
    }
    void TearDown() override {
        // Some tests install a rasterizer that is a local of the test body, so it is removed here
        // before anything else can ask it for a picture.
        SystemFontRasterizer::install(nullptr);
        BMFontConfiguration::purgeCache();
        Director::getInstance()->reset();
        FileUtils::getInstance()->reset();
        setLogSink(_previousSink);
    }
    bool logged(const std::string& fragment) const {
        for (const std::string& line : logLines) {
            if (line.find(fragment) != std::string::npos) return true;
        }
        return false;
    }
    // Draws the label alone, outside any scene, with the identity transform: vertices come out in
    // the label's own coordinates, with its bottom left at (0, 0), whatever its position or
    // anchor. The batches are complete only after the queue has ended.
    RecordingDevice drawn(Label* label) {
        RecordingDevice device;
        RenderQueue queue;
        queue.setDevice(&device);
        queue.begin();
        label->draw(queue, AffineTransform::IDENTITY);
        queue.end(&device);
        return device;
    }

    std::vector<std::string> logLines;

private:
    LogSink _previousSink;
};

TEST_F(Labels, ABitmapLabelIsAsWideAsItsAdvancesAndAsTallAsItsLines) {
    // Width is the widest line's advances plus kerning: "AV" is 11 + 11 - 2 = 20, while "VA" stays
    // 22 because the pair is kerned in one order only. "A B" is 11 + 6 + 10 = 27. Empty text has
    // no lines, but a lone newline makes two empty ones, 0 x 40.
    const struct {
        const char* text;
        Size size;
        int lines;
    } cases[] = {
        {"AB", {21, 20}, 1},  {"AV", {20, 20}, 1},    {"VA", {22, 20}, 1}, {"A B", {27, 20}, 1},
        {"x1", {17, 20}, 1},  {"AB\nV", {21, 40}, 2}, {"", {0, 0}, 0},     {"\n", {0, 40}, 2},
    };
    for (const auto& c : cases) {
        Label* label = Label::createWithBMFont(FONT, c.text);
        EXPECT_EQ(label->getContentSize(), c.size) << '"' << c.text << '"';
        EXPECT_EQ(label->getStringNumLines(), c.lines) << '"' << c.text << '"';
    }
    EXPECT_EQ(Label::createWithBMFont(FONT, "A")->getAnchorPoint(), Vec2::ANCHOR_MIDDLE);
    // None of these texts lacks a glyph, so nothing may be reported, not even for the empty text
    // or the newline.
    EXPECT_TRUE(logLines.empty());
}

TEST_F(Labels, GlyphsSitAtThePenPlusTheirOffsetsBelowTheLinesTop) {
    // The last character takes more than one byte in UTF-8 but must give one letter, hence three
    // in all.
    Label* label = Label::createWithBMFont(FONT, "AV\u00e9");
    const auto& letters = label->getLetters();
    ASSERT_EQ(letters.size(), 3u);
    // Rectangles are measured upwards from the label's bottom: the top is at 18 and the glyph is
    // 14 tall, so it starts at 4.
    EXPECT_EQ(letters[0].rect, Rect(0, 4, 10, 14));   // top at 20 - 2
    EXPECT_EQ(letters[1].rect, Rect(9, 4, 10, 14));   // pen 11, kerned back by 2
    EXPECT_EQ(letters[2].rect, Rect(21, 4, 9, 18));   // pen 20 + 1; rises 2 above the line
    // The place on the font's page has the same size as the rectangle drawn; a bitmap glyph is not
    // stretched.
    EXPECT_EQ(letters[2].pageRect, Rect(44, 0, 9, 18));
}

TEST_F(Labels, LinesAreAlignedWithinTheWidestLine) {
    // "AB" is 21 wide, "x" 9: the second line moves by 0, 6 or 12.
    const std::pair<TextHAlignment, float> cases[] = {
        {TextHAlignment::LEFT, 0}, {TextHAlignment::CENTER, 6}, {TextHAlignment::RIGHT, 12}};
    for (const auto& c : cases) {
        // The newline leaves no letter behind, so "x" is at index 2.
        Label* label = Label::createWithBMFont(FONT, "AB\nx", c.first);
        ASSERT_EQ(label->getLetters().size(), 3u);
        const Label::Letter& x = label->getLetters()[2];
        EXPECT_EQ(x.line, 1);
        EXPECT_EQ(x.rect, Rect(c.second, 4, 8, 10));  // second line's top is 20; x hangs 6 below it
        EXPECT_EQ(label->getLetters()[0].rect.origin.x, 0.0f);  // the widest line never moves
    }
}

TEST_F(Labels, TextWrapsAtWordsWithinTheMaximumLineWidth) {
    // "AB AB" needs 21 + 6 + 21 = 48, so 50 holds it and 47 breaks it; 0 means no limit. Spaces at
    // a break add no width, even three of them. A word too long for the line is split between
    // characters: two A's make 22, and a third would make 33, over 25.
    const struct {
        const char* text;
        float maxWidth;
        Size size;
    } cases[] = {
        {"AB AB", 0, {48, 20}},   {"AB AB", 50, {48, 20}}, {"AB AB", 47, {21, 40}},
        {"AB AB", 25, {21, 40}},  {"AAAA", 25, {22, 40}},  {"AB   AB", 30, {21, 40}},
        {"A AB AB", 30, {21, 60}},  // "A AB" would be 38
    };
    for (const auto& c : cases) {
        Label* label = Label::createWithBMFont(FONT, c.text, TextHAlignment::LEFT, c.maxWidth);
        EXPECT_EQ(label->getContentSize(), c.size) << '"' << c.text << "\" in " << c.maxWidth;
    }
}

TEST_F(Labels, ALabelGivenNewTextLaysOutAsANewLabelWithThatText) {
    // Labels lay out in one shared storage, kept between texts: nothing of
    // the longer text before may stay behind.
    const char* texts[] = {"AB AB\nx1 AB", "x", "", "AAAA AB", "AB\n"};
    // At 47 no two words share a line, so this text fills six lines with twelve letters, more than
    // any text that follows.
    Label* reused = Label::createWithBMFont(FONT, "AB AB AB\nAB AB\nAB", TextHAlignment::LEFT, 47);
    for (const char* text : texts) {
        reused->setString(text);
        Label* fresh = Label::createWithBMFont(FONT, text, TextHAlignment::LEFT, 47);
        EXPECT_EQ(reused->getContentSize(), fresh->getContentSize()) << '"' << text << '"';
        // The sizes must match before the loop below indexes both lists, so a mismatch ends the
        // test here.
        ASSERT_EQ(reused->getLetters().size(), fresh->getLetters().size()) << '"' << text << '"';
        for (size_t i = 0; i < fresh->getLetters().size(); ++i) {
            EXPECT_EQ(reused->getLetters()[i].rect, fresh->getLetters()[i].rect) << '"' << text << "\" letter " << i;
            EXPECT_EQ(reused->getLetters()[i].line, fresh->getLetters()[i].line);
        }
    }
}

TEST_F(Labels, LabelsLaidOutInTurnEachKeepTheirOwnTextsLetters) {
    Label* first = Label::createWithBMFont(FONT, "AV\nx");
    // A copy, not a reference: it has to hold the letters as they were before the other labels are
    // laid out.
    const std::vector<Label::Letter> before = first->getLetters();
    ASSERT_EQ(before.size(), 3u);
    // Goes through the other way of making a label, with more lines and characters than the next
    // one, to disturb whatever the layouts share.
    Label* system = Label::createWithSystemFont("a longer text\nthan the others", "arial", 40);
    Label* second = Label::createWithBMFont(FONT, "B", TextHAlignment::RIGHT);
    EXPECT_EQ(system->getStringNumLines(), 2);
    ASSERT_EQ(second->getLetters().size(), 1u);
    EXPECT_EQ(second->getLetters()[0].code, static_cast<uint32_t>('B'));
    ASSERT_EQ(first->getLetters().size(), before.size());
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(first->getLetters()[i].code, before[i].code) << "letter " << i;
        EXPECT_EQ(first->getLetters()[i].rect, before[i].rect) << "letter " << i;
    }
    EXPECT_EQ(first->getContentSize(), Size(20, 40)) << "AV is 11 + 11 - 2 across, two lines of 20";
}

TEST_F(Labels, ChangingTextAlignmentOrWidthLaysTheLabelOutAgain) {
    Label* label = Label::createWithBMFont(FONT, "AB");
    label->setString("AB AB");
    EXPECT_EQ(label->getContentSize(), Size(48, 20));
    // The 48 of "AB AB" no longer fits in 30, so the label wraps at once without new text being
    // set.
    label->setMaxLineWidth(30);
    EXPECT_EQ(label->getContentSize(), Size(21, 40));
    label->setString("AB x");
    label->setAlignment(TextHAlignment::RIGHT);
    ASSERT_EQ(label->getLetters().size(), 3u);
    // The limit of 30 outlives the new text: "AB x" needs 36 and wraps. "x" is aligned to the
    // widest line and not to the limit, giving 21 - 9 = 12 rather than 30 - 9 = 21.
    EXPECT_EQ(label->getLetters()[2].rect.origin.x, 12.0f);
}

TEST_F(Labels, ATargetHeldAsANodeChangesTextThroughTheLabelInterface) {
    Label* label = Label::createWithBMFont(FONT, "AB");
    Node* target = label;
    // Code that holds only a Node can find the text interface at run time, which works because the
    // label is both.
    auto* text = dynamic_cast<LabelProtocol*>(target);
    ASSERT_NE(text, nullptr);
    text->setString("1");
    EXPECT_EQ(text->getString(), "1");
    EXPECT_EQ(label->getContentSize(), Size(8, 20));
}

TEST_F(Labels, CharactersTheFontLacksAreSkippedAndReported) {
    Label* label = Label::createWithBMFont(FONT, "AZB");
    // The missing Z takes no room: 11 + 10 = 21, the same as "AB". U+005A is its code point.
    EXPECT_EQ(label->getContentSize(), Size(21, 20));
    EXPECT_EQ(label->getLetters().size(), 2u);
    EXPECT_TRUE(logged("U+005A"));
}

TEST_F(Labels, AnUnreadableFontGivesAnEmptyLabelNotANullOne) {
    Label* label = Label::createWithBMFont("fonts/missing.fnt", "AB");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getContentSize(), Size::ZERO);
    // Setting text later must also work without a font, and still draws nothing.
    label->setString("ABBA");
    EXPECT_TRUE(drawn(label).batches.empty());
    EXPECT_TRUE(logged("fonts/missing.fnt"));
}

TEST_F(Labels, EachVisibleGlyphIsOneQuadFromThePageWithTheLabelsColour) {
    Label* label = Label::createWithBMFont(FONT, "A B");
    // Colour and opacity are set apart but reach each vertex as one value, the opacity as its
    // alpha.
    label->setColor(Color3B(255, 128, 0));
    label->setOpacity(128);
    RecordingDevice device = drawn(label);
    ASSERT_EQ(device.batches.size(), 1u);  // one page, one batch
    ASSERT_NE(device.batches[0].texture, nullptr);
    EXPECT_EQ(device.batches[0].texture->getPixelsWide(), 64);
    const std::vector<Vertex>& v = device.batches[0].vertices;
    ASSERT_EQ(v.size(), 8u);  // the space draws nothing

    // 'A': page rect (0, 0, 10, 14) on the 64 x 32 page; corners BL, BR, TL, TR.
    EXPECT_EQ(v[0].position, Vec2(0, 4));
    EXPECT_EQ(v[3].position, Vec2(10, 18));
    EXPECT_FLOAT_EQ(v[0].u, 0.0f);
    // Texture coordinates run down the page while positions run up, so the bottom corner has the
    // larger v, 14 of 32, and the top corner has 0.
    EXPECT_FLOAT_EQ(v[0].v, 14.0f / 32.0f);
    EXPECT_FLOAT_EQ(v[3].u, 10.0f / 64.0f);
    EXPECT_FLOAT_EQ(v[3].v, 0.0f);
    // 'B' after the 11 + 6 of "A ": pen 17, x offset 1.
    EXPECT_EQ(v[4].position, Vec2(18, 4));
    EXPECT_EQ(v[0].color, Color4B(255, 128, 0, 128));
}

TEST_F(Labels, AScaledLabelInASceneDrawsAroundItsAnchor) {
    Scene* scene = Scene::create();
    Label* label = Label::createWithBMFont(FONT, "AB");  // 21 x 20, anchored in the middle
    label->setPosition(100, 100);
    label->setScale(2.0f);
    scene->addChild(label);
    RecordingDevice device;
    // This test draws through the director's frame, so position, scale and anchor all take part,
    // unlike in drawn().
    Director::getInstance()->setRenderDevice(&device);
    Director::getInstance()->runWithScene(scene);
    Director::getInstance()->mainLoop();
    // The device is a local, so the director must let go of it before a failed ASSERT below can
    // leave the test.
    Director::getInstance()->setRenderDevice(nullptr);

    ASSERT_EQ(device.batches.size(), 1u);
    const std::vector<Vertex>& v = device.batches[0].vertices;
    ASSERT_EQ(v.size(), 8u);
    // The box's bottom left lands at (100 - 21, 100 - 20); 'A' spans (0, 4)..(10, 18) in the label.
    EXPECT_EQ(v[0].position, Vec2(79, 88));
    EXPECT_EQ(v[3].position, Vec2(99, 116));
}

// A rasterizer that makes a fixed-size picture and remembers what it was asked.
struct FixedRasterizer : SystemFontRasterizer {
    // One entry for each picture asked for, so its size shows whether a label was rasterized
    // again.
    std::vector<std::string> texts;
    FontDefinition lastFont;
    Texture2D* rasterize(const std::string& text, const FontDefinition& font) override {
        texts.push_back(text);
        lastFont = font;
        // Four bytes for each pixel, all 255: an opaque white picture of 30 x 12, whatever the
        // text or font.
        Texture2D* texture = Texture2D::createWithRGBA(30, 12, std::vector<uint8_t>(30 * 12 * 4, 255));
        return texture;
    }
};

TEST_F(Labels, WithoutARasterizerASystemLabelEstimatesItsSizeAndDrawsNothing) {
    Label* label = Label::createWithSystemFont("Hello\nab", "arial", 40);
    // Five characters across at 0.55 em, two lines at 1.15 em.
    EXPECT_FLOAT_EQ(label->getContentSize().width, 5 * 0.55f * 40);
    EXPECT_FLOAT_EQ(label->getContentSize().height, 2 * 1.15f * 40);
    EXPECT_EQ(label->getStringNumLines(), 2);
    EXPECT_TRUE(drawn(label).batches.empty());
}

TEST_F(Labels, ARasterizedSystemLabelTakesThePicturesSizeAndDrawsIt) {
    FixedRasterizer rasterizer;
    // Installed before the label is made, because the picture is requested during creation, as the
    // next checks show.
    SystemFontRasterizer::install(&rasterizer);
    Label* label = Label::createWithTTF("Great!", "fonts/Marker Felt.ttf", 50);
    EXPECT_EQ(rasterizer.texts, std::vector<std::string>{"Great!"});
    EXPECT_EQ(rasterizer.lastFont.fontName, "fonts/Marker Felt.ttf");
    EXPECT_FLOAT_EQ(rasterizer.lastFont.fontSize, 50.0f);
    EXPECT_EQ(label->getContentSize(), Size(30, 12));

    label->setTextColor(Color4B(0, 255, 0, 255));
    RecordingDevice device = drawn(label);
    ASSERT_EQ(device.batches.size(), 1u);
    EXPECT_EQ(device.batches[0].texture, label->getTextTexture());
    EXPECT_EQ(device.batches[0].vertices[3].position, Vec2(30, 12));
    EXPECT_EQ(device.batches[0].vertices[0].color, Color4B(0, 255, 0, 255));

    label->setString("Great!");  // unchanged text: no new picture
    // Still one picture, so neither the new text colour nor the drawing asked for another.
    EXPECT_EQ(rasterizer.texts.size(), 1u);
}

TEST_F(Labels, TextInAFixedBoxIsPlacedByBothAlignments) {
    FixedRasterizer rasterizer;
    SystemFontRasterizer::install(&rasterizer);
    Label* label = Label::createWithSystemFont("Hi", "arial", 20, Size(200, 100), TextHAlignment::CENTER,
                                               TextVAlignment::CENTER);
    // The box gives the size here, not the 30 x 12 picture.
    EXPECT_EQ(label->getContentSize(), Size(200, 100));
    RecordingDevice device = drawn(label);
    ASSERT_EQ(device.batches.size(), 1u);
    EXPECT_EQ(device.batches[0].vertices[0].position, Vec2(85, 44));  // (200 - 30) / 2, (100 - 12) / 2
    label->setAlignment(TextHAlignment::RIGHT, TextVAlignment::TOP);
    device = drawn(label);
    // Right and top use up all the free space: 200 - 30 = 170 and 100 - 12 = 88.
    EXPECT_EQ(device.batches[0].vertices[0].position, Vec2(170, 88));
}

}  // namespace
}  // namespace engine
