// The board that ends a level: the stars and gold of a win, what a win saves
// (and in which order, so that a cut between two writes loses nothing), the
// next level opened, the life a loss costs, and where each button leads.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "GameDataLocal.h"
#include "HelloWorld.h"
#include "LevelFiles.h"
#include "NativeJava.h"
#include "ResultScene.h"
#include "ShowResource.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Layer.h"
#include "engine/text/Label.h"
#include "engine/ui/MenuItemSprite.h"
#include "support/ScreenFixture.h"

namespace {

using testsupport::ScreenFixture;

// Every key a win may write.
const char* const kWinKeys[] = {"gold", "level_data_world_0", "level_data_world_1", "level_data_world_2",
                                "level_data_world_3", "level_data_world_4", "did_finish_tutorial_level_1"};

// Puts the result of a played level into the shared GameDataLocal, then builds the board from it,
// since CreateScene takes no arguments. The gold, stars and lives are already saved when the show
// helpers return, before a frame has run. A test must therefore write its starting saves before
// showing a board, and can check the new ones right after. What the player sees is read from the
// node tree, mostly after stepping time.
class ResultSceneTest : public ScreenFixture {
protected:
    // The lives countdown is saved as of now, so no lives are owed for time away.
    void SetUp() override {
        ScreenFixture::SetUp();
        sandbox().save("end_time", static_cast<int>(sandbox().now));
        sandbox().save("second", 300);
        // As in a full pack, every level the boards can lead to exists: the
        // play scene refuses a map it cannot play (a missing one among them).
        const std::filesystem::path root = testsupport::LevelResources::get().root();
        for (int world = 0; world <= 4; ++world) {
            for (int level = 1; level <= LevelFiles::kLevelsPerWorld; ++level) {
                const std::filesystem::path map = root / LevelFiles::LevelPath(world, level);
                // The error code overloads report a failure instead of throwing, so SetUp goes on
                // without the map. A test that needs that map then fails by itself.
                std::error_code ignored;
                std::filesystem::create_directories(map.parent_path(), ignored);
                // Maps already in the resource folder stay as they are, and copy_file would refuse
                // to overwrite them anyway. The check also refills what an earlier test took away:
                // the test of the next button removes levels 7 and 8 of world 3.
                if (!std::filesystem::exists(map)) {
                    std::filesystem::copy_file(BRAMBLEWAY_FIXTURES "/levels/flat.tmx", map, ignored);
                }
            }
        }
    }

    // The fields are filled by position: {2, 5, 4, 4, 60, 60} is world 2, level 5, 4 of 4 actions
    // and 60 of 60 seconds. What is left out keeps its default, and the defaults earn three stars
    // (0 of 5 actions, 10 of 60 seconds). A test that passes just a world and a level therefore
    // gets the highest pay, so changing a default shifts the gold several tests expect.
    struct Outcome {
        int world = 1, level = 1;
        int used = 0, limitAction = 5;
        int seconds = 10, limitTime = 60;
    };

    // Everything must be set before show(), because the board is judged and saved while it is
    // being made. The two flags at the end select the win board; showGameOver sets them the other
    // way round, so both helpers write both flags and can follow one another in a test.
    ResultScene* showWin(const Outcome& o) {
        GameDataLocal* data = sandbox().data();
        data->SetWorldID(o.world);
        data->SetLevelID(o.level);
        data->SetCurrentLevel(LevelFiles::LevelPath(o.world, o.level));
        data->SetUsedActions(o.used);
        data->SetLimitAction(o.limitAction);
        data->SetTimeSecond(o.seconds);
        data->SetLimitTime(o.limitTime);
        data->SetFinished(true);
        data->SetGameOver(false);
        return show();
    }

    // Leaves actions, times and limits as they were, since a loss is not scored: the star count
    // stays 0 and the gold is untouched.
    ResultScene* showGameOver(int world, int level) {
        GameDataLocal* data = sandbox().data();
        data->SetWorldID(world);
        data->SetLevelID(level);
        data->SetCurrentLevel(LevelFiles::LevelPath(world, level));
        data->SetFinished(false);
        data->SetGameOver(true);
        return show();
    }

    // Puts the board on a layer and the layer on a new scene. The tests rely on this depth:
    // board->getParent()->getParent() is the scene, which they compare with the running one to see
    // that the board stayed. Returns null without touching the running scene when no board could
    // be made.
    ResultScene* show() {
        ResultScene* board = ResultScene::CreateScene();
        if (!board) return nullptr;
        engine::Layer* level = engine::Layer::create();
        level->addChild(board, 2000, 2000);
        showOnNewScene(level);
        return board;
    }

    // A stand-in for a popup of a later screen: records that it was asked for.
    void standInPopup(ScreenFlow::Popup popup, std::vector<int>& zOrders) {
        // The vector is held by reference, so it must live for as long as the popup can be asked
        // for. It gets a 0 for every request, so its size is the count that matters; the real
        // z-order is read from the board with plainChildren.
        ScreenFlow::SetPopup(popup, [&zOrders](engine::Node*) {
            engine::Node* node = engine::Node::create();
            zOrders.push_back(0);
            return node;
        });
    }
    // The z-order at which the board holds a child that is a plain node.
    static std::vector<int> plainChildren(engine::Node* board) {
        std::vector<int> z;
        for (engine::Node* child : board->getChildren()) {
            // The exact type name keeps out sprites, labels and other subclasses, which a
            // dynamic_cast to Node would let through. What remains here are the nodes made by
            // standInPopup.
            if (std::string(child->getTypeName()) == "Node") z.push_back(child->getLocalZOrder());
        }
        return z;
    }

    // Takes a snapshot that can be compared key by key after later wins. The star key is not part
    // of it, because its name depends on the world and level played.
    std::map<std::string, int> savedWinKeys() {
        std::map<std::string, int> values;
        for (const char* key : kWinKeys) values[key] = sandbox().saved(key);
        return values;
    }
};

// ---- the rules --------------------------------------------------------------

TEST_F(ResultSceneTest, GoldRisesOverThePlayOrderWithEachStar) {
    // Level index i = 15 x (play order - 1) + level - 1; worlds play 3, 2, 1, 4.
    struct Case {
        int world, level, stars, gold;
    };
    // The rows follow 10 + 5i for one star, 30 + 10i for two and 60 + 15i for three. World 2 level
    // 5 has i = 15 x 1 + 4 = 19, so three stars pay 60 + 285 = 345. The last row holds input out
    // of range (world 5, levels 16 and 0, no stars), which must pay 0 instead of running on along
    // the formula.
    const std::vector<Case> cases{
        {3, 1, 1, 10},   {3, 1, 2, 30},   {3, 1, 3, 60},     // i = 0
        {3, 15, 1, 80},  {3, 15, 2, 170}, {3, 15, 3, 270},   // i = 14
        {2, 1, 1, 85},   {2, 5, 3, 345},  {2, 15, 2, 320},   // i = 15, 19, 29
        {1, 1, 1, 160},  {1, 1, 2, 330},  {1, 15, 3, 720},   // i = 30, 30, 44
        {4, 1, 3, 735},  {4, 15, 1, 305}, {4, 15, 3, 945},   // i = 45, 59, 59
        {0, 1, 1, 10},   {0, 1, 2, 30},   {0, 1, 3, 60},     // the tutorial, when it pays
        {5, 1, 3, 0},    {1, 16, 3, 0},   {1, 0, 1, 0},      {1, 3, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("world " + std::to_string(c.world) + " level " + std::to_string(c.level) + ", " +
                     std::to_string(c.stars) + " stars");
        EXPECT_EQ(ResultScene::GoldFor(c.world, c.level, c.stars), c.gold);
    }
}

TEST_F(ResultSceneTest, TheActionAndTimeStarsAreJudgedInclusively) {
    struct Case {
        int used, limitAction, seconds, limitTime, stars;
    };
    // Reaching a limit exactly still earns its star, and one past it loses just that star: 6 of 5
    // actions leaves two, and 61 of 60 seconds on top leaves one. That last star is for the win
    // itself. Limits of 0 are met by 0 used.
    const std::vector<Case> cases{
        {5, 5, 60, 60, 3}, {6, 5, 60, 60, 2}, {5, 5, 61, 60, 2}, {6, 5, 61, 60, 1}, {0, 0, 0, 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.used) + "/" + std::to_string(c.limitAction) + " actions, " +
                     std::to_string(c.seconds) + "/" + std::to_string(c.limitTime) + " s");
        EXPECT_EQ(ResultScene::StarsFor(c.used, c.limitAction, c.seconds, c.limitTime), c.stars);
    }
}

// ---- a win --------------------------------------------------------------------

TEST_F(ResultSceneTest, ThreeStarsInTheFifthLevelOfWorldTwoPay345AndShowIt) {
    sandbox().save("gold", 1000);
    // Both limits are met exactly, so this is also the inclusive case on a real board. The index
    // is 19, which pays 345, and the balance goes from 1000 to 1345: the win adds to the gold
    // already saved.
    ResultScene* board = showWin({2, 5, 4, 4, 60, 60});
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->getKind(), ResultScene::Kind::Win);
    EXPECT_EQ(board->getStarCount(), 3);
    EXPECT_EQ(board->getGoldWon(), 345);
    EXPECT_EQ(board->getGoldLabel()->getString(), "x345");
    EXPECT_EQ(sandbox().saved("gold"), 1345);
    EXPECT_EQ(sandbox().saved("world_2_star_level_5"), 3);
    EXPECT_EQ(timesPlayed("Sound/sfx_win.ogg"), 1);
}

// Gold and stars follow different rules on a replay: gold is added again for the present result,
// while the stars keep the higher of the old and new counts.
TEST_F(ResultSceneTest, AReplayedLevelPaysAgainAndItsStarsNeverGoDown) {
    sandbox().save("gold", 100);
    sandbox().save("world_3_star_level_2", 3);
    sandbox().save("level_data_world_3", 5);
    // 9 of 4 actions and 99 of 60 seconds miss both limits. One star at index 1 pays 10 + 5 = 15.
    showWin({3, 2, 9, 4, 99, 60});   // one star this time
    EXPECT_EQ(sandbox().saved("gold"), 100 + 15);
    EXPECT_EQ(sandbox().saved("world_3_star_level_2"), 3) << "a worse result keeps the best";

    // The saved best is lowered by hand, so that the two stars of the next win are a real
    // improvement.
    sandbox().save("world_3_star_level_2", 1);
    showWin({3, 2, 4, 4, 99, 60});   // two stars
    EXPECT_EQ(sandbox().saved("world_3_star_level_2"), 2) << "a better one raises it";
    EXPECT_EQ(sandbox().saved("level_data_world_3"), 5) << "an opened level stays opened";
}

TEST_F(ResultSceneTest, TheStarsAreSavedWithTheWinAndShownAThirdOfASecondLater) {
    ResultScene* board = showWin({1, 3, 1, 5, 10, 60});
    EXPECT_EQ(sandbox().saved("world_1_star_level_3"), 3) << "saved at once: leaving early loses nothing";
    // Checked before any time passes: the save is already there while the board still shows no
    // filled star. Tying the save to the star animation would break the line above.
    EXPECT_TRUE(findAll(board->getBoard(), "UI_Star.png").empty());
    stepSeconds(0.3f);
    const std::vector<engine::Sprite*> stars = findAll(board->getBoard(), "UI_Star.png");
    ASSERT_EQ(stars.size(), 3u);
    ASSERT_NE(find(board->getBoard(), "UI_Light.png"), nullptr) << "three stars light the middle one";
    std::vector<engine::Vec2> bursts;
    // The bursts are looked for among the direct children of the popup sprite, so they must be
    // added there and not to the stars or to the board.
    for (engine::Node* child : board->getBoard()->getChildren()) {
        if (dynamic_cast<engine::ParticleSystem*>(child)) {
            EXPECT_EQ(child->getLocalZOrder(), 5);
            EXPECT_FLOAT_EQ(child->getScale(), 2.0f);
            bursts.push_back(child->getPosition());
        }
    }
    EXPECT_EQ(bursts.size(), 3u) << "a burst at every star";
    stepSeconds(1.5f);
    // The board (UI_Popup.png) is 700 x 500.
    EXPECT_EQ(stars[0]->getPosition(), engine::Vec2(0.315f * 700, 0.565f * 500));
    // The filled stars are found in the order left, right, middle, so index 2 is the large middle
    // one. For the black stars of the win board the middle one is index 1.
    EXPECT_FLOAT_EQ(stars[0]->getScale(), 0.51f);
    EXPECT_EQ(stars[1]->getPosition(), engine::Vec2(0.685f * 700, 0.565f * 500));
    EXPECT_FLOAT_EQ(stars[1]->getScale(), 0.51f);
    EXPECT_EQ(stars[2]->getPosition(), engine::Vec2(0.5f * 700, 0.635f * 500));
    EXPECT_FLOAT_EQ(stars[2]->getScale(), 0.65f);
    EXPECT_EQ(stars[2]->getLocalZOrder(), 13);
}

TEST_F(ResultSceneTest, TheWinBoardScalesInToTwiceItsSizeWithItsButtonsTimeAndResourceBar) {
    // 9 of 5 actions and 95 of 60 seconds give one star. World 2 level 7 has index 15 + 6 = 21, so
    // the label reads 10 + 105 = 115, and 95 seconds read 01:35.
    ResultScene* board = showWin({2, 7, 9, 5, 95, 60});
    engine::Sprite* popup = board->getBoard();
    EXPECT_FLOAT_EQ(popup->getScale(), 0.0f);
    // The popup starts at scale 0 and has its full size after 1.1 seconds. The tests that press a
    // button step the same time first.
    stepSeconds(1.1f);
    EXPECT_FLOAT_EQ(popup->getScale(), 2.0f);
    EXPECT_EQ(popup->getPosition(), engine::Vec2(1024, 768));
    struct Element {
        const char* frame;
        float x, y, scale;
        int z;
    };
    const std::vector<Element> elements{
        {"UI_BramblewayCleared.png", 0.5f, 0.9f, 1, 3}, {"TitleGach.png", 0.5f, 0.8f, 0.5f, 100},
        {"Level_Name_inGame.png", 0.47f, 0.8f, 0.7f, 100}, {"UI_Gold.png", 0.45f, 0.335f, 0.5f, 3},
    };
    // The English caption sits 5 points further right.
    const float captionShift = NativeJava::getInstance()->getEN() ? 5 : 0;
    for (const Element& e : elements) {
        SCOPED_TRACE(e.frame);
        engine::Sprite* sprite = find(popup, e.frame);
        ASSERT_NE(sprite, nullptr);
        const float shift = std::string(e.frame) == "Level_Name_inGame.png" ? captionShift : 0;
        // Positions are fractions of the popup's own 700 x 500, not of the screen, and its scale
        // of 2 does not enter into them: the gold icon stands at 0.45 x 700 = 315 and 0.335 x 500
        // = 167.5.
        EXPECT_EQ(sprite->getPosition(), engine::Vec2(e.x * 700 + shift, e.y * 500));
        EXPECT_FLOAT_EQ(sprite->getScale(), e.scale);
        EXPECT_EQ(sprite->getLocalZOrder(), e.z);
    }
    const std::vector<engine::Sprite*> empty = findAll(popup, "UI_Star_Black.png");
    ASSERT_EQ(empty.size(), 3u);
    EXPECT_EQ(empty[1]->getPosition(), engine::Vec2(0.5f * 700, 0.65f * 500));
    const char* buttons[] = {"UI_Select.png", "UI_Replay.png", "UI_Next.png"};
    const float xs[] = {0.35f, 0.5f, 0.65f};
    for (int i = 0; i < 3; ++i) {
        engine::MenuItem* item = button(popup, buttons[i]);
        ASSERT_NE(item, nullptr) << buttons[i];
        EXPECT_EQ(item->getPosition(), engine::Vec2(xs[i] * 700, 0.2f * 500));
        EXPECT_FLOAT_EQ(item->getScale(), 0.5f);
    }
    std::vector<std::string> texts;
    // Comparing the whole list pins the order of the labels as well as their texts, and an
    // additional label on the popup would fail it too.
    for (engine::Node* child : popup->getChildren()) {
        if (auto* label = dynamic_cast<engine::Label*>(child)) texts.push_back(label->getString());
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"x115", "01:35", "07"}))
        << "gold won (one star at index 21), time played, level number (drawn over the ribbon)";
    int bars = 0;
    for (engine::Node* child : board->getChildren()) {
        if (dynamic_cast<ShowResource*>(child)) {
            ++bars;
            EXPECT_EQ(child->getLocalZOrder(), 2000);
        }
    }
    EXPECT_EQ(bars, 1);
}

// A level opens when the level won is the newest one open and is not the 15th: {1, 3} with 3 open
// goes to 4, but {4, 4} with 7 open stays at 7. The reward depends on the level just opened, not
// on the one won, so winning level 4 opens 5 and brings it. Winning level 9 again with 12 open
// brings none.
TEST_F(ResultSceneTest, WinningOpensTheNextLevelOnceAndEveryFifthWithAReward) {
    struct Case {
        int world, level, opened, openedAfter;
        bool reward;
    };
    const std::vector<Case> cases{
        {1, 3, 3, 4, false},  {1, 4, 4, 5, true},   {2, 9, 9, 10, true},   {3, 14, 14, 15, true},
        {4, 4, 7, 7, false},  {2, 9, 12, 12, false}, {1, 15, 15, 15, false}, {0, 1, 1, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("world " + std::to_string(c.world) + " level " + std::to_string(c.level) + ", " +
                     std::to_string(c.opened) + " opened");
        const std::string key = "level_data_world_" + std::to_string(c.world);
        sandbox().save(key, c.opened);
        // A fresh list for every case, registered again on the next line, so that the count
        // belongs to this win alone and the callback does not point at the list of the round
        // before.
        std::vector<int> asked;
        standInPopup(ScreenFlow::Popup::RewardEach5Level, asked);
        ResultScene* board = showWin({c.world, c.level});
        EXPECT_EQ(sandbox().saved(key), c.openedAfter);
        EXPECT_EQ(asked.size(), c.reward ? 1u : 0u);
        if (c.reward) {
            EXPECT_EQ(plainChildren(board), std::vector<int>{100}) << "under the resource bar";
        }
    }
}

// The tutorial level pays while it is the newest one open. The first win opens level 2 of world 0,
// so the same level won again is no longer the newest and pays 0, even with three stars. That
// keeps the tutorial from being a source of gold without limit.
TEST_F(ResultSceneTest, TheTutorialPaysOnlyOnItsNewestLevelAndItsFirstWinOpensTheWorlds) {
    sandbox().save("gold", 500);
    sandbox().save("level_data_world_0", 1);
    std::vector<int> asked;
    standInPopup(ScreenFlow::Popup::RewardTutorial, asked);
    ResultScene* board = showWin({0, 1, 9, 5, 10, 60});   // two stars
    EXPECT_EQ(board->getGoldWon(), 30);
    EXPECT_EQ(sandbox().saved("gold"), 530);
    EXPECT_EQ(sandbox().saved("level_data_world_3"), 1);
    EXPECT_EQ(sandbox().saved("did_finish_tutorial_level_1"), 1);
    EXPECT_EQ(sandbox().saved("level_data_world_0"), 2);
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_EQ(plainChildren(board), std::vector<int>{1000});
    EXPECT_NE(find(board->getBoard(), "Tutorial_Level_Name.png"), nullptr);
    EXPECT_EQ(find(board->getBoard(), "Level_Name_inGame.png"), nullptr);
    int numbers = 0;
    for (engine::Node* child : board->getBoard()->getChildren()) {
        auto* label = dynamic_cast<engine::Label*>(child);
        // A child that is not a label gives a null pointer, and the && stops before using it.
        numbers += label && label->getString() == "01";
    }
    EXPECT_EQ(numbers, 0) << "no level number on a tutorial board";

    // No save is reset in between: this win starts from what the first one left, with
    // level_data_world_0 at 2.
    board = showWin({0, 1, 0, 5, 10, 60});   // a replay, three stars
    EXPECT_EQ(board->getGoldWon(), 0);
    EXPECT_EQ(board->getGoldLabel()->getString(), "x0");
    EXPECT_EQ(sandbox().saved("gold"), 530);
    EXPECT_EQ(asked.size(), 1u) << "no second tutorial reward";
}

// ---- saving ---------------------------------------------------------------------

TEST_F(ResultSceneTest, ACutBetweenTwoWritesOfAWinLowersNothingAndTheNextWinMakesItWhole) {
    struct Start {
        int world, level;
        std::map<std::string, int> saved;
    };
    // The starts differ in what a win has to write: an ordinary newest level, the tutorial with
    // its extra keys, and the last level of a world, where no further level of that world opens.
    // The tutorial is the strict one, because a replay pays nothing once its next level is open.
    // Gold must therefore be saved before that key, or a cut between them would lose the pay for
    // good.
    const std::vector<Start> starts{
        {2, 4, {{"gold", 1000}, {"level_data_world_2", 4}}},
        {0, 1, {{"gold", 1000}, {"level_data_world_0", 1}}},
        {3, 15, {{"gold", 20}, {"level_data_world_3", 15}, {"level_data_world_2", 0}}},
    };
    for (const Start& start : starts) {
        SCOPED_TRACE("world " + std::to_string(start.world) + " level " + std::to_string(start.level));
        // Every round must start from the same state, so all win keys go to 0 before the start
        // values are put back. The star key is cleared separately because it is not in kWinKeys.
        auto reset = [&] {
            for (const char* key : kWinKeys) sandbox().save(key, 0);
            sandbox().save("world_" + std::to_string(start.world) + "_star_level_" + std::to_string(start.level), 0);
            for (const auto& [key, value] : start.saved) sandbox().save(key, value);
        };
        reset();
        const std::map<std::string, int> before = savedWinKeys();
        // The writes are copied into a vector of their own, since every round below shows another
        // board. Their order is the order in which the win saved them.
        const std::vector<std::pair<std::string, int>> writes = showWin({start.world, start.level})->getWinWrites();
        const std::map<std::string, int> whole = savedWinKeys();
        ASSERT_FALSE(writes.empty());
        EXPECT_EQ(writes.front().first, "gold") << "gold is written first";
        // Runs from no write at all up to and including all of them, so n writes give n + 1
        // rounds.
        for (size_t cut = 0; cut <= writes.size(); ++cut) {
            SCOPED_TRACE("cut after " + std::to_string(cut) + " writes");
            reset();
            for (size_t i = 0; i < cut; ++i) sandbox().save(writes[i].first, writes[i].second);
            // A cut win may leave keys unwritten but must not put any below its value from before
            // the win.
            for (const auto& [key, value] : savedWinKeys()) EXPECT_GE(value, before.at(key)) << key;
            showWin({start.world, start.level});   // the player wins the level again
            // At least, not equal: gold may be paid twice. In the tutorial, a cut after the gold
            // leaves 1000 + 60, and winning again adds 60 more, for 1120 against 1060 in an uncut
            // win.
            for (const auto& [key, value] : savedWinKeys()) EXPECT_GE(value, whole.at(key)) << key;
        }
    }
}

// Follows one win from memory to disk: the values are readable at once although the write failed,
// the failure is logged one time, and pressing a button that leaves the board writes them after
// the folder has come back.
TEST_F(ResultSceneTest, AWinWhileTheSaveFolderCannotBeWrittenPlaysOnLogsOnceAndIsSavedAtTheNextChance) {
    namespace fs = std::filesystem;
    sandbox().save("gold", 1000);
    sandbox().save("level_data_world_1", 3);
    // The save folder goes away and a file stands in its way: nothing can be written.
    const std::string folder = sandbox().directory;
    const std::string away = folder + ".away";
    fs::rename(folder, away);
    std::ofstream(folder) << "in the way";

    testsupport::LogCapture log;
    ResultScene* board = showWin({1, 3});
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(sandbox().saved("gold"), 1000 + 540) << "three stars at index 32, read from memory";
    EXPECT_EQ(sandbox().saved("level_data_world_1"), 4);
    EXPECT_EQ(log.count("ResultScene: the save folder cannot be written"), 1);
    EXPECT_EQ(log.count("UserDefault: "), 1) << "the win is one write to the store";
    EXPECT_FALSE(engine::UserDefault::getInstance()->isSaved());
    stepSeconds(1.5f);   // the board plays on
    EXPECT_EQ(findAll(board->getBoard(), "UI_Star.png").size(), 3u);

    // The file has to go first, since a folder cannot be renamed onto a plain file.
    fs::remove(folder);
    fs::rename(away, folder);
    std::vector<int> asked;
    standInPopup(ScreenFlow::Popup::LifeShop, asked);
    ScreenFlow::SetScreen(ScreenFlow::Screen::LevelSelect, [] { return engine::Scene::create(); });
    press(button(board->getBoard(), "UI_Select.png"));   // leaving the board is the next chance
    EXPECT_TRUE(engine::UserDefault::getInstance()->isSaved());
    engine::UserDefault::getInstance()->setStorageDirectory(folder);   // read back from the disk
    EXPECT_EQ(sandbox().saved("gold"), 1540);
    EXPECT_EQ(sandbox().saved("level_data_world_1"), 4);
    EXPECT_EQ(sandbox().saved("world_1_star_level_3"), 3);
}

// ---- a loss ---------------------------------------------------------------------

TEST_F(ResultSceneTest, ALossCostsALifeOutsideTheTutorialAndNeverGoesBelowNone) {
    struct Case {
        int world, lives, livesAfter;
    };
    // The rows with 0 lives guard the lower bound: a loss leaves them at 0, not at -1. World 0
    // keeps its 3 lives, as the tutorial costs none.
    for (const Case& c : std::vector<Case>{{2, 3, 2}, {1, 0, 0}, {4, 1, 0}, {0, 3, 3}, {0, 0, 0}}) {
        SCOPED_TRACE("world " + std::to_string(c.world) + " with " + std::to_string(c.lives) + " lives");
        sandbox().save("life", c.lives);
        sandbox().save("gold", 50);
        ResultScene* board = showGameOver(c.world, 2);
        EXPECT_EQ(board->getKind(), ResultScene::Kind::GameOver);
        EXPECT_EQ(sandbox().saved("life"), c.livesAfter);
        EXPECT_EQ(sandbox().saved("gold"), 50) << "a loss scores nothing";
        EXPECT_EQ(board->getStarCount(), 0);
    }
    // One sound for each of the five boards shown above; a new row in the table changes this
    // number.
    EXPECT_EQ(timesPlayed("Sound/sfx_lose.ogg"), 5);
}

TEST_F(ResultSceneTest, SkippingALevelIsOffInTheTutorialAndOnceEveryLevelIsOpen) {
    struct Case {
        int world, opened;
        bool enabled;
    };
    // World 1 marks the edge: with 14 levels open there is still one to skip to, with all 15 open
    // there is none. The button is present in both cases and merely disabled.
    for (const Case& c : std::vector<Case>{{0, 1, false}, {1, 14, true}, {1, 15, false}, {3, 2, true}}) {
        SCOPED_TRACE("world " + std::to_string(c.world) + ", " + std::to_string(c.opened) + " opened");
        sandbox().save("level_data_world_" + std::to_string(c.world), c.opened);
        ResultScene* board = showGameOver(c.world, 1);
        ASSERT_NE(board->getSkipLevelButton(), nullptr);
        EXPECT_EQ(board->getSkipLevelButton()->isEnabled(), c.enabled);
    }
}

TEST_F(ResultSceneTest, SkipAsksToSpendFiveDiamondsAndDoesNothingWithFewer) {
    std::vector<int> asked;
    standInPopup(ScreenFlow::Popup::SkipLevelConfirm, asked);
    sandbox().save("level_data_world_1", 2);
    // One short of the price. The same board is then used again with 5, so the button must read
    // the balance when it is pressed and not when the board is made.
    sandbox().save("diamond", 4);
    ResultScene* board = showGameOver(1, 2);
    stepSeconds(1.1f);
    press(board->getSkipLevelButton());
    EXPECT_TRUE(asked.empty());
    EXPECT_FALSE(sandbox().data()->GetCallShopInGameResult());

    sandbox().save("diamond", 5);
    press(board->getSkipLevelButton());
    EXPECT_EQ(asked.size(), 1u);
    // One above the 2000 at which the win board holds its resource bar, so this popup is drawn
    // over a bar at that height, unlike the reward at 100.
    EXPECT_EQ(plainChildren(board), std::vector<int>{2001});
    EXPECT_TRUE(sandbox().data()->GetCallShopInGameResult()) << "the level select opens the level when confirmed";
    EXPECT_EQ(sandbox().saved("diamond"), 5) << "the board itself spends nothing";
}

// ---- buttons --------------------------------------------------------------------

TEST_F(ResultSceneTest, HomeLeadsToTheLevelSelectOrFromTheTutorialToTheMapAndStaysWhenThatIsMissing) {
    // Set by the callbacks below when a screen is really created, so a value other than null shows
    // that the button asked for that screen.
    engine::Scene* map = nullptr;
    engine::Scene* select = nullptr;
    ResultScene* board = showWin({2, 3});
    stepSeconds(1.1f);
    press(button(board->getBoard(), "UI_Select.png"));
    EXPECT_EQ(board->getParent()->getParent(), engine::Director::getInstance()->getRunningScene())
        << "no level select in the build: the board stays";

    ScreenFlow::SetScreen(ScreenFlow::Screen::WorldMap, [&] { return map = engine::Scene::create(); });
    ScreenFlow::SetScreen(ScreenFlow::Screen::LevelSelect, [&] { return select = engine::Scene::create(); });
    press(button(board->getBoard(), "UI_Select.png"));
    EXPECT_NE(select, nullptr);
    EXPECT_EQ(engine::Director::getInstance()->getRunningScene(), select);

    board = showGameOver(0, 1);
    stepSeconds(1.1f);
    press(button(board->getBoard(), "UI_Select.png"));
    EXPECT_EQ(engine::Director::getInstance()->getRunningScene(), map);
}

TEST_F(ResultSceneTest, NextPlaysTheFollowingLevelOfTheWorldWhenItsMapIsThere) {
    namespace fs = std::filesystem;
    // The path is computed once, because the same map is removed again after the press.
    const fs::path map = fs::path(testsupport::LevelResources::get().root()) / LevelFiles::LevelPath(3, 7);
    fs::create_directories(map.parent_path());
    fs::copy_file(levelPath("flat.tmx"), map, fs::copy_options::overwrite_existing);
    ResultScene* board = showWin({3, 6});
    stepSeconds(1.1f);
    press(button(board->getBoard(), "UI_Next.png"));
    fs::remove(map);
    // The press must change the level number and the map path together, while the world stays 3:
    // the play scene that follows is built from this shared data.
    EXPECT_EQ(sandbox().data()->GetLevelID(), 7);
    EXPECT_EQ(sandbox().data()->GetCurrentLevel(), LevelFiles::LevelPath(3, 7));
    EXPECT_EQ(sandbox().data()->GetWorldID(), 3);
    stepFrames(1);
    EXPECT_NE(dynamic_cast<HelloWorld*>(runningScreen()), nullptr) << "a new play scene";

    // Level 8 has no map in this pack: the levels are shown instead of an empty world.
    fs::remove(fs::path(testsupport::LevelResources::get().root()) / LevelFiles::LevelPath(3, 8));
    engine::Scene* select = nullptr;
    ScreenFlow::SetScreen(ScreenFlow::Screen::LevelSelect, [&] { return select = engine::Scene::create(); });
    sandbox().data()->SetFinished(true);
    board = showWin({3, 7});
    stepSeconds(1.1f);
    testsupport::LogCapture log;
    press(button(board->getBoard(), "UI_Next.png"));
    EXPECT_TRUE(log.contains("no map"));
    EXPECT_EQ(engine::Director::getInstance()->getRunningScene(), select);
    // The missing map leaves the level number at 7. It must not move to 8 before the map is known
    // to exist.
    EXPECT_EQ(sandbox().data()->GetLevelID(), 7);
}

TEST_F(ResultSceneTest, NextAfterTheLastLevelOpensTheWorldBelowOnlyWhenItIsStillLockedThenShowsTheMap) {
    engine::Scene* map = nullptr;
    ScreenFlow::SetScreen(ScreenFlow::Screen::WorldMap, [&] { return map = engine::Scene::create(); });
    // Worlds are played in the order 3, 2, 1, 4, so finishing world 3 leads to world 2. A locked
    // world (0) gets its first level, while 7 open levels must stay 7: writing 1 regardless would
    // take progress away.
    for (int opened : {0, 7}) {
        SCOPED_TRACE(std::to_string(opened) + " levels of world 2 open");
        sandbox().save("level_data_world_2", opened);
        // Cleared every round, so the comparison at the end cannot pass with the map scene of the
        // round before.
        map = nullptr;
        ResultScene* board = showWin({3, 15});
        stepSeconds(1.1f);
        press(button(board->getBoard(), "UI_Next.png"));
        EXPECT_EQ(sandbox().saved("level_data_world_2"), opened == 0 ? 1 : 7);
        EXPECT_EQ(engine::Director::getInstance()->getRunningScene(), map);
    }
    map = nullptr;
    ResultScene* tutorial = showWin({0, 1});
    stepSeconds(1.1f);
    press(button(tutorial->getBoard(), "UI_Next.png"));
    EXPECT_EQ(engine::Director::getInstance()->getRunningScene(), map) << "the tutorial's next is the map";
}

TEST_F(ResultSceneTest, RestartWithoutALifeOpensTheLifeShopExceptInTheTutorial) {
    std::vector<int> asked;
    standInPopup(ScreenFlow::Popup::LifeShop, asked);
    sandbox().save("life", 0);
    ResultScene* board = showGameOver(2, 4);
    stepSeconds(1.1f);
    press(button(board->getBoard(), "UI_Replay.png"));
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_EQ(plainChildren(board), std::vector<int>{1000});
    // A frame passes before the check, so that a change of scene that waits for the next frame
    // would be noticed too.
    stepFrames(1);
    EXPECT_EQ(board->getParent()->getParent(), engine::Director::getInstance()->getRunningScene()) << "stays";

    // The same board is pressed again, now with lives saved, so the button must look up the lives
    // at each press. The count stays 2, because the loss was already paid for when the board was
    // shown.
    sandbox().save("life", 2);
    press(button(board->getBoard(), "UI_Replay.png"));
    stepFrames(1);
    EXPECT_NE(dynamic_cast<HelloWorld*>(runningScreen()), nullptr);
    EXPECT_EQ(sandbox().saved("life"), 2) << "restarting from the board takes no life";

    // No life again, but in world 0: the shop count must stay at the 1 from before and the level
    // must start.
    sandbox().save("life", 0);
    board = showGameOver(0, 1);
    stepSeconds(1.1f);
    press(button(board->getBoard(), "UI_Replay.png"));
    stepFrames(1);
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_NE(dynamic_cast<HelloWorld*>(runningScreen()), nullptr) << "the tutorial needs no life";
}

}  // namespace
