// What the host program finds in a running scene: the sprite on top for
// tap-node, the screen layer's class, the node tree of a dump.
#include "SceneQuery.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/base/Director.h"
#include "engine/base/GLView.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

namespace fs = std::filesystem;
using engine::Vec2;

// A screen layer of the game's own, as the running screen would be (game
// classes live in the global namespace).
class ProbeScreen : public engine::Layer {
public:
    // Two-step creation: the object is made, init() sets it up, and autorelease() hands it to the
    // pool, so the caller gets a plain pointer and must not release it.
    static ProbeScreen* create() {
        auto* layer = new ProbeScreen();
        layer->init();
        layer->autorelease();
        return layer;
    }
};

namespace {

// Each test fills the screen with add(), starts the scene with run() and only then asks the query
// functions. SetUp builds the pictures, the view and an empty screen inside a scene. The resource
// root and the director are shared by the whole process, so TearDown has to put both back.
class SceneQueryTest : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/brambleway-query-XXXXXX";
        const char* made = mkdtemp(pattern);
        ASSERT_NE(made, nullptr);
        root = made;
        // A 100 x 60 picture named like a button.
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 100, 60, 32, SDL_PIXELFORMAT_RGBA32);
        ASSERT_NE(s, nullptr);
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 200, 50, 50, 255));
        // Both files hold the same pixels, so a query can tell their sprites apart by file name
        // only.
        ASSERT_EQ(IMG_SavePNG(s, (root / "btn.png").c_str()), 0);
        ASSERT_EQ(IMG_SavePNG(s, (root / "other.png").c_str()), 0);
        SDL_FreeSurface(s);
        previousRoot = engine::FileUtils::getInstance()->getResourceRoot();
        engine::FileUtils::getInstance()->setResourceRoot(root.string());
        engine::GLView* view = engine::GLView::create("query");
        view->setFrameSize(1024, 768);
        // A 768 high frame shows 1536 design points, two to each window point. The positions in
        // the tests, and the points they expect back, are design points.
        view->setDesignResolutionSize(2048, 1536, engine::ResolutionPolicy::FIXED_HEIGHT);
        engine::Director::getInstance()->setOpenGLView(view);
        scene = engine::Scene::create();
        screen = ProbeScreen::create();
        scene->addChild(screen);
    }

    void TearDown() override {
        // The director outlives the test. Without the reset the next test would begin with this
        // one's scene and view.
        engine::Director::getInstance()->reset();
        engine::FileUtils::getInstance()->setResourceRoot(previousRoot);
        // The overload with an error code does not throw, so a folder that cannot be removed does
        // not fail the test.
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }

    // The file name is looked up under the temporary resource root, and the position counts in the
    // parent's own space. The sprite is returned so that a test can hide, tag or anchor it before
    // run().
    engine::Sprite* add(engine::Node* parent, const char* file, Vec2 at, int z) {
        engine::Sprite* s = engine::Sprite::create(file);
        EXPECT_NE(s, nullptr);
        s->setPosition(at);
        parent->addChild(s, z);
        return s;
    }

    // Only starts the scene. No main loop turn follows, so the queries must work on a scene that
    // has not drawn a frame yet.
    void run() { engine::Director::getInstance()->runWithScene(scene); }

    fs::path root;
    std::string previousRoot;
    // Plain pointers to pooled objects: the fixture does not own or release them.
    engine::Scene* scene = nullptr;
    ProbeScreen* screen = nullptr;
};

}  // namespace

TEST_F(SceneQueryTest, TheSpriteDrawnOnTopWinsOverHigherArrivalsBelowIt) {
    add(screen, "btn.png", {300, 300}, 5);   // on top: the highest z-order
    add(screen, "btn.png", {600, 600}, 1);   // arrived later but drawn below
    add(screen, "other.png", {900, 900}, 9); // on top, but another picture
    run();
    Vec2 at;
    ASSERT_TRUE(host::findSpriteOnTop("btn.png", at));
    EXPECT_FLOAT_EQ(at.x, 300);
    EXPECT_FLOAT_EQ(at.y, 300);
}

TEST_F(SceneQueryTest, HiddenSpritesAndSpritesUnderHiddenParentsAreSkipped) {
    add(screen, "btn.png", {200, 200}, 0);
    // The hidden sprite at z 3 and the hidden menu at z 7 both lie above the visible one at z 0,
    // so a search that ignored visibility would return the wrong point.
    engine::Sprite* hidden = add(screen, "btn.png", {400, 400}, 3);
    hidden->setVisible(false);
    engine::Node* hiddenMenu = engine::Node::create();
    hiddenMenu->setVisible(false);
    screen->addChild(hiddenMenu, 7);
    // This sprite is itself visible. Only its parent is hidden, so the search has to take the
    // ancestors into account.
    add(hiddenMenu, "btn.png", {800, 800}, 0);
    run();
    Vec2 at;
    ASSERT_TRUE(host::findSpriteOnTop("btn.png", at));
    EXPECT_FLOAT_EQ(at.x, 200);
    EXPECT_FLOAT_EQ(at.y, 200);
    EXPECT_FALSE(host::findSpriteOnTop("missing.png", at));
}

TEST_F(SceneQueryTest, TheNthSpriteOfANameCountsTheVisibleOnesInDrawingOrder) {
    add(screen, "btn.png", {100, 100}, 2);  // drawn second
    add(screen, "btn.png", {200, 200}, 1);  // drawn first
    add(screen, "btn.png", {300, 300}, 3)->setVisible(false);
    add(screen, "other.png", {500, 500}, 4);
    add(screen, "btn.png", {400, 400}, 5);  // drawn third of the visible ones
    run();
    Vec2 at;
    // By z-order the visible matches are z 1 at x 200, z 2 at x 100 and z 5 at x 400. The hidden
    // sprite at z 3 and the other picture at z 4 take no number.
    const float expectedX[] = {200, 100, 400};
    for (int n = 1; n <= 3; ++n) {
        ASSERT_TRUE(host::findNthSprite("btn.png", n, at)) << n;
        EXPECT_FLOAT_EQ(at.x, expectedX[n - 1]) << n;
    }
    EXPECT_FALSE(host::findNthSprite("btn.png", 4, at));
    // Counting starts at 1, so 0 is refused just as 4 is, which lies past the last of the three
    // visible matches.
    EXPECT_FALSE(host::findNthSprite("btn.png", 0, at));
}

TEST_F(SceneQueryTest, TheTapPointIsTheSpritesCentreOnScreenThroughItsParents) {
    engine::Node* panel = engine::Node::create();
    panel->setPosition(1000, 500);
    panel->setScale(2.0f);
    screen->addChild(panel);
    engine::Sprite* s = add(panel, "btn.png", {10, 20}, 0);
    // With the anchor in the corner, position and centre differ. A query that returned the mapped
    // position would give (1000 + 2 * 10, 500 + 2 * 20) = (1020, 540) and fail below.
    s->setAnchorPoint({0, 0});  // its centre is (50, 30) inside it
    run();
    Vec2 at;
    ASSERT_TRUE(host::findSpriteOnTop("btn.png", at));
    // (10 + 50, 20 + 30) scaled by 2 from the panel's origin at (1000, 500).
    EXPECT_FLOAT_EQ(at.x, 1120);
    EXPECT_FLOAT_EQ(at.y, 600);
}

TEST_F(SceneQueryTest, TheRunningScreenIsNamedByItsOwnClass) {
    run();
    // The running scene object is a plain Scene, so the expected name is that of the layer inside
    // it.
    EXPECT_EQ(host::runningSceneClass(), "ProbeScreen");
}

TEST_F(SceneQueryTest, ADumpNamesEachNodesPictureAndListsChildrenInDrawingOrder) {
    // The sprites are added in the reverse of their drawing order, so a dump that kept the order
    // of arrival would fail.
    add(screen, "other.png", {1, 2}, 4)->setTag(44);
    add(screen, "btn.png", {3, 4}, -1);
    run();
    nlohmann::ordered_json tree = host::dumpNodeTree(scene);
    EXPECT_EQ(tree["type"], "Scene");
    const auto& layer = tree["children"][0];
    EXPECT_EQ(layer["class"], "ProbeScreen");
    // This must stop the test on a mismatch: the lines below index into the array through a const
    // reference, where an index out of range is undefined behaviour.
    ASSERT_EQ(layer["children"].size(), 2u);
    EXPECT_EQ(layer["children"][0]["frame"], "btn.png");  // z -1 first
    EXPECT_EQ(layer["children"][1]["frame"], "other.png");
    EXPECT_EQ(layer["children"][1]["tag"], 44);
    EXPECT_EQ(layer["children"][1]["z"], 4);
    EXPECT_EQ(layer["children"][1]["x"], 1.0);
    EXPECT_EQ(layer["children"][1]["visible"], true);
    EXPECT_EQ(layer["children"][1]["opacity"], 255);
}
