// The skeletal player: the cache (load, look up, unload), the armature's
// setup pose and drawing, playing movements (linear and step keys, loop,
// blend), and files that must build nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/base/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/skeletal/Armature.h"
#include "engine/skeletal/ArmatureDataManager.h"
#include "support/EngineTestSupport.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Loads a skeleton file through ArmatureDataManager, builds Armature nodes from it by name and
// checks what they show. Most checks follow one path: load the rig, play a movement, advance it
// with update() in seconds, then read where a bone's origin has landed. Each load counts as one
// user of the file and needs its own removal before the data and atlases go. The second half
// writes faulty documents into a temporary folder and expects a named log line, with nothing left
// in the caches when the whole file is refused.
constexpr const char* kRig = "rig.ExportJson";

class SkeletalTest : public testsupport::DirectorFixture {
protected:
    void SetUp() override {
        DirectorFixture::SetUp();
        // Bare names such as rig.ExportJson and parts.plist are looked up in this folder, so it
        // must be set before a test loads anything.
        FileUtils::getInstance()->setResourceRoot(BRAMBLEWAY_FIXTURES "/skeletal");
        FileUtils::getInstance()->setSearchPaths({""});
    }
    ArmatureDataManager* cache() { return ArmatureDataManager::getInstance(); }

    // Adds one user of the file per call. The load is checked with EXPECT because ASSERT needs a
    // function returning void; a failed load therefore still reaches create(), and callers must
    // check the result for null.
    Armature* loadRig(const char* name = "Rig") {
        EXPECT_TRUE(cache()->addArmatureFileInfo(kRig));
        return Armature::create(name);
    }

    // Where a point of a bone's space lies in the armature's space.
    static Vec2 onBone(Armature* a, const char* bone, Vec2 p = Vec2(0, 0)) {
        return a->getBoneTransform(bone).apply(p);
    }

    // Visits the node as a frame would and returns what the queue counted. Ending the queue with
    // no device draws nothing but still fills in the statistics.
    static RenderStats drawn(Node* node) {
        RenderQueue queue;
        queue.begin();
        node->visit(queue, AffineTransform::IDENTITY);
        queue.end(nullptr);
        return queue.stats();
    }
};

// The tolerance absorbs float rounding from the rotations. A mismatch is reported without stopping
// the test.
void expectNear(Vec2 actual, Vec2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
}

// Null before the load shows that the test starts with an empty cache, so the later lookups can
// only come from this file.
TEST_F(SkeletalTest, TheCacheLoadsAFileLooksUpItsArmaturesByNameAndUnloadsItWithItsAtlases) {
    EXPECT_EQ(cache()->getArmatureData("Rig"), nullptr);
    ASSERT_TRUE(cache()->addArmatureFileInfo(kRig));
    EXPECT_TRUE(cache()->isArmatureFileLoaded(kRig));
    ASSERT_NE(cache()->getArmatureData("Rig"), nullptr);
    ASSERT_NE(cache()->getArmatureData("Mixed"), nullptr);
    EXPECT_EQ(cache()->getArmatureData("Nobody"), nullptr);
    EXPECT_TRUE(SpriteFrameCache::getInstance()->isSpriteFramesWithFileLoaded("parts.plist"));
    EXPECT_NE(SpriteFrameCache::getInstance()->findSpriteFrame("gem.png"), nullptr);

    // Two users: the first removal keeps the file for the second.
    ASSERT_TRUE(cache()->addArmatureFileInfo(kRig));
    cache()->removeArmatureFileInfo(kRig);
    EXPECT_NE(cache()->getArmatureData("Rig"), nullptr);
    // The second removal matches the second load, so now the armatures and the frames of the
    // file's atlases go together.
    cache()->removeArmatureFileInfo(kRig);
    EXPECT_FALSE(cache()->isArmatureFileLoaded(kRig));
    EXPECT_EQ(cache()->getArmatureData("Rig"), nullptr);
    EXPECT_EQ(SpriteFrameCache::getInstance()->findSpriteFrame("gem.png"), nullptr);

    // Creating by a name the cache no longer holds must give null and name the armature in the
    // log.
    testsupport::LogCapture logs;
    EXPECT_EQ(Armature::create("Rig"), nullptr);
    EXPECT_TRUE(logs.contains("Rig"));
}

// The test loads other.plist itself before the rig does, so the rig's unloading may not take it.
// gem.png therefore stays, while body.png, which came in only with the rig, goes.
TEST_F(SkeletalTest, UnloadingLeavesAtlasesThatWereLoadedBefore) {
    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("other.plist"));
    ASSERT_TRUE(cache()->addArmatureFileInfo(kRig));
    cache()->removeArmatureFileInfo(kRig);
    EXPECT_NE(SpriteFrameCache::getInstance()->findSpriteFrame("gem.png"), nullptr);
    EXPECT_EQ(SpriteFrameCache::getInstance()->findSpriteFrame("body.png"), nullptr);
}

TEST_F(SkeletalTest, AnArmatureStartsInItsSetupPoseWithItsBoundsAsContent) {
    Armature* rig = loadRig();
    ASSERT_NE(rig, nullptr);
    EXPECT_EQ(rig->getContentSize(), Size(20, 40));
    // With a width of 20, the anchor at 0.5 puts the origin 10 from the left edge and on the
    // bottom one.
    expectNear(rig->getAnchorPoint(), Vec2(0.5f, 0.0f));
    expectNear(onBone(rig, "arm"), Vec2(0, 10));
    // Bone positions add up along the parents: the arm starts at 10 and the hand sits 10 further
    // up it, at 20.
    expectNear(onBone(rig, "hand"), Vec2(0, 20));
    // The hand bone doubles its space.
    expectNear(onBone(rig, "hand", Vec2(1, 0)), Vec2(2, 20));
    ASSERT_NE(rig->getSlotSprite("arm"), nullptr);
    // This is the sprite's own turn on its bone. The bone itself is not turned in the setup pose,
    // or the hand would not lie straight above the arm.
    EXPECT_EQ(rig->getSlotSprite("arm")->getRotation(), 90.0f);
    EXPECT_EQ(rig->getAnimation()->getMovementCount(), 2);
    EXPECT_FALSE(rig->getAnimation()->isPlaying());
}

TEST_F(SkeletalTest, SlotsDrawInTheirOrderAsOneBatchPerAtlasTexture) {
    Armature* rig = loadRig();
    ASSERT_NE(rig, nullptr);
    rig->setPosition(100, 50);
    const RenderStats one = drawn(rig);
    // Three slots share one texture, so their quads merge into one draw call.
    EXPECT_EQ(one.quads, 3);
    EXPECT_EQ(one.drawCalls, 1);
    EXPECT_EQ(one.textures, 1);

    // The capture must open before create(), since the absent frame is reported while the armature
    // is built.
    testsupport::LogCapture logs;
    Armature* mixed = Armature::create("Mixed");
    ASSERT_NE(mixed, nullptr);
    EXPECT_TRUE(logs.contains("no_such_frame.png"));  // that slot draws nothing
    const RenderStats two = drawn(mixed);
    EXPECT_EQ(two.quads, 3);
    // Two textures cannot share a batch, so the same number of quads now costs two draw calls.
    EXPECT_EQ(two.drawCalls, 2);
    EXPECT_EQ(two.textures, 2);
}

TEST_F(SkeletalTest, TheSlotSpriteSitsOnItsBoneWhereverTheNodeIs) {
    Armature* rig = loadRig();
    ASSERT_NE(rig, nullptr);
    rig->setPosition(100, 50);  // the anchor is the armature's origin
    RenderQueue queue;
    // Keeps only the vertices of the last draw call. That is enough here because the rig draws in
    // a single batch: 3 slots of 4 vertices make the 12 checked below.
    struct Capture : RenderDevice {
        std::vector<Vertex> vertices;
        void beginFrame(const Size&, const Color4B&) override {}
        void drawTriangles(const Texture2D*, const std::vector<Vertex>& v, const std::vector<int>&) override {
            vertices = v;
        }
        void endFrame() override {}
    } device;
    queue.begin();
    rig->visit(queue, AffineTransform::IDENTITY);
    queue.end(&device);
    ASSERT_EQ(device.vertices.size(), 12u);
    // The hand (2 x 2 frame, bone scale 2) is the last slot drawn; its centre
    // is the hand bone's origin: (100, 50 + 20).
    Vec2 centre;
    for (int i = 8; i < 12; ++i) centre = centre + device.vertices[static_cast<size_t>(i)].position * 0.25f;
    expectNear(centre, Vec2(100, 70));
    // A 2 wide frame under a bone scale of 2 is 4 wide on screen, with vertex 9 to the right of
    // vertex 8.
    EXPECT_NEAR(device.vertices[9].position.x - device.vertices[8].position.x, 4.0f, 1e-3f);
}

TEST_F(SkeletalTest, APlayedMovementInterpolatesLinearlyAndStopsOnItsLastPose) {
    Armature* rig = loadRig();
    ASSERT_NE(rig, nullptr);
    bool completed = false;
    rig->getAnimation()->setCompleteCallback([&] { completed = true; });
    // Movement 0 turns the arm from 0 to 90 degrees in 1 s, with no blend. Loop -1 does not force
    // a single run as 0 does, yet this movement still ends by itself.
    rig->getAnimation()->playWithIndex(0, 0, -1);
    EXPECT_TRUE(rig->getAnimation()->isPlaying());
    // The rig is in no running scene, so time passes only through these direct calls.
    rig->update(0.5f);
    // The arm turned 45 degrees clockwise: the hand, 10 up the arm, leans right.
    const float s = 10.0f * std::sqrt(0.5f);
    expectNear(onBone(rig, "hand"), Vec2(s, 10 + s));
    EXPECT_FALSE(completed);
    // The total is now 1.25 s, past the last key. The pose must stop at 90 degrees, with the hand
    // 10 to the right of the arm's origin, and not turn further.
    rig->update(0.75f);
    expectNear(onBone(rig, "hand"), Vec2(10, 10));
    EXPECT_TRUE(completed);
    EXPECT_TRUE(rig->getAnimation()->isComplete());
    EXPECT_FALSE(rig->getAnimation()->isPlaying());
    // Updating a finished movement must leave the pose alone.
    rig->update(1.0f);
    expectNear(onBone(rig, "hand"), Vec2(10, 10));
}

TEST_F(SkeletalTest, StepKeysHoldTheirValueAndALoopStartsAgain) {
    Armature* rig = loadRig();
    ASSERT_NE(rig, nullptr);
    // No update follows before the next check, so playing must apply the pose for time 0 at once.
    rig->getAnimation()->playWithIndex(1);  // the file loops it
    // Before the first key (0.5 s) its value already applies.
    expectNear(onBone(rig, "hand"), Vec2(2, 20));
    rig->update(0.9f);  // the step key at 0.5 holds 2 until the key at 1
    expectNear(onBone(rig, "hand"), Vec2(2, 20));
    // The key at 1 s is linear: 4 + (8 - 4) x 0.5 = 6, halfway to the key at 1.5 s.
    rig->update(0.35f);  // 1.25 s: halfway from 4 to 8
    expectNear(onBone(rig, "hand"), Vec2(6, 20));
    // The scale has one key (at 1.5 s), so it applies all along: 2 x 0.5.
    expectNear(onBone(rig, "hand", Vec2(1, 0)), Vec2(7, 20));
    rig->update(0.5f);  // after the last key its value stays
    expectNear(onBone(rig, "hand"), Vec2(8, 20));
    // The movement lasts 2 s, so 2.25 s wraps to 0.25 s. That is before the first key again, and x
    // returns to 2.
    rig->update(0.5f);  // 2.25 s: the loop began again, 0.25 s in
    EXPECT_NEAR(rig->getAnimation()->getCurrentTime(), 0.25f, 1e-4f);
    expectNear(onBone(rig, "hand"), Vec2(2, 20));
    EXPECT_TRUE(rig->getAnimation()->isPlaying());

    // Loop 0 plays it once whatever the file says.
    rig->getAnimation()->playWithIndex(1, 0, 0);
    // One step well past the 2 s end must finish on the last pose and not wrap.
    rig->update(3.0f);
    EXPECT_TRUE(rig->getAnimation()->isComplete());
    expectNear(onBone(rig, "hand"), Vec2(8, 20));
}

TEST_F(SkeletalTest, ABlendMovesFromThePoseOnScreenToTheNewMovement) {
    Armature* rig = loadRig();
    ASSERT_NE(rig, nullptr);
    rig->getAnimation()->playWithIndex(0);
    rig->update(2.0f);  // arm at 90 degrees
    // The second argument is the blend time in seconds. The blend starts from the pose now shown,
    // not from the setup pose.
    rig->getAnimation()->playWithIndex(1, 0.5f);
    // At once: still the old pose (the arm bent, the hand not yet shifted).
    expectNear(onBone(rig, "hand"), Vec2(10, 10));
    rig->update(0.25f);  // halfway: the arm at 45 degrees, the hand shift half of 2
    // Half of 90 degrees leaves the arm at 45, so its end is at about (7.07, 17.07). The shift of
    // 1 along the turned arm's x axis adds (0.71, -0.71), which puts the hand near (7.78, 16.36).
    const float s = 10.0f * std::sqrt(0.5f);
    const Vec2 armEnd(s, 10 + s);
    const Vec2 hand = onBone(rig, "hand");
    // The hand bone's x offset of 1 (half of 2) lies along the turned arm.
    expectNear(hand, Vec2(armEnd.x + s / 10, armEnd.y - s / 10));
    // The blend is over after 0.5 s. Movement 1 gives the hand x = 2 at any time before 1 s, so
    // the expected point does not depend on its exact time.
    rig->update(0.5f);
    expectNear(onBone(rig, "hand"), Vec2(2, 20));
}

TEST_F(SkeletalTest, UnknownMovementsChangeNothing) {
    Armature* rig = loadRig();
    ASSERT_NE(rig, nullptr);
    testsupport::LogCapture logs;
    // The rig has movements 0 and 1 only. A bad index and an unknown name must each log one line
    // with the armature's name.
    rig->getAnimation()->playWithIndex(7);
    rig->getAnimation()->play("Dance");
    EXPECT_FALSE(rig->getAnimation()->isPlaying());
    // Counted before Mixed is created, so nothing logged for that armature can change the number.
    EXPECT_EQ(logs.count("Rig"), 2);
    Armature* mixed = Armature::create("Mixed");
    mixed->getAnimation()->playWithIndex(0);
    EXPECT_FALSE(mixed->getAnimation()->isPlaying());
}

TEST_F(SkeletalTest, AnArmatureKeepsItsDataWhenItsFileIsUnloaded) {
    Armature* rig = loadRig();
    ASSERT_NE(rig, nullptr);
    // The rig has no parent to hold it, so the test takes its own reference and gives it back with
    // the release at the end.
    rig->retain();
    // The file's only user goes here. Playing and drawing afterwards must work from the data and
    // frames the armature holds itself.
    cache()->removeArmatureFileInfo(kRig);
    rig->getAnimation()->playWithIndex(0);
    rig->update(1.0f);
    expectNear(onBone(rig, "hand"), Vec2(10, 10));
    EXPECT_EQ(drawn(rig).quads, 3);
    rig->release();
}

TEST_F(SkeletalTest, MovementsAdvanceWithTheRunningNodeAndPauseWithIt) {
    Armature* rig = loadRig();
    ASSERT_NE(rig, nullptr);
    Scene* scene = Scene::create();
    scene->addChild(rig);
    Director::getInstance()->runWithScene(scene);
    rig->getAnimation()->playWithIndex(0);
    // Here the scene drives the armature instead of direct update() calls. 30 frames come to about
    // 0.5 s, and the tolerance of 0.02 is a little more than one frame.
    stepFrames(30);
    EXPECT_NEAR(rig->getAnimation()->getCurrentTime(), 0.5f, 0.02f);
    rig->pause();
    // Another 30 frames would bring the time to about 1 s if the pause did not hold it.
    stepFrames(30);
    EXPECT_NEAR(rig->getAnimation()->getCurrentTime(), 0.5f, 0.02f);
}

// ---------------------------------------------------------------- files that build nothing

class HostileSkeletonTest : public SkeletalTest {
protected:
    void SetUp() override {
        // The base set-up points the resource root at the fixture folder, so it must run before
        // the root moves to the temporary one below.
        SkeletalTest::SetUp();
        // mkdtemp writes the chosen name over the X characters, so this has to be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/skeletal-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        _dir = pattern;
        // The documents name parts.plist as their atlas. With real copies beside them, a refusal
        // comes from the skeleton text and not from an absent atlas.
        fs::copy(BRAMBLEWAY_FIXTURES "/skeletal/parts.plist", _dir / "parts.plist");
        fs::copy(BRAMBLEWAY_FIXTURES "/skeletal/parts.png", _dir / "parts.png");
        FileUtils::getInstance()->setResourceRoot(_dir.string());
    }
    void TearDown() override {
        fs::remove_all(_dir);
        SkeletalTest::TearDown();
    }
    // Replaces a file of the same name. The stream is a temporary that closes at the end of the
    // statement, so the text is complete on disk before a load reads it.
    void write(const std::string& name, const std::string& text) { std::ofstream(_dir / name) << text; }

    // Wraps the given JSON fragments in a valid document with one armature, "Bad". The fragments
    // go in unchecked, so a test can place a fault in exactly one part.
    static std::string document(const std::string& bones, const std::string& slots = "[]",
                                const std::string& animations = "[]") {
        return R"({"format": "brambleway-skeleton", "version": 1, "atlases": ["parts.plist"],
                   "armatures": [{"name": "Bad", "bones": )" +
               bones + R"(, "slots": )" + slots + R"(, "animations": )" + animations + "}]}";
    }

    fs::path _dir;
};

// One refused file: a label for failure messages, the full file text, and a piece of the log line
// that must explain the refusal.
struct HostileCase {
    const char* what;
    std::string text;
    const char* logged;
};

// Puts the separator between units only: "ab" twice with "," gives "ab,ab". Zero times gives an
// empty string.
std::string repeated(const std::string& unit, int times, const std::string& separator = "") {
    std::string out;
    for (int i = 0; i < times; ++i) out += (i ? separator : "") + unit;
    return out;
}

TEST_F(HostileSkeletonTest, AMalformedHugeOrCyclicFileLogsAndBuildsNothing) {
    const std::string root = R"({"name": "root", "parent": ""})";
    std::string manyBones = "[" + root;
    // Each bone has its own name and a parent listed before it, so the count of 601 is the only
    // fault.
    for (int i = 0; i < 600; ++i) manyBones += R"(, {"name": "b)" + std::to_string(i) + R"(", "parent": "root"})";
    manyBones += "]";
    // Each text has one fault, so the logged reason is unambiguous. The brackets of the deep
    // nesting balance, and the oversized file is a good document followed by 5 MiB of blanks,
    // which JSON allows, so only depth and size can be to blame.
    const HostileCase cases[] = {
        {"not JSON", "{\"format\": \"brambleway-skeleton\", ", "not a JSON document"},
        {"a JSON list", "[1, 2]", "not a JSON document"},
        {"another format", R"({"format": "spine", "version": 1, "armatures": []})", "unknown format"},
        {"a newer version", R"({"format": "brambleway-skeleton", "version": 2, "armatures": []})", "unknown version"},
        {"no armature list", R"({"format": "brambleway-skeleton", "version": 1})", "no armature list"},
        {"a cycle of two bones",
         document(R"([{"name": "a", "parent": "b"}, {"name": "b", "parent": "a"}])"), "before its parent"},
        {"a bone its own parent", document(R"([{"name": "a", "parent": "a"}])"), "before its parent"},
        {"two bones of one name", document("[" + root + ", " + root + "]"), "two bones"},
        {"a slot on an unknown bone",
         document("[" + root + "]", R"([{"name": "s", "bone": "ghost", "frame": "body.png"}])"), "unknown bone"},
        {"a bone that is not an object", document("[" + root + ", 7]"), "not an object"},
        {"too many bones", document(manyBones), "too many bones"},
        {"nesting too deep", repeated("[", 100000) + repeated("]", 100000), "nests too deeply"},
        {"a file too large", document("[" + root + "]") + std::string(5u << 20, ' '), "too large"},
    };
    for (const HostileCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The same name is used for each case, so a refused file must be read afresh the next
        // time.
        write("bad.ExportJson", c.text);
        // A new capture for each case keeps an earlier case's lines from satisfying this one.
        testsupport::LogCapture logs;
        EXPECT_FALSE(cache()->addArmatureFileInfo("bad.ExportJson"));
        EXPECT_TRUE(logs.contains(c.logged)) << (logs.lines().empty() ? "" : logs.lines().front());
        EXPECT_TRUE(logs.contains("bad.ExportJson"));
        EXPECT_FALSE(cache()->isArmatureFileLoaded("bad.ExportJson"));
        EXPECT_EQ(cache()->getArmatureData("Bad"), nullptr);
        EXPECT_EQ(Armature::create("Bad"), nullptr);
        // A refused skeleton must not leave its atlas loaded either.
        EXPECT_FALSE(SpriteFrameCache::getInstance()->isSpriteFramesWithFileLoaded("parts.plist"));
    }
    testsupport::LogCapture logs;
    EXPECT_FALSE(cache()->addArmatureFileInfo("missing.ExportJson"));
    EXPECT_TRUE(logs.contains("missing.ExportJson"));
}

TEST_F(HostileSkeletonTest, SmallFaultsAreLoggedAndDroppedWhileTheRestLoads) {
    // Holds five faults: x beyond float range, y as text, a negative duration, keys for a bone
    // that does not exist, and a key at 1 s listed after the one at 2 s.
    write("odd.ExportJson",
          document(R"([{"name": "root", "parent": "", "x": 1e300, "y": "high", "rotation": 30}])",
                   R"([{"name": "s", "bone": "root", "frame": "body.png"}])",
                   R"([{"name": "M", "duration": -3, "bones": {
                          "ghost": [{"time": 0, "x": 5}],
                          "root": [{"time": 0, "x": 1}, {"time": 2, "x": 3}, {"time": 1, "x": 100}]}}])"));
    testsupport::LogCapture logs;
    ASSERT_TRUE(cache()->addArmatureFileInfo("odd.ExportJson"));
    EXPECT_TRUE(logs.contains("out of range"));
    EXPECT_TRUE(logs.contains("is not a number"));
    EXPECT_TRUE(logs.contains("negative duration"));
    EXPECT_TRUE(logs.contains("unknown bone \"ghost\""));
    EXPECT_TRUE(logs.contains("earlier than the one before"));
    ArmatureDataPtr data = cache()->getArmatureData("Bad");
    ASSERT_NE(data, nullptr);
    // Refused numbers fall back to 0, while the good rotation beside them is kept.
    EXPECT_EQ(data->bones[0].setup.x, 0.0f);
    EXPECT_EQ(data->bones[0].setup.y, 0.0f);
    EXPECT_EQ(data->bones[0].setup.rotation, 30.0f);
    ASSERT_EQ(data->movements.size(), 1u);
    EXPECT_EQ(data->movements[0].duration, 0.0f);
    // The keys for "ghost" are dropped, so the one timeline left is the root's. Its x channel
    // keeps the keys at 0 and 2 s and loses the late one.
    ASSERT_EQ(data->movements[0].timelines.size(), 1u);
    EXPECT_EQ(data->movements[0].timelines[0].channels[0].size(), 2u);

    Armature* a = Armature::create("Bad");
    ASSERT_NE(a, nullptr);
    a->getAnimation()->playWithIndex(0);  // duration 0: the pose at time 0, complete at once
    a->update(0.1f);
    EXPECT_TRUE(a->getAnimation()->isComplete());
    // The key at time 0 gives x = 1. The root's 30 degree turn does not move its own origin, so y
    // stays 0.
    expectNear(a->getBoneTransform("root").apply(Vec2(0, 0)), Vec2(1, 0));
}

}  // namespace
