// Particle systems: the property-list particle format read key by key, both
// emitter modes moving particles as the physics of the settings say, sizes
// and colours over a particle's life, durations and auto-removal, the three
// position types, one batch per system, determinism by seed, textures by file
// or embedded, and hostile files that log and draw nothing.
#include <gtest/gtest.h>
#include <png.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/Director.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Scene.h"
#include "support/EngineTestSupport.h"
#include "support/TestEncoding.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// One recorded draw call. The texture pointer is only borrowed, and quads is worked out from the
// vertex count.
struct Batch {
    const Texture2D* texture;
    size_t quads;
    BlendMode blend;
};

// Stands in for the real device and keeps what the render queue sends, so a test can count batches
// and look at vertex positions. Nothing is cleared between frames: a second draw into the same
// device adds to the first, which is why each check makes its own device.
class RecordingDevice : public RenderDevice {
public:
    void beginFrame(const Size&, const Color4B&) override {}
    // A draw without a blend mode is passed on as Alpha, so both overloads end in the same record
    // and no batch is missed.
    void drawTriangles(const Texture2D* texture, const std::vector<Vertex>& vertices,
                       const std::vector<int>& indices) override {
        drawTriangles(texture, vertices, indices, BlendMode::Alpha);
    }
    void drawTriangles(const Texture2D* texture, const std::vector<Vertex>& vertices, const std::vector<int>&,
                       BlendMode blend) override {
        // A quad has four vertices, so 30 particles arrive as 120 vertices and count as 30 quads.
        // The indices play no part in the count.
        batches.push_back({texture, vertices.size() / 4, blend});
        for (const Vertex& v : vertices) corners.push_back(v);
    }
    void endFrame() override {}
    std::vector<Batch> batches;
    std::vector<Vertex> corners;
};

// Encodes an opaque white picture of the given size in memory. Tests tell pictures apart by their
// dimensions, so the colour does not matter.
std::vector<unsigned char> pngBytes(int width, int height) {
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 4, 255);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // With a null buffer libpng only works out the encoded size and stores it in size. The second
    // call then writes into a buffer of that length. A row stride of 0 means the rows are packed
    // without gaps.
    png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr);
    std::vector<unsigned char> out(size);
    png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, nullptr);
    out.resize(size);
    return out;
}

// A particle file in the XML property-list form the editors write, from
// key/value lines ("<key>k</key><real>v</real>" etc.).
std::string plist(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\"><dict>" +
           body + "</dict></plist>\n";
}
// std::to_string writes six decimals, so 0.3 becomes 0.300000 and anything finer is lost. That is
// enough for the values here. Values it cannot express, such as 1e300 or nan as a test wants them
// spelled, are written as literal tags in the rows instead.
std::string real(const std::string& key, double value) {
    return "<key>" + key + "</key><real>" + std::to_string(value) + "</real>";
}
std::string integer(const std::string& key, long value) {
    return "<key>" + key + "</key><integer>" + std::to_string(value) + "</integer>";
}
// The value goes in unescaped, so it must not hold characters that XML reserves, such as & or <.
std::string text(const std::string& key, const std::string& value) {
    return "<key>" + key + "</key><string>" + value + "</string>";
}

// Settings of one still particle-maker: emitted particles keep their place
// unless a test gives them speed, gravity or a radius.
ParticleConfig stillConfig(int maxParticles, float life) {
    // The settings are built by hand rather than read from a file, so valid has to be set here.
    // With no emissionRate given, the system emits maxParticles / life a second: 10 particles
    // living 1 s make 10 a second.
    ParticleConfig c;
    c.valid = true;
    c.maxParticles = maxParticles;
    c.life = life;
    c.startSize = 10;
    c.startColor = {1, 1, 1, 1};
    c.endColor = {1, 1, 1, 1};
    return c;
}

// Gives each test an empty temporary directory as its resource root and a running scene to put
// systems in. FileUtils is a singleton shared with other tests in the process, so its root and
// search paths are saved first and put back afterwards.
class ParticleSystemTest : public testsupport::DirectorFixture {
protected:
    void SetUp() override {
        DirectorFixture::SetUp();
        // mkdtemp replaces the X characters in place and creates the directory, so the pattern
        // must be a writable array. Afterwards it holds the real path.
        char pattern[] = "/tmp/particle-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        _root = pattern;
        FileUtils* files = FileUtils::getInstance();
        _previousRoot = files->getResourceRoot();
        _previousSearchPaths = files->getSearchPaths();
        files->setResourceRoot(_root.string());
        files->setSearchPaths({""});
        // Two by two pixels of four bytes each make the 16 bytes. The fixture holds this texture
        // through a RefPtr, and the systems made by add share it.
        _texture.reset(Texture2D::createWithRGBA(2, 2, std::vector<uint8_t>(16, 255)));
        _scene = Scene::create();
        Director::getInstance()->runWithScene(_scene);
        stepFrames(1);
    }
    void TearDown() override {
        FileUtils* files = FileUtils::getInstance();
        files->setResourceRoot(_previousRoot);
        files->setSearchPaths(_previousSearchPaths);
        fs::remove_all(_root);
        // The texture was made after the base fixture was set up, so it is let go before the base
        // is torn down.
        _texture.reset();
        DirectorFixture::TearDown();
    }
    // Creates the parent directories first, so a name such as fx/full.plist works in the empty
    // root.
    void write(const std::string& name, const std::string& content) {
        fs::create_directories((_root / name).parent_path());
        std::ofstream(_root / name, std::ios::binary) << content;
    }
    void writeBytes(const std::string& name, const std::vector<unsigned char>& bytes) {
        fs::create_directories((_root / name).parent_path());
        std::ofstream(_root / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                              static_cast<std::streamsize>(bytes.size()));
    }
    // Puts the system into the running scene, so stepFrames advances it. The returned pointer is
    // not retained: a test that expects the system to leave the scene has to retain it, as the
    // auto-removal test does.
    ParticleSystem* add(const ParticleConfig& config) {
        ParticleSystem* system = ParticleSystem::createWithConfig(config, _texture.get());
        _scene->addChild(system);
        return system;
    }
    // Visits the node with the identity transform, so recorded positions are in the coordinates of
    // the node's parent. The queue hands its batches to the device by the time end returns, and
    // the result is read after that. The corners are not returned and must be read from the
    // device.
    static std::vector<Batch> draw(Node* node, RecordingDevice& device) {
        RenderQueue queue;
        queue.setDevice(&device);
        queue.begin();
        node->visit(queue, AffineTransform::IDENTITY);
        queue.end(&device);
        return device.batches;
    }

    fs::path _root;
    RefPtr<Texture2D> _texture;
    Scene* _scene = nullptr;

private:
    std::string _previousRoot;
    std::vector<std::string> _previousSearchPaths;
};

// Neighbouring keys carry different values, so a key read into the next field shows up. A start
// alpha of 2.0 lies outside the colour range on purpose, to show the clamp to 1.
// FinishParticleSizeVariance has a capital F, unlike finishParticleSize, and is matched in that
// spelling.
const std::string kFullFile =
    integer("emitterType", 1) + integer("maxParticles", 40) + real("duration", 0.3) + real("particleLifespan", 0.8) +
    real("particleLifespanVariance", 0.1) + real("angle", 90) + real("angleVariance", 360) + real("speed", 150) +
    real("speedVariance", 60) + real("gravityx", 5) + real("gravityy", -60) + real("radialAcceleration", 7) +
    real("radialAccelVariance", 1) + real("tangentialAcceleration", 9) + real("tangentialAccelVariance", 2) +
    real("sourcePositionVariancex", 4) + real("sourcePositionVariancey", 3) + real("startParticleSize", 30) +
    real("startParticleSizeVariance", 2) + real("finishParticleSize", 4) + real("FinishParticleSizeVariance", 1) +
    real("maxRadius", 120) + real("maxRadiusVariance", 6) + real("minRadius", 10) + real("minRadiusVariance", 2) +
    real("rotatePerSecond", 90) + real("rotatePerSecondVariance", 5) + real("rotationStart", 15) +
    real("rotationStartVariance", 3) + real("rotationEnd", 45) + real("rotationEndVariance", 4) +
    real("startColorRed", 1) + real("startColorGreen", 0.5) + real("startColorBlue", 0.25) +
    real("startColorAlpha", 2.0) + real("startColorVarianceRed", 0.05) + real("finishColorRed", 0.2) +
    real("finishColorAlpha", 0) + integer("blendFuncSource", 770) + integer("blendFuncDestination", 1) +
    text("textureFileName", "dot.png");

}  // namespace

// ---- reading the format

TEST_F(ParticleSystemTest, AParticleFileIsReadKeyByKeyAsTheEditorsWriteIt) {
    // The settings name only dot.png while the picture lies in fx, so the texture is found only if
    // the name is resolved against the particle file's own directory. The width of 8 checked at
    // the end proves that this picture was loaded.
    write("fx/full.plist", plist(kFullFile));
    writeBytes("fx/dot.png", pngBytes(8, 4));
    ParticleSystem* system = ParticleSystem::create("fx/full.plist");
    ASSERT_NE(system, nullptr);
    const ParticleConfig& c = system->getConfig();
    ASSERT_TRUE(c.valid);
    EXPECT_EQ(c.mode, ParticleConfig::EmitterMode::Radius);
    EXPECT_EQ(c.maxParticles, 40);
    // Each row pairs a setting with the value written in kFullFile. The comparison allows for
    // float rounding, since values such as 0.3 are written as decimal text and stored as floats.
    struct Row {
        const char* key;
        float read, expected;
    } rows[] = {
        {"duration", c.duration, 0.3f},          {"life", c.life, 0.8f},
        {"life variance", c.lifeVar, 0.1f},      {"angle", c.angle, 90},
        {"angle variance", c.angleVar, 360},     {"speed", c.speed, 150},
        {"speed variance", c.speedVar, 60},      {"gravity x", c.gravityX, 5},
        {"gravity y", c.gravityY, -60},          {"radial", c.radialAccel, 7},
        {"radial variance", c.radialAccelVar, 1}, {"tangential", c.tangentialAccel, 9},
        {"tangential variance", c.tangentialAccelVar, 2}, {"x variance", c.posVarX, 4},
        {"y variance", c.posVarY, 3},            {"start size", c.startSize, 30},
        {"start size variance", c.startSizeVar, 2}, {"end size", c.endSize, 4},
        {"end size variance (capital F)", c.endSizeVar, 1}, {"start radius", c.startRadius, 120},
        {"start radius variance", c.startRadiusVar, 6}, {"end radius", c.endRadius, 10},
        {"end radius variance", c.endRadiusVar, 2}, {"turn", c.rotatePerSecond, 90},
        {"turn variance", c.rotatePerSecondVar, 5}, {"start spin", c.startSpin, 15},
        {"start spin variance", c.startSpinVar, 3}, {"end spin", c.endSpin, 45},
        {"end spin variance", c.endSpinVar, 4},  {"start red", c.startColor.r, 1},
        {"start green", c.startColor.g, 0.5f},   {"start blue", c.startColor.b, 0.25f},
        {"start alpha clamped to 1", c.startColor.a, 1}, {"red variance", c.startColorVar.r, 0.05f},
        {"end red", c.endColor.r, 0.2f},         {"end alpha", c.endColor.a, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        EXPECT_FLOAT_EQ(row.read, row.expected);
    }
    EXPECT_EQ(c.blendMode(), BlendMode::Additive) << "a destination factor of GL_ONE glows";
    ASSERT_NE(system->getTexture(), nullptr);
    EXPECT_EQ(system->getTexture()->getPixelsWide(), 8) << "the texture beside the particle file";
}

// Leaves out emitterType, duration, the end size, the blend factors and more, and checks what each
// gap reads as. The -1 values are markers and not quantities: -1 for duration means endless, and
// -1 for endSize means no change of size.
TEST_F(ParticleSystemTest, AMissingKeyReadsItsDefaultAndEndlessIsMinusOne) {
    write("fx/short.plist", plist(integer("maxParticles", 5) + real("particleLifespan", 1) +
                                  text("textureFileName", "dot.png")));
    writeBytes("fx/dot.png", pngBytes(2, 2));
    ParticleSystem* system = ParticleSystem::create("fx/short.plist");
    const ParticleConfig& c = system->getConfig();
    ASSERT_TRUE(c.valid);
    EXPECT_EQ(c.mode, ParticleConfig::EmitterMode::Gravity);
    EXPECT_EQ(c.duration, -1) << "no duration: emits forever";
    EXPECT_EQ(c.endSize, -1) << "no end size: keeps the start size";
    EXPECT_EQ(c.blendMode(), BlendMode::Alpha);
    EXPECT_EQ(system->getPositionType(), ParticleSystem::PositionType::Free);
}

// The settings name a texture file that does not exist, which makes the loader fall back to the
// embedded data. The same 6 x 3 picture is wrapped in three ways, so equal dimensions in every row
// show that the wrapping was recognised and undone.
TEST_F(ParticleSystemTest, AnEmbeddedTextureIsDecodedFromGzipOrZlibOrPlainBase64WhenNoFileIsFound) {
    const std::vector<unsigned char> png = pngBytes(6, 3);
    struct Row {
        const char* how;
        std::string data;
    } rows[] = {{"gzip", testsupport::base64(testsupport::gzipBytes(png))},
                {"zlib", testsupport::base64(testsupport::zlibBytes(png))},
                {"plain", testsupport::base64(png)}};
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.how);
        // Each row needs a name of its own, because settings are kept by file name after the first
        // read. A reused name would test the first row's data again.
        const std::string name = "fx/embedded" + std::to_string(n++) + ".plist";
        write(name, plist(integer("maxParticles", 5) + real("particleLifespan", 1) +
                          text("textureFileName", "absent.png") + text("textureImageData", row.data)));
        ParticleSystem* system = ParticleSystem::create(name);
        ASSERT_TRUE(system->getConfig().valid);
        ASSERT_NE(system->getTexture(), nullptr);
        EXPECT_EQ(system->getTexture()->getPixelsWide(), 6);
        EXPECT_EQ(system->getTexture()->getPixelsHigh(), 3);
    }
}

// ---- hostile and broken files

TEST_F(ParticleSystemTest, ABrokenOrHostileFileLogsAndGivesASystemThatDrawsNothing) {
    const std::string tex = text("textureFileName", "dot.png");
    writeBytes("fx/dot.png", pngBytes(2, 2));
    // This is 20,971,520 zero bytes, which gzip packs into a small fraction of that. The file is
    // therefore harmless to read and only the inflating has to be stopped.
    std::vector<unsigned char> zeros(20u << 20, 0);  // inflates far beyond the limit
    const std::string bomb = testsupport::base64(testsupport::gzipBytes(zeros));
    // clear keeps the capacity, so shrink_to_fit is called as well to ask for the 20 MB back
    // before the rows run.
    zeros.clear();
    zeros.shrink_to_fit();
    // logged is a part of the line each row must produce, so a file refused for another reason
    // than the intended one fails the test. In the row called infinite, 1e300 is a valid double
    // but far above the largest float, about 3.4e38, so it cannot be stored as a setting.
    struct Row {
        const char* what;
        std::string content;
        const char* logged;
    } rows[] = {
        {"missing", "", "holds no particle settings"},
        {"not a property list", "this is not a plist", "holds no particle settings"},
        {"empty dictionary", plist(""), "holds no particle settings"},
        {"a billion particles", plist(integer("maxParticles", 1000000000) + real("particleLifespan", 1) + tex),
         "particles asked for"},
        {"no particles", plist(integer("maxParticles", 0) + real("particleLifespan", 1) + tex), "particles asked for"},
        {"not a number", plist(integer("maxParticles", 5) + "<key>speed</key><real>nan</real>" + tex),
         "not a usable number"},
        {"infinite", plist(integer("maxParticles", 5) + "<key>angle</key><real>1e300</real>" + tex),
         "not a usable number"},
        {"unknown emitter", plist(integer("emitterType", 7) + integer("maxParticles", 5) + tex), "unknown emitter"},
        {"no texture at all", plist(integer("maxParticles", 5) + text("textureFileName", "absent.png")),
         "none embedded"},
        {"texture escapes the root", plist(integer("maxParticles", 5) + text("textureFileName", "../../etc/passwd")),
         "none embedded"},
        {"embedded garbage", plist(integer("maxParticles", 5) + text("textureImageData", "!!!not base64!!!")),
         "not base64"},
        {"embedded non-picture", plist(integer("maxParticles", 5) + text("textureImageData", "aGVsbG8gd29ybGQ=")),
         "cannot be used"},
        {"inflation bomb", plist(integer("maxParticles", 5) + text("textureImageData", bomb)), "does not inflate"},
    };
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const std::string name = "fx/bad" + std::to_string(n++) + ".plist";
        // The missing row is never written to disk, so its content is not used. It ends with the
        // same message as a file that is present but cannot be parsed.
        if (std::string(row.what) != "missing") write(name, row.content);
        // The capture starts after the file is written and lasts for one row, so a matching line
        // from an earlier row cannot satisfy this one.
        testsupport::LogCapture log;
        ParticleSystem* system = ParticleSystem::create(name);
        ASSERT_NE(system, nullptr) << "a broken file still gives a node";
        EXPECT_FALSE(system->getConfig().valid);
        EXPECT_TRUE(log.contains(row.logged)) << (log.lines().empty() ? "" : log.lines().back());
        // Being invalid must also hold in use: the system joins the scene and gets ten updates,
        // then must have no particles and send no batch at all, not even an empty one.
        _scene->addChild(system);
        stepFrames(10);
        EXPECT_EQ(system->getParticleCount(), 0);
        RecordingDevice device;
        EXPECT_TRUE(draw(system, device).empty());
    }
}

// A failed read is remembered as well as a good one: five systems ask for the absent file, and one
// line is logged.
TEST_F(ParticleSystemTest, AFileIsReadOnceSoABadOneIsReportedOnceHoweverManySystemsUseIt) {
    testsupport::LogCapture log;
    for (int i = 0; i < 5; ++i) {
        ParticleSystem* system = ParticleSystem::create("fx/never-written.plist");
        EXPECT_FALSE(system->getConfig().valid);
    }
    EXPECT_EQ(log.count("never-written.plist holds no particle settings"), 1);

    write("fx/good.plist", plist(integer("maxParticles", 5) + real("particleLifespan", 1) +
                                 text("textureFileName", "dot.png")));
    writeBytes("fx/dot.png", pngBytes(2, 2));
    ParticleSystem* first = ParticleSystem::create("fx/good.plist");
    // With the file gone from disk, the second system can be valid only through the settings kept
    // from the first read. The equal texture pointers show that the texture is shared and not
    // loaded again.
    fs::remove(_root / "fx/good.plist");
    ParticleSystem* second = ParticleSystem::create("fx/good.plist");
    EXPECT_TRUE(second->getConfig().valid) << "the settings read the first time";
    EXPECT_EQ(second->getTexture(), first->getTexture());
}

// ---- emission, life and the two emitter modes

TEST_F(ParticleSystemTest, ParticlesAreEmittedAtMaxParticlesOverLifeASecondUpToTheMaximum) {
    // 10 particles living 1 s: one every 0.1 s, never more than 10 alive.
    ParticleSystem* system = add(stillConfig(10, 1.0f));
    // At 10 a second, 0.55 s owes 5.5 particles, which gives 5 whole ones. Stopping halfway
    // between two emissions keeps a rounding error in the frame time from changing the count.
    stepFrames(33);  // 0.55 s
    EXPECT_EQ(system->getParticleCount(), 5);
    stepFrames(300);
    EXPECT_LE(system->getParticleCount(), 10);
    EXPECT_GE(system->getParticleCount(), 9) << "each one that dies is replaced within 0.1 s";
    EXPECT_TRUE(system->isActive()) << "a duration of -1 emits forever";

    ParticleConfig fast = stillConfig(10, 10.0f);
    // An emissionRate overrides the rate worked out from life, which would be 1 a second here. In
    // 2 s the system would emit 40, and with a life of 10 s none has died, so the cap alone holds
    // the count at 10.
    fast.emissionRate = 20;
    ParticleSystem* capped = add(fast);
    stepFrames(120);
    EXPECT_EQ(capped->getParticleCount(), 10) << "20 a second, but never more than the maximum alive";
}

TEST_F(ParticleSystemTest, AFiniteDurationStopsEmissionAndAnAutoRemovingSystemLeavesAfterItsLastParticle) {
    ParticleConfig config = stillConfig(100, 0.5f);
    config.emissionRate = 20;
    config.duration = 0.25f;
    ParticleSystem* system = add(config);
    system->setAutoRemoveOnFinish(true);
    // Auto-removal takes the system from its parent, which may drop the last reference. The extra
    // retain keeps the pointer usable for the checks after that, and the release at the end
    // balances it.
    system->retain();
    stepFrames(18);  // 0.3 s
    EXPECT_FALSE(system->isActive());
    const int emitted = system->getParticleCount();
    EXPECT_EQ(emitted, 5) << "20 a second for a quarter of a second";
    // This is 0.4 s in. Particles live 0.5 s and the first came after the start, so none has died
    // yet. An unchanged count therefore means that nothing was emitted, not that births and deaths
    // cancelled out.
    stepFrames(6);
    EXPECT_EQ(system->getParticleCount(), emitted) << "no emission after the duration";
    EXPECT_NE(system->getParent(), nullptr);
    // By 0.9 s the last particle, emitted no later than about 0.25 s, has passed its life of 0.5
    // s.
    stepFrames(30);
    EXPECT_EQ(system->getParticleCount(), 0);
    EXPECT_EQ(system->getParent(), nullptr) << "removed once empty";
    system->release();
}

TEST_F(ParticleSystemTest, GravityModeParticlesAccelerateByGravityAndTheRadialPush) {
    ParticleConfig config = stillConfig(1, 10.0f);
    // At 1000 a second one frame owes more than 16 particles, but maxParticles is 1, so exactly
    // one exists and particleAt(0) is the same particle throughout.
    config.emissionRate = 1000;  // the first particle comes in the first frame
    config.gravityY = -120;
    config.speed = 60;
    config.angle = 0;  // leaves to the right
    ParticleSystem* system = add(config);
    stepFrames(1);
    ASSERT_EQ(system->getParticleCount(), 1);
    // A copy, because the particle is changed in place by later frames. Comparing against it
    // cancels whatever the first frame already did, so the expected values cover just the 30
    // frames, or 0.5 s, in between.
    const ParticleSystem::Particle start = system->particleAt(0);
    stepFrames(30);
    const ParticleSystem::Particle& p = system->particleAt(0);
    EXPECT_NEAR(p.dir.x, 60, 1e-3) << "gravity only pulls down";
    EXPECT_NEAR(p.dir.y - start.dir.y, -120 * 0.5f, 1e-3) << "120 points/s² for half a second";
    EXPECT_NEAR(p.pos.x - start.pos.x, 60 * 0.5f, 1e-2);

    ParticleConfig pushed = stillConfig(1, 10.0f);
    pushed.emissionRate = 1000;
    pushed.posVarX = 10;  // starts off the emitter, so there is a direction to push along
    // The start offset along x is random, so the test compares distances instead of fixed
    // positions. A push of 100 over 0.5 s adds about 0.5 * 100 * 0.25 = 12.5 points, which clears
    // the 10 asked for below.
    pushed.radialAccel = 100;
    ParticleSystem* radial = add(pushed);
    stepFrames(1);
    const float x0 = radial->particleAt(0).pos.x;
    stepFrames(30);
    const float x1 = radial->particleAt(0).pos.x;
    EXPECT_GT(std::fabs(x1), std::fabs(x0) + 10) << "a radial push drives it away from the emitter";
    // The same sign shows that the particle moved outwards on its own side and did not pass
    // through the emitter.
    EXPECT_EQ(x0 > 0, x1 > 0);
}

TEST_F(ParticleSystemTest, RadiusModeParticlesCircleTheEmitterFromTheStartToTheEndRadius) {
    ParticleConfig config = stillConfig(1, 1.0f);
    config.mode = ParticleConfig::EmitterMode::Radius;
    config.emissionRate = 1000;
    config.startRadius = 100;
    config.endRadius = 0;
    config.rotatePerSecond = 90;
    ParticleSystem* system = add(config);
    stepFrames(1);
    ASSERT_EQ(system->getParticleCount(), 1);
    // The particle's angle is in radians while rotatePerSecond is in degrees, hence the factor 180
    // / pi in the check. In 0.5 s, 90 degrees a second gives 45.
    const float angle0 = system->particleAt(0).angle;
    // The particle's position is relative to the emitter here, so its length is the current
    // radius.
    const float radius0 = std::hypot(system->particleAt(0).pos.x, system->particleAt(0).pos.y);
    stepFrames(30);
    const ParticleSystem::Particle& p = system->particleAt(0);
    EXPECT_NEAR(radius0 - std::hypot(p.pos.x, p.pos.y), 50, 0.01) << "100 points in a life of 1 s: 50 in half";
    EXPECT_NEAR((p.angle - angle0) * 180 / 3.14159265, 45, 0.1) << "90 degrees a second";
}

TEST_F(ParticleSystemTest, SizeColourAndSpinGoFromTheirStartToTheirEndValueOverALife) {
    ParticleConfig config = stillConfig(1, 1.0f);
    config.emissionRate = 1000;
    config.startSize = 10;
    config.endSize = 30;
    config.startColor = {1, 0, 0, 1};
    config.endColor = {0, 0, 1, 0};
    config.startSpin = 0;
    config.endSpin = 90;
    ParticleSystem* system = add(config);
    stepFrames(1);
    const ParticleSystem::Particle start = system->particleAt(0);
    // Half of the 1 s life passes between the two readings, so each value moves by half its range:
    // size by 10, red by -0.5, blue by 0.5, alpha by -0.5 and rotation by 45 degrees. The particle
    // is still alive at the second reading.
    stepFrames(30);
    const ParticleSystem::Particle& p = system->particleAt(0);
    const float t = 0.5f;
    EXPECT_NEAR(p.size - start.size, 20 * t, 1e-3);
    EXPECT_NEAR(p.color.r - start.color.r, -t, 1e-3);
    EXPECT_NEAR(p.color.b - start.color.b, t, 1e-3);
    EXPECT_NEAR(p.color.a - start.color.a, -t, 1e-3);
    EXPECT_NEAR(p.rotation - start.rotation, 90 * t, 1e-3);
}

// ---- drawing

TEST_F(ParticleSystemTest, ASystemDrawsAllItsParticlesAsOneBatchInItsBlendMode) {
    ParticleConfig config = stillConfig(30, 10.0f);
    // 600 a second fills the 30 places well within the 60 frames. The other system has no rate of
    // its own and makes 30 / 10 = 3 a second, so its count is read from the system and not fixed
    // in the test.
    config.emissionRate = 600;
    config.blendDestination = 1;
    ParticleSystem* glow = add(config);
    ParticleSystem* plain = add(stillConfig(30, 10.0f));
    stepFrames(60);
    ASSERT_EQ(glow->getParticleCount(), 30);
    RecordingDevice device;
    const std::vector<Batch> batches = draw(_scene, device);
    // Both systems use the fixture's one texture, so the blend mode is what keeps their quads from
    // being joined. The batches come in the order the systems were added to the scene.
    ASSERT_EQ(batches.size(), 2u) << "one batch per system, split by the blend mode";
    EXPECT_EQ(batches[0].quads, 30u);
    EXPECT_EQ(batches[0].blend, BlendMode::Additive);
    EXPECT_EQ(batches[1].quads, static_cast<size_t>(plain->getParticleCount()));
    EXPECT_EQ(batches[1].blend, BlendMode::Alpha);
}

TEST_F(ParticleSystemTest, FreeParticlesStayWhereTheyWereEmittedWhileGroupedOnesMoveWithTheEmitter) {
    // Only the system moves, and its parent stays where it is. Relative particles stay at 100 for
    // that reason, just like free ones, and this test does not tell those two types apart.
    struct Row {
        ParticleSystem::PositionType type;
        float expectedX;
    } rows[] = {{ParticleSystem::PositionType::Free, 100}, {ParticleSystem::PositionType::Grouped, 400},
                {ParticleSystem::PositionType::Relative, 100}};
    for (const Row& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.type));
        ParticleConfig config = stillConfig(1, 10.0f);
        config.emissionRate = 1000;
        Node* holder = Node::create();
        _scene->addChild(holder);
        ParticleSystem* system = ParticleSystem::createWithConfig(config, _texture.get());
        system->setPositionType(row.type);
        // The position is set before the first frame, since that is when the particle is emitted
        // and its place is taken.
        system->setPosition(100, 50);
        holder->addChild(system);
        stepFrames(1);
        ASSERT_EQ(system->getParticleCount(), 1);
        // No frame is stepped between the move and the drawing, so the result shows how the
        // drawing places an existing particle, with no new emission at the new position.
        system->setPosition(400, 50);
        RecordingDevice device;
        draw(holder, device);
        ASSERT_EQ(device.corners.size(), 4u);
        // Corners 0 and 3 lie on opposite sides of the quad, so their mean is the centre whatever
        // the particle's size.
        const float centreX = (device.corners[0].position.x + device.corners[3].position.x) / 2;
        EXPECT_NEAR(centreX, row.expectedX, 1e-3);
        holder->removeFromParent();
    }
}

// ---- determinism

TEST_F(ParticleSystemTest, TheSameSeedGivesTheSameParticlesAndAnotherSeedOthers) {
    ParticleConfig config = stillConfig(50, 1.0f);
    config.lifeVar = 0.5f;
    config.angleVar = 180;
    config.speed = 100;
    config.speedVar = 50;
    config.startSizeVar = 5;
    config.startColorVar = {0.3f, 0.3f, 0.3f, 0};
    // Adds a fresh system, seeds it before any frame has run and records five values for each
    // living particle. Seeding later would leave the first particles to another random sequence.
    // The system is removed at the end so that it does not run on beside the next one.
    auto run = [&](long seed) {
        ParticleSystem* system = add(config);
        system->setSeed(seed);
        // After 0.75 s particles with a short life, down to 0.5 s, may have died and been
        // replaced. The comparison thus covers replacement and the order in which particles are
        // stored as well as the first emission.
        stepFrames(45);
        std::vector<float> out;
        for (int i = 0; i < system->getParticleCount(); ++i) {
            const ParticleSystem::Particle& p = system->particleAt(i);
            out.insert(out.end(), {p.pos.x, p.pos.y, p.size, p.color.r, p.timeToLive});
        }
        system->removeFromParent();
        return out;
    };
    const std::vector<float> first = run(7);
    ASSERT_FALSE(first.empty());
    // The floats are compared exactly: the same seed and the same frame steps must repeat the same
    // arithmetic, so no tolerance is needed.
    EXPECT_EQ(run(7), first);
    EXPECT_NE(run(8), first);
}
