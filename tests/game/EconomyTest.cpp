// The shops, the confirmations and the rewards: what each package costs and
// gives in each state of the purse, that a purchase is one write (a save cut
// at any step keeps the old purse or the new one), that a prompt answers
// once, the skip-level flow, and which opened levels pay a reward.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "AskChangeToBuyGold.h"
#include "BuyGoldScene.h"
#include "BuyLifeScene.h"
#include "ConfirmScene.h"
#include "EconomyPopups.h"
#include "GameDataLocal.h"
#include "LevelFiles.h"
#include "Purse.h"
#include "ResultScene.h"
#include "RewardEach5Level.h"
#include "RewardTutorial.h"
#include "ShowResource.h"
#include "World_1.h"
#include "engine/base/String.h"
#include "engine/events/NotificationCenter.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Layer.h"
#include "engine/text/Label.h"
#include "engine/ui/MenuItemSprite.h"
#include "support/ScreenFixture.h"

namespace {

using testsupport::ScreenFixture;

// The three counts travel and compare as one value, so a check on a purchase also catches a count
// that should have stayed as it was.
struct Purse3 {
    int life, gold, diamond;
    bool operator==(const Purse3& o) const { return life == o.life && gold == o.gold && diamond == o.diamond; }
};
// GoogleTest finds this by argument lookup and prints both purses in words when a comparison
// fails. The save test also streams a purse into its own message.
std::ostream& operator<<(std::ostream& out, const Purse3& p) {
    return out << "{life " << p.life << ", gold " << p.gold << ", diamond " << p.diamond << "}";
}

// Fails the store's file operation number `failAt` (counted over the whole
// save), as a full disk or a read-only folder would.
class FailAtStep : public engine::StoreFiles {
public:
    // failAt counts from 0, so 0 fails the very first operation. A number past the end of the save
    // lets everything through, and failed() then stays false.
    explicit FailAtStep(int failAt) : m_failAt(failAt) {}
    int createTemporary(std::string& pattern) override { return fails() ? -1 : StoreFiles::createTemporary(pattern); }
    // A failing write reports -1 and passes nothing on, so none of that chunk reaches the
    // temporary file.
    ssize_t write(int fd, const char* data, size_t size) override {
        return fails() ? -1 : StoreFiles::write(fd, data, size);
    }
    bool sync(int fd) override { return !fails() && StoreFiles::sync(fd); }
    // The real close runs first, unlike the other operations, so the descriptor is given back even
    // when this step is the one reported as failed.
    bool close(int fd) override { return StoreFiles::close(fd) && !fails(); }
    bool rename(const std::string& from, const std::string& to) override {
        return !fails() && StoreFiles::rename(from, to);
    }
    bool syncFolder(const std::string& folder) override { return !fails() && StoreFiles::syncFolder(folder); }
    bool failed() const { return m_failed; }

private:
    // Each call is one step, and exactly one of them fails. With m_failAt 2 the calls see 0, 1 and
    // 2, the third fails, and a fourth sees 3 and goes through again. An operation must therefore
    // ask only once, or the steps would shift.
    bool fails() {
        if (m_step++ != m_failAt) return false;
        m_failed = true;
        return true;
    }
    int m_failAt;
    int m_step = 0;
    bool m_failed = false;
};

// Runs each test with a fixed stored clock and a full set of maps. Purses are written to and read
// from the store itself, so the tests judge what was saved and not what a label shows.
class Economy : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        EconomyPopups::Register();
        sandbox().save("end_time", static_cast<int>(sandbox().now));
        sandbox().save("second", 300);
        // Every level a board can lead to has a map, as in the full pack.
        const std::filesystem::path root = testsupport::LevelResources::get().root();
        for (int world : {0, 1}) {
            for (int level = 1; level <= LevelFiles::kLevelsPerWorld; ++level) {
                const std::filesystem::path map = root / LevelFiles::LevelPath(world, level);
                // The overloads that take an error code do not throw, so a folder or copy that
                // fails is passed over here and does not stop the setup.
                std::error_code ignored;
                std::filesystem::create_directories(map.parent_path(), ignored);
                // A map that is already there is kept. The copy only fills the gaps, so later
                // tests find the files of the first one.
                if (!std::filesystem::exists(map)) {
                    // The macro has to be a string literal, since the path is formed by joining
                    // two adjacent literals.
                    std::filesystem::copy_file(BRAMBLEWAY_FIXTURES "/levels/flat.tmx", map, ignored);
                }
            }
        }
    }
    void TearDown() override {
        // A FailAtStep lives on a test's stack, so the store must not keep a pointer to it once
        // the test is over.
        engine::UserDefault::getInstance()->setFiles(nullptr);
        ScreenFixture::TearDown();
    }

    void setPurse(const Purse3& p) {
        sandbox().save("life", p.life);
        sandbox().save("gold", p.gold);
        sandbox().save("diamond", p.diamond);
    }
    // Reads the saved values afresh on each call, so it can also be used after the store has been
    // loaded again from disk.
    Purse3 purse() { return {sandbox().saved("life"), sandbox().saved("gold"), sandbox().saved("diamond")}; }

    // A screen holding a resource bar, and the shop over it.
    template <class Shop>
    Shop* openShop() {
        // Each call builds a new screen and points the fields at it, so a loop over cases gets a
        // fresh bar and shop. The shop is a child of the screen and is returned without a retain:
        // a test that closes it and still wants to look at it must retain it first.
        screen = engine::Layer::create();
        bar = ShowResource::create();
        screen->addChild(bar, 2000);
        showOnNewScene(screen);
        Shop* shop = Shop::create();
        screen->addChild(shop, 3000);
        stepFrames(1);
        return shop;
    }
    // Looks at direct children only and returns the first of the type, or null. A prompt is
    // therefore found only when asked for on the node it was added to.
    template <class T>
    static T* childOf(engine::Node* parent) {
        for (engine::Node* child : parent->getChildren()) {
            if (auto* found = dynamic_cast<T*>(child)) return found;
        }
        return nullptr;
    }

    // Plain pointers that keep nothing alive. They are null until openShop sets them, and must not
    // be used after the node has been removed and freed.
    engine::Layer* screen = nullptr;
    ShowResource* bar = nullptr;
};

// ---- shops ------------------------------------------------------------------

TEST_F(Economy, EachPackageInEachStateOfThePurse) {
    constexpr int kMax = Purse::kMaxCount;
    // The purse before and after one purchase. A refused purchase is written as the same purse
    // twice.
    struct Case {
        const char* what;
        bool lifeShop;
        int package;
        Purse3 before, after;
        bool offersGold;  // the life shop's gold prompt came up
    };
    // The cases sit on both sides of each limit. 350 gold buys five lives and 349 does not. 200000
    // gold added to kMax - 199999 would end one above kMax, so it is refused and the diamonds
    // stay, while from kMax - 200000 it lands exactly on kMax. A refusal for full lives brings up
    // no gold prompt, since gold was not what was lacking.
    const Case cases[] = {
        {"1 life, exactly 100 gold", true, 1, {3, 100, 5}, {4, 0, 5}, false},
        {"1 life, 99 gold", true, 1, {3, 99, 5}, {3, 99, 5}, true},
        {"3 lives for 250", true, 2, {0, 1000, 5}, {3, 750, 5}, false},
        {"5 lives for 350 with lives full", true, 3, {10, 400, 5}, {15, 50, 5}, false},
        {"5 lives past the bought 12", true, 3, {12, 350, 0}, {17, 0, 0}, false},
        {"5 lives, 349 gold", true, 3, {2, 349, 5}, {2, 349, 5}, true},
        {"a negative gold balance buys nothing", true, 1, {2, -500, 5}, {2, -500, 5}, true},
        {"lives at the most a purse holds", true, 1, {kMax, 1000, 5}, {kMax, 1000, 5}, false},
        {"8000 gold, 39 diamonds", false, 1, {5, 0, 39}, {5, 0, 39}, false},
        {"8000 gold, exactly 40 diamonds", false, 1, {5, 0, 40}, {5, 8000, 0}, false},
        {"18000 gold for 90", false, 2, {5, 10, 100}, {5, 18010, 10}, false},
        {"40000 gold for 200", false, 3, {5, 0, 200}, {5, 40000, 0}, false},
        {"90000 gold for 450", false, 4, {5, 0, 449}, {5, 0, 449}, false},
        {"200000 gold for 1000", false, 5, {5, 7, 1000}, {5, 200007, 0}, false},
        {"gold that would pass the most a purse holds", false, 5, {5, kMax - 199999, 1000},
         {5, kMax - 199999, 1000}, false},
        {"gold that just reaches it", false, 5, {5, kMax - 200000, 1000}, {5, kMax, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setPurse(c.before);
        if (c.lifeShop) {
            BuyLifeScene* shop = openShop<BuyLifeScene>();
            shop->PurchaseLife(c.package);
            // Only the life shop is checked for the prompt. In the gold shop's cases offersGold is
            // just filled in.
            EXPECT_EQ(childOf<AskChangeToBuyGold>(shop) != nullptr, c.offersGold);
        } else {
            openShop<BuyGoldScene>()->PurchaseGold(c.package);
        }
        EXPECT_EQ(purse(), c.after);
        // Each price is above zero, so a purchase always changes the purse and an unchanged one
        // means a refusal. The sound and the analytics event must then follow the same answer.
        const bool bought = !(c.after == c.before);
        EXPECT_EQ(timesPlayed("Sound/sfx_buy_successful.ogg"), bought ? 1 : 0);
        // For package 2 of the life shop this gives "analytics Shop Buy_Life_Package_2".
        const std::string event = std::string("analytics Shop Buy_") + (c.lifeShop ? "Life" : "Gold") + "_Package_" +
                                  std::to_string(c.package);
        EXPECT_EQ(std::count(sandbox().host.calls().begin(), sandbox().host.calls().end(), event), bought ? 1 : 0);
        // Without clearing both records, the second successful case would count two sounds, and a
        // refused one would still see the last purchase.
        sandbox().audio.clearCalls();
        sandbox().host.clearCalls();
    }
}

// Package 2 gives 3 lives for 250 gold, twice: 4, 7, 10 lives and 1000, 750, 500 gold. A second
// round that started from the old values would end at 7 lives and 750 gold.
TEST_F(Economy, BuyingThroughTheButtonsCountsTheBarToTheSavedValuesAndTellsTheLevel) {
    setPurse({4, 1000, 5});
    int lifeNotices = 0;
    engine::Node* observer = engine::Node::create();
    // The node is in no scene, so this retain is what keeps it alive while frames are stepped. It
    // is released only after its observers are removed, because the callback refers to a local
    // counter.
    observer->retain();
    engine::NotificationCenter::getInstance()->addObserver(
        observer,
        [&](engine::Ref* object) {
            auto* text = dynamic_cast<engine::String*>(object);
            // The text is expected to be the same in both rounds while the lives go to 7 and then
            // 10, so it is not the new total.
            if (text && text->getString() == "6") ++lifeNotices;
        },
        "UpdateLifeTitle");
    BuyLifeScene* shop = openShop<BuyLifeScene>();
    stepSeconds(1.2f);  // the board's scale-in
    for (int round = 0; round < 2; ++round) {
        press(shop->GetBuyButton(2));
        ConfirmScene* prompt = childOf<ConfirmScene>(shop);
        ASSERT_NE(prompt, nullptr);
        EXPECT_EQ(prompt->getBuyType(), ConfirmScene::kBuyLife);
        EXPECT_EQ(prompt->getIDPacket(), 2);
        press(button(prompt, "Popup_Yes.png"));
        EXPECT_EQ(childOf<ConfirmScene>(shop), nullptr);
        // Gives the bar time to finish counting, since its labels are compared with the saved
        // values after the last round.
        stepSeconds(1.1f);
    }
    engine::NotificationCenter::getInstance()->removeAllObservers(observer);
    observer->release();
    // Two purchases, the second counted from the first's saved result.
    EXPECT_EQ(purse(), (Purse3{10, 500, 5}));
    EXPECT_EQ(bar->getLifeLabel()->getString(), "10");
    EXPECT_EQ(bar->getGoldLabel()->getString(), "500");
    EXPECT_EQ(lifeNotices, 2);
    EXPECT_EQ(shop->getParent(), screen) << "buying leaves the shop open";

    // Cancel takes the shop off its parent, which could free it. The retain lets the parent be
    // read afterwards.
    shop->retain();
    press(button(shop, "Popup_Cancel.png"));
    EXPECT_EQ(shop->getParent(), nullptr);
    shop->release();
}

// The bar is taken off the screen before the purchase, so the shop must save without one to count
// up: 0 + 18000 gold and 90 - 90 diamonds.
TEST_F(Economy, APurchaseAfterTheBarHasGoneIsSavedWithoutCounting) {
    setPurse({1, 0, 90});
    BuyGoldScene* shop = openShop<BuyGoldScene>();
    shop->retain();
    bar->removeFromParent();
    stepFrames(1);
    shop->PurchaseGold(2);
    EXPECT_EQ(purse(), (Purse3{1, 18000, 0}));
    shop->release();
}

// The callbacks are called directly with no frame between them, so the prompt has to refuse the
// second answer itself. One life for 100 leaves 900 gold. A second charge would leave 800, and a
// No after the Yes must not undo the purchase.
TEST_F(Economy, ThePromptAnswersOnceForTwoTapsInAFrame) {
    struct Case {
        const char* what;
        bool secondIsYes;
    };
    for (const Case c : {Case{"yes twice", true}, Case{"yes then no", false}}) {
        SCOPED_TRACE(c.what);
        setPurse({0, 1000, 0});
        BuyLifeScene* shop = openShop<BuyLifeScene>();
        ConfirmScene* prompt = ConfirmScene::createScene(shop, ConfirmScene::kBuyLife, 1);
        shop->addChild(prompt, 100);
        // The first answer closes the prompt, so without this the second call could run on a freed
        // object.
        prompt->retain();
        prompt->ConfirmYesCallBack(nullptr);
        if (c.secondIsYes) {
            prompt->ConfirmYesCallBack(nullptr);
        } else {
            prompt->ConfirmNoCallBack(nullptr);
        }
        prompt->release();
        EXPECT_EQ(purse(), (Purse3{1, 900, 0}));
    }
}

// Repeats the same purchase, failing one file operation later each time, until a save runs to its
// end untouched. Package 3 gives 5 lives for 350, so 2 lives and 1000 gold become 7 and 650. A mix
// such as 7 lives with 1000 gold on disk would mean the purse was saved in pieces.
TEST_F(Economy, ASaveCutAtAnyStepKeepsTheOldPurseOrTheNewOneNeverHalf) {
    const Purse3 before{2, 1000, 5};
    const Purse3 after{7, 650, 5};
    engine::UserDefault* store = engine::UserDefault::getInstance();
    int steps = 0;
    for (int step = 0;; ++step) {
        SCOPED_TRACE("failing step " + std::to_string(step));
        // The starting purse is written with the real file operations and must be on disk before
        // anything fails, or the old purse could not be told from a lost one.
        store->setFiles(nullptr);
        setPurse(before);
        ASSERT_TRUE(store->isSaved());
        // The shop is opened before the failing files are attached, so whatever opening it writes
        // is not counted as a step of the purchase.
        BuyLifeScene* shop = openShop<BuyLifeScene>();
        FailAtStep failing(step);
        store->setFiles(&failing);
        shop->PurchaseLife(3);
        store->setFiles(nullptr);
        // The game goes on with the purchase made...
        EXPECT_EQ(purse(), after);
        // ...and the disk, read again as after a crash, holds all of it or none.
        store->setStorageDirectory(sandbox().directory);
        const Purse3 onDisk = purse();
        EXPECT_TRUE(onDisk == before || onDisk == after) << onDisk;
        // The failing step was never reached, so the save was complete. The disk must now hold the
        // new purse, and there are no further steps to try.
        if (!failing.failed()) {
            EXPECT_EQ(onDisk, after);
            break;
        }
        ++steps;
        // Ends the test if the number of steps never runs out.
        ASSERT_LT(step, 100);
    }
    // Six is one of each operation FailAtStep can fail. It also catches a purchase that never
    // reaches the store's files: step 0 would then not fail and the loop would end at once.
    EXPECT_GE(steps, 6) << "the save has fewer steps than expected";
}

// 50 gold is too little for the 100 a life costs, which brings up the prompt. The 40 diamonds then
// buy 8000 gold, and the life is bought from 8050, leaving 7950.
TEST_F(Economy, TheGoldPromptOpensTheGoldShopOverTheLifeShop) {
    setPurse({1, 50, 40});
    BuyLifeScene* lifeShop = openShop<BuyLifeScene>();
    lifeShop->PurchaseLife(1);
    AskChangeToBuyGold* ask = childOf<AskChangeToBuyGold>(lifeShop);
    ASSERT_NE(ask, nullptr);
    EXPECT_EQ(ask->getLocalZOrder(), BuyLifeScene::kZGoldPrompt);
    stepSeconds(0.1f);
    press(button(ask, "Popup_Yes.png"));
    BuyGoldScene* goldShop = childOf<BuyGoldScene>(lifeShop);
    ASSERT_NE(goldShop, nullptr);
    EXPECT_EQ(childOf<AskChangeToBuyGold>(lifeShop), nullptr);
    goldShop->PurchaseGold(1);
    lifeShop->PurchaseLife(1);
    EXPECT_EQ(purse(), (Purse3{2, 7950, 0}));
    // Closing the gold shop removes it from the life shop, so it is held until its parent has been
    // checked. The life shop below must stay open.
    goldShop->retain();
    goldShop->CancelCallBack(nullptr);
    EXPECT_EQ(goldShop->getParent(), nullptr);
    goldShop->release();
    EXPECT_EQ(lifeShop->getParent(), screen);
}

// ---- confirmations ----------------------------------------------------------

TEST_F(Economy, EachKindShowsItsMessageAndYesButton) {
    struct Case {
        int kind;
        const char* message;
        const char* yes;
    };
    for (const Case c : {Case{1000, "TextConfirm.png", "Popup_Yes.png"}, Case{2000, "TextConfirm.png", "Popup_Yes.png"},
                         Case{4000, "Text_SkipLevel.png", "Popup_Yes_SkipLevel.png"}}) {
        SCOPED_TRACE(c.kind);
        // The prompt is only built and searched here, never answered, so it gets no owner.
        ConfirmScene* prompt = ConfirmScene::createScene(nullptr, c.kind, 1);
        EXPECT_NE(find(prompt, c.message), nullptr);
        EXPECT_NE(button(prompt, c.yes), nullptr);
        EXPECT_NE(button(prompt, "Popup_No.png"), nullptr);
    }
}

TEST_F(Economy, SkippingFromTheGameOverBoardOpensTheNextLevelOnTheLevelSelect) {
    // Gives the screen flow the function that builds the level select, which the skip has to open
    // from the game-over board.
    ScreenFlow::SetScreen(ScreenFlow::Screen::LevelSelect, [] { return World_1::createScene(); });
    GameDataLocal* data = sandbox().data();
    setPurse({3, 0, 7});
    sandbox().save("level_data_world_1", 4);
    data->SetWorldID(1);
    data->SetLevelID(4);
    data->SetCurrentLevel(LevelFiles::LevelPath(1, 4));
    // Not finished and game over together describe a lost level. The shared game data is filled in
    // before the board is created.
    data->SetFinished(false);
    data->SetGameOver(true);
    ResultScene* board = ResultScene::CreateScene();
    engine::Layer* level = engine::Layer::create();
    level->addChild(board, 2000, 2000);
    showOnNewScene(level);
    board->SkipLevelButtonCallBack(nullptr);
    ConfirmScene* prompt = childOf<ConfirmScene>(board);
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompt->getBuyType(), ConfirmScene::kSkipLevel);
    EXPECT_EQ(prompt->getLocalZOrder(), ResultScene::kZSkipConfirm);
    prompt->ConfirmYesCallBack(nullptr);
    stepFrames(2);
    // The scene has changed by now, so the old board and prompt are no longer touched. The checks
    // go through the new running screen and the store.
    auto* select = dynamic_cast<World_1*>(runningScreen());
    ASSERT_NE(select, nullptr) << "the running scene is the level select";
    EXPECT_EQ(select->GetOpenedCount(), 5);
    EXPECT_EQ(sandbox().saved("level_data_world_1"), 5);
    // The lost level took its life; the skip took 5 diamonds.
    EXPECT_EQ(purse(), (Purse3{2, 0, 2}));
    EXPECT_FALSE(data->GetCallShopInGameResult());
    // Level 5 opened: its reward waits on the level select.
    EXPECT_NE(childOf<RewardEach5Level>(select), nullptr);
}

// The flag is shared game data and outlives the prompt. No has to clear it, and the level select
// is built afterwards to show that no skip is carried over: still 4 levels open and 7 diamonds.
TEST_F(Economy, SayingNoToTheSkipChargesNothingNowOrOnTheNextVisit) {
    GameDataLocal* data = sandbox().data();
    setPurse({3, 0, 7});
    sandbox().save("level_data_world_1", 4);
    data->SetWorldID(1);
    data->SetCallShopInGameResult(true);  // as the game-over board sets it
    engine::Layer* board = engine::Layer::create();
    showOnNewScene(board);
    ConfirmScene* prompt = ConfirmScene::createScene(board, ConfirmScene::kSkipLevel, 1);
    board->addChild(prompt, 2001);
    prompt->retain();
    prompt->ConfirmNoCallBack(nullptr);
    EXPECT_EQ(prompt->getParent(), nullptr);
    prompt->release();
    EXPECT_FALSE(data->GetCallShopInGameResult());
    World_1* select = World_1::create();
    showOnNewScene(select);
    EXPECT_EQ(select->GetOpenedCount(), 4);
    EXPECT_EQ(purse(), (Purse3{3, 0, 7}));
}

// The purse holds exactly the price, so 5 diamonds go to 0. The same level select object is
// checked afterwards, with no frame stepped in between, so its count and label must be updated by
// the answer itself.
TEST_F(Economy, SkippingOnTheLevelSelectOpensTheLevelInPlace) {
    setPurse({3, 0, 5});
    sandbox().save("level_data_world_1", 2);
    sandbox().data()->SetWorldID(1);
    World_1* select = World_1::create();
    showOnNewScene(select);
    select->SkipLevelCallBack(nullptr);
    ConfirmScene* prompt = childOf<ConfirmScene>(select);
    ASSERT_NE(prompt, nullptr);
    prompt->ConfirmYesCallBack(nullptr);
    EXPECT_EQ(childOf<ConfirmScene>(select), nullptr);
    EXPECT_EQ(select->GetOpenedCount(), 3);
    EXPECT_EQ(select->GetDiamondLabel()->getString(), "0");
    EXPECT_EQ(purse(), (Purse3{3, 0, 0}));
    EXPECT_EQ(childOf<RewardEach5Level>(select), nullptr) << "level 3 pays no reward";
}

// ---- rewards ----------------------------------------------------------------

TEST_F(Economy, OpeningLevelFiveTenOrFifteenByAWinPaysTwoThousandGoldOnce) {
    struct Case {
        const char* what;
        int world, level, opened;
        bool rewarded;
    };
    // Two things must hold for a reward: the win opens a level that was not open yet, and that
    // level is 5, 10 or 15. Winning 5 opens 6 and fails the second. Replaying 4 with 5 already
    // open fails the first.
    const Case cases[] = {
        {"level 4 won opens 5", 1, 4, 4, true},
        {"level 9 won opens 10", 1, 9, 9, true},
        {"level 14 won opens 15", 1, 14, 14, true},
        {"level 5 won opens 6", 1, 5, 5, false},
        {"level 4 replayed with 5 open", 1, 4, 5, false},
    };
    GameDataLocal* data = sandbox().data();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setPurse({5, 100, 0});
        sandbox().save("level_data_world_" + std::to_string(c.world), c.opened);
        data->SetWorldID(c.world);
        data->SetLevelID(c.level);
        data->SetCurrentLevel(LevelFiles::LevelPath(c.world, c.level));
        data->SetUsedActions(0);
        data->SetLimitAction(5);
        data->SetTimeSecond(10);
        data->SetLimitTime(60);
        data->SetFinished(true);
        data->SetGameOver(false);
        ResultScene* board = ResultScene::CreateScene();
        engine::Layer* level = engine::Layer::create();
        level->addChild(board, 2000, 2000);
        showOnNewScene(level);
        // Read once the board is up, so gold the win itself may have paid is already in it and the
        // later difference is the reward alone.
        const int goldAfterWin = sandbox().saved("gold");
        RewardEach5Level* reward = childOf<RewardEach5Level>(board);
        ASSERT_EQ(reward != nullptr, c.rewarded);
        if (!reward) continue;
        EXPECT_EQ(reward->getLocalZOrder(), ResultScene::kZRewardEach5Level);
        stepSeconds(1.1f);
        // The press closes the popup, and the retain keeps it valid for the second tap, which must
        // not add another 2000.
        reward->retain();
        press(button(reward, "Reward_2000_Gold.png"));
        reward->ConfirmYesCallBack(nullptr);  // a second tap
        EXPECT_EQ(sandbox().saved("gold"), goldAfterWin + 2000);
        EXPECT_EQ(reward->getParent(), nullptr);
        reward->release();
    }
}

TEST_F(Economy, TheTutorialRewardAddsTwoHundredAndRewardsStopAtTheMost) {
    struct Case {
        const char* what;
        bool tutorial;
        int gold, after;
    };
    // 70 + 200 gives 270. From kMaxCount - 10 only 10 of the 2000 fit, and the balance stops at
    // the maximum instead of the reward being refused, unlike a purchase. A balance of -40 counts
    // as 0, so the result is 200 and not 160.
    const Case cases[] = {
        {"tutorial", true, 70, 270},
        {"five levels", false, 0, 2000},
        {"near the most a purse holds", false, Purse::kMaxCount - 10, Purse::kMaxCount},
        {"a negative balance starts from nothing", true, -40, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sandbox().save("gold", c.gold);
        engine::Layer* screen = engine::Layer::create();
        ShowResource* bar = ShowResource::create();
        screen->addChild(bar, 2000);
        // Both branches of the conditional need one type, so each popup is cast to their common
        // base.
        RewardPopup* reward = c.tutorial ? static_cast<RewardPopup*>(RewardTutorial::create())
                                         : static_cast<RewardPopup*>(RewardEach5Level::createScene(1));
        screen->addChild(reward, 100);
        showOnNewScene(screen);
        reward->ConfirmYesCallBack(nullptr);
        // The label is compared only after this wait, since the bar counts up to the new value.
        stepSeconds(1.1f);
        EXPECT_EQ(sandbox().saved("gold"), c.after);
        EXPECT_EQ(bar->getGoldLabel()->getString(), std::to_string(c.after));
    }
}

}  // namespace
