// Atlas loading: good atlases in both key styles, texture names from the
// metadata, and every way an atlas can be broken.
#include <gtest/gtest.h>

#include <string>

#include "engine/base/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "support/EngineTestSupport.h"

using namespace engine;

namespace {

// Loads atlas files from the core fixture folder into SpriteFrameCache and checks the frames,
// textures and log lines that result. An atlas goes in by file name, its frames are looked up by
// their own names, and each frame leads on to a texture that may turn out to be absent. Later
// tests remove atlases again, to see which frames go, what a living sprite keeps and when the
// cache's change count moves. The last table checks the rectangle parser alone, without a cache.
class SpriteFrameCacheTest : public testsupport::DirectorFixture {
protected:
    void SetUp() override {
        DirectorFixture::SetUp();
        FileUtils::getInstance()->setResourceRoot(BRAMBLEWAY_FIXTURES "/core");
        FileUtils::getInstance()->setSearchPaths({""});
    }
    SpriteFrameCache* cache() { return SpriteFrameCache::getInstance(); }
};

TEST_F(SpriteFrameCacheTest, AGoodAtlasGivesEveryFrameWithItsRectOffsetRotationAndSourceSize) {
    ASSERT_TRUE(cache()->addSpriteFramesWithFile("good.plist"));
    EXPECT_TRUE(cache()->isSpriteFramesWithFileLoaded("good.plist"));
    EXPECT_EQ(cache()->getSpriteFrameCount(), 4u);

    SpriteFrame* whole = cache()->getSpriteFrameByName("whole.png");
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(whole->getRect(), Rect(0, 0, 4, 2));
    EXPECT_FALSE(whole->isRotated());
    EXPECT_EQ(whole->getOriginalSize(), Size(4, 2));
    ASSERT_NE(whole->getTexture(), nullptr);
    // The texture is the whole 8 pixel wide atlas image, not the 4 wide part this frame shows.
    EXPECT_EQ(whole->getTexture()->getPixelsWide(), 8);

    SpriteFrame* trimmed = cache()->getSpriteFrameByName("trimmed.png");
    ASSERT_NE(trimmed, nullptr);
    EXPECT_EQ(trimmed->getRect(), Rect(4, 0, 2, 2));
    // A trimmed frame keeps its original 6 x 6 size beside the 2 x 2 rect left in the atlas, and
    // the offset goes with that difference.
    EXPECT_EQ(trimmed->getOffset(), Vec2(1, -1));
    EXPECT_EQ(trimmed->getOriginalSize(), Size(6, 6));

    SpriteFrame* turned = cache()->getSpriteFrameByName("turned.png");
    ASSERT_NE(turned, nullptr);
    EXPECT_TRUE(turned->isRotated());
    EXPECT_EQ(turned->getRect(), Rect(0, 2, 3, 2));

    // The other key style, with blanks inside the braces.
    SpriteFrame* newer = cache()->getSpriteFrameByName("newer.png");
    ASSERT_NE(newer, nullptr);
    EXPECT_EQ(newer->getRect(), Rect(6, 6, 2, 2));
    // One texture for the whole atlas.
    EXPECT_EQ(newer->getTexture(), whole->getTexture());
}

TEST_F(SpriteFrameCacheTest, TheTextureIsNamedRelativeToTheAtlasFolderPreferringTheRealName) {
    // The atlas lies in a subfolder, so the texture path must gain that folder: ui.png becomes
    // atlases/ui.png.
    ASSERT_TRUE(cache()->addSpriteFramesWithFile("atlases/ui.plist"));
    SpriteFrame* button = cache()->getSpriteFrameByName("button.png");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getTexturePath(), "atlases/ui.png");
    ASSERT_NE(button->getTexture(), nullptr);
}

TEST_F(SpriteFrameCacheTest, WithoutMetadataTheTextureIsTheAtlasNameWithPng) {
    testsupport::LogCapture logs;
    // Loading succeeds even though the image is absent. The frame keeps the path made by replacing
    // .plist with .png, and only its texture is null.
    ASSERT_TRUE(cache()->addSpriteFramesWithFile("plain.plist"));
    SpriteFrame* only = cache()->findSpriteFrame("only.png");
    ASSERT_NE(only, nullptr);
    EXPECT_EQ(only->getTexturePath(), "plain.png");
    EXPECT_EQ(only->getTexture(), nullptr);  // there is no plain.png
    EXPECT_TRUE(logs.contains("plain.png"));
}

TEST_F(SpriteFrameCacheTest, AMissingFrameLogsItsNameAndAnswersNull) {
    testsupport::LogCapture logs;
    EXPECT_EQ(cache()->getSpriteFrameByName("btn_nothing.png"), nullptr);
    // Compares the whole log, so one failed lookup must write exactly this one line.
    EXPECT_EQ(logs.lines(), (std::vector<std::string>{"Invalid spriteFrameName: btn_nothing.png"}));
    EXPECT_EQ(Sprite::createWithSpriteFrameName("btn_nothing.png"), nullptr);
    // The capture is still running, so the count covers the direct lookup and the one made for the
    // sprite.
    EXPECT_EQ(logs.count("Invalid spriteFrameName: btn_nothing.png"), 2);
}

TEST_F(SpriteFrameCacheTest, BrokenEntriesAreSkippedWithALineEachAndTheGoodOnesKept) {
    testsupport::LogCapture logs;
    // The load answers true although eight entries are unusable: faults inside single entries do
    // not fail the atlas.
    ASSERT_TRUE(cache()->addSpriteFramesWithFile("badentries.plist"));
    EXPECT_NE(cache()->findSpriteFrame("fine.png"), nullptr);
    const char* broken[] = {"astring.png",  "norect.png",     "rectnotstring.png", "letters.png",
                            "threenumbers.png", "unbalanced.png", "negative.png",      "infinite.png"};
    for (const char* name : broken) {
        EXPECT_EQ(cache()->findSpriteFrame(name), nullptr) << name;
        // The quotes matter: the line for a failed lookup gives the name without them, so only a
        // line that quotes the entry's name can match.
        EXPECT_TRUE(logs.contains(std::string("\"") + name + "\"")) << name;
    }
    // A bad offset alone does not lose the frame.
    SpriteFrame* badOffset = cache()->findSpriteFrame("badoffset.png");
    ASSERT_NE(badOffset, nullptr);
    EXPECT_EQ(badOffset->getOffset(), Vec2::ZERO);
    EXPECT_TRUE(logs.contains("badoffset.png"));
    // Only fine.png and badoffset.png remain. Counting them shows that no broken entry was stored
    // under some other name.
    EXPECT_EQ(cache()->getSpriteFrameCount(), 2u);
}

// An atlas file that must be refused and a piece of the log line that says why.
struct BrokenAtlas {
    const char* file;
    const char* logFragment;
};

// Takes the parameter through WithParamInterface because the fixture already derives from the
// gtest Test class; TestWithParam would bring in a second copy of it.
class BrokenAtlasTable : public SpriteFrameCacheTest, public ::testing::WithParamInterface<BrokenAtlas> {};

TEST_P(BrokenAtlasTable, LoadsNothingAndSaysWhy) {
    const BrokenAtlas& c = GetParam();
    testsupport::LogCapture logs;
    EXPECT_FALSE(cache()->addSpriteFramesWithFile(c.file));
    EXPECT_FALSE(cache()->isSpriteFramesWithFileLoaded(c.file));
    // Nothing may be stored before the fault is found, so the cache must still be empty.
    EXPECT_EQ(cache()->getSpriteFrameCount(), 0u);
    EXPECT_TRUE(logs.contains(c.logFragment)) << c.file;
}

// Two rows check the reason itself. In the others the fragment is the file's own name, so the log
// must at least say which file failed.
INSTANTIATE_TEST_SUITE_P(Files, BrokenAtlasTable,
                         ::testing::Values(BrokenAtlas{"truncated.plist", "truncated.plist"},
                                           BrokenAtlas{"framesarray.plist", "no frames dictionary"},
                                           BrokenAtlas{"noframes.plist", "no frames dictionary"},
                                           BrokenAtlas{"rootarray.plist", "rootarray.plist"},
                                           BrokenAtlas{"absent.plist", "absent.plist"},
                                           BrokenAtlas{"atlas.png", "atlas.png"}));

TEST_F(SpriteFrameCacheTest, FramesOfAMissingTextureKeepTheirSizesAndDrawNothing) {
    testsupport::LogCapture logs;
    ASSERT_TRUE(cache()->addSpriteFramesWithFile("missingtexture.plist"));
    Sprite* ghost = Sprite::createWithSpriteFrameName("ghost.png");
    ASSERT_NE(ghost, nullptr);
    // With no image to measure, the size of 5 x 7 can only come from the atlas file, so layout
    // still works.
    EXPECT_EQ(ghost->getContentSize(), Size(5, 7));
    Quad quad;
    // False means there is no quad to draw; the contents of quad are not looked at.
    EXPECT_FALSE(ghost->buildQuad(AffineTransform::IDENTITY, quad));
    EXPECT_TRUE(logs.contains("nowhere.png"));
}

TEST_F(SpriteFrameCacheTest, ATextureNameThatLeavesTheResourceFolderIsNotOpened) {
    testsupport::LogCapture logs;
    // The atlas itself may load, and its frame is found by name. Only the texture, whose path
    // points out of the resource folder, must stay null.
    cache()->addSpriteFramesWithFile("escape.plist");
    SpriteFrame* frame = cache()->findSpriteFrame("escaped.png");
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->getTexture(), nullptr);
}

TEST_F(SpriteFrameCacheTest, RemovingAnAtlasDropsItsFramesButNotANameALaterAtlasRedefined) {
    ASSERT_TRUE(cache()->addSpriteFramesWithFile("good.plist"));
    // The load order matters: the later atlas takes over whole.png, whose rect changes from (0, 0,
    // 4, 2) to (1, 1, 2, 2).
    ASSERT_TRUE(cache()->addSpriteFramesWithFile("atlases/ui.plist"));  // redefines whole.png
    EXPECT_EQ(cache()->findSpriteFrame("whole.png")->getRect(), Rect(1, 1, 2, 2));
    // Removal must look at who defined a name last. Dropping every name listed in good.plist would
    // also take the whole.png that now belongs to ui.plist.
    cache()->removeSpriteFramesFromFile("good.plist");
    EXPECT_FALSE(cache()->isSpriteFramesWithFileLoaded("good.plist"));
    EXPECT_EQ(cache()->findSpriteFrame("trimmed.png"), nullptr);
    ASSERT_NE(cache()->findSpriteFrame("whole.png"), nullptr);
    EXPECT_EQ(cache()->findSpriteFrame("whole.png")->getRect(), Rect(1, 1, 2, 2));
    // Clears the frames of all atlases, including the redefined one that survived above.
    cache()->removeSpriteFrames();
    EXPECT_EQ(cache()->getSpriteFrameCount(), 0u);
}

TEST_F(SpriteFrameCacheTest, ASpriteKeepsItsFrameAfterTheCacheLetsGo) {
    ASSERT_TRUE(cache()->addSpriteFramesWithFile("good.plist"));
    // The RefPtr keeps the sprite alive, as it is never added to a scene.
    RefPtr<Sprite> sprite(Sprite::createWithSpriteFrameName("trimmed.png"));
    ASSERT_TRUE(sprite);
    cache()->removeSpriteFrames();
    // Both caches are emptied, so the frame and the texture can now live only through the sprite's
    // own references.
    Director::getInstance()->getTextureCache()->removeAllTextures();
    ASSERT_NE(sprite->getSpriteFrame(), nullptr);
    EXPECT_EQ(sprite->getSpriteFrame()->getRect(), Rect(4, 0, 2, 2));
    ASSERT_NE(sprite->getTexture(), nullptr);
    EXPECT_EQ(sprite->getTexture()->getPixelsHigh(), 8);
}

TEST_F(SpriteFrameCacheTest, TheChangeCountMovesOnWithEveryFrameAddedReplacedOrRemovedAndOnlyThen) {
    uint64_t count = cache()->getChangeCount();
    // Compares the count with the last one seen and then remembers it, so each call covers only
    // the steps since the call before. It asks whether the count changed, not by how much.
    auto moved = [&] {
        const uint64_t now = cache()->getChangeCount();
        const bool changed = now != count;
        count = now;
        return changed;
    };
    ASSERT_TRUE(cache()->addSpriteFramesWithFile("good.plist"));
    EXPECT_TRUE(moved()) << "an atlas loaded";
    cache()->getSpriteFrameByName("whole.png");
    cache()->findSpriteFrame("absent.png");
    RefPtr<Sprite> sprite(Sprite::createWithSpriteFrameName("trimmed.png"));
    // Asking for a loaded atlas again still answers true, but must not store its frames anew.
    EXPECT_TRUE(cache()->addSpriteFramesWithFile("good.plist"));  // loaded already: nothing changes
    cache()->removeSpriteFrameByName("absent.png");
    cache()->removeSpriteFramesFromFile("never-loaded.plist");
    // One check covers all the calls since the last one, so a change made by any of them fails
    // here.
    EXPECT_FALSE(moved()) << "lookups, a sprite made, an atlas asked for again, removing what is not there";

    ASSERT_TRUE(cache()->addSpriteFramesWithFile("atlases/ui.plist"));  // redefines whole.png
    EXPECT_TRUE(moved()) << "a frame replaced";
    // A frame needs neither an atlas nor a texture to be added, and it must count as a change like
    // any other.
    cache()->addSpriteFrame(SpriteFrame::createWithTexture(nullptr, Rect(0, 0, 1, 1)), "made.png");
    EXPECT_TRUE(moved()) << "a frame added by hand";
    cache()->removeSpriteFrameByName("made.png");
    EXPECT_TRUE(moved()) << "a frame removed";
    cache()->removeSpriteFramesFromFile("good.plist");
    EXPECT_TRUE(moved()) << "an atlas removed";
    cache()->removeSpriteFrames();
    EXPECT_TRUE(moved()) << "every frame removed";
    // After everything was removed, the same file must really load again and not be taken for one
    // still loaded.
    ASSERT_TRUE(cache()->addSpriteFramesWithFile("good.plist"));
    EXPECT_TRUE(moved()) << "the atlas loaded again";
    EXPECT_GT(cache()->getChangeCount(), 0u);
}

// A text for the parser and whether it must be accepted. The rect is compared only for accepted
// texts; the others leave it empty.
struct TextCase {
    const char* text;
    bool ok;
    Rect rect;
};

// Needs no Director fixture, because parseRect is static and works on the text alone.
class RectTextTable : public ::testing::TestWithParam<TextCase> {};

TEST_P(RectTextTable, ParsesOnlyFourFiniteNumbersInBraces) {
    const TextCase& c = GetParam();
    Rect out;
    EXPECT_EQ(SpriteFrameCache::parseRect(c.text, out), c.ok) << c.text;
    // For refused texts only the result is checked, so nothing is promised about what out then
    // holds.
    if (c.ok) {
        EXPECT_EQ(out, c.rect) << c.text;
    }
}

// Blanks and exponents are accepted, so 2e1 reads as 20. The text starting with a closing brace
// has three of each kind, so counting braces would pass it; their order must be checked too. The
// nan row is there because common number parsers accept that word, so finiteness needs a test of
// its own.
INSTANTIATE_TEST_SUITE_P(Text, RectTextTable,
                         ::testing::Values(TextCase{"{{1,2},{3,4}}", true, {1, 2, 3, 4}},
                                           TextCase{"{{-1.5,2e1},{3,4}}", true, {-1.5f, 20, 3, 4}},
                                           TextCase{" { {0, 0} , {10,20} } ", true, {0, 0, 10, 20}},
                                           TextCase{"{{1,2},{3}}", false, {}},
                                           TextCase{"{{1,2},{3,4,5}}", false, {}},
                                           TextCase{"{{1,2},{3,4}", false, {}},
                                           TextCase{"}{1,2},{3,4}{", false, {}},
                                           TextCase{"{{1,2},{3,x}}", false, {}},
                                           TextCase{"{{nan,2},{3,4}}", false, {}},
                                           TextCase{"", false, {}}));

}  // namespace
