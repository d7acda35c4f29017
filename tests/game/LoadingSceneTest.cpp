/*
 * Steps the loading screen frame by frame against a list file that a test writes or removes first.
 * The screen works in ticks of 24 frames: each takes one list entry, whether or not it loads, and
 * the tick after the last one asks for the main menu through a fade, so three entries need four
 * ticks. Progress is read from the screen's counters, its dots, the log and the running scene.
 */
#include "LoadingScene1.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "MainScene.h"
#include "engine/scene/Scene.h"
#include "support/ScreenFixture.h"

namespace {

constexpr int kTickFrames = 24;  // 0.4 s

class Loading : public testsupport::ScreenFixture {
protected:
    // "Data/ListOfAtlases.plist" holding these entries (already written XML values).
    static void writeList(const std::string& entries) {
        std::filesystem::path path = std::filesystem::path(testsupport::LevelResources::get().root()) / "Data";
        std::filesystem::create_directories(path);
        std::ofstream(path / "ListOfAtlases.plist")
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><array>" << entries
            << "</array></plist>\n";
    }

    static std::string atlas(const std::string& path) { return "<string>" + path + "</string>"; }

    // The list has to be on disk before this call, as the total is already known when it returns.
    LoadingScene1* showLoading() {
        loading = LoadingScene1::create();
        showOnNewScene(loading);
        return loading;
    }

    // True only while the fade is the running scene. Once it ends the menu itself runs, so ask
    // soon after the tick.
    bool menuRequested() const {
        engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
        return scene && std::string(scene->getTypeName()) == "TransitionFade";
    }

    LoadingScene1* loading = nullptr;
};

TEST_F(Loading, AnEmptyListOpensTheMainMenuAtTheFirstTick) {
    writeList("");
    showLoading();
    // 22 frames are short of the first tick and 24 have reached it, which leaves the exact frame
    // open.
    stepFrames(kTickFrames - 2);
    EXPECT_FALSE(loading->IsDone());
    stepFrames(2);
    EXPECT_TRUE(loading->IsDone());
    EXPECT_TRUE(menuRequested());
    stepSeconds(1.1f);
    EXPECT_NE(dynamic_cast<MainScene*>(runningScreen()), nullptr);
}

TEST_F(Loading, ThreeAtlasesLoadOneATickAndTheMenuIsAskedForOnceAtTheFourth) {
    const auto& atlases = testsupport::LevelResources::get().atlases();
    ASSERT_GE(atlases.size(), 3u);
    // The atlas may be loaded already; without its frames, the loaded check below proves that this
    // screen loaded it.
    engine::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(atlases[0]);
    writeList(atlas(atlases[0]) + atlas(atlases[1]) + atlas(atlases[2]));
    showLoading();
    EXPECT_EQ(loading->GetTotal(), 3);
    for (int tick = 1; tick <= 3; ++tick) {
        stepFrames(kTickFrames);
        EXPECT_EQ(loading->GetLoadedCount(), tick) << "tick " << tick;
        EXPECT_FALSE(loading->IsDone()) << "tick " << tick;
    }
    EXPECT_TRUE(engine::SpriteFrameCache::getInstance()->isSpriteFramesWithFileLoaded(atlases[0]));
    stepFrames(kTickFrames);
    EXPECT_TRUE(loading->IsDone());
    EXPECT_TRUE(menuRequested());
    engine::Scene* fade = engine::Director::getInstance()->getRunningScene();
    // 72 frames are 1.2 s, enough to end the fade and to cover three more ticks, in which a second
    // request would show.
    stepFrames(3 * kTickFrames);
    EXPECT_NE(engine::Director::getInstance()->getRunningScene(), fade) << "the fade ended on the menu";
    EXPECT_NE(dynamic_cast<MainScene*>(runningScreen()), nullptr) << "and only one menu was asked for";
}

TEST_F(Loading, ABrokenOrMissingAtlasLogsOneLineAndStillCounts) {
    const auto& atlases = testsupport::LevelResources::get().atlases();
    // The first entry names a missing file and the second is not a string. Both still use up a
    // tick and count, so a bad entry cannot hold the screen up.
    writeList(atlas("Missing/Nothing.plist") + "<integer>42</integer>" + atlas(atlases[0]));
    testsupport::LogCapture log;
    showLoading();
    stepFrames(3 * kTickFrames);
    EXPECT_EQ(loading->GetLoadedCount(), 3);
    EXPECT_EQ(log.count("LoadingScene1: atlas 1 of 3"), 1);
    EXPECT_EQ(log.count("LoadingScene1: atlas 2 of 3"), 1);
    EXPECT_EQ(log.count("LoadingScene1: atlas 3 of 3"), 0);
    stepFrames(kTickFrames);
    EXPECT_TRUE(loading->IsDone());
}

TEST_F(Loading, AMissingListOpensTheMenuAtTheFirstTickAndSaysSo) {
    // remove returns false for a file that is already absent, so no other test needs to have
    // written it.
    std::filesystem::remove(std::filesystem::path(testsupport::LevelResources::get().root()) / "Data/ListOfAtlases.plist");
    testsupport::LogCapture log;
    showLoading();
    stepFrames(kTickFrames);
    EXPECT_TRUE(loading->IsDone());
    EXPECT_TRUE(log.contains("no atlases listed"));
}

TEST_F(Loading, TheDotsCountNoneOneTwoThreeAndAgainEveryTick) {
    const auto& atlases = testsupport::LevelResources::get().atlases();
    std::string many;
    // Six entries, even of one atlas, keep the screen loading for six ticks, enough for the dots
    // to start over.
    for (int i = 0; i < 6; ++i) many += atlas(atlases[0]);
    writeList(many);
    showLoading();
    std::vector<engine::Sprite*> dots = findAll(loading, "dot_loading.png");
    ASSERT_EQ(dots.size(), 3u);
    for (engine::Sprite* dot : dots) EXPECT_FALSE(dot->isVisible());
    const int expected[] = {0, 1, 2, 3, 0, 1};
    for (int tick = 0; tick < 6; ++tick) {
        stepFrames(kTickFrames);
        EXPECT_EQ(loading->GetDotState(), expected[tick]) << "tick " << tick + 1;
        for (int d = 0; d < 3; ++d) EXPECT_EQ(dots[d]->isVisible(), d < expected[tick]) << "tick " << tick + 1;
    }
}

}  // namespace
