/*
 * Shows the world map on a scene, taps it and checks which worlds react, which screen follows and
 * what is saved. The touch areas come from Map/Map.tmx, which the fixture writes as squares
 * centred on the world pictures, so a tap on a picture's centre falls inside its outline. Some
 * tests replace or delete that file. Saved progress, window size and map file are put in place
 * before showMap, and time is then stepped by hand to get past the fades and scene changes.
 */
#include "BramblewayMap.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "GameDataLocal.h"
#include "HelloWorld.h"
#include "MainScene.h"
#include "World_1.h"
#include "support/ScreenFixture.h"

namespace {

using engine::Vec2;

// Where the map shows each world's picture, in fractions of the window
// height (x before the centring offset).
const Vec2 kPictureAt[4] = {{0.33f, 0.602f}, {0.62f, 0.732f}, {0.955f, 0.643f}, {0.89f, 0.284f}};

// A square outline of 200 x 200 map pixels around a world picture's centre,
// written as Tiled writes it (y down, points relative to the object).
std::string squareAround(int world) {
    // Worlds count from 1, the array from 0. For world 1, x is 0.33 * 1536 = 506.88 and y is 1536
    // - 0.602 * 1536 = 611.33; the subtraction turns the screen's upward y into Tiled's downward
    // one.
    const float x = kPictureAt[world - 1].x * 1536, y = 1536 - kPictureAt[world - 1].y * 1536;
    return "<objectgroup name=\"World_" + std::to_string(world) + "\"><object id=\"" + std::to_string(world) +
           "\" x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) +
           "\"><polygon points=\"-100,-100 100,-100 100,100 -100,100\"/></object></objectgroup>";
}

// 32 x 24 tiles of 64 pixels make 2048 x 1536, the size for which squareAround works out its
// positions. The map has no tile layers, only the given groups.
std::string mapFile(const std::string& groups) {
    return "<?xml version=\"1.0\"?><map version=\"1.10\" orientation=\"orthogonal\" width=\"32\" height=\"24\" "
           "tilewidth=\"64\" tileheight=\"64\">" +
           groups + "</map>";
}

std::string allSquares() { return mapFile(squareAround(1) + squareAround(2) + squareAround(3) + squareAround(4)); }

class WorldMap : public testsupport::ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        // Written anew for each test, since some of them overwrite or remove the file in the
        // shared resource folder.
        writeResource("Map/Map.tmx", allSquares());
        // The tutorial level the island opens.
        std::filesystem::path level = std::filesystem::path(testsupport::LevelResources::get().root()) / "World/World_1";
        std::filesystem::create_directories(level);
        // The folder may still hold the copy made for an earlier test, and without
        // overwrite_existing copy_file would throw on it.
        std::filesystem::copy_file(BRAMBLEWAY_FIXTURES "/levels/flat.tmx", level / "level_0_1.tmx",
                                   std::filesystem::copy_options::overwrite_existing);
    }

    static void writeResource(const std::string& name, const std::string& text) {
        std::filesystem::path path = std::filesystem::path(testsupport::LevelResources::get().root()) / name;
        std::filesystem::create_directories(path.parent_path());
        // An existing file is truncated, and the temporary stream closes at the end of the
        // statement, so the text is on disk when the map is created.
        std::ofstream(path) << text;
    }

    // The saved progress once the tutorial has been started.
    void openWorlds() {
        sandbox().save("did_finish_tutorial_level_1", 1);
        // World 4 is left out on purpose: it stays without progress, as it does after the tutorial
        // has been started.
        for (int n = 1; n <= 3; ++n) {
            sandbox().save("level_data_world_" + std::to_string(n), 1);
            // Marks the world as shown before, so its picture appears at full opacity and does not
            // fade in.
            sandbox().save("first_time_open_world_" + std::to_string(n), 1);
        }
    }

    // Each call builds a new map and points the member at it, so a test can visit twice and see
    // what the first visit saved.
    BramblewayMap* showMap() {
        map = BramblewayMap::create();
        showOnNewScene(map);
        return map;
    }

    // The screen point of world n's picture centre.
    Vec2 worldPoint(int n) const { return map->GetWorldPicture(n)->getPosition(); }

    BramblewayMap* map = nullptr;
};

TEST_F(WorldMap, AFreshInstallShowsOnlyTheTutorialIslandInColourAndTheWorldsDoNotReact) {
    GameDataLocal::sharedGameDataLocal()->PrepareForMainMenu();
    showMap();
    for (int n = 1; n <= 4; ++n) EXPECT_FALSE(map->GetWorldPicture(n)->isVisible()) << "world " << n;
    EXPECT_NE(find(map, "Tutorial_ShowPoint.png"), nullptr) << "the pointer over the island";
    EXPECT_NE(find(map, "ComingSoon.png"), nullptr);
    for (int n = 1; n <= 4; ++n) {
        tap(worldPoint(n));
        EXPECT_FALSE(map->IsBusy()) << "world " << n;
    }
}

TEST_F(WorldMap, TheTutorialIslandStartsTheTutorialLevelAndOpensTheFirstLevelOfThreeWorlds) {
    GameDataLocal::sharedGameDataLocal()->PrepareForMainMenu();
    showMap();
    tap(map->GetTutorialIsland()->getPosition());
    EXPECT_TRUE(map->IsBusy());
    EXPECT_EQ(map->GetChooseTarget(), 0);
    EXPECT_EQ(sandbox().saved("level_data_world_1"), 0) << "nothing is saved before the level opens";
    // 4.2 seconds until the level opens, one second for the fade, and a tenth to spare.
    stepSeconds(4.2f + 1.0f + 0.1f);
    auto* level = dynamic_cast<HelloWorld*>(runningScreen());
    ASSERT_NE(level, nullptr) << "the tutorial level after the fade";
    GameDataLocal* data = GameDataLocal::sharedGameDataLocal();
    // The tutorial counts as world 0, although its level file lies in the World_1 folder.
    EXPECT_EQ(data->GetWorldID(), 0);
    EXPECT_EQ(data->GetLevelID(), 1);
    EXPECT_EQ(data->GetCurrentLevel(), "World/World_1/level_0_1.tmx");
    for (const char* key : {"did_finish_tutorial_level_1", "level_data_world_1", "level_data_world_2", "level_data_world_3"}) {
        EXPECT_EQ(sandbox().saved(key), 1) << key;
    }
    EXPECT_EQ(sandbox().saved("level_data_world_4"), 0);
}

TEST_F(WorldMap, StartingTheTutorialKeepsTheLevelsOfAWorldThatIsFurtherAlong) {
    GameDataLocal::sharedGameDataLocal()->PrepareForMainMenu();
    // Further along than the 1 that starting the tutorial gives, so an unconditional write would
    // show as a drop from 7 to 1.
    sandbox().save("level_data_world_3", 7);
    showMap();
    tap(map->GetTutorialIsland()->getPosition());
    // Just past the 4.2 seconds after which the progress is saved; the fade need not have
    // finished.
    stepSeconds(4.3f);
    EXPECT_EQ(sandbox().saved("level_data_world_3"), 7);
    EXPECT_EQ(sandbox().saved("level_data_world_1"), 1);
}

TEST_F(WorldMap, AnOpenWorldLeadsToItsLevelSelectAndTheMapIgnoresTouchesWhileItChooses) {
    openWorlds();
    showMap();
    tap(worldPoint(3));
    EXPECT_TRUE(map->IsBusy());
    EXPECT_EQ(map->GetChooseTarget(), 3);
    tap(map->GetTutorialIsland()->getPosition());
    EXPECT_EQ(map->GetChooseTarget(), 3) << "busy: the island no longer reacts";
    EXPECT_EQ(sandbox().host.calls().size(), 1u) << "one analytics event";
    stepSeconds(4.2f + 0.1f);
    ASSERT_NE(dynamic_cast<World_1*>(runningScreen()), nullptr) << "no transition into the level select";
    EXPECT_EQ(GameDataLocal::sharedGameDataLocal()->GetWorldID(), 3);
}

TEST_F(WorldMap, EachWorldAnswersItsOwnCodeAndWorld4NeverReacts) {
    openWorlds();
    showMap();
    // The codes are not the world numbers: world 1 answers 3 and world 3 answers 1, while 2 and 4
    // answer their own.
    const int codes[4] = {3, 2, 1, 4};
    for (int n = 1; n <= 4; ++n) EXPECT_EQ(map->RayCastingDetection(worldPoint(n)), codes[n - 1]) << "world " << n;
    EXPECT_EQ(map->RayCastingDetection(Vec2(5, 5)), BramblewayMap::kNoWorld);
    // The centre lies inside world 4's outline and gives a code, as checked above, yet the tap
    // starts nothing: a hit alone is not enough.
    tap(worldPoint(4));
    EXPECT_FALSE(map->IsBusy());
}

TEST_F(WorldMap, AWorldThatIsNotOpenStaysGreyAndClosedWhateverTheOthersSay) {
    openWorlds();
    // Has to follow openWorlds, which would set the value back to 1.
    sandbox().save("level_data_world_2", 0);
    showMap();
    EXPECT_FALSE(map->GetWorldPicture(2)->isVisible());
    tap(worldPoint(2));
    EXPECT_FALSE(map->IsBusy());
    EXPECT_TRUE(map->GetWorldPicture(1)->isVisible());
}

TEST_F(WorldMap, AWorldFadesInTheFirstTimeItIsShownAndAtOnceAfterwards) {
    openWorlds();
    sandbox().save("first_time_open_world_2", 0);
    showMap();
    // An upper limit and not 0, which leaves room for a fade that has already begun.
    EXPECT_LT(map->GetWorldPicture(2)->getOpacity(), 50);
    EXPECT_EQ(map->GetWorldPicture(1)->getOpacity(), 255);
    // Saved as soon as the picture is shown and not when the fade ends, so leaving early still
    // counts as the first visit.
    EXPECT_EQ(sandbox().saved("first_time_open_world_2"), 1);
    stepSeconds(1.6f);
    EXPECT_EQ(map->GetWorldPicture(2)->getOpacity(), 255);
    showMap();
    EXPECT_EQ(map->GetWorldPicture(2)->getOpacity(), 255) << "the next visit shows it at once";
}

TEST_F(WorldMap, BrokenOutlinesLeaveTheirWorldUntouchableAndSaySo) {
    openWorlds();
    struct Case {
        const char* what;
        std::string world2;
    };
    // Two points, or three on one line, enclose no area. In the self-crossing outline, the side
    // from (-100,-100) to (100,100) is cut by the one from (100,-100) to (-100,50) near (-14,-14).
    // The last object is a plain rectangle without a polygon.
    const Case cases[] = {
        {"missing", ""},
        {"two points", "<objectgroup name=\"World_2\"><object x=\"950\" y=\"400\"><polygon points=\"0,0 50,50\"/></object></objectgroup>"},
        {"flat", "<objectgroup name=\"World_2\"><object x=\"950\" y=\"400\"><polygon points=\"0,0 50,0 100,0\"/></object></objectgroup>"},
        {"self-crossing", "<objectgroup name=\"World_2\"><object x=\"950\" y=\"400\"><polygon points=\"-100,-100 100,100 100,-100 -100,50\"/></object></objectgroup>"},
        {"no points", "<objectgroup name=\"World_2\"><object x=\"950\" y=\"400\" width=\"10\" height=\"10\"/></objectgroup>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeResource("Map/Map.tmx", mapFile(squareAround(1) + c.world2 + squareAround(3) + squareAround(4)));
        // Starts before showMap, because the outlines are read and the complaint logged while the
        // map is being shown.
        testsupport::LogCapture log;
        showMap();
        EXPECT_TRUE(log.contains("World_2")) << "a log line names the group";
        EXPECT_TRUE(map->GetWorld(2).GetEdges().empty());
        tap(worldPoint(2));
        EXPECT_FALSE(map->IsBusy());
        EXPECT_EQ(map->RayCastingDetection(worldPoint(1)), 3) << "the other worlds still answer";
    }
}

TEST_F(WorldMap, AMissingMapFileLeavesEveryWorldUntouchable) {
    // SetUp has just written the file, so it has to be removed here, before the map is created.
    std::filesystem::remove(std::filesystem::path(testsupport::LevelResources::get().root()) / "Map/Map.tmx");
    openWorlds();
    testsupport::LogCapture log;
    showMap();
    for (int n = 1; n <= 4; ++n) EXPECT_EQ(map->RayCastingDetection(worldPoint(n)), BramblewayMap::kNoWorld);
    EXPECT_TRUE(log.contains("World_1"));
}

TEST_F(WorldMap, OnAWideScreenTheOutlinesMoveRightWithTheScenery) {
    openWorlds();
    useWindow(2730, 1536);  // 16:9: 2730 design points wide, e = 341
    showMap();
    const float e = (2730 - 2048) / 2.0f;
    // World 3's picture lands at 341 + 1466.88 = 1807.88. Its outline must shift by the same 341,
    // or the hits below would miss.
    EXPECT_FLOAT_EQ(map->GetWorldPicture(3)->getPositionX(), e + 0.955f * 1536);
    EXPECT_EQ(map->RayCastingDetection(worldPoint(3)), 1);
    // The square spans 200 points around the picture: its left side lies 100 left of it.
    EXPECT_EQ(map->RayCastingDetection(worldPoint(3) - Vec2(99, 0)), 1);
    EXPECT_EQ(map->RayCastingDetection(worldPoint(3) - Vec2(101, 0)), BramblewayMap::kNoWorld);
}

TEST_F(WorldMap, ATouchThatEndsWithoutABeginIsIgnored) {
    openWorlds();
    showMap();
    // The handler is called directly and not through tap, so this flag is the only difference
    // between the two calls.
    isTouchBegin = false;
    map->OnTouchesEnded({worldPoint(3)});
    EXPECT_FALSE(map->IsBusy());
    isTouchBegin = true;
    map->OnTouchesEnded({worldPoint(3)});
    EXPECT_TRUE(map->IsBusy());
}

TEST_F(WorldMap, TheHomeButtonGoesBackToTheMainMenuUnderAFade) {
    showMap();
    press(button(map, "PauseUI_Home.png"));
    stepSeconds(1.1f);
    EXPECT_NE(dynamic_cast<MainScene*>(runningScreen()), nullptr);
}

}  // namespace
