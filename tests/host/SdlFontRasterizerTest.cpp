// Label text drawn with SDL2_ttf: white glyphs on transparent, sized by the
// font size, wrapped by the line width, and safe with odd requests.
#include "engine/backend/sdl/SdlFontRasterizer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/render/Texture2D.h"

namespace {

// The tests measure real glyphs, so they need the DejaVu file on the machine and are skipped
// without it. Log lines are gathered to check the message for a missing font.
class SdlFontRasterizerTest : public testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(engine::SdlFontRasterizer::kDefaultFont)) GTEST_SKIP() << "no DejaVu Sans";
        previousSink = engine::setLogSink([this](const std::string& line) { logged += line + "\n"; });
    }
    void TearDown() override {
        engine::setLogSink(previousSink);
        // The tests hold their textures as plain pointers and release none of them, so the pool is
        // emptied only here, after the test body has finished with them.
        engine::AutoreleasePool::getInstance()->clear();
    }

    // A maxWidth of 0 means no wrapping: the text then breaks at newlines only.
    engine::FontDefinition font(float size, float maxWidth = 0) {
        engine::FontDefinition f;
        f.fontName = "arial";
        f.fontSize = size;
        f.maxLineWidth = maxWidth;
        return f;
    }

    engine::LogSink previousSink;
    std::string logged;
};

}  // namespace

TEST_F(SdlFontRasterizerTest, TextIsWhiteOnTransparentAndAsTallAsItsFont) {
    engine::SdlFontRasterizer fonts;
    ASSERT_TRUE(fonts.isReady());
    engine::Texture2D* t = fonts.rasterize("Hello", font(40));
    ASSERT_NE(t, nullptr);
    // A line is about the font size high (DejaVu's line is ~1.16 em).
    EXPECT_GE(t->getPixelsHigh(), 40);
    // At 40 a line of about 1.16 em is some 46 pixels high, so the range of 40 to 56 leaves room
    // for rounding and other font versions.
    EXPECT_LE(t->getPixelsHigh(), 56);
    EXPECT_GT(t->getPixelsWide(), t->getPixelsHigh());  // five letters are wider than tall
    const auto& px = t->getPixels();
    int opaque = 0, clear = 0;
    for (size_t i = 0; i < px.size(); i += 4) {
        // Pixels are four bytes with alpha last. Smoothed glyph edges, with alpha from 1 to 254,
        // are counted neither as opaque nor as clear.
        if (px[i + 3] == 255) {
            ++opaque;
            EXPECT_EQ(px[i], 255);
            EXPECT_EQ(px[i + 1], 255);
            EXPECT_EQ(px[i + 2], 255);
        }
        if (px[i + 3] == 0) ++clear;
    }
    EXPECT_GT(opaque, 0);
    EXPECT_GT(clear, opaque);  // glyphs cover less than the box
}

TEST_F(SdlFontRasterizerTest, ALineWidthWrapsTextAndNewlinesAlwaysBreak) {
    engine::SdlFontRasterizer fonts;
    engine::Texture2D* oneLine = fonts.rasterize("one two three four", font(30));
    engine::Texture2D* wrapped = fonts.rasterize("one two three four", font(30, 120));
    engine::Texture2D* broken = fonts.rasterize("one\ntwo", font(30));
    // Stops the test on a null texture, since the lines below dereference all three.
    ASSERT_TRUE(oneLine && wrapped && broken);
    EXPECT_LE(wrapped->getPixelsWide(), 120);
    // The text must take at least two lines to fit into 120 pixels, so its height is compared with
    // the one-line picture and not with a fixed number.
    EXPECT_GE(wrapped->getPixelsHigh(), 2 * oneLine->getPixelsHigh());
    // Two pixels of slack, as the height of two lines need not be exactly twice that of one.
    EXPECT_GE(broken->getPixelsHigh(), 2 * oneLine->getPixelsHigh() - 2);
}

TEST_F(SdlFontRasterizerTest, FontFilesComeFromThePackAndMissingOnesFallBackToDejaVu) {
    engine::SdlFontRasterizer fonts;
    EXPECT_EQ(fonts.fontFileFor("arial"), engine::SdlFontRasterizer::kDefaultFont);
    EXPECT_EQ(fonts.fontFileFor("Arial-BoldMT"), engine::SdlFontRasterizer::kDefaultBoldFont);
    EXPECT_EQ(fonts.fontFileFor("fonts/none_such.ttf"), engine::SdlFontRasterizer::kDefaultFont);
    // The fallback is not silent: the log must name the file that was asked for.
    EXPECT_NE(logged.find("fonts/none_such.ttf"), std::string::npos) << logged;
    engine::FontDefinition f = font(24);
    f.fontName = "fonts/none_such.ttf";
    // The fallback also has to hold when drawing, not only when the file name is looked up.
    EXPECT_NE(fonts.rasterize("still drawn", f), nullptr);
}

TEST_F(SdlFontRasterizerTest, EmptyTextAndAbsurdSizesDrawNothing) {
    engine::SdlFontRasterizer fonts;
    EXPECT_EQ(fonts.rasterize("", font(30)), nullptr);
    EXPECT_EQ(fonts.rasterize("x", font(0)), nullptr);
    EXPECT_EQ(fonts.rasterize("x", font(-5)), nullptr);
    EXPECT_EQ(fonts.rasterize("x", font(1e9f)), nullptr);
    // Every ordered comparison with NaN is false, so a test such as "size <= 0" alone would let
    // this one through.
    EXPECT_EQ(fonts.rasterize("x", font(std::nanf(""))), nullptr);
    // A very long line is refused rather than made into a texture no renderer holds.
    EXPECT_EQ(fonts.rasterize(std::string(2000, 'W'), font(200)), nullptr);
}
