// A play scene on a fixture map, for the game's level tests.
//
// LevelFixture (a gtest fixture) gives every test a clean director, a
// recording audio engine and an empty saved-data store (SavedDataSandbox), and
// a resource root holding stand-in art: every atlas of the asset catalogue
// (tools/assets/catalogue.json) as a property list at its own path, with each
// frame at its catalogue size over a tiny texture, and the loose pictures the
// play scene loads by file ("Walk1.png", "MovingPlat_1_%d.png", ...), and
// each catalogue font with the digits, ':' and 'x', and each skeletal file
// with its armature (a bare one of the switch's size). So the sizes that decide
// the rules (the hero's box, the icons' widths) are those of the game's art,
// without building the asset pack.
//
// loadLevel("name.tmx") builds a HelloWorld from tests/fixtures/levels/ and
// runs it; closeStartBoard() presses the start button and steps until play
// runs. Everything is undone after each test.
//
// Header only: it needs the game, and tests/support/*.cpp are linked into the
// engine's test programs too.
#pragma once

#include <gtest/gtest.h>
#include <png.h>
#include <stdlib.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "AudioManager.h"
#include "GameDataLocal.h"
#include "HelloWorld.h"
#include "MainCharacter.h"
#include "engine/base/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/TextureCrypto.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"
#include "game/SavedDataSandbox.h"
#include "support/EngineTestSupport.h"

namespace testsupport {

// The stand-in art, written once per test program into a temporary folder
// that is removed when the program ends.
class LevelResources {
public:
    static const LevelResources& get() {
        static LevelResources resources;
        return resources;
    }
    const std::string& root() const { return _root; }
    // Every atlas written, to preload as the loading screen would.
    const std::vector<std::string>& atlases() const { return _atlases; }

    ~LevelResources() {
        std::error_code ignored;
        if (!_root.empty()) std::filesystem::remove_all(_root, ignored);
    }

private:
    LevelResources() {
        char pattern[] = "/tmp/brambleway-level-art-XXXXXX";
        const char* made = mkdtemp(pattern);
        _root = made ? made : "";
        if (_root.empty()) return;
        std::ifstream in(BRAMBLEWAY_SOURCE_DIR "/tools/assets/catalogue.json");
        nlohmann::json catalogue = nlohmann::json::parse(in, nullptr, false);
        if (catalogue.is_discarded()) return;
        for (const auto& atlas : catalogue.value("atlases", nlohmann::json::array())) writeAtlas(atlas);
        for (const auto& picture : catalogue.value("pictures", nlohmann::json::array())) writePictures(picture);
        for (const auto& font : catalogue.value("fonts", nlohmann::json::array())) writeFont(font);
        for (const auto& skeleton : catalogue.value("skeletons", nlohmann::json::array())) writeSkeleton(skeleton);
    }

    // A skeletal file with the catalogue's armature: one bone, no slot, one
    // movement played once; its box is the switch's (960 x 1400, standing on
    // its origin).
    void writeSkeleton(const nlohmann::json& skeleton) {
        const std::string name = skeleton.value("name", "");
        if (name.empty()) return;
        nlohmann::json armature = {
            {"name", skeleton.value("armature", "")},
            {"bounds", {{"x", -480}, {"y", 0}, {"width", 960}, {"height", 1400}}},
            {"bones", nlohmann::json::array({{{"name", "root"}, {"parent", ""}}})},
            {"slots", nlohmann::json::array()},
            {"animations", nlohmann::json::array({{{"name", "Open"}, {"duration", 0.6}, {"loop", false}}})}};
        const nlohmann::json doc = {{"format", "brambleway-skeleton"}, {"version", 1},
                                    {"atlases", nlohmann::json::array({skeleton.value("atlas", "")})},
                                    {"armatures", nlohmann::json::array({armature})}};
        const std::filesystem::path path = std::filesystem::path(_root) / name;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << doc.dump();
    }

    // A bitmap font of the catalogue's pixel size holding the characters the
    // play scene writes (digits, ':' and 'x'), each glyph half an em wide.
    void writeFont(const nlohmann::json& font) {
        const std::string name = font.value("name", "");
        if (name.empty()) return;
        const int pixels = font.value("pixels", 64);
        const std::filesystem::path path = std::filesystem::path(_root) / name;
        const std::string page = path.stem().string() + "_fixture.png";
        writePng((path.parent_path() / page).string(), 2, 2);
        const std::string glyphs = "0123456789:x";
        std::string text = "info face=\"fixture\" size=" + std::to_string(pixels) + "\n" +
                           "common lineHeight=" + std::to_string(pixels) + " base=" + std::to_string(pixels) +
                           " scaleW=2 scaleH=2 pages=1\n" + "page id=0 file=\"" + page + "\"\n" +
                           "chars count=" + std::to_string(glyphs.size()) + "\n";
        for (char c : glyphs) {
            text += "char id=" + std::to_string(static_cast<int>(c)) + " x=0 y=0 width=2 height=2 xoffset=0 yoffset=0" +
                    " xadvance=" + std::to_string(pixels / 2) + " page=0 chnl=15\n";
        }
        std::ofstream(path) << text;
    }

    // Expands "Walk%d.png" over from..to, and a name of several %d over its
    // "ranges" (one [from, to] per %d); a name without %d stands alone.
    static std::vector<std::pair<std::string, int>> expand(const nlohmann::json& entry) {
        std::string name = entry.value("name", "");
        for (size_t at; (at = name.find("%i")) != std::string::npos;) name.replace(at, 2, "%d");
        std::vector<std::pair<std::string, int>> names;
        const size_t at = name.find("%d");
        if (at == std::string::npos) {
            names.push_back({name, 0});
            return names;
        }
        if (entry.contains("ranges")) {
            std::vector<std::string> partial{name};
            for (const auto& range : entry["ranges"]) {
                std::vector<std::string> next;
                for (const std::string& p : partial) {
                    const size_t slot = p.find("%d");
                    for (int i = range.at(0).get<int>(); i <= range.at(1).get<int>(); ++i)
                        next.push_back(p.substr(0, slot) + std::to_string(i) + p.substr(slot + 2));
                }
                partial = next;
            }
            for (size_t i = 0; i < partial.size(); ++i) names.push_back({partial[i], static_cast<int>(i)});
            return names;
        }
        const int from = entry.value("from", 1);
        const int to = entry.value("to", from);
        for (int i = from; i <= to && i - from < 100; ++i) {
            names.push_back({name.substr(0, at) + std::to_string(i) + name.substr(at + 2), i - from});
        }
        return names;
    }

    static void writePng(const std::string& path, int width, int height) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        image.width = static_cast<png_uint_32>(width);
        image.height = static_cast<png_uint_32>(height);
        image.format = PNG_FORMAT_RGBA;
        std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 4, 200);
        png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 0, nullptr);
    }

    void writeAtlas(const nlohmann::json& atlas) {
        const std::string plist = atlas.value("plist", "");
        if (plist.empty()) return;
        const std::filesystem::path path = std::filesystem::path(_root) / plist;
        const std::string texture = path.stem().string() + "_fixture.png";
        writePng((path.parent_path() / texture).string(), 2, 2);
        std::string text =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>frames</key><dict>\n";
        std::set<std::string> seen;
        for (const auto& frame : atlas.value("frames", nlohmann::json::array())) {
            const auto size = frame.value("size", std::vector<int>{2, 2});
            for (const auto& [name, index] : expand(frame)) {
                (void)index;
                if (!seen.insert(name).second) continue;
                text += "<key>" + name + "</key><dict><key>frame</key><string>{{0,0},{2,2}}</string>"
                        "<key>offset</key><string>{0,0}</string><key>rotated</key><false/>"
                        "<key>sourceSize</key><string>{" + std::to_string(size.at(0)) + "," +
                        std::to_string(size.at(1)) + "}</string></dict>\n";
            }
        }
        text += "</dict><key>metadata</key><dict><key>format</key><integer>2</integer>"
                "<key>textureFileName</key><string>" + texture + "</string></dict></dict></plist>\n";
        std::ofstream(path) << text;
        _atlases.push_back(plist);
    }

    void writePictures(const nlohmann::json& picture) {
        const auto size = picture.value("size", std::vector<int>{2, 2});
        const auto widths = picture.value("widths", std::vector<int>{});
        for (const auto& [name, index] : expand(picture)) {
            const int width = index < static_cast<int>(widths.size()) ? widths[index] : size.at(0);
            if (static_cast<long long>(width) * size.at(1) > 1024 * 1024) continue;  // backgrounds: not needed here
            writePng((std::filesystem::path(_root) / name).string(), width, size.at(1));
        }
    }

    std::string _root;
    std::vector<std::string> _atlases;
};

class LevelFixture : public ::testing::Test {
protected:
    static constexpr int kFramesPerSecond = 60;

    void SetUp() override {
        engine::Director::getInstance()->reset();
        _sandbox = std::make_unique<SavedDataSandbox>();
        engine::TextureCrypto::clearKey();
        engine::FileUtils* files = engine::FileUtils::getInstance();
        files->setResourceRoot(LevelResources::get().root());
        files->setSearchPaths({""});
        files->addAllowedRoot(BRAMBLEWAY_FIXTURES "/levels");
        // Sounds are part of what a player notices; the recording engine keeps them.
        AudioManager::setEnableSound(true);
        useWindow(1024, 768);
    }

    void TearDown() override {
        engine::Director::getInstance()->reset();
        _sandbox.reset();
        engine::FileUtils::getInstance()->setSearchPaths({""});
    }

    // The window for the next loadLevel, in pixels. The design keeps a height
    // of 1536, so 1024 x 768 gives W = 2048 and 2732 x 1536 gives W = 2732.
    void useWindow(float widthPixels, float heightPixels) {
        installView(widthPixels, heightPixels);
    }

    static std::string levelPath(const std::string& fixtureMap) {
        return std::string(BRAMBLEWAY_FIXTURES "/levels/") + fixtureMap;
    }

    // Builds and runs a HelloWorld on tests/fixtures/levels/<fixtureMap>, as
    // the level select would (current level, world and level ids), and runs
    // one frame so that it is on the stage. Null when the scene was not made.
    HelloWorld* loadLevel(const std::string& fixtureMap, int worldID = 1, int levelID = 1) {
        preloadArt();
        GameDataLocal* data = GameDataLocal::sharedGameDataLocal();
        data->SetCurrentLevel(levelPath(fixtureMap));
        data->SetWorldID(worldID);
        data->SetLevelID(levelID);
        engine::Scene* scene = HelloWorld::createScene();
        if (!scene) return nullptr;
        engine::Director* director = engine::Director::getInstance();
        if (director->getRunningScene()) {
            director->replaceScene(scene);
        } else {
            director->runWithScene(scene);
        }
        scene_ = nullptr;
        for (engine::Node* child : scene->getChildren()) {
            if (auto* level = dynamic_cast<HelloWorld*>(child)) scene_ = level;
        }
        stepFrames(1);
        return scene_;
    }

    // Every atlas, as the loading screen leaves them by the time a level opens.
    static void preloadArt() {
        for (const std::string& plist : LevelResources::get().atlases()) {
            engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
            if (!frames->isSpriteFramesWithFileLoaded(plist)) frames->addSpriteFramesWithFile(plist);
        }
    }

    void stepFrames(int frames) {
        for (int i = 0; i < frames; ++i) engine::Director::getInstance()->mainLoop();
    }
    void stepSeconds(float seconds) { stepFrames(static_cast<int>(std::lround(seconds * kFramesPerSecond))); }

    // Steps one frame at a time until `done` holds; false after `maxFrames`.
    template <class Predicate>
    bool stepUntil(Predicate done, int maxFrames) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            stepFrames(1);
        }
        return done();
    }

    // The start board's button (null before the board is up or after it left).
    engine::Node* startButton() const {
        if (!scene_ || !scene_->m_startBoard) return nullptr;
        for (engine::Node* child : scene_->m_startBoard->getChildren()) {
            if (engine::Node* button = child->getChildByTag(HelloWorld::kTagStartButton)) return button;
        }
        return nullptr;
    }

    // A tap (touch down and up) at a design point of the screen, then a frame.
    void tap(const engine::Vec2& designPoint, int touchId = 0) {
        engine::EventDispatcher* events = engine::Director::getInstance()->getEventDispatcher();
        events->queueTouch(engine::TouchPhase::BEGAN, touchId, designPoint);
        stepFrames(1);
        events->queueTouch(engine::TouchPhase::ENDED, touchId, designPoint);
        stepFrames(1);
    }

    // A finger put down at `from`, moved to `to` and lifted there, a frame
    // after each.
    void drag(const engine::Vec2& from, const engine::Vec2& to, int touchId = 0) {
        engine::EventDispatcher* events = engine::Director::getInstance()->getEventDispatcher();
        events->queueTouch(engine::TouchPhase::BEGAN, touchId, from);
        stepFrames(1);
        events->queueTouch(engine::TouchPhase::MOVED, touchId, to);
        stepFrames(1);
        events->queueTouch(engine::TouchPhase::ENDED, touchId, to);
        stepFrames(1);
    }

    // Waits for the start board, taps its button and steps until play runs
    // (the update scheduled). False when something on the way is missing.
    bool closeStartBoard() {
        if (!stepUntil([this] { return startButton() != nullptr; }, kFramesPerSecond)) return false;
        engine::Node* button = startButton();
        tap(button->convertToWorldSpaceAR(engine::Vec2(0, 0)));
        return stepUntil([this] { return scene_->m_touchListener != nullptr; }, kFramesPerSecond);
    }

    // The hero's body velocity in pixels per second.
    engine::Vec2 heroVelocityPixels() const {
        const b2Vec2 v = scene_->getHeroBody()->GetLinearVelocity();
        return engine::Vec2(v.x * HelloWorld::kPixelsPerMetre, v.y * HelloWorld::kPixelsPerMetre);
    }

    // How many times the sound effect was played so far.
    int timesPlayed(const std::string& sound) const {
        int n = 0;
        for (const std::string& call : _sandbox->audio.calls()) {
            if (call == "playEffect " + sound) ++n;
        }
        return n;
    }

    SavedDataSandbox& sandbox() { return *_sandbox; }
    HelloWorld* scene_ = nullptr;

private:
    std::unique_ptr<SavedDataSandbox> _sandbox;
};

}  // namespace testsupport
