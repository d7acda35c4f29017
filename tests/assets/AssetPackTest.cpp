// The built asset pack against its catalogue: every catalogued name is in the
// pack with its kind and size, every file loads through the engine's own
// loaders, the art is not blank, the sizes obey the play rules that measure
// the pictures, the sounds decode, and every asset name the game's code
// spells out is catalogued.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include <box2d/box2d.h>
#include <nlohmann/json.hpp>
#include <vorbis/vorbisfile.h>
#include <zlib.h>

#include "Catalogue.h"
#include "LevelBuilder.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/TextureCrypto.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/render/Renderer.h"
#include "engine/skeletal/Armature.h"
#include "engine/skeletal/ArmatureDataManager.h"
#include "engine/text/BMFontConfiguration.h"
#include "engine/tmx/TMXLayer.h"
#include "engine/tmx/TMXObjectGroup.h"
#include "engine/tmx/TMXTiledMap.h"

namespace {

namespace fs = std::filesystem;
using assets::Catalogue;
using assets::Item;

// Root folder of the built pack, used without a trailing slash: the tests append "/" and a
// catalogued name, and the fixture makes it the engine's resource root.
const std::string kPack = BRAMBLEWAY_ASSET_PACK;

// The build encrypts the pack's pictures with its texture key unless told not to.
#ifdef BRAMBLEWAY_PACK_KEY_WORDS
const bool kPackEncrypted = true;
// The same key is held in two forms. The words go to TextureCrypto so the engine can open the
// pack, and the text goes to the generator's --key option in runGenerator. They must describe one
// key, or the regenerated pictures would not match the built ones byte for byte.
const uint32_t kPackKey[4] = {BRAMBLEWAY_PACK_KEY_WORDS};
const char* const kPackKeyText = BRAMBLEWAY_PACK_KEY_TEXT;
#else
// Both names below exist in this branch only so that the code mentioning them compiles;
// kPackEncrypted being false keeps SetUp and runGenerator from using them.
const bool kPackEncrypted = false;
const uint32_t kPackKey[4] = {0, 0, 0, 0};
const char* const kPackKeyText = "";
#endif

// Loads the catalogue on first use and shares it between all tests of the process. A failed load
// leaves the flag false, so every later call tries again and reports the error again. The check is
// an EXPECT because a gtest ASSERT cannot be used in a function that returns a value. Pointers to
// items stay usable between tests, since a loaded catalogue is not loaded a second time.
const Catalogue& catalogue() {
    static Catalogue c;
    static bool loaded = false;
    if (!loaded) {
        std::string error;
        loaded = c.load(BRAMBLEWAY_ASSET_CATALOGUE, error);
        EXPECT_TRUE(loaded) << error;
    }
    return c;
}

// Points the engine's singletons at the built pack for one test and puts them back afterwards. Log
// lines are collected in _log, so a test can demand that loading was silent by comparing logText()
// with an empty string, or print the text when a load fails.
class AssetPack : public ::testing::Test {
protected:
    void SetUp() override {
        engine::FileUtils::getInstance()->setResourceRoot(kPack);
        engine::FileUtils::getInstance()->setSearchPaths({""});
        // The key has to be in place before a test loads its first picture, because the pack's
        // pages are sealed in such a build.
        if (kPackEncrypted) engine::TextureCrypto::setKey(kPackKey);
        // The sink captures this fixture, so it must be taken out again before the fixture is
        // destroyed; TearDown does that first.
        _previousSink = engine::setLogSink([this](const std::string& line) { _log.push_back(line); });
    }
    void TearDown() override {
        engine::setLogSink(_previousSink);
        engine::TextureCrypto::clearKey();
        // Emptying the caches gives the next test in the same process a cold start. The atlas
        // test, for one, measures how far the frame count grows on loading; frames left over from
        // an earlier test would make that growth zero.
        engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
        engine::BMFontConfiguration::purgeCache();
        engine::Director::getInstance()->reset();
    }
    // Each line ends with a newline, so the result is empty exactly when nothing was logged.
    std::string logText() const {
        std::string all;
        for (const std::string& l : _log) all += l + "\n";
        return all;
    }
    std::vector<std::string> _log;
    engine::LogSink _previousSink;
};

// Straight-alpha RGBA of a rectangle of a texture.
struct Pixels {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    // Points at the four bytes R, G, B, A of a pixel, with row 0 at the top. In a picture 64 wide,
    // pixel (3, 2) starts at byte (2 * 64 + 3) * 4 = 524. Nothing is checked here: the caller
    // keeps x and y inside the picture.
    const uint8_t* at(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
};

// Copies a rectangle out of a texture's pixels row by row, since the rows of a frame are not
// adjacent in its page. The rectangle is in pixels from the top left and must lie inside the
// texture, whose pixels must still be in memory. Fractions of a pixel are cut off by the casts.
Pixels crop(engine::Texture2D* texture, const engine::Rect& r) {
    Pixels p;
    const std::vector<uint8_t>& all = texture->getPixels();
    p.width = static_cast<int>(r.size.width);
    p.height = static_cast<int>(r.size.height);
    const int pageWidth = texture->getPixelsWide();
    for (int y = 0; y < p.height; ++y) {
        // The stride is the page's width, not the frame's. In a page 256 wide, a frame at (10, 20)
        // has its first row at byte (20 * 256 + 10) * 4 = 20520.
        const size_t start = (static_cast<size_t>(r.origin.y + y) * pageWidth + static_cast<size_t>(r.origin.x)) * 4;
        p.rgba.insert(p.rgba.end(), all.begin() + start, all.begin() + start + static_cast<size_t>(p.width) * 4);
    }
    return p;
}

// Lowest row (from the top) holding a clearly opaque pixel; -1 when none.
int lowestOpaqueRow(const Pixels& p) {
    // Searching upward from the bottom makes the first hit the answer. Alpha of 128 or less counts
    // as empty, so soft edges and faint shadows do not move the result.
    for (int y = p.height - 1; y >= 0; --y)
        for (int x = 0; x < p.width; ++x)
            if (p.at(x, y)[3] > 128) return y;
    return -1;
}

// Tells a drawn picture from an empty or flat one: it needs at least two different RGB values
// among the pixels that are not fully transparent. Alpha is not part of the colour, so a white
// shape with soft white edges still counts as one flat colour. On success the reason is left
// untouched; callers print it only on failure.
bool looksDrawn(const Pixels& p, std::string& why) {
    size_t opaque = 0;
    std::set<uint32_t> colours;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const uint8_t* px = p.at(x, y);
            if (px[3] == 0) continue;
            ++opaque;
            // Two colours already decide the answer, so the set stops growing at eight; a large
            // painted picture would otherwise put thousands of colours in it.
            if (colours.size() < 8) colours.insert((px[0] << 16) | (px[1] << 8) | px[2]);
        }
    if (opaque == 0) why = "fully transparent";
    else if (colours.size() < 2) why = "a single flat colour";
    return opaque > 0 && colours.size() >= 2;
}

// The pointers lead into the shared catalogue and are not owned by the caller. An unknown art name
// gives an empty list, over which a loop checks nothing; the hero canvas test guards against that
// with a minimum count.
std::vector<const Item*> framesWithArt(const std::string& art) {
    std::vector<const Item*> out;
    for (const assets::Atlas& a : catalogue().atlases)
        for (const Item& f : a.frames)
            if (f.art == art) out.push_back(&f);
    return out;
}

// Finds the atlas that holds the frame through the catalogue, loads that atlas if the cache does
// not have it yet, and looks the frame up. This lets a test ask for single frames without loading
// the whole pack. A name the catalogue lacks gives null, so callers check the result before using
// it.
engine::SpriteFrame* loadFrame(const std::string& name) {
    const assets::Atlas* atlas = nullptr;
    if (!catalogue().findFrame(name, &atlas)) return nullptr;
    auto* cache = engine::SpriteFrameCache::getInstance();
    if (!cache->isSpriteFramesWithFileLoaded(atlas->plist)) cache->addSpriteFramesWithFile(atlas->plist);
    return cache->findSpriteFrame(name);
}

// ---------------------------------------------------------------- catalogue

bool catalogued(const std::string& name) {
    // Accepts a name if it appears anywhere in the catalogue: as an atlas, a frame, the preload
    // list or one of the other asset kinds. It also accepts names listed in removedOnly and files
    // of the Resources folder. The test over the game's sources at the end of the file relies on
    // it.
    const Catalogue& c = catalogue();
    auto in = [&](const std::vector<Item>& items) {
        // A name the code formats ("Water_1_%d.png") is covered when some
        // catalogued name is an instance of it.
        return std::any_of(items.begin(), items.end(), [&](const Item& i) {
            // Three ways to match: the name itself, the family pattern the item was expanded from
            // ("Walk%d.png" is kept in the item's parameters), or a pattern of which the item's
            // name is an instance. The pattern is the first argument of matchesPattern and the
            // finished name the second.
            return i.name == name || i.params.value("name", "") == name || assets::matchesPattern(name, i.name);
        });
    };
    for (const assets::Atlas& a : c.atlases)
        if (a.plist == name || in(a.frames)) return true;
    if (name == c.listOfAtlases) return true;
    if (std::find(c.removedOnly.begin(), c.removedOnly.end(), name) != c.removedOnly.end()) return true;
    // The hand-written Resources folder is copied over the pack, so its files are in it too.
    if (fs::is_regular_file(fs::path(BRAMBLEWAY_SOURCE_DIR) / "Resources" / name)) return true;
    return in(c.pictures) || in(c.fonts) || in(c.ttfs) || in(c.particles) || in(c.skeletons) || in(c.sounds) ||
           in(c.music) || in(c.levels);
}


TEST(AssetCatalogue, NamesEveryFrameOnceAcrossAllAtlases) {
    // A frame defined in two atlases would be replaced by whichever loads
    // last, and removing one atlas (help, world map) would take it away from
    // the screens that rely on the other.
    std::map<std::string, std::string> seen;
    for (const assets::Atlas& a : catalogue().atlases)
        for (const Item& f : a.frames) {
            // emplace keeps the first entry when the name is already there, so on a duplicate the
            // message can name both atlases.
            auto [it, fresh] = seen.emplace(f.name, a.plist);
            EXPECT_TRUE(fresh) << f.name << " is in both " << it->second << " and " << a.plist;
        }
    // An empty or half-read catalogue would pass the loop without a single check; the lower limit
    // makes that fail.
    EXPECT_GT(seen.size(), 500u);
}

TEST(AssetCatalogue, GivesEveryPictureAPositiveSize) {
    for (const assets::Atlas& a : catalogue().atlases)
        for (const Item& f : a.frames) EXPECT_TRUE(f.width > 0 && f.height > 0) << f.name;
    for (const Item& p : catalogue().pictures) EXPECT_TRUE(p.width > 0 && p.height > 0) << p.name;
}

TEST(AssetCatalogue, ExpandsNumberedFamiliesIntoEveryName) {
    const Item* dead = catalogue().findFrame("Dead10.png");
    ASSERT_NE(dead, nullptr);
    // An expanded item still knows the size of its family, here ten pictures;
    // AnimatesEveryLoopWithDistinctFrames depends on that to recognise animations.
    EXPECT_EQ(dead->count, 10);
    EXPECT_NE(catalogue().findFrame("Teleport_Symbol_2_4.png"), nullptr);
    EXPECT_NE(catalogue().findFrame("WaterHole_6_3.png"), nullptr);
    // The expansion must also stop at the last number of a family, so one name just beyond the
    // walk frames has to be unknown.
    EXPECT_EQ(catalogue().findFrame("Walk9.png"), nullptr);
    EXPECT_TRUE(assets::matchesPattern("Teleport_Symbol_%d_%d.png", "Teleport_Symbol_1_4.png"));
    // A number placeholder needs at least one digit, and in the next line the pattern must cover
    // the whole name, so trailing characters spoil the match.
    EXPECT_FALSE(assets::matchesPattern("Walk%d.png", "Walk.png"));
    EXPECT_FALSE(assets::matchesPattern("Walk%d.png", "Walk1.pngx"));
    EXPECT_TRUE(catalogued("Water_3_%d.png"));
    EXPECT_TRUE(catalogued("story_%i.png"));
    EXPECT_TRUE(catalogued("Sound/sfx_win.ogg"));
    // The negative cases keep catalogued() honest: a known family with the wrong extension and a
    // plausible sound name that the catalogue does not hold must both be refused.
    EXPECT_FALSE(catalogued("Walk%d.jpg"));
    EXPECT_FALSE(catalogued("Sound/sfx_draw.ogg"));
}

// ---------------------------------------------------------------- atlases

TEST_F(AssetPack, LoadsEveryAtlasWithExactlyItsCataloguedFrames) {
    auto* cache = engine::SpriteFrameCache::getInstance();
    for (const assets::Atlas& a : catalogue().atlases) {
        SCOPED_TRACE(a.plist);
        // The growth of the cache is compared, not its total, because the atlases pile up in it.
        // The difference catches a plist with extra frames, and also a name already brought in by
        // an earlier atlas, which would make the count grow by too little.
        const size_t before = cache->getSpriteFrameCount();
        ASSERT_TRUE(cache->addSpriteFramesWithFile(a.plist));
        EXPECT_EQ(cache->getSpriteFrameCount() - before, a.frames.size());
        for (const Item& f : a.frames) {
            engine::SpriteFrame* frame = cache->findSpriteFrame(f.name);
            ASSERT_NE(frame, nullptr) << f.name;
            EXPECT_EQ(frame->getOriginalSize().width, f.width) << f.name;
            EXPECT_EQ(frame->getOriginalSize().height, f.height) << f.name;
            // The packed width equals the catalogued width and the frame is not turned, so the
            // rectangle can be cut from the page as it stands. crop() depends on this, as it knows
            // nothing of rotation.
            EXPECT_EQ(frame->getRect().size.width, f.width) << f.name;
            EXPECT_FALSE(frame->isRotated()) << f.name;
            ASSERT_NE(frame->getTexture(), nullptr) << f.name;
        }
    }
    EXPECT_EQ(logText(), "");
}

TEST_F(AssetPack, PacksFramesInsideTheirPageWithoutOverlap) {
    auto* cache = engine::SpriteFrameCache::getInstance();
    for (const assets::Atlas& a : catalogue().atlases) {
        SCOPED_TRACE(a.plist);
        cache->addSpriteFramesWithFile(a.plist);
        // Starts afresh for each atlas, since frames on different pages may share coordinates.
        // Each frame is compared with those before it, which covers every pair of the page once.
        std::vector<engine::Rect> rects;
        for (const Item& f : a.frames) {
            engine::SpriteFrame* frame = cache->findSpriteFrame(f.name);
            ASSERT_NE(frame, nullptr);
            const engine::Rect r = frame->getRect();
            engine::Texture2D* page = frame->getTexture();
            ASSERT_NE(page, nullptr);
            EXPECT_GE(r.origin.x, 0);
            EXPECT_GE(r.origin.y, 0);
            EXPECT_LE(r.origin.x + r.size.width, page->getPixelsWide()) << f.name;
            EXPECT_LE(r.origin.y + r.size.height, page->getPixelsHigh()) << f.name;
            for (const engine::Rect& o : rects) {
                // Two rectangles are apart when one ends at or before the start of the other along
                // either axis. Touching is allowed: a frame from x 0 to 64 and a neighbour
                // starting at 64 do not overlap.
                const bool apart = r.origin.x >= o.origin.x + o.size.width || o.origin.x >= r.origin.x + r.size.width ||
                                   r.origin.y >= o.origin.y + o.size.height || o.origin.y >= r.origin.y + r.size.height;
                EXPECT_TRUE(apart) << f.name << " overlaps another frame";
            }
            rects.push_back(r);
        }
    }
}

TEST_F(AssetPack, DrawsEveryFrameWithVisiblePixelsInMoreThanOneColour) {
    auto* cache = engine::SpriteFrameCache::getInstance();
    for (const assets::Atlas& a : catalogue().atlases) {
        cache->addSpriteFramesWithFile(a.plist);
        for (const Item& f : a.frames) {
            engine::SpriteFrame* frame = cache->findSpriteFrame(f.name);
            ASSERT_NE(frame, nullptr) << f.name;
            // crop() indexes straight into these bytes, so an empty buffer has to end the test
            // here.
            ASSERT_FALSE(frame->getTexture()->getPixels().empty()) << a.page;
            std::string why;
            EXPECT_TRUE(looksDrawn(crop(frame->getTexture(), frame->getRect()), why)) << f.name << " is " << why;
        }
    }
}

// Colour layers draw from a white texel of the atlas they lie beside, so it
// must be white all round, or the layer would show a tint.
TEST_F(AssetPack, GivesEveryAtlasPageAWhiteTexelThatTheFrameCacheFinds) {
    auto* cache = engine::SpriteFrameCache::getInstance();
    for (const assets::Atlas& a : catalogue().atlases) {
        SCOPED_TRACE(a.plist);
        ASSERT_TRUE(cache->addSpriteFramesWithFile(a.plist));
        engine::Texture2D* page = engine::Director::getInstance()->getTextureCache()->getTextureForKey(a.page);
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(page->hasWhiteTexel());
        // The texture gives the white point as a fraction of its size; multiplied by the size it
        // becomes a pixel position. A U of 0.5 on a page 1024 wide gives x = 512, and the crop
        // below then takes columns 511 and 512, with the rows chosen the same way.
        const float x = page->getWhiteTexelU() * page->getPixelsWide(), y = page->getWhiteTexelV() * page->getPixelsHigh();
        // Filtered sampling at the centre reads the two texels either side, both ways.
        const Pixels around = crop(page, engine::Rect(x - 1, y - 1, 2, 2));
        // Two by two pixels of four bytes make 16 bytes, and all being 255 means white and fully
        // opaque.
        EXPECT_EQ(around.rgba, std::vector<uint8_t>(16, 255));
    }
}

TEST_F(AssetPack, AnimatesEveryLoopWithDistinctFrames) {
    // Consecutive frames of one animation must differ, or the loop stands still.
    auto* cache = engine::SpriteFrameCache::getInstance();
    for (const assets::Atlas& a : catalogue().atlases) {
        cache->addSpriteFramesWithFile(a.plist);
        // Begins at the second frame because each one is compared with its predecessor in
        // catalogue order.
        for (size_t i = 1; i < a.frames.size(); ++i) {
            const Item& prev = a.frames[i - 1];
            const Item& cur = a.frames[i];
            // Only neighbours within one family are compared. Single pictures are skipped, as is
            // the first frame of a family, whose predecessor belongs to something else, and any
            // pair whose parameters differ. So the second walk frame is compared with the first,
            // but the last is not compared with the first.
            if (cur.count < 2 || cur.index == cur.first || prev.params != cur.params) continue;
            // Limited to the hero and the enemies; other numbered families may hold equal
            // neighbours without failing here.
            if (cur.art != "hero" && cur.art != "enemy") continue;
            engine::SpriteFrame* fa = cache->findSpriteFrame(prev.name);
            engine::SpriteFrame* fb = cache->findSpriteFrame(cur.name);
            ASSERT_TRUE(fa && fb);
            EXPECT_NE(crop(fa->getTexture(), fa->getRect()).rgba, crop(fb->getTexture(), fb->getRect()).rgba)
                << prev.name << " and " << cur.name << " are the same picture";
        }
    }
}

TEST_F(AssetPack, ListsOnlyCataloguedAtlasesForPreloading) {
    const engine::ValueVector list = engine::FileUtils::getInstance()->getValueVectorFromFile(catalogue().listOfAtlases);
    // A set, so an atlas listed twice counts once in the size comparison at the end.
    std::set<std::string> listed;
    for (const engine::Value& v : list) {
        ASSERT_EQ(v.getType(), engine::Value::Type::STRING);
        listed.insert(v.asString());
        EXPECT_TRUE(engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(v.asString())) << v.asString();
    }
    size_t preload = 0;
    for (const assets::Atlas& a : catalogue().atlases) {
        if (!a.preload) continue;
        ++preload;
        EXPECT_TRUE(listed.count(a.plist)) << a.plist << " is marked for preloading but not listed";
    }
    // Every atlas marked for preloading was found in the list above. With equal counts the list
    // can hold nothing else, so an atlas that is listed but not marked shows up here as one too
    // many.
    EXPECT_EQ(listed.size(), preload);
    EXPECT_GT(preload, 0u);
}

// ---------------------------------------------------------------- pictures

TEST_F(AssetPack, HoldsEveryPictureFileAtItsCataloguedSize) {
    for (const Item& p : catalogue().pictures) {
        // Goes through the engine's own loader by full path, so a sealed picture is opened with
        // the key that SetUp installed.
        engine::Texture2D* t = engine::Texture2D::createWithFile(kPack + "/" + p.name);
        ASSERT_NE(t, nullptr) << p.name;
        EXPECT_EQ(t->getPixelsWide(), p.width) << p.name;
        EXPECT_EQ(t->getPixelsHigh(), p.height) << p.name;
        Pixels all;
        all.width = t->getPixelsWide();
        all.height = t->getPixelsHigh();
        all.rgba = t->getPixels();
        // Four bytes per pixel must be there before looksDrawn walks the buffer by width and
        // height; this stops the test if the loader gave another layout.
        ASSERT_EQ(all.rgba.size(), static_cast<size_t>(p.width) * p.height * 4) << p.name;
        std::string why;
        EXPECT_TRUE(looksDrawn(all, why)) << p.name << " is " << why;
    }
}

TEST_F(AssetPack, SealsEveryPictureWithTheBuildKeyButTheTilesetsTiledReads) {
    if (!kPackEncrypted) GTEST_SKIP() << "this build writes a plain pack";
    auto bytesOf = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::vector<unsigned char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    // Collects the names that must be encrypted: every atlas page, and every single picture not
    // marked "plain" in the catalogue. The plain ones are checked on the spot and left out,
    // because the Tiled editor has to open them as ordinary PNG files.
    std::vector<std::string> sealed;
    for (const assets::Atlas& a : catalogue().atlases) sealed.push_back(a.page);
    for (const Item& p : catalogue().pictures) {
        const std::vector<unsigned char> data = bytesOf(kPack + "/" + p.name);
        if (!p.params.value("plain", false)) {
            sealed.push_back(p.name);
            continue;
        }
        ASSERT_GT(data.size(), 8u) << p.name;
        // In a PNG file the letters "PNG" follow one leading byte, so the letter P stands at index
        // 1.
        EXPECT_EQ(data[1], 'P') << p.name << " must stay a plain PNG";
    }
    for (const std::string& name : sealed) {
        const std::vector<unsigned char> data = bytesOf(kPack + "/" + name);
        ASSERT_TRUE(engine::TextureCrypto::isEncrypted(data)) << name;
        std::vector<unsigned char> plain;
        ASSERT_TRUE(engine::TextureCrypto::decrypt(data, plain)) << name;
        // Decrypting without an error is not proof enough, so the result must also start like a
        // picture: "PNG" at bytes 1 to 3, or the bytes ff d8 that open a JPEG file.
        const bool png = plain.size() > 4 && plain[1] == 'P' && plain[2] == 'N' && plain[3] == 'G';
        const bool jpg = plain.size() > 3 && plain[0] == 0xff && plain[1] == 0xd8;
        EXPECT_TRUE(png || jpg) << name << " does not hold a picture";
    }
    // Without the key nothing decodes: the sealed pages are not plain pictures.
    engine::TextureCrypto::clearKey();
    EXPECT_EQ(engine::Texture2D::createWithFile(kPack + "/ActionIcon/ActionIcon.png"), nullptr);
    // The refused load must also leave a message in the log. The key is removed only at this point
    // because the decrypt calls in the loop above still needed it.
    EXPECT_NE(logText(), "");
}

// ---------------------------------------------------------------- play geometry

TEST_F(AssetPack, DrawsEveryHeroPoseOnTheSameCanvasWithTheBodyCircleOfOneMetre) {
    // The hero's body circle has half his frame's width as its radius: 32 px,
    // one metre at 32 px per metre, so the frames are 64 wide.
    const auto hero = framesWithArt("hero");
    // If the art name changed, the list would be empty and the loop below would check nothing; the
    // lower limit turns that into a failure.
    ASSERT_GT(hero.size(), 100u);
    for (const Item* f : hero) {
        engine::SpriteFrame* frame = loadFrame(f->name);
        ASSERT_NE(frame, nullptr) << f->name;
        EXPECT_EQ(frame->getOriginalSize().width, 64) << f->name;
        EXPECT_EQ(frame->getOriginalSize().height, 76) << f->name;
    }
}

TEST_F(AssetPack, StandsTheWalkingHeroOnTheBottomOfHisBodyCircle) {
    // His sprite is centred on his body, so his boots must reach 32 px below
    // the frame's centre (38 + 32 = 70 from the top), or he floats or sinks.
    for (const char* family : {"Walk%d.png", "Run%d.png", "Idle%d.png"}) {
        for (const Item* f : framesWithArt("hero")) {
            // The family pattern kept in the item's parameters selects the poses that stand on the
            // ground. Other hero poses, whose boots may hang elsewhere, are passed over.
            if (f->params.value("name", "") != family) continue;
            engine::SpriteFrame* frame = loadFrame(f->name);
            ASSERT_NE(frame, nullptr);
            const int lowest = lowestOpaqueRow(crop(frame->getTexture(), frame->getRect()));
            // Three pixels of play either way around row 70. A frame without any opaque pixel
            // gives -1 and fails this lower limit.
            EXPECT_GE(lowest, 67) << f->name;
            EXPECT_LE(lowest, 73) << f->name;
        }
    }
}

TEST_F(AssetPack, StandsEveryEnemyOnTheBottomEdgeOfItsFrame) {
    // An enemy's body circle spans its picture's height, so its feet are the
    // frame's bottom edge.
    for (const Item* f : framesWithArt("enemy")) {
        const std::string anim = f->params.value("anim", "");
        // Only standing and walking enemies have to touch the edge; the pictures of other
        // animations are free to leave it.
        if (anim != "walk" && anim != "idle") continue;
        engine::SpriteFrame* frame = loadFrame(f->name);
        ASSERT_NE(frame, nullptr) << f->name;
        const Pixels p = crop(frame->getTexture(), frame->getRect());
        // Rows count from 0, so in a picture 80 high the lowest opaque row has to be 72 or more:
        // the feet lie within the bottom eight rows.
        EXPECT_GE(lowestOpaqueRow(p), p.height - 8) << f->name;
    }
}

// Columns [first, last] holding clearly opaque pixels; first > last when none.
std::pair<int, int> opaqueColumns(const Pixels& p) {
    // The start values are deliberately the wrong way round. Any opaque pixel pulls them into
    // order, and a picture without one keeps first greater than last, which the caption test uses
    // to notice an empty caption.
    int first = p.width, last = -1;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            if (p.at(x, y)[3] > 128) first = std::min(first, x), last = std::max(last, x);
    return {first, last};
}

TEST_F(AssetPack, SetsEveryCaptionBesideTheNumberTheGamePlacesNextToIt) {
    // The game centres a caption picture and a bitmap-font number at fixed
    // points of their board; the words must end before the number's first
    // digit starts, or they read as one ("Leve01").
    struct Case {
        const char* what;
        const char* board;
        const char* caption;
        double captionAt, captionScale;  // centre, as a fraction of the board width plus points
        double captionPlus;
        const char* font;
        // When true, numberAt is not used and numberPlus is the distance from the caption's
        // centre. When false, the number is placed on the board like the caption: a fraction of
        // the width plus points.
        bool fromCaption;  // the number's place is given from the caption's centre
        double numberAt, numberPlus, numberScale;
    };
    // Each place has one row for English and one for the other languages, which shift the two
    // parts differently. On a board 1000 wide, "win board, English" puts the caption's centre at
    // 0.47 * 1000 + 5 = 475 and the number's at 0.55 * 1000 + 10 = 560, both drawn at scale 0.7.
    // These numbers repeat the game's own layout and must be changed along with it.
    const Case cases[] = {
        {"banner, English", "LevelNameBox.png", "Level_Name_inGame.png", 0.4, 1, 10, "MyFont_4.fnt", true, 0, 110, 1},
        {"banner", "LevelNameBox.png", "Level_Name_inGame.png", 0.4, 1, 0, "MyFont_4.fnt", true, 0, 100, 1},
        {"win board, English", "UI_Popup.png", "Level_Name_inGame.png", 0.47, 0.7, 5, "MyFont_4.fnt", false, 0.55, 10, 0.7},
        {"win board", "UI_Popup.png", "Level_Name_inGame.png", 0.47, 0.7, 0, "MyFont_4.fnt", false, 0.55, 0, 0.7},
        {"pause board, English", "UI_Popup.png", "Level_Name_inGame.png", 0.47, 0.9, 2, "MyFont_4.fnt", false, 0.57, 12, 0.9},
        {"pause board", "UI_Popup.png", "Level_Name_inGame.png", 0.47, 0.9, 0, "MyFont_4.fnt", false, 0.57, 0, 0.9},
        {"start board, English", "board_ready.png", "text_ready.png", 0.5, 0.5, 0, "MyFont_5.fnt", false, 0.67, -25, 0.5},
        {"start board", "board_ready.png", "text_ready.png", 0.5, 0.5, 0, "MyFont_5.fnt", false, 0.67, 0, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::SpriteFrame* board = loadFrame(c.board);
        engine::SpriteFrame* caption = loadFrame(c.caption);
        engine::BMFontConfiguration* font = engine::BMFontConfiguration::create(c.font);
        ASSERT_TRUE(board && caption && font);
        const double boardWidth = board->getRect().size.width;
        const Pixels words = crop(caption->getTexture(), caption->getRect());
        const auto [first, last] = opaqueColumns(words);
        ASSERT_LE(first, last) << c.caption << " shows nothing";
        const double captionX = c.captionAt * boardWidth + c.captionPlus;
        // last + 1 is the right edge of the last inked column, and half the picture's width turns
        // it into a distance from the centre. With a picture 200 wide, last = 189 and scale 0.7,
        // the words end (190 - 100) * 0.7 = 63 points right of the caption's centre.
        const double wordsEnd = captionX + (last + 1 - words.width / 2.0) * c.captionScale;
        // Two digits ("%0.2d" of the level or the countdown), centred; a
        // digit's ink may start a little left of its pen.
        const engine::BMFontGlyph* digit = font->getGlyph('0');
        ASSERT_NE(digit, nullptr);
        int inkLead = 0;
        // Takes the most negative offset among the ten digits, so the check holds whichever digit
        // comes first. Starting from 0 means that offsets to the right are not credited as extra
        // space.
        for (char d = '0'; d <= '9'; ++d) inkLead = std::min(inkLead, font->getGlyph(d)->xOffset);
        const double numberX = c.fromCaption ? captionX + c.numberPlus : c.numberAt * boardWidth + c.numberPlus;
        // A centred number of two digits begins one advance left of its centre. With an advance of
        // 40, a lead of -2 and scale 0.5 the ink may start at (-2 - 40) * 0.5 = 21 points left of
        // numberX.
        const double digitsStart = numberX + (inkLead - digit->xAdvance) * c.numberScale;
        // At least 4 points of air must remain between the words and the number, so that merely
        // not touching is not enough.
        EXPECT_LT(wordsEnd + 4, digitsStart) << "the words end at " << wordsEnd << ", the number starts at "
                                             << digitsStart;
        // The other two ends are checked as well: the first inked column of the words and the
        // right end of the second digit must stay on the board.
        EXPECT_GE(captionX + (first - words.width / 2.0) * c.captionScale, 0) << "the words start off the board";
        EXPECT_LE(numberX + digit->xAdvance * c.numberScale, boardWidth) << "the number runs off the board";
    }
}

TEST_F(AssetPack, DimsTheWholeDockIconUnderTheUsedUpOverlay) {
    // The game hangs the overlay by its anchor (0.49, 0.49) at 8 points right
    // of and 20 above the icon's centre; the 128-pixel icon must lie under
    // its dimmed plate, corners and centre, and nothing dims the dock around.
    engine::SpriteFrame* overlay = loadFrame("IconOut.png");
    engine::SpriteFrame* icon = loadFrame("Walkicon.png");
    ASSERT_TRUE(overlay && icon);
    const Pixels p = crop(overlay->getTexture(), overlay->getRect());
    // Turns the placement round, from the overlay's point of view. The anchor lies at 0.49 of its
    // size, and the icon's centre is 8 to the left of and 20 below that. For an overlay 200 wide
    // the icon's centre is at x = 98 - 8 = 90.
    const double iconX = 0.49 * p.width - 8, iconYUp = 0.49 * p.height - 20;  // in the overlay, y up
    const double half = icon->getRect().size.width / 2;
    // Reads the overlay's alpha at an offset from the icon's centre, with dyUp pointing up. The
    // row is flipped because pixel rows count from the top. Outside the overlay it returns -1,
    // which fails the check for a dimmed icon and passes the check for an undimmed dock.
    auto alphaAt = [&](double dx, double dyUp) -> int {
        const int x = static_cast<int>(std::lround(iconX + dx));
        const int y = p.height - 1 - static_cast<int>(std::lround(iconYUp + dyUp));
        if (x < 0 || y < 0 || x >= p.width || y >= p.height) return -1;
        return p.at(x, y)[3];
    };
    // Nine points that must be dimmed. With half = 64 the four diagonal points lie 44.8 out along
    // each axis, which leaves room for rounded corners, and the four on the axes lie 52 out, 12
    // pixels inside the edge.
    for (const auto& [dx, dy] : std::vector<std::pair<double, double>>{
             {0, 0}, {-0.7 * half, -0.7 * half}, {0.7 * half, -0.7 * half}, {-0.7 * half, 0.7 * half},
             {0.7 * half, 0.7 * half}, {-half + 12, 0}, {half - 12, 0}, {0, -half + 12}, {0, half - 12}})
        EXPECT_GT(alphaAt(dx, dy), 64) << "the icon shows undimmed at (" << dx << ", " << dy << ") from its centre";
    // Five points 6 pixels beyond the icon's edge that must stay clear: left, right, above and the
    // two upper corners. With half = 64 that is 70 from the centre.
    for (const auto& [dx, dy] : std::vector<std::pair<double, double>>{
             {-half - 6, 0}, {half + 6, 0}, {0, half + 6}, {-half - 6, half + 6}, {half + 6, half + 6}}) {
        const int a = alphaAt(dx, dy);
        EXPECT_LE(a, 0) << "the overlay dims the dock at (" << dx << ", " << dy << ") from the icon's centre";
    }
}

TEST_F(AssetPack, LetsTheWalkingHeroTakeAnIconLyingInHisPath) {
    // Play rules, run in Box2D: 32 px per metre, gravity (0, -5), the hero a
    // dynamic circle of half his frame's width (gravity scale 5, friction 0)
    // walking at 2.5 m/s on a static platform, one 1/60 s step per frame with
    // 1 velocity and 8 position iterations. A placed icon is shown at scale
    // 0.5 with its bottom on the platform's top, and the hero takes it when
    // his centre comes within a fifth of its width of the icon's centre.
    engine::SpriteFrame* hero = loadFrame("Walk1.png");
    ASSERT_NE(hero, nullptr);
    // Positions are written in pixels and divided by ppm when handed to Box2D, which works in
    // metres; 400 is simply the height chosen for the platform's top.
    const float ppm = 32, top = 400;
    for (const char* name : {"Walkicon.png", "Runicon.png", "Backicon.png", "Stopicon.png", "Jumpicon.png",
                             "Climbicon.png", "Claw.png", "Umbrellaicon.png", "Defenceicon.png", "Attackicon.png",
                             "Digicon.png", "Drillicon.png"}) {
        engine::SpriteFrame* icon = loadFrame(name);
        ASSERT_NE(icon, nullptr) << name;
        // A new world for each icon, so every run starts from the same state and the bodies of the
        // last run go away with their world.
        b2World world(b2Vec2(0, -5));
        b2BodyDef groundDef;
        // A box is given by its centre and half its size. Centred at (1000, 300) with half sizes
        // 1000 and 100, it spans x from 0 to 2000 and y from 200 to 400, so its top is exactly at
        // the height in top.
        groundDef.position.Set(1000 / ppm, (top - 100) / ppm);
        b2Body* ground = world.CreateBody(&groundDef);
        b2PolygonShape box;
        box.SetAsBox(1000 / ppm, 100 / ppm);
        b2FixtureDef groundFixture;
        groundFixture.shape = &box;
        groundFixture.friction = 0;
        ground->CreateFixture(&groundFixture);
        b2BodyDef heroDef;
        heroDef.type = b2_dynamicBody;
        heroDef.fixedRotation = true;
        heroDef.bullet = true;
        heroDef.gravityScale = 5;
        const float radius = hero->getOriginalSize().width / 2;
        // The centre starts one radius above the platform, which sets the circle on the surface
        // from the first step: 400 + 32 = 432 for a frame 64 wide.
        heroDef.position.Set(300 / ppm, (top + radius) / ppm);
        b2Body* body = world.CreateBody(&heroDef);
        b2CircleShape circle;
        circle.m_radius = radius / ppm;
        b2FixtureDef heroFixture;
        heroFixture.shape = &circle;
        heroFixture.density = 5;
        heroFixture.friction = 0;
        body->CreateFixture(&heroFixture);
        const float w = icon->getOriginalSize().width * 0.5f, h = icon->getOriginalSize().height * 0.5f;
        // The icon's bottom rests on the platform, so its centre is half its shown height above.
        // For a picture of 128 pixels that is 32, the same height as the hero's centre; a taller
        // or lower picture moves the two apart.
        const float iconX = 900, iconY = top + h / 2;
        bool taken = false;
        // The way from 300 to 900 is 600 pixels, and 2.5 m/s is 80 pixels per second, so the icon
        // is reached after about 7.5 seconds. The limit of 15 seconds leaves a wide margin and
        // ends the loop when the hero passes by without taking it.
        for (int frame = 0; frame < 60 * 15 && !taken; ++frame) {
            // The walking speed is set again each frame, while the vertical speed is kept so that
            // gravity and the contact with the ground still decide the height.
            body->SetLinearVelocity(b2Vec2(2.5f, body->GetLinearVelocity().y));
            world.Step(1.0f / 60, 1, 8);
            const b2Vec2 p = body->GetPosition();
            // For an icon shown 64 wide the reach is 12.8 pixels. The hero advances about 1.3
            // pixels per step, so he cannot jump over that reach between two frames.
            taken = std::hypot(p.x * ppm - iconX, p.y * ppm - iconY) <= w / 5;
        }
        EXPECT_TRUE(taken) << name << ": the hero's centre passes at height "
                           << body->GetPosition().y * ppm - top << " above the platform, the icon's at " << h / 2;
    }
}

// ---------------------------------------------------------------- fonts

TEST_F(AssetPack, BakesEveryBitmapFontWithAllPrintableCharacters) {
    for (const Item& f : catalogue().fonts) {
        SCOPED_TRACE(f.name);
        engine::BMFontConfiguration* font = engine::BMFontConfiguration::create(f.name);
        ASSERT_NE(font, nullptr);
        // The fallback of 0 makes a catalogue entry without "pixels" fail here unless the font
        // also claims size 0.
        EXPECT_EQ(font->getFontSize(), f.params.value("pixels", 0));
        // The glyph checks below look at a single page, so a font spread over several would be
        // tested only in part.
        ASSERT_EQ(font->getPageFiles().size(), 1u);
        engine::Texture2D* page = engine::Texture2D::createWithFile(font->getPageFiles()[0]);
        ASSERT_NE(page, nullptr) << font->getPageFiles()[0];
        EXPECT_EQ(page->getPixelsWide(), font->getPageSize().width);
        EXPECT_EQ(page->getPixelsHigh(), font->getPageSize().height);
        // 32 to 126 is the printable range of ASCII, the space included. The space needs an
        // advance but no ink, which is why the drawing check leaves it out.
        for (uint32_t c = 32; c <= 126; ++c) {
            const engine::BMFontGlyph* g = font->getGlyph(c);
            ASSERT_NE(g, nullptr) << "character " << c;
            EXPECT_GT(g->xAdvance, 0) << "character " << c;
            EXPECT_LE(g->rect.origin.x + g->rect.size.width, page->getPixelsWide());
            EXPECT_LE(g->rect.origin.y + g->rect.size.height, page->getPixelsHigh());
            if (c != ' ') {
                std::string why;
                EXPECT_TRUE(looksDrawn(crop(page, g->rect), why)) << "character " << c << " is " << why;
            }
        }
        const engine::BMFontGlyph* zero = font->getGlyph('0');
        const engine::BMFontGlyph* eight = font->getGlyph('8');
        EXPECT_EQ(zero->xAdvance, eight->xAdvance) << "digits of counters must not jitter";
    }
    EXPECT_EQ(logText(), "");
}

TEST_F(AssetPack, ProvidesTheTrueTypeFontsTheLabelsName) {
    for (const Item& t : catalogue().ttfs) {
        std::ifstream in(kPack + "/" + t.name, std::ios::binary);
        ASSERT_TRUE(in) << t.name;
        unsigned char magic[4] = {};
        in.read(reinterpret_cast<char*>(magic), 4);
        // A TrueType file opens with the version number 1.0, stored as the bytes 00 01 00 00. The
        // OpenType variety that opens with the letters "OTTO" would be refused.
        EXPECT_TRUE(magic[0] == 0 && magic[1] == 1 && magic[2] == 0 && magic[3] == 0) << t.name << " is not a TTF";
    }
}

// ---------------------------------------------------------------- particles and skeletons

std::vector<unsigned char> gunzipBase64(const std::string& text) {
    // Decodes base64 text and unpacks the compressed bytes inside, as the particle files carry
    // their embedded picture. The result is empty when the data cannot be unpacked in full, so
    // callers check the size before they look at bytes.
    static const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::vector<unsigned char> packed;
    unsigned buffer = 0;
    int bits = 0;
    for (char c : text) {
        const size_t v = alphabet.find(c);
        // Line breaks, spaces and the padding sign "=" are not in the alphabet and are simply
        // passed over.
        if (v == std::string::npos) continue;
        // Each character adds six bits, and a byte is taken from the top as soon as eight are
        // waiting. For "TW" the values 19 and 22 give twelve bits: the first eight are 0x4d, the
        // letter M, and four stay for the next character. Bits already used drift out of the
        // unsigned buffer without harm.
        buffer = (buffer << 6) | static_cast<unsigned>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            packed.push_back(static_cast<unsigned char>((buffer >> bits) & 0xff));
        }
    }
    // One mebibyte is the most this can unpack. With a larger picture inflate stops before the end
    // of the stream, and the result is empty.
    std::vector<unsigned char> out(1 << 20);
    z_stream z{};
    // 15 is the largest window, and adding 32 makes zlib recognise a gzip or a zlib header by
    // itself.
    inflateInit2(&z, 15 + 32);
    z.next_in = packed.data();
    z.avail_in = static_cast<uInt>(packed.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    const int rc = inflate(&z, Z_FINISH);
    // total_out is trusted only when the end of the stream was reached; any other return code
    // leaves nothing. The read comes before inflateEnd, which closes the stream.
    out.resize(rc == Z_STREAM_END ? z.total_out : 0);
    inflateEnd(&z);
    return out;
}

// ---------------------------------------------------------------- world map

TEST_F(AssetPack, OutlinesEveryWorldOfTheMapOverItsDrawnIsland) {
    engine::TMXTiledMap* map = engine::TMXTiledMap::create("Map/Map.tmx");
    ASSERT_NE(map, nullptr) << logText();
    for (const nlohmann::json& world : catalogue().worldMap.at("outlines")) {
        const std::string group = world.at("group");
        SCOPED_TRACE(group);
        const engine::TMXObjectGroup* objects = map->getObjectGroup(group);
        ASSERT_NE(objects, nullptr);
        // Exactly one outline per group, so the first object taken below is the whole outline of
        // that world.
        ASSERT_EQ(objects->getObjects().size(), 1u);
        const engine::ValueMap& object = objects->getObjects()[0].asValueMap();
        // The outline in design points, bottom up, as the map screen reads it on a 2048-wide screen.
        std::vector<engine::Vec2> outline;
        // The points are relative to the object and count downward, while the object's own
        // position counts upward. So x is added and y is subtracted: an object at y = 500 with a
        // point at y = 30 gives the height 470.
        for (const engine::Value& p : object.at("points").asValueVector()) {
            outline.emplace_back(object.at("x").asFloat() + p.asValueMap().at("x").asFloat(),
                                 object.at("y").asFloat() - p.asValueMap().at("y").asFloat());
        }
        ASSERT_GE(outline.size(), 3u);
        ASSERT_LE(outline.size(), 100u) << "the map screen takes at most 100 points";
        const Item* picture = catalogue().findFrame(world.at("frame"));
        ASSERT_NE(picture, nullptr);
        const float scale = world.at("scale");
        // Both coordinates are multiples of 1536, the horizontal one too; "at" of [0.5, 0.25]
        // gives the centre (768, 384).
        const engine::Vec2 centre(world.at("at")[0].get<float>() * 1536, world.at("at")[1].get<float>() * 1536);
        const float halfW = picture->width * scale / 2, halfH = picture->height * scale / 2;
        double twiceArea = 0;
        int crossings = 0;  // a ray from the picture's centre towards +x
        for (size_t i = 0; i < outline.size(); ++i) {
            const engine::Vec2 a = outline[i], b = outline[(i + 1) % outline.size()];
            // One point of tolerance lets rounded outline points lie on the picture's edge.
            EXPECT_LE(std::fabs(a.x - centre.x), halfW + 1) << "point " << i << " beyond the picture";
            EXPECT_LE(std::fabs(a.y - centre.y), halfH + 1) << "point " << i << " beyond the picture";
            // Sums the cross products of neighbouring corners, which gives twice the enclosed
            // area. The sign depends on the direction in which the outline runs, hence the fabs at
            // the end.
            twiceArea += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
            // An edge counts when its ends lie on different sides of the centre's height and it
            // meets that height to the right of the centre. Level edges fail the first part, so
            // the division by b.y - a.y cannot be by zero. A corner exactly at the centre's height
            // counts as below, so it is not counted for both of its edges by mistake.
            if ((a.y > centre.y) != (b.y > centre.y) && centre.x < a.x + (centre.y - a.y) * (b.x - a.x) / (b.y - a.y))
                ++crossings;
        }
        // A ray that leaves a closed outline from inside crosses it an odd number of times, from
        // outside an even number.
        EXPECT_EQ(crossings % 2, 1) << "the picture's centre lies inside";
        // The outline must fill more than 40 percent of the picture's rectangle; a thin strip
        // through the centre would pass the other checks.
        EXPECT_GT(std::fabs(twiceArea) / 2, 0.4 * (2 * halfW) * (2 * halfH)) << "the island, not a sliver of it";
    }
    EXPECT_EQ(logText(), "");
}

TEST_F(AssetPack, WritesEveryParticleSystemWithItsTextureInBothForms) {
    for (const Item& p : catalogue().particles) {
        SCOPED_TRACE(p.name);
        const engine::ValueMap m = engine::FileUtils::getInstance()->getValueMapFromFile(p.name);
        ASSERT_FALSE(m.empty());
        for (const char* key : {"maxParticles", "duration", "emitterType", "angle", "speed", "particleLifespan",
                                "startColorRed", "finishColorAlpha", "startParticleSize", "finishParticleSize",
                                "gravityx", "gravityy", "textureFileName", "textureImageData"})
            EXPECT_TRUE(m.count(key)) << key;
        // The reads below use at(), which throws on an absent key. The failure is already
        // reported, so the test goes on with the next system.
        if (!m.count("textureFileName") || !m.count("textureImageData")) continue;
        EXPECT_GT(m.at("maxParticles").asInt(), 0);
        EXPECT_GT(m.at("particleLifespan").asFloat(), 0);
        const int type = m.at("emitterType").asInt();
        EXPECT_TRUE(type == 0 || type == 1);
        const std::string folder = fs::path(p.name).parent_path().string();
        // The texture name is relative to the folder of the particle file: "Fire/a.plist" naming
        // "b.png" means "Fire/b.png". A file in the root gets no leading slash.
        const std::string texture = (folder.empty() ? "" : folder + "/") + m.at("textureFileName").asString();
        EXPECT_NE(engine::Texture2D::createWithFile(kPack + "/" + texture), nullptr) << texture;
        // The picture is also stored inside the file, compressed and written as text. Unpacked it
        // must open as a PNG, which is read from its bytes 1 to 3.
        const std::vector<unsigned char> png = gunzipBase64(m.at("textureImageData").asString());
        ASSERT_GT(png.size(), 8u);
        EXPECT_EQ(png[1], 'P');
        EXPECT_EQ(png[2], 'N');
        EXPECT_EQ(png[3], 'G');
    }
}

TEST_F(AssetPack, LoadsEveryParticleSystemThroughTheEngineFromItsTextureFileAndFromItsEmbeddedPicture) {
    for (const Item& p : catalogue().particles) {
        SCOPED_TRACE(p.name);
        engine::ParticleSystem* system = engine::ParticleSystem::create(p.name);
        ASSERT_NE(system, nullptr);
        ASSERT_TRUE(system->getConfig().valid) << logText();
        ASSERT_NE(system->getTexture(), nullptr);
        // Twenty frames are a third of a second, by which time every system has to have particles
        // alive.
        for (int frame = 0; frame < 20; ++frame) system->update(1.0f / 60);
        EXPECT_GT(system->getParticleCount(), 0) << "it emits";

        // A copy of the loaded settings with a file name that does not exist leaves loadTexture
        // only the embedded picture. The system keeps its own texture, so the sizes from both
        // sources can be compared below.
        engine::ParticleConfig embeddedOnly = system->getConfig();
        embeddedOnly.textureFileName = "no-such-file.png";
        engine::Texture2D* embedded = engine::ParticleConfig::loadTexture(embeddedOnly, p.name);
        ASSERT_NE(embedded, nullptr) << logText();
        EXPECT_EQ(embedded->getPixelsWide(), system->getTexture()->getPixelsWide());
        EXPECT_EQ(embedded->getPixelsHigh(), system->getTexture()->getPixelsHigh());
    }
}

TEST_F(AssetPack, WritesSkeletalFilesWhoseSlotsShowFramesOfTheirOwnAtlases) {
    for (const Item& s : catalogue().skeletons) {
        SCOPED_TRACE(s.name);
        std::ifstream in(kPack + "/" + s.name);
        ASSERT_TRUE(in);
        // With exceptions switched off, broken JSON comes back as a discarded value, which the
        // next line turns into an ordinary test failure.
        const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
        ASSERT_FALSE(doc.is_discarded());
        EXPECT_EQ(doc.value("format", ""), "brambleway-skeleton");
        // The atlases must be in the cache before the slots are checked, since the slots' frames
        // are looked up there.
        for (const auto& atlas : doc.at("atlases"))
            ASSERT_TRUE(engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(atlas.get<std::string>()));
        const auto& armatures = doc.at("armatures");
        const auto found = std::find_if(armatures.begin(), armatures.end(), [&](const nlohmann::json& a) {
            return a.value("name", "") == s.params.value("armature", "");
        });
        ASSERT_NE(found, armatures.end()) << "no armature " << s.params.value("armature", "");
        const nlohmann::json& a = *found;
        std::set<std::string> bones;
        for (const auto& b : a.at("bones")) {
            const std::string parent = b.value("parent", "");
            // The set holds only the bones read so far, so a parent that comes later in the file,
            // or not at all, fails. A reader can then place each bone in one pass, with its parent
            // already known.
            EXPECT_TRUE(parent.empty() || bones.count(parent)) << "bone " << b.value("name", "") << " before its parent";
            bones.insert(b.value("name", ""));
        }
        for (const auto& slot : a.at("slots")) {
            EXPECT_TRUE(bones.count(slot.value("bone", ""))) << slot.value("name", "");
            EXPECT_NE(engine::SpriteFrameCache::getInstance()->findSpriteFrame(slot.value("frame", "")), nullptr)
                << slot.value("frame", "");
        }
        ASSERT_FALSE(a.at("animations").empty());
        for (const auto& anim : a.at("animations")) {
            EXPECT_GT(anim.value("duration", 0.0), 0.0);
            for (const auto& [bone, keys] : anim.at("bones").items()) {
                EXPECT_TRUE(bones.count(bone)) << bone;
                double last = -1;
                for (const auto& k : keys) {
                    // The times of a bone's keys may repeat but must not go back.
                    EXPECT_GE(k.value("time", -1.0), last) << bone;
                    last = k.value("time", -1.0);
                }
            }
        }
    }
}

TEST_F(AssetPack, LoadsBothSkeletalFilesThroughTheEngineAndPlaysTheirFirstMovement) {
    for (const Item& s : catalogue().skeletons) {
        SCOPED_TRACE(s.name);
        const std::string name = s.params.value("armature", "");
        ASSERT_TRUE(engine::ArmatureDataManager::getInstance()->addArmatureFileInfo(s.name)) << logText();
        engine::Armature* armature = engine::Armature::create(name);
        ASSERT_NE(armature, nullptr) << logText();
        const size_t slots = armature->getArmatureData().slots.size();
        engine::RenderQueue queue;
        queue.begin();
        armature->visit(queue, engine::AffineTransform::IDENTITY);
        queue.end(nullptr);
        // Every slot is drawn as one quad in the first pose, so a slot whose frame could not be
        // found would show up as a missing quad.
        EXPECT_EQ(queue.stats().quads, static_cast<int>(slots));
        EXPECT_EQ(queue.stats().drawCalls, 1);  // one atlas, one batch

        armature->getAnimation()->playWithIndex(0, 0, -1);
        const engine::MovementData& first = armature->getArmatureData().movements.front();
        // 120 steps of a sixtieth of the movement's length add up to twice its length. A movement
        // that runs once must be over by then, and one that loops must still be playing.
        for (int frame = 0; frame < 120; ++frame) armature->update(first.duration / 60.0f);
        // The switch is thrown once; the leaves sway for ever.
        EXPECT_EQ(armature->getAnimation()->isComplete(), !first.loop);
        EXPECT_EQ(armature->getAnimation()->isPlaying(), first.loop);
        engine::ArmatureDataManager::getInstance()->removeArmatureFileInfo(s.name);
        // Removing the file must also take out the armature it brought in, so that its name is
        // unknown again.
        EXPECT_EQ(engine::ArmatureDataManager::getInstance()->getArmatureData(name), nullptr);
    }
    EXPECT_EQ(logText(), "");
}

// ---------------------------------------------------------------- sounds

struct Decoded {
    // Turns true only when the stream was decoded to its end and held at least one sample; the
    // other figures mean nothing before that.
    bool ok = false;
    int channels = 0;
    long rate = 0;
    double seconds = 0;
    double peak = 0;
    double rms = 0;
};

// Decodes a whole Ogg Vorbis file through libvorbisfile and measures it. Samples are floats with
// full scale at 1.0. Loudness is taken from the first channel only, so for a stereo track peak and
// rms describe that channel. If the file cannot be opened or breaks off with an error, ok stays
// false.
Decoded decode(const std::string& path) {
    Decoded d;
    OggVorbis_File vf;
    if (ov_fopen(path.c_str(), &vf) != 0) return d;
    const vorbis_info* info = ov_info(&vf, -1);
    // Copied now, because the info belongs to vf and is gone after ov_clear.
    d.channels = info->channels;
    d.rate = info->rate;
    d.seconds = ov_time_total(&vf, -1);
    double sum = 0;
    long count = 0;
    for (;;) {
        float** pcm = nullptr;
        int section = 0;
        // Returns up to 4096 samples per channel but often fewer, so only 0 means the end and a
        // negative number an error. The buffers belong to the library and hold until the next
        // call.
        const long n = ov_read_float(&vf, &pcm, 4096, &section);
        if (n < 0) {
            ov_clear(&vf);
            return d;
        }
        if (n == 0) break;
        for (long i = 0; i < n; ++i) {
            const double v = pcm[0][i];
            d.peak = std::max(d.peak, std::fabs(v));
            sum += v * v;
            ++count;
        }
    }
    ov_clear(&vf);
    // The root of the mean square, a measure of average loudness; a constant signal of 0.5 gives
    // 0.5. An empty stream gives 0 and avoids a division by zero.
    d.rms = count ? std::sqrt(sum / count) : 0;
    d.ok = count > 0;
    return d;
}

TEST(AssetPackSounds, DecodesEveryEffectAsAShortAudibleMonoClip) {
    for (const Item& s : catalogue().sounds) {
        const Decoded d = decode(kPack + "/" + s.name);
        ASSERT_TRUE(d.ok) << s.name;
        EXPECT_EQ(d.channels, 1) << s.name;
        EXPECT_EQ(d.rate, 22050) << s.name;
        // A sound whose entry lacks "seconds" is compared with 0 and so fails unless it is shorter
        // than a tenth of a second.
        EXPECT_NEAR(d.seconds, s.params.value("seconds", 0.0), 0.1) << s.name;
        EXPECT_LT(d.seconds, 2.5) << s.name;
        EXPECT_GT(d.rms, 0.02) << s.name << " is nearly silent";
    }
}

TEST(AssetPackSounds, DecodesEveryMusicTrackAsAQuietLoopOfItsScreen) {
    for (const Item& m : catalogue().music) {
        const Decoded d = decode(kPack + "/" + m.name);
        ASSERT_TRUE(d.ok) << m.name;
        const double wanted = m.params.value("seconds", 0.0);
        // The length may differ from the catalogue, as a loop has to end on a whole phrase: 30
        // wanted seconds allow anything between 21 and 42.
        EXPECT_GT(d.seconds, wanted * 0.7) << m.name;
        EXPECT_LT(d.seconds, wanted * 1.4) << m.name;
        EXPECT_LT(d.peak, 0.7) << m.name << " is too loud for background music";
        EXPECT_GT(d.rms, 0.02) << m.name << " is nearly silent";
    }
}

TEST(AssetPackSounds, GivesEveryEffectItsOwnSound) {
    std::map<std::string, std::string> seen;
    for (const Item& s : catalogue().sounds) {
        std::ifstream in(kPack + "/" + s.name, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        // The complete file content is the key, so two effects collide only when their files are
        // equal byte for byte; the first one's name is kept for the message.
        auto [it, fresh] = seen.emplace(bytes.str(), s.name);
        EXPECT_TRUE(fresh) << s.name << " sounds exactly like " << it->second;
    }
}

// ---------------------------------------------------------------- the generator

std::map<std::string, std::string> readTree(const fs::path& root) {
    // Reads a folder tree into memory, keyed by the path relative to its root, so that trees in
    // different places can be compared. Directories themselves are not recorded, and an empty one
    // goes unnoticed.
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        if (!e.is_regular_file()) continue;
        std::ifstream in(e.path(), std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        files[fs::relative(e.path(), root).string()] = bytes.str();
    }
    return files;
}

// Runs the generator with the same catalogue, fonts and key as the build, but into another folder.
// Single quotes keep paths with spaces in one piece for the shell. Only normal output is thrown
// away; error messages still reach the test's output. The result is 0 on success.
int runGenerator(const fs::path& out) {
    const std::string command = std::string("'") + BRAMBLEWAY_ASSET_GENERATOR + "' --catalogue '" +
                                BRAMBLEWAY_ASSET_CATALOGUE + "' --out '" + out.string() + "' --fonts '" +
                                BRAMBLEWAY_FONT_DIR + "'" + (kPackEncrypted ? std::string(" --key ") + kPackKeyText : "") +
                                " > /dev/null";
    return std::system(command.c_str());
}

TEST(AssetGenerator, WritesTheSamePackOnEveryRunAndTheBuiltPackIsCurrent) {
    // Fixed seeds and no clocks: two runs give identical files, and the pack
    // the build made holds exactly those bytes.
    const fs::path scratch = fs::path(BRAMBLEWAY_BINARY_DIR) / "asset_pack_determinism";
    // Clears what an interrupted run may have left, since stale files would be read as part of the
    // new output.
    fs::remove_all(scratch);
    ASSERT_EQ(runGenerator(scratch / "a"), 0);
    ASSERT_EQ(runGenerator(scratch / "b"), 0);
    const auto a = readTree(scratch / "a");
    const auto b = readTree(scratch / "b");
    // Both trees are in memory by now, so the folder can go before the checks that may end the
    // test early.
    fs::remove_all(scratch);
    ASSERT_GT(a.size(), 100u);
    // Equal counts, together with every name of the first run being found in the second, mean that
    // both runs wrote the same set of files.
    ASSERT_EQ(a.size(), b.size());
    for (const auto& [name, bytes] : a) {
        auto other = b.find(name);
        ASSERT_NE(other, b.end()) << name;
        EXPECT_TRUE(bytes == other->second) << name << " differs between two runs";
        // Only the files the generator writes are looked up in the built pack. Extra files there,
        // such as those copied from the Resources folder, are not reported. A file that cannot be
        // opened reads as empty and so differs.
        std::ifstream built(kPack + "/" + name, std::ios::binary);
        std::stringstream builtBytes;
        builtBytes << built.rdbuf();
        EXPECT_TRUE(builtBytes.str() == bytes) << name << " in the built pack is not what the generator writes";
    }
}

TEST(AssetGenerator, RefusesACatalogueItCannotRead) {
    const fs::path scratch = fs::path(BRAMBLEWAY_BINARY_DIR) / "asset_pack_bad_catalogue";
    fs::create_directories(scratch);
    // The stream is a temporary and closes at the end of this statement, so the broken text is on
    // disk before the generator starts.
    std::ofstream(scratch / "catalogue.json") << "{\"atlases\": [ {\"plist\": ";
    const std::string command = std::string("'") + BRAMBLEWAY_ASSET_GENERATOR + "' --catalogue '" +
                                (scratch / "catalogue.json").string() + "' --out '" + (scratch / "out").string() +
                                "' 2> /dev/null";
    EXPECT_NE(std::system(command.c_str()), 0);
    // Failing is not enough: the generator must also stop before it writes its Data folder.
    EXPECT_FALSE(fs::exists(scratch / "out" / "Data"));
    fs::remove_all(scratch);
}

// A font baked onto a page of its own and the same font packed into an atlas
// must show the same glyphs: same cells, offsets and advances, same pixels.
class PackedFont : public AssetPack {
protected:
    void SetUp() override {
        // The base comes first because it sets up the engine for the built pack; the test itself
        // then moves the resource root to its scratch folder.
        AssetPack::SetUp();
        // One folder per test: CTest runs them side by side.
        _scratch = fs::path(BRAMBLEWAY_BINARY_DIR) / "asset_pack_packed_font" /
                   ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(_scratch);
        fs::create_directories(_scratch);
    }
    void TearDown() override {
        // The engine lets go of its caches and log sink first, and the files it read are deleted
        // after that.
        AssetPack::TearDown();
        fs::remove_all(_scratch);
    }
    // Runs the generator on a catalogue of one board atlas and the fonts given.
    int generate(const nlohmann::json& fonts) {
        // No --key is passed, so the small pack comes out unencrypted. All output is hidden
        // because one of the tests expects the generator to complain.
        nlohmann::json c;
        c["atlases"] = nlohmann::json::array(
            {{{"plist", "Board/Board.plist"},
              {"frames", {{{"name", "Box.png"}, {"size", {64, 64}}, {"art", "board"}, {"colour", "wood"}}}}}});
        c["fonts"] = fonts;
        c["worldMap"] = {{"file", "Map/Map.tmx"}};
        std::ofstream(_scratch / "catalogue.json") << c.dump();
        const std::string command = std::string("'") + BRAMBLEWAY_ASSET_GENERATOR + "' --catalogue '" +
                                    (_scratch / "catalogue.json").string() + "' --out '" + (_scratch / "out").string() +
                                    "' --fonts '" + BRAMBLEWAY_FONT_DIR + "' > /dev/null 2>&1";
        return std::system(command.c_str());
    }
    static nlohmann::json font(const char* name, const char* atlas) {
        nlohmann::json f = {{"name", name}, {"pixels", 40}, {"fill", "orange"}, {"outline", "ink"}};
        // Without an atlas the font is baked onto a page of its own; with one its glyphs go onto
        // that atlas's page. Everything else is the same for both, which is what makes them
        // comparable.
        if (atlas) f["atlas"] = atlas;
        return f;
    }
    fs::path _scratch;
};

TEST_F(PackedFont, GlyphsPackedIntoAnAtlasMatchTheFontsOwnPage) {
    ASSERT_EQ(generate({font("Alone.fnt", nullptr), font("Packed.fnt", "Board/Board.plist")}), 0);
    engine::TextureCrypto::clearKey();  // the fixture pack is written in the clear
    // From here on short names such as "Alone.fnt" are found in the scratch output. The next
    // test's SetUp points the root back at the built pack.
    engine::FileUtils::getInstance()->setResourceRoot((_scratch / "out").string());
    EXPECT_TRUE(fs::exists(_scratch / "out" / "Alone.png"));
    EXPECT_FALSE(fs::exists(_scratch / "out" / "Packed.png")) << "a packed font has no page of its own";

    engine::BMFontConfiguration* alone = engine::BMFontConfiguration::create("Alone.fnt");
    engine::BMFontConfiguration* packed = engine::BMFontConfiguration::create("Packed.fnt");
    ASSERT_TRUE(alone && packed) << logText();
    // The packed font has to name the atlas page as its only page, so drawing it uses the same
    // texture as the frames beside it.
    ASSERT_EQ(packed->getPageFiles(), std::vector<std::string>{"Board/Board.png"});
    engine::Texture2D* alonePage = engine::Texture2D::createWithFile(alone->getPageFiles()[0]);
    engine::Texture2D* atlasPage = engine::Texture2D::createWithFile("Board/Board.png");
    ASSERT_TRUE(alonePage && atlasPage);
    EXPECT_EQ(packed->getPageSize().width, atlasPage->getPixelsWide());
    EXPECT_EQ(packed->getPageSize().height, atlasPage->getPixelsHigh());
    EXPECT_EQ(packed->getLineHeight(), alone->getLineHeight());

    // The atlas lists its own frame only; the glyphs lie beside it, not over it.
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("Board/Board.plist");
    engine::SpriteFrame* box = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("Box.png");
    ASSERT_NE(box, nullptr);
    std::ifstream plist(_scratch / "out" / "Board" / "Board.plist");
    const std::string plistText((std::istreambuf_iterator<char>(plist)), std::istreambuf_iterator<char>());
    // The font must leave no trace in the plist, or the frame cache would take its glyphs for
    // sprite frames.
    EXPECT_EQ(plistText.find("Packed.fnt"), std::string::npos);

    for (uint32_t c = 32; c <= 126; ++c) {
        SCOPED_TRACE(std::string("character ") + static_cast<char>(c));
        const engine::BMFontGlyph* a = alone->getGlyph(c);
        const engine::BMFontGlyph* p = packed->getGlyph(c);
        ASSERT_TRUE(a && p);
        EXPECT_EQ(p->xOffset, a->xOffset);
        EXPECT_EQ(p->yOffset, a->yOffset);
        EXPECT_EQ(p->xAdvance, a->xAdvance);
        // The sizes are asserted before the pixels are compared. The origins are not compared,
        // because the same glyph lies elsewhere on each page.
        ASSERT_EQ(p->rect.size.width, a->rect.size.width);
        ASSERT_EQ(p->rect.size.height, a->rect.size.height);
        if (c == ' ') continue;
        EXPECT_FALSE(p->rect.intersectsRect(box->getRect()));
        // Compared with == inside EXPECT_TRUE, so a failure prints one line and not two long lists
        // of bytes.
        EXPECT_TRUE(crop(atlasPage, p->rect).rgba == crop(alonePage, a->rect).rgba) << "the glyph's pixels differ";
    }
}

TEST_F(PackedFont, RefusesAFontPackedIntoAnAtlasTheCatalogueLacks) {
    EXPECT_NE(generate({font("Packed.fnt", "Nowhere/Nowhere.plist")}), 0);
}

// ---------------------------------------------------------------- level builder

class LevelBuilder : public AssetPack {
protected:
    // Turns a level source into map XML and loads it through the engine from memory. If the
    // builder refuses, its reason is reported here, and the test goes on to check the returned map
    // for null.
    engine::TMXTiledMap* build(const nlohmann::json& source) {
        std::string tmx, error;
        EXPECT_TRUE(assets::buildLevel(source, tmx, error)) << error;
        return engine::TMXTiledMap::createWithXML(tmx, kPack + "/World/World_1");
    }
    static nlohmann::json fixture() {
        std::ifstream in(std::string(BRAMBLEWAY_FIXTURES) + "/assets/level_source.json");
        return nlohmann::json::parse(in);
    }
    // The tile of `layer` under the map point (x, yUp): x from the left, yUp
    // from the bottom, in pixels (64 a tile).
    static uint32_t tileAt(engine::TMXTiledMap* map, engine::TMXLayer* layer, double x, double yUp) {
        // Layer rows count from the top while yUp counts from the bottom, so the row is flipped.
        // In a map of 26 rows the point (300, 230) is in column 4 and in row 26 - 1 - 3 = 22.
        const int rows = static_cast<int>(map->getMapSize().height);
        return layer->getTileGIDAt(engine::Vec2(static_cast<float>(std::floor(x / 64)),
                                                static_cast<float>(rows - 1 - std::floor(yUp / 64))));
    }
    static float num(const engine::ValueMap& m, const char* key) {
        auto it = m.find(key);
        // An absent property gives a number that no expected value equals, so the comparison fails
        // with a readable message and nothing throws.
        return it == m.end() ? -12345.0f : it->second.asFloat();
    }
};

TEST_F(LevelBuilder, WritesAMapTheEngineLoadsWithEveryGroupThePlaySceneReads) {
    engine::TMXTiledMap* map = build(fixture());
    ASSERT_NE(map, nullptr) << logText();
    // The extra width and height of the level are part of the map: 2304 / 64 = 36 columns and 1664
    // / 64 = 26 rows.
    EXPECT_EQ(map->getMapSize().width, (2048 + 256) / 64);
    EXPECT_EQ(map->getMapSize().height, (1536 + 128) / 64);
    for (const char* group : {"Point", "Platforms", "PlatformsCanDig", "Obstacle", "EnemyPoint", "GlobalProperties"})
        EXPECT_NE(map->getObjectGroup(group), nullptr) << group;
    // The group is written only when the source has tutorial steps; the next test adds one and
    // finds it.
    EXPECT_EQ(map->getObjectGroup("TutorialPoint"), nullptr);
    const engine::ValueMap begin = map->getObjectGroup("Point")->getObject("BeginPoint");
    const engine::ValueMap end = map->getObjectGroup("Point")->getObject("EndPoint");
    EXPECT_EQ(num(begin, "x"), 200);
    EXPECT_EQ(num(begin, "y"), 300);
    EXPECT_EQ(num(end, "x"), 1900);
    EXPECT_EQ(num(end, "y"), 428);
    EXPECT_EQ(logText(), "");
}

TEST_F(LevelBuilder, WritesATutorialStepsIconTargetTopDownAsTheGameReadsIt) {
    // Sources give heights bottom up; the game turns "ActionPosY" back with
    // 1536 - value, so the file must hold the top-down height.
    nlohmann::json source = fixture();
    source["tutorial"] = nlohmann::json::parse(
        R"([{"Type": 4, "x": 600, "y": 300, "Item": 20, "ActionPosX": 880, "ActionPosY": 400, "DistanceX": 60}])");
    engine::TMXTiledMap* map = build(source);
    ASSERT_NE(map, nullptr) << logText();
    const engine::TMXObjectGroup* steps = map->getObjectGroup("TutorialPoint");
    ASSERT_NE(steps, nullptr);
    ASSERT_EQ(steps->getObjects().size(), 1u);
    const engine::ValueMap& step = steps->getObjects()[0].asValueMap();
    // A height of 400 from the bottom is written as 1136. Only this property is turned over by
    // hand; the step's own y below reads back as the 300 that went in.
    EXPECT_EQ(num(step, "ActionPosY"), 1536 - 400);
    EXPECT_EQ(num(step, "ActionPosX"), 880);
    EXPECT_EQ(num(step, "y"), 300);
}

TEST_F(LevelBuilder, OutlinesEveryPlatformBottomLeftTopLeftTopRightBottomRight) {
    // The play scene derives left = x + p1.x, right = x + p2.x, top = y - p2.y
    // and bottom = y - p0.y; the slope rises from 256 to 384.
    engine::TMXTiledMap* map = build(fixture());
    ASSERT_NE(map, nullptr);
    const engine::ValueVector& platforms = map->getObjectGroup("Platforms")->getObjects();
    ASSERT_EQ(platforms.size(), 4u);
    const engine::ValueMap& slope = platforms[1].asValueMap();
    EXPECT_EQ(slope.at("name").asString(), "2");
    const engine::ValueVector& p = slope.at("points").asValueVector();
    ASSERT_EQ(p.size(), 4u);
    // The corner points are relative to this origin and count downward, so each height below is y
    // minus the point's y. The four points must come in the order of the test's name, since the
    // play scene picks them by index.
    const float x = num(slope, "x"), y = num(slope, "y");
    EXPECT_EQ(x + num(p[1].asValueMap(), "x"), 1024);      // left
    EXPECT_EQ(x + num(p[2].asValueMap(), "x"), 1536);      // right
    EXPECT_EQ(y - num(p[1].asValueMap(), "y"), 256);       // top-left height
    EXPECT_EQ(y - num(p[2].asValueMap(), "y"), 384);       // top (top-right height)
    EXPECT_EQ(y - num(p[0].asValueMap(), "y"), 0);         // bottom
    // The last corner shares the height of the object's origin and lies to its right, which closes
    // the outline along the bottom.
    EXPECT_EQ(num(p[3].asValueMap(), "y"), 0);
    EXPECT_GT(num(p[3].asValueMap(), "x"), 0);
    // Ids follow load order across both groups: the diggable wall is the fourth piece.
    const engine::ValueVector& dig = map->getObjectGroup("PlatformsCanDig")->getObjects();
    ASSERT_EQ(dig.size(), 1u);
    EXPECT_EQ(dig[0].asValueMap().at("name").asString(), "4");
}

TEST_F(LevelBuilder, TypesEveryPropertyAsThePlaySceneReadsIt) {
    engine::TMXTiledMap* map = build(fixture());
    ASSERT_NE(map, nullptr);
    const engine::ValueMap& flat = map->getObjectGroup("Platforms")->getObjects()[0].asValueMap();
    // The type is checked as well as the value: a flag that arrived as the text "true" would look
    // right in the file but not be a boolean for the scene.
    EXPECT_EQ(flat.at("CanDropIcon").getType(), engine::Value::Type::BOOLEAN);
    EXPECT_TRUE(flat.at("CanDropIcon").asBool());
    EXPECT_EQ(flat.count("Wall"), 0u) << "absent flags stay absent and read as false";
    const engine::ValueMap& enemy = map->getObjectGroup("EnemyPoint")->getObjects()[0].asValueMap();
    EXPECT_EQ(enemy.at("Type").getType(), engine::Value::Type::INTEGER);
    EXPECT_EQ(enemy.at("Type").asInt(), 10);
    EXPECT_EQ(enemy.at("DirectionToRight").getType(), engine::Value::Type::BOOLEAN);
    EXPECT_FALSE(enemy.at("DirectionToRight").asBool());
    EXPECT_FLOAT_EQ(enemy.at("LeftLimit").asFloat(), 1600);
    const engine::ValueMap& gun = map->getObjectGroup("Obstacle")->getObjects()[1].asValueMap();
    // A negative number must survive as an integer, sign included.
    EXPECT_EQ(gun.at("Type").asInt(), -400);
    EXPECT_FLOAT_EQ(gun.at("Degree").asFloat(), 15.5f);
    const engine::TMXObjectGroup* global = map->getObjectGroup("GlobalProperties");
    // Level-wide settings are properties of the group itself, not of an object in it.
    EXPECT_EQ(global->getProperty("LimitAction").asInt(), 3);
    EXPECT_EQ(global->getProperty("LimitTime").asInt(), 45);
    EXPECT_EQ(global->getProperty("ExtendWidth").asInt(), 256);
    EXPECT_EQ(global->getProperty("ExtendHeight").asInt(), 128);
    EXPECT_EQ(global->getProperty("ICON_JUMP").asInt(), 2);
}

TEST_F(LevelBuilder, DrawsThePlatformsInTheTileLayerAndLeavesTheSkyEmpty) {
    engine::TMXTiledMap* map = build(fixture());
    ASSERT_NE(map, nullptr);
    engine::TMXLayer* ground = map->getLayer("Ground");
    ASSERT_NE(ground, nullptr);
    auto gidAt = [&](double x, double yUp) { return tileAt(map, ground, x, yUp); };
    // The first height lies in the tile row from 192 to 256, the second in the row from 64 to 128,
    // well under the surface.
    const uint32_t top = gidAt(300, 230), inside = gidAt(300, 100);
    EXPECT_TRUE(top >= 1 && top <= 4) << "a grass top, got " << top;
    EXPECT_EQ(inside, 9u) << "earth below the top";
    EXPECT_EQ(gidAt(760, 400), 17u) << "the wall is stone (walls draw as walls, even when diggable)";
    // Tile id 0 means that the cell is empty.
    EXPECT_EQ(gidAt(300, 1000), 0u) << "open sky";
    EXPECT_EQ(gidAt(1200, 720), 0u) << "falling platforms have their own picture";
}

TEST_F(LevelBuilder, RunsTheGrassOnWherePlatformsTouchAndEndsItAtTheMapsOpenEdges) {
    engine::TMXTiledMap* map = build(fixture());
    ASSERT_NE(map, nullptr);
    engine::TMXLayer* ground = map->getLayer("Ground");
    ASSERT_NE(ground, nullptr);
    auto gidAt = [&](double x, double yUp) { return tileAt(map, ground, x, yUp); };
    // Tiles 1 to 4: grass with a left end, middle, right end, both ends.
    EXPECT_EQ(gidAt(30, 230), 1u) << "the first platform begins at the map's left edge";
    EXPECT_EQ(gidAt(1000, 230), 2u) << "the flat ground runs into the slope beside it";
    // The joint between two platforms has to look the same from both sides, so the tile right of x
    // = 1024 is checked like the one left of it.
    EXPECT_EQ(gidAt(1060, 230), 2u) << "the slope runs on from the flat ground";
    EXPECT_EQ(gidAt(740, 230), 9u) << "under the standing wall the ground is earth, not grass";
}

TEST_F(LevelBuilder, TellsSheerWallsClimbableWallsAndDiggableEarthApartAndGivesEachItsTop) {
    // Ground at 0-192; on it a sheer wall at x 256-384, a climbable wall at
    // x 512-640 (both up to 512) and a diggable slab at x 768-1152 up to 320.
    const nlohmann::json source = nlohmann::json::parse(R"({
        "file": "World/World_1/roles.tmx", "begin": [100, 260], "end": [1800, 260],
        "platforms": [
            {"x": 0, "y": 0, "w": 2048, "h": 192},
            {"x": 256, "y": 192, "w": 128, "h": 320, "Wall": true},
            {"x": 512, "y": 192, "w": 128, "h": 320, "Wall": true, "Climb": true},
            {"x": 768, "y": 192, "w": 384, "h": 128, "CanDig": true, "group": "PlatformsCanDig"}
        ]})");
    engine::TMXTiledMap* map = build(source);
    ASSERT_NE(map, nullptr);
    engine::TMXLayer* ground = map->getLayer("Ground");
    ASSERT_NE(ground, nullptr);
    auto gidAt = [&](double x, double yUp) { return tileAt(map, ground, x, yUp); };
    // Tile ids are 1 + the tileset's index: 17 sheer wall, 18 climbable wall,
    // 19 and 20 their tops, 25 diggable earth, 26 its top.
    const struct {
        double x, y;
        uint32_t gid;
        const char* what;
    } cells[] = {
        {300, 300, 17, "inside the sheer wall"},      {300, 480, 19, "the sheer wall's top"},
        {560, 300, 18, "inside the climbable wall"},  {560, 480, 20, "the climbable wall's top"},
        {900, 220, 25, "inside the diggable slab"},   {900, 290, 26, "the diggable slab's top"},
        {1500, 160, 2, "the plain ground's top"},     {1500, 100, 9, "the plain ground under its top"},
    };
    for (const auto& cell : cells) EXPECT_EQ(gidAt(cell.x, cell.y), cell.gid) << cell.what;
}

// Every cell of a built map shows the backdrop, from the second tileset only.
void expectBackdropCoversTheMap(const engine::TMXTiledMap* map, const std::string& what) {
    // Used for the fixture and for every shipped map, so each message carries the map's name. A
    // failed ASSERT leaves only this helper, and the calling test carries on.
    const engine::TMXLayer* backdrop = map->getLayer("Backdrop");
    const engine::TMXLayer* ground = map->getLayer("Ground");
    ASSERT_NE(backdrop, nullptr) << what;
    ASSERT_NE(ground, nullptr) << what;
    EXPECT_LT(backdrop->getLocalZOrder(), ground->getLocalZOrder()) << what << ": the backdrop draws behind the ground";
    EXPECT_EQ(backdrop->getLayerSize(), map->getMapSize()) << what;
    const engine::TMXMapInfo& info = map->getMapInfo();
    const int cols = static_cast<int>(map->getMapSize().width), rows = static_cast<int>(map->getMapSize().height);
    std::set<std::string> images;
    size_t empty = 0, foreign = 0;
    std::set<uint32_t> kinds;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            const uint32_t gid = backdrop->getTileGIDAt(engine::Vec2(static_cast<float>(c), static_cast<float>(r)));
            if (gid == 0) { ++empty; continue; }
            kinds.insert(gid);
            // The tile's id alone does not tell which picture it comes from; the tileset whose
            // range holds the id does. Tiles from any other tileset are counted as foreign, and
            // the images of the right one are collected to show that there is just one.
            const engine::TMXTilesetInfo* set = info.getTilesetForGID(gid);
            if (!set || set->name != "backdrop") ++foreign;
            else images.insert(set->imageSource);
        }
    }
    EXPECT_EQ(empty, 0u) << what << ": cells without a backdrop";
    EXPECT_EQ(foreign, 0u) << what << ": backdrop cells drawn from the ground tileset";
    // Counted over the whole map: more than eight different tiles have to appear in it.
    EXPECT_GT(kinds.size(), 8u) << what << ": a backdrop of few tiles shows its grid";
    EXPECT_EQ(images.size(), 1u) << what;
}

// Width and height from a PNG's header; false when the bytes are not a plain PNG.
bool plainPngSize(const std::string& path, uint32_t& width, uint32_t& height) {
    // Reads the file directly, without the engine, because an outside editor has no key. 24 bytes
    // are enough: eight of signature, four of length, four of chunk name, then width and height. A
    // shorter file is refused.
    std::ifstream in(path, std::ios::binary);
    unsigned char header[24] = {};
    if (!in.read(reinterpret_cast<char*>(header), sizeof header)) return false;
    if (header[0] != 0x89 || header[1] != 'P' || header[2] != 'N' || header[3] != 'G') return false;
    // PNG stores numbers with the highest byte first, so the bytes 00 00 02 00 make 512.
    auto word = [&](int at) {
        return uint32_t(header[at]) << 24 | uint32_t(header[at + 1]) << 16 | uint32_t(header[at + 2]) << 8 |
               uint32_t(header[at + 3]);
    };
    width = word(16);
    height = word(20);
    return true;
}

TEST_F(LevelBuilder, LaysABackdropBehindTheGroundOnEveryCellOfTheMap) {
    engine::TMXTiledMap* map = build(fixture());
    ASSERT_NE(map, nullptr);
    expectBackdropCoversTheMap(map, "fixture");
    // The ceiling row is drawn from the tileset's first row and the floor row
    // from its rubble, so the cave closes at the top and bottom.
    const engine::TMXLayer* backdrop = map->getLayer("Backdrop");
    ASSERT_NE(backdrop, nullptr);
    const engine::TMXTilesetInfo* set = map->getMapInfo().getTilesetForGID(
        backdrop->getTileGIDAt(engine::Vec2(0, 0)));
    ASSERT_NE(set, nullptr);
    const int rows = static_cast<int>(map->getMapSize().height);
    for (int c = 0; c < static_cast<int>(map->getMapSize().width); ++c) {
        // Subtracting the tileset's first id gives the tile's index within its picture. The
        // numbers are unsigned, so an empty cell wraps round to a huge value and fails the limits
        // below as well.
        const uint32_t top = backdrop->getTileGIDAt(engine::Vec2(static_cast<float>(c), 0)) - set->firstGid;
        const uint32_t bottom =
            backdrop->getTileGIDAt(engine::Vec2(static_cast<float>(c), static_cast<float>(rows - 1))) - set->firstGid;
        EXPECT_LT(top, 8u) << "column " << c;
        EXPECT_TRUE(bottom >= 24 && bottom < 28) << "column " << c << " shows " << bottom;
    }
}

TEST_F(LevelBuilder, GivesEveryShippedMapAPlainBackdropPictureTiledCanOpen) {
    size_t maps = 0;
    for (const auto& e : fs::recursive_directory_iterator(kPack + "/World")) {
        if (e.path().extension() != ".tmx") continue;
        // The path relative to the pack with forward slashes, the form in which the engine is
        // given asset names.
        const std::string name = fs::relative(e.path(), kPack).generic_string();
        engine::TMXTiledMap* map = engine::TMXTiledMap::create(name);
        ASSERT_NE(map, nullptr) << name;
        ++maps;
        expectBackdropCoversTheMap(map, name);
        for (const engine::TMXTilesetInfo& set : map->getMapInfo().getTilesets()) {
            uint32_t w = 0, h = 0;
            // Every tileset of the map is checked, the ground's as well as the backdrop's, and the
            // size in the picture's header must agree with the size the map states.
            EXPECT_TRUE(plainPngSize(kPack + "/" + set.imageSource, w, h))
                << name << ": " << set.imageSource << " is missing or sealed";
            EXPECT_EQ(w, static_cast<uint32_t>(set.imageSize.width)) << name << ": " << set.imageSource;
            EXPECT_EQ(h, static_cast<uint32_t>(set.imageSize.height)) << name << ": " << set.imageSource;
        }
    }
    // Without this, a pack with no maps at all would pass the loop unnoticed.
    EXPECT_GT(maps, 0u) << "no level maps in the pack";
    EXPECT_EQ(logText(), "");
}

// The one goal picture of a map stands on the floor under the end point
// (the hero's centre, 32 pixels above his feet), centred on it.
void expectGoalOnTheEndPoint(engine::TMXTiledMap* map, const std::string& what) {
    const engine::TMXLayer* goal = map->getLayer("Goal");
    ASSERT_NE(goal, nullptr) << what;
    const engine::ValueMap end = map->getObjectGroup("Point")->getObject("EndPoint");
    const float endX = end.at("x").asFloat(), endY = end.at("y").asFloat();
    int found = 0;
    for (int r = 0; r < static_cast<int>(map->getMapSize().height); ++r) {
        for (int c = 0; c < static_cast<int>(map->getMapSize().width); ++c) {
            const engine::Vec2 cell(static_cast<float>(c), static_cast<float>(r));
            const uint32_t gid = goal->getTileGIDAt(cell);
            if (gid == 0) continue;
            ++found;
            const engine::TMXTilesetInfo* set = map->getMapInfo().getTilesetForGID(gid);
            ASSERT_NE(set, nullptr) << what;
            // The cell's position plus the tileset's offset is the picture's lower left corner.
            // The offset is what lets the goal stand between grid lines: for an end point at (37,
            // 1600) the middle must come out at x = 37 and the bottom at 1600 - 32 = 1568.
            const engine::Vec2 corner = goal->getPositionAt(cell) + set->tileOffset;
            EXPECT_FLOAT_EQ(corner.x + set->tileSize.width / 2, endX) << what << ": the goal is not centred on the end point";
            EXPECT_FLOAT_EQ(corner.y, endY - 32) << what << ": the goal does not stand on the hero's floor";
        }
    }
    // One goal exactly; a second filled cell would draw a second way out.
    EXPECT_EQ(found, 1) << what;
}

TEST_F(LevelBuilder, StandsTheWayOutOnTheFloorUnderTheEndPoint) {
    engine::TMXTiledMap* map = build(fixture());
    ASSERT_NE(map, nullptr);
    expectGoalOnTheEndPoint(map, "fixture");
    // An end point off the 64-pixel grid and near the map's top-left corner.
    nlohmann::json corner = fixture();
    corner["end"] = nlohmann::json::array({37, 1600});
    // The map built from the changed source replaces the first one, so the same check now runs on
    // the corner case.
    map = build(corner);
    ASSERT_NE(map, nullptr);
    expectGoalOnTheEndPoint(map, "near the corner");
    // The shipped levels get the same check, since their end points lie wherever the level needs
    // them and not where the fixture has its own.
    for (const auto& e : fs::recursive_directory_iterator(kPack + "/World")) {
        if (e.path().extension() != ".tmx") continue;
        const std::string name = fs::relative(e.path(), kPack).generic_string();
        engine::TMXTiledMap* shipped = engine::TMXTiledMap::create(name);
        ASSERT_NE(shipped, nullptr) << name;
        expectGoalOnTheEndPoint(shipped, name);
    }
}

TEST(LevelBuilderSource, RefusesALevelWithoutBeginEndOrPlatforms) {
    std::string tmx, error;
    // The sources fail in one way each: no platforms in the list, no "begin", a negative width,
    // and a word where a number belongs. The first refusal must also give a reason in error.
    EXPECT_FALSE(assets::buildLevel(nlohmann::json::parse(R"({"begin":[0,0],"end":[1,1],"platforms":[]})"), tmx, error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(assets::buildLevel(nlohmann::json::parse(R"({"end":[1,1],"platforms":[{"x":0,"y":0,"w":9,"h":9}]})"),
                                    tmx, error));
    EXPECT_FALSE(assets::buildLevel(
        nlohmann::json::parse(R"({"begin":[0,0],"end":[1,1],"platforms":[{"x":0,"y":0,"w":-5,"h":9}]})"), tmx, error));
    EXPECT_FALSE(assets::buildLevel(
        nlohmann::json::parse(R"({"begin":[0,0],"end":[1,1],"platforms":[{"x":"left","y":0,"w":5,"h":9}]})"), tmx,
        error));
}

// ---------------------------------------------------------------- names in the code

TEST(AssetCatalogue, CoversEveryAssetNameTheGameCodeSpellsOut) {
    // Every quoted file name in the game's sources, numbered formats included
    // ("Walk%d.png"), must be in the catalogue, so the pack provides it.
    const std::regex literal(R"re("([A-Za-z0-9_ ./%-]+\.(png|jpg|plist|fnt|ttf|ogg|ExportJson|tmx))")re");
    size_t checked = 0;
    const fs::path classes = fs::path(BRAMBLEWAY_SOURCE_DIR) / "Classes";
    if (!fs::exists(classes)) GTEST_SKIP() << "no game sources yet";
    for (const auto& entry : fs::recursive_directory_iterator(classes)) {
        const std::string ext = entry.path().extension().string();
        if (ext != ".cpp" && ext != ".h") continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        // Kept in a variable of its own, because the regex iterators point into the text and need
        // it to live as long as the loop.
        const std::string source = text.str();
        for (std::sregex_iterator it(source.begin(), source.end(), literal), end; it != end; ++it) {
            // The first group is the name without its quotes; the second would be the extension
            // alone. Comments are searched like code, so a quoted file name in a comment must be
            // catalogued too.
            const std::string name = (*it)[1].str();
            ++checked;
            EXPECT_TRUE(catalogued(name)) << name << " (" << entry.path().filename().string() << ") is not catalogued";
        }
    }
    // The count goes into the test report as a record of how many names were found; it does not
    // decide the result.
    RecordProperty("names_checked", static_cast<int>(checked));
}

}  // namespace
