// Pictures: PNG and JPEG decoding, the encrypted container, sizes without
// decoding, hostile files, and the texture cache's sharing and purging.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/TextureCrypto.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "support/EngineTestSupport.h"

using namespace engine;

namespace {

// Runs on the shared Director fixture, with files read from the core fixture folder. The tests
// reach pictures by bare file name.
class TextureTest : public testsupport::DirectorFixture {
protected:
    void SetUp() override {
        // The base fixture goes first, and the file settings follow on top of it; TearDown undoes
        // things in the opposite order.
        DirectorFixture::SetUp();
        // The macro must expand to a string literal, since it is joined with "/core" at compile
        // time.
        FileUtils::getInstance()->setResourceRoot(BRAMBLEWAY_FIXTURES "/core");
        FileUtils::getInstance()->setSearchPaths({""});
    }
    void TearDown() override {
        TextureCrypto::clearKey();
        DirectorFixture::TearDown();
    }
    std::vector<unsigned char> read(const char* name) { return FileUtils::getInstance()->getDataFromFile(name); }
    TextureCache* cache() { return Director::getInstance()->getTextureCache(); }
};

// The fixture atlas is 8 x 8: red 30x, green 30y, blue 200, alpha 255 - 10(x + y), row 0 on top.
std::vector<uint8_t> atlasPixel(int x, int y) {
    // Pixel (3, 5) is 90, 150, 200, 175. The casts are needed because a braced list does not
    // accept an int that might not fit in a byte.
    return {static_cast<uint8_t>(30 * x), static_cast<uint8_t>(30 * y), 200, static_cast<uint8_t>(255 - 10 * (x + y))};
}

// Pixels lie row after row, four bytes each: (3, 5) in a picture 8 wide starts at (5 * 8 + 3) * 4
// = 172. Nothing checks the range, so the point must lie inside the picture and the pixels must be
// there.
std::vector<uint8_t> pixelAt(const std::vector<uint8_t>& pixels, int width, int x, int y) {
    size_t i = (static_cast<size_t>(y) * width + x) * 4;
    return {pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
}

TEST_F(TextureTest, PngDecodesToRgbaRowsFromTheTop) {
    Image image;
    ASSERT_TRUE(image.initWithFile("atlas.png"));
    ASSERT_EQ(image.getWidth(), 8);
    ASSERT_EQ(image.getHeight(), 8);
    // Fatal on failure, because pixelAt below would otherwise read past the end of a short buffer.
    ASSERT_EQ(image.getPixels().size(), 8u * 8u * 4u);
    // At (7, 0) red is 210 and green 0, so swapped axes would show. At (7, 7) red must stay 210
    // beside an alpha of 115, so colours that had been multiplied by alpha would fail.
    for (auto [x, y] : {std::pair{0, 0}, {7, 0}, {3, 5}, {7, 7}}) {
        EXPECT_EQ(pixelAt(image.getPixels(), 8, x, y), atlasPixel(x, y)) << x << "," << y;
    }
}

TEST_F(TextureTest, GreyPngWithoutAlphaBecomesOpaqueRgba) {
    Image image;
    ASSERT_TRUE(image.initWithFile("gray.png"));
    // The one grey value is copied to red, green and blue, and the absent alpha becomes 255.
    EXPECT_EQ(pixelAt(image.getPixels(), 3, 1, 0), (std::vector<uint8_t>{100, 100, 100, 255}));
    EXPECT_EQ(pixelAt(image.getPixels(), 3, 2, 1), (std::vector<uint8_t>{250, 250, 250, 255}));
}

// solid.jpg: 16 x 8 pixels of (200, 40, 90), quality 95.
TEST_F(TextureTest, JpegDecodesThroughTheSameImage) {
    const int w = 16, h = 8;
    std::vector<unsigned char> jpeg = read("solid.jpg");
    // The format is found from the leading bytes; no file name is passed.
    ASSERT_EQ(Image::detectFormat(jpeg), Image::Format::JPEG);
    Image image;
    ASSERT_TRUE(image.decode(jpeg, "in memory"));
    EXPECT_EQ(image.getWidth(), w);
    EXPECT_EQ(image.getHeight(), h);
    std::vector<uint8_t> p = pixelAt(image.getPixels(), w, 5, 3);
    // JPEG is lossy, so the colours may be off by up to 4. Alpha is not stored in a JPEG and has
    // to be exactly 255.
    EXPECT_NEAR(p[0], 200, 4);
    EXPECT_NEAR(p[1], 40, 4);
    EXPECT_NEAR(p[2], 90, 4);
    EXPECT_EQ(p[3], 255);
}

TEST_F(TextureTest, AnEncryptedPictureDecodesLikeThePlainOneAndAWrongKeyFailsCleanly) {
    const uint32_t key[4] = {0x11111111u, 0x22222222u, 0x33333333u, 0x44444444u};
    TextureCrypto::setKey(key);
    std::vector<unsigned char> plain = read("atlas.png");
    std::vector<unsigned char> sealed;
    // No key is passed, so this uses the one just installed, the same that decode will look for.
    ASSERT_TRUE(TextureCrypto::encrypt(plain, sealed));
    Image image;
    // The caller does not say that the bytes are encrypted; decode finds that out and opens the
    // container itself.
    ASSERT_TRUE(image.decode(sealed, "sealed atlas"));
    EXPECT_EQ(pixelAt(image.getPixels(), 8, 3, 5), atlasPixel(3, 5));

    const uint32_t other[4] = {1, 2, 3, 4};
    TextureCrypto::setKey(other);
    testsupport::LogCapture logs;
    // The same Image held a good picture a moment ago, so zero width and no pixels prove that a
    // failure drops the old content.
    EXPECT_FALSE(image.decode(sealed, "sealed atlas"));
    EXPECT_EQ(image.getWidth(), 0);
    EXPECT_TRUE(image.getPixels().empty());
    // The second argument of decode serves to name the picture in the log, as these bytes came
    // from no file.
    EXPECT_TRUE(logs.contains("sealed atlas"));
}

TEST_F(TextureTest, ATextureKnowsItsSizeBeforeItDecodesAndDecodesOnDemand) {
    Texture2D* texture = cache()->addImage("atlas.png");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getPixelsWide(), 8);
    EXPECT_EQ(texture->getPixelsHigh(), 8);
    EXPECT_EQ(texture->getContentSize(), Size(8, 8));
    // Has to come before the first getPixels, because that call is what decodes the file.
    EXPECT_FALSE(texture->hasDecodedPixels());
    EXPECT_EQ(pixelAt(texture->getPixels(), 8, 7, 7), atlasPixel(7, 7));
    EXPECT_TRUE(texture->hasDecodedPixels());
}

// Sizes of encrypted PNGs come from the first bytes alone: a container
// whose picture data is damaged past the header still gives its size (the
// damage shows at decode). An encrypted JPEG, whose size may lie anywhere,
// is read whole.
TEST_F(TextureTest, TheSizeOfAnEncryptedPictureNeedsOnlyItsHead) {
    const uint32_t key[4] = {0x11111111u, 0x22222222u, 0x33333333u, 0x44444444u};
    TextureCrypto::setKey(key);
    std::vector<unsigned char> sealed;
    ASSERT_TRUE(TextureCrypto::encrypt(read("atlas.png"), sealed));
    // Spoils one byte near the end, well behind the PNG's size fields. The container's length is
    // unchanged, so only the checksum over the whole data can notice, and readSize does not get
    // that far for a PNG.
    sealed[sealed.size() - 10] ^= 0xff;
    Image image;
    ASSERT_TRUE(image.readSize(sealed, "damaged tail"));
    EXPECT_EQ(image.getWidth(), 8);
    EXPECT_EQ(image.getHeight(), 8);
    testsupport::LogCapture logs;
    EXPECT_FALSE(image.decode(sealed, "damaged tail"));
    EXPECT_TRUE(logs.contains("damaged tail"));

    // Writes over the damaged container, so the checks from here on work with an intact one.
    ASSERT_TRUE(TextureCrypto::encrypt(read("solid.jpg"), sealed));
    ASSERT_TRUE(image.readSize(sealed, "sealed jpeg"));
    EXPECT_EQ(image.getWidth(), 16);
    EXPECT_EQ(image.getHeight(), 8);

    const uint32_t other[4] = {1, 2, 3, 4};
    TextureCrypto::setKey(other);
    // The image still has the JPEG's width of 16 from the call before; a failed readSize must set
    // it back to 0.
    EXPECT_FALSE(image.readSize(sealed, "wrong key"));
    EXPECT_EQ(image.getWidth(), 0);
}

// Once a device holds the pixels, a file's texture frees its copy and
// decodes the file again when asked; one made from pixels keeps them.
TEST_F(TextureTest, ReleasedPixelsOfAFileTextureAreDecodedAgainOnDemand) {
    Texture2D* texture = cache()->addImage("atlas.png");
    ASSERT_NE(texture, nullptr);
    // This first request decodes the picture, so there are pixels for releasePixels to free.
    ASSERT_EQ(texture->getPixels().size(), 8u * 8u * 4u);
    texture->releasePixels();
    EXPECT_FALSE(texture->hasDecodedPixels());
    EXPECT_EQ(pixelAt(texture->getPixels(), 8, 3, 5), atlasPixel(3, 5));

    Texture2D* made = Texture2D::createWithRGBA(1, 1, {1, 2, 3, 4});
    ASSERT_NE(made, nullptr);
    // There is no file to decode this texture from again, so releasing must leave its only copy
    // alone.
    made->releasePixels();
    EXPECT_TRUE(made->hasDecodedPixels());
    EXPECT_EQ(made->getPixels(), (std::vector<uint8_t>{1, 2, 3, 4}));
}

// One row of the table: a bad file, whether the cache still makes a texture of it, and words that
// must appear in the log.
struct HostileCase {
    const char* file;
    bool textureMade;      // the header alone may look fine
    const char* logFragment;
};

// Joins the engine fixture with googletest's parameters, so that each row runs as a test of its
// own with a fresh setup.
class HostilePictureTable : public TextureTest, public ::testing::WithParamInterface<HostileCase> {};

TEST_P(HostilePictureTable, FailsWithALineAndNoPixels) {
    const HostileCase& c = GetParam();
    testsupport::LogCapture logs;
    Image image;
    EXPECT_FALSE(image.initWithFile(c.file));
    EXPECT_TRUE(image.getPixels().empty());
    EXPECT_TRUE(logs.contains(c.logFragment)) << c.file;
    // The cache needs only the size at this point. A file with a sound header and broken data,
    // such as truncated.png, therefore still gives a texture, and its fault shows when the pixels
    // are asked for.
    Texture2D* texture = cache()->addImage(c.file);
    EXPECT_EQ(texture != nullptr, c.textureMade) << c.file;
    if (texture) {
        // A texture whose decoding fails answers with an empty vector, so callers must check
        // before they index into it.
        EXPECT_TRUE(texture->getPixels().empty());
    }
}

// huge.png gives no texture at all, so the limit on size is applied when the header is read,
// before pixels are decoded. The missing file is recognised in the log by its own name.
INSTANTIATE_TEST_SUITE_P(Files, HostilePictureTable,
                         ::testing::Values(HostileCase{"truncated.png", true, "corrupt or truncated PNG"},
                                           HostileCase{"huge.png", false, "too large"},
                                           HostileCase{"notapicture.png", false, "not a PNG or JPEG"},
                                           HostileCase{"nothing-here.png", false, "nothing-here.png"}));

TEST_F(TextureTest, BytesWithAJpegMagicButNoPictureFail) {
    // The start of a JPEG file, broken off inside its first header segment. Matching leading bytes
    // must not be enough for success.
    std::vector<unsigned char> junk = {0xff, 0xd8, 0xff, 0xe0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0, 1, 2, 3};
    testsupport::LogCapture logs;
    Image image;
    EXPECT_FALSE(image.decode(junk, "junk.jpg"));
    EXPECT_TRUE(logs.contains("junk.jpg"));
}

TEST_F(TextureTest, TheCacheSharesOneTexturePerFileAndRetriesMissingOnes) {
    Texture2D* first = cache()->addImage("atlas.png");
    Texture2D* again = cache()->addImage("atlas.png");
    EXPECT_EQ(first, again);
    EXPECT_EQ(cache()->getTextureForKey("atlas.png"), first);
    EXPECT_EQ(cache()->getTextureCount(), 1u);
    testsupport::LogCapture logs;
    EXPECT_EQ(cache()->addImage("missing.png"), nullptr);
    EXPECT_EQ(cache()->addImage("missing.png"), nullptr);
    // Two lines for two requests show that the file was looked for both times, so a picture that
    // turns up later can still be loaded.
    EXPECT_EQ(logs.count("missing.png"), 2);  // not remembered as missing
    EXPECT_EQ(cache()->getTextureCount(), 1u);
}

TEST_F(TextureTest, RemovingUnusedTexturesKeepsThoseStillShown) {
    // The RefPtr keeps its own reference, which marks this texture as in use. The plain pointer
    // returned for gray.png is dropped and does not count.
    RefPtr<Texture2D> held(cache()->addImage("atlas.png"));
    cache()->addImage("gray.png");
    cache()->removeUnusedTextures();
    EXPECT_EQ(cache()->getTextureForKey("gray.png"), nullptr);
    EXPECT_EQ(cache()->getTextureForKey("atlas.png"), held.get());
    // Unlike the purge above, removal by key does not ask whether anyone still uses the texture.
    cache()->removeTextureForKey("atlas.png");
    EXPECT_EQ(cache()->getTextureForKey("atlas.png"), nullptr);
    EXPECT_EQ(held->getPixelsWide(), 8);  // the holder still has it
}

TEST_F(TextureTest, ANameAskedAgainAnswersTheTextureItsKeyHoldsNow) {
    Texture2D* loaded = cache()->addImage("atlas.png");
    ASSERT_NE(loaded, nullptr);
    // The cache files the texture under its full path, so a replacement has to be added under that
    // and not under the short name.
    const std::string key = FileUtils::getInstance()->fullPathForFilename("atlas.png");
    // Replaced under its key: the name, remembered before, finds the new one.
    RefPtr<Texture2D> replacement(Texture2D::createWithRGBA(2, 1, std::vector<uint8_t>(8, 7)));
    cache()->addTexture(replacement.get(), key);
    EXPECT_EQ(cache()->addImage("atlas.png"), replacement.get());
    // Gone from the cache: the name loads the file again.
    cache()->removeTexture(replacement.get());
    Texture2D* reloaded = cache()->addImage("atlas.png");
    ASSERT_NE(reloaded, nullptr);
    // The replacement is still held here, so its address cannot have been given to the new
    // texture, and the comparison means something.
    EXPECT_NE(reloaded, replacement.get());
    // The file is 8 wide and the replacement was 2, so this really is the file's picture.
    EXPECT_EQ(reloaded->getPixelsWide(), 8);
    EXPECT_EQ(cache()->addImage("atlas.png"), reloaded);
}

TEST_F(TextureTest, TexturesFromPixelsCheckTheirSize) {
    testsupport::LogCapture logs;
    // 2 x 2 pixels of four bytes need 16; 15 is one short.
    EXPECT_EQ(Texture2D::createWithRGBA(2, 2, std::vector<uint8_t>(15)), nullptr);
    EXPECT_EQ(Texture2D::createWithRGBA(0, 2, {}), nullptr);
    Texture2D* made = Texture2D::createWithRGBA(2, 1, {1, 2, 3, 4, 5, 6, 7, 8});
    ASSERT_NE(made, nullptr);
    // Byte 4 is the red of the second pixel, so the bytes were taken over in their order.
    EXPECT_EQ(made->getPixels()[4], 5);
    EXPECT_EQ(made->getPath(), "");
}

}  // namespace
