/*
 * Checks how GameDataLocal keeps the player's values: integers saved in engine::UserDefault with
 * key and value both passed through a character substitution, and session state held in memory
 * only. The tests go from the substitution itself to first-run values, round trips and odd stored
 * texts, then to the switches, the in-memory fields and the node handles. SavedDataSandbox gives
 * each test its store, and its save and saved helpers go through the substitution, while
 * storedUnder reads the raw entries beneath it. PrepareForMainMenu is the step that writes the
 * first-run values, so a test that skips it starts from an empty store.
 */
#include "GameDataLocal.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "SavedDataSandbox.h"

namespace {

// 37 characters: ten digits, the underscore and 26 small letters. The odd count matters to the
// permutation test below.
const std::string kAlphabet = "0123456789_abcdefghijklmnopqrstuvwxyz";

// Reads the store directly, without substituting the key. The default text tells a missing entry
// from one stored as empty or zero.
std::string storedUnder(const std::string& rawKey) {
    return engine::UserDefault::getInstance()->getStringForKey(rawKey, "<absent>");
}

// Saving and reading can share one function only if applying it twice gives the character back, so
// each is tried on its own.
TEST(SavedValueSubstitution, IsItsOwnInverseOverTheWholeAlphabet) {
    for (char c : kAlphabet) {
        const std::string once = GameDataLocal::Substitute(std::string(1, c));
        EXPECT_EQ(GameDataLocal::Substitute(once), std::string(1, c)) << "character " << c;
    }
}

TEST(SavedValueSubstitution, IsAPermutationThatMovesAllButOneCharacter) {
    std::set<char> images;
    int fixed = 0;
    for (char c : kAlphabet) {
        const char image = GameDataLocal::Substitute(std::string(1, c))[0];
        EXPECT_NE(kAlphabet.find(image), std::string::npos) << "character " << c << " leaves the alphabet";
        images.insert(image);
        if (image == c) ++fixed;
    }
    // As many different images as characters means that no two characters share one, so two
    // different keys cannot end up as the same stored key.
    EXPECT_EQ(images.size(), kAlphabet.size());
    // A mapping that is its own inverse swaps characters in pairs, and 37 cannot be split into
    // pairs without a rest. At least one character therefore stays put, and this bound makes it
    // exactly one, with 18 swapped pairs.
    EXPECT_LE(fixed, 1);
}

// A minus sign is outside the alphabet and passes unchanged, which is how a negative number keeps
// its sign in the store.
TEST(SavedValueSubstitution, LeavesCharactersOutsideTheAlphabetAlone) {
    EXPECT_EQ(GameDataLocal::Substitute("-"), "-");
    EXPECT_EQ(GameDataLocal::Substitute("A.Z"), "A.Z");
}

TEST(SavedData, AFreshInstallReadsTheFirstRunValuesOnceTheMainMenuIsBuilt) {
    SavedDataSandbox sandbox;
    // An absent key reads 0, so this 0 and the 10 expected after PrepareForMainMenu show which
    // call wrote the value.
    EXPECT_EQ(sandbox.saved("life"), 0) << "nothing is written before the main menu";
    sandbox.data()->PrepareForMainMenu();

    struct Expected {
        const char* key;
        int value;
    };
    // The end_time row expects the sandbox's start time, because the first run stamps the current
    // clock; it is cast to int since saved values are read as int.
    const Expected rows[] = {
        {"run_game_at_first_time", 1}, {"life", 10}, {"gold", 1000}, {"diamond", 5},
        {"enable_music", 1}, {"enable_sound", 1}, {"second", 300},
        {"did_finish_tutorial_level_1", 0}, {"level_data_world_0", 1}, {"level_data_world_1", 0},
        {"level_data_world_2", 0}, {"level_data_world_3", 0}, {"level_data_world_4", 0},
        {"first_time_open_world_1", 1}, {"first_time_open_world_2", 0},
        {"first_time_open_world_3", 0}, {"first_time_open_world_4", 0},
        {"end_time", static_cast<int>(SavedDataSandbox::kStartTime)},
    };
    for (const Expected& row : rows) EXPECT_EQ(sandbox.saved(row.key), row.value) << row.key;
}

TEST(SavedData, FirstRunValuesAreWrittenOnlyOnTheFirstRun) {
    SavedDataSandbox sandbox;
    sandbox.data()->PrepareForMainMenu();
    // Both numbers differ from the first-run 1000 and 10, so a second round of first-run writing
    // would show at once.
    sandbox.save("gold", 17);
    sandbox.save("life", 3);
    sandbox.data()->PrepareForMainMenu();
    EXPECT_EQ(sandbox.saved("gold"), 17);
    EXPECT_EQ(sandbox.saved("life"), 3);
}

TEST(SavedData, BuildingTheMainMenuClearsTheShopAndForegroundFlags) {
    SavedDataSandbox sandbox;
    // Both flags start out false, so they are raised first; otherwise the checks would pass
    // without any clearing.
    sandbox.data()->SetCallShopInGameResult(true);
    sandbox.data()->SetDidEnterForeground(true);
    sandbox.data()->PrepareForMainMenu();
    EXPECT_FALSE(sandbox.data()->GetCallShopInGameResult());
    EXPECT_FALSE(sandbox.data()->GetDidEnterForeground());
}

TEST(SavedData, ASavedValueRoundTripsUnderSubstitutedKeyAndValue) {
    SavedDataSandbox sandbox;
    sandbox.save("gold", 345);
    EXPECT_EQ(sandbox.saved("gold"), 345);
    // g-u, o-o, l-v, d-s and 3-f, 4-k, 5-z in the substitution table.
    EXPECT_EQ(storedUnder("uovs"), "fkz");
    EXPECT_EQ(storedUnder("gold"), "<absent>");
    // Looks through the whole store, not just the gold entry, so a plain copy of the number under
    // another key is found too.
    for (const auto& entry : engine::UserDefault::getInstance()->entries()) {
        EXPECT_EQ(entry.second.find("345"), std::string::npos) << "plain value under " << entry.first;
    }
}

// Digits in a key are substituted as well. Levels 12 and 13 differ in one digit only and must
// still get separate entries, while level 14, which was not saved, reads 0.
TEST(SavedData, KeysWithNumbersAndUnderscoresRoundTrip) {
    SavedDataSandbox sandbox;
    sandbox.save("world_3_star_level_12", 2);
    sandbox.save("world_3_star_level_13", 3);
    EXPECT_EQ(sandbox.saved("world_3_star_level_12"), 2);
    EXPECT_EQ(sandbox.saved("world_3_star_level_13"), 3);
    EXPECT_EQ(sandbox.saved("world_3_star_level_14"), 0);
}

TEST(SavedData, AStoredTextReadsByItsLeadingDigits) {
    SavedDataSandbox sandbox;
    struct Row {
        const char* plainStored;
        int expected;
    };
    // The rows fix the reading rule: an optional minus and then digits up to the first other
    // character, so "7_9" gives 7 and "x12" gives 0. Leading zeros do not mean octal, "0012" being
    // 12, and a number too large for an int stops at 2147483647 instead of wrapping round.
    const Row rows[] = {
        {"", 0},           {"42", 42},          {"42abc", 42},     {"abc", 0},
        {"7_9", 7},        {"0012", 12},        {"x12", 0},        {"2147483647", 2147483647},
        {"99999999999", 2147483647},            {"-3", -3},        {"-", 0},
    };
    for (const Row& row : rows) {
        // Takes the value as text, which allows contents that saving an integer could not produce.
        sandbox.data()->SaveDataIntEncode("gold", row.plainStored);
        EXPECT_EQ(sandbox.saved("gold"), row.expected) << "stored \"" << row.plainStored << "\"";
    }
}

TEST(SavedData, AnAbsentKeyReadsZero) {
    SavedDataSandbox sandbox;
    EXPECT_EQ(sandbox.saved("diamond"), 0);
    EXPECT_EQ(sandbox.saved("level_data_world_4"), 0);
}

TEST(SavedData, SavedValuesSurviveAReloadOfTheStore) {
    SavedDataSandbox sandbox;
    sandbox.save("diamond", 12);
    // Setting the same folder again makes the store load anew, so the 12 must have reached the
    // disk and not just memory.
    engine::UserDefault::getInstance()->setStorageDirectory(sandbox.directory);
    EXPECT_EQ(sandbox.saved("diamond"), 12);
}

TEST(SoundAndMusicSwitches, ReadTheSavedValueAndSaveOneOrZero) {
    SavedDataSandbox sandbox;
    GameDataLocal* data = sandbox.data();
    // The switch is off here because PrepareForMainMenu has not run: the absent key reads 0, and 0
    // is not 1.
    EXPECT_FALSE(data->GetMusicType());
    data->SetMusicType(true);
    EXPECT_EQ(sandbox.saved("enable_music"), 1);
    EXPECT_TRUE(data->GetMusicType());
    data->SetSoundType(false);
    EXPECT_EQ(sandbox.saved("enable_sound"), 0);
    sandbox.save("enable_sound", 2);
    EXPECT_FALSE(data->GetSoundType()) << "only 1 means on";
    sandbox.save("enable_sound", 1);
    EXPECT_TRUE(data->GetSoundType());
}

TEST(InMemoryState, StartsWithTheGameEndedAndEverythingElseClear) {
    SavedDataSandbox sandbox;
    GameDataLocal* data = sandbox.data();
    EXPECT_TRUE(data->getIsGameEnd());
    EXPECT_FALSE(data->getIsShowPauseScene());
    EXPECT_FALSE(data->GetDidEnterForeground());
    EXPECT_FALSE(data->GetCallShopInGameResult());
    EXPECT_FALSE(data->GetFinished());
    EXPECT_FALSE(data->IsGameOver());
    EXPECT_EQ(data->GetWorldID(), 0);
    EXPECT_EQ(data->GetLevelID(), 0);
    EXPECT_EQ(data->GetCurrentLevel(), "");
}

TEST(InMemoryState, IsSharedByEveryCallerAndNeverSaved) {
    SavedDataSandbox sandbox;
    // Written through the shared accessor and read back through the sandbox, which shows that both
    // lead to one object.
    GameDataLocal::sharedGameDataLocal()->SetWorldID(3);
    GameDataLocal::sharedGameDataLocal()->SetCurrentLevel("Level/World3/level_3_7.tmx");
    EXPECT_EQ(sandbox.data(), GameDataLocal::sharedGameDataLocal());
    EXPECT_EQ(sandbox.data()->GetWorldID(), 3);
    EXPECT_EQ(sandbox.data()->GetCurrentLevel(), "Level/World3/level_3_7.tmx");
    EXPECT_TRUE(engine::UserDefault::getInstance()->entries().empty());
}

// Pairs a getter with its setter as member pointers, so that the same checks run over all six
// handles; name only labels a failure.
struct ResourceHandle {
    const char* name;
    engine::Node* (GameDataLocal::*get)();
    void (GameDataLocal::*set)(engine::Node*);
};

const ResourceHandle kResourceHandles[] = {
    {"title life", &GameDataLocal::getResourceTitleLife, &GameDataLocal::setResourceTitleLife},
    {"image life", &GameDataLocal::getResourceIMGLife, &GameDataLocal::setResourceIMGLife},
    {"title gold", &GameDataLocal::getResourceTitleGold, &GameDataLocal::setResourceTitleGold},
    {"image gold", &GameDataLocal::getResourceIMGGold, &GameDataLocal::setResourceIMGGold},
    {"title diamond", &GameDataLocal::getResourceTitleDiamond, &GameDataLocal::setResourceTitleDiamond},
    {"image diamond", &GameDataLocal::getResourceIMGDiamond, &GameDataLocal::setResourceIMGDiamond},
};

// A node owned only by the test: destroyed by release().
engine::Node* ownedNode() {
    engine::Node* node = engine::Node::create();
    // create() leaves the node's first reference to the autorelease pool. Retaining makes two, and
    // clearing the pool takes its one away, leaving a count of 1 held by the test. Without the
    // retain the node would be destroyed by the clear.
    node->retain();
    engine::AutoreleasePool::getInstance()->clear();
    return node;
}

TEST(ResourceHandles, StartNullAndKeepNoReference) {
    SavedDataSandbox sandbox;
    for (const ResourceHandle& h : kResourceHandles) {
        EXPECT_EQ((sandbox.data()->*h.get)(), nullptr) << h.name;
        engine::Node* node = ownedNode();
        (sandbox.data()->*h.set)(node);
        EXPECT_EQ((sandbox.data()->*h.get)(), node) << h.name;
        // Still 1 after the setter: a handle that retained its node would make it 2 and keep a
        // removed label or icon alive.
        EXPECT_EQ(node->getReferenceCount(), 1u) << h.name;
        (sandbox.data()->*h.set)(nullptr);
        EXPECT_EQ((sandbox.data()->*h.get)(), nullptr) << h.name;
        node->release();
    }
}

TEST(ResourceHandles, BecomeNullWhenTheirNodeIsDestroyed) {
    SavedDataSandbox sandbox;
    for (const ResourceHandle& h : kResourceHandles) {
        engine::Node* node = ownedNode();
        (sandbox.data()->*h.set)(node);
        // Drops the only reference, so node dangles from here on. The handle has to turn null by
        // itself, as no setter is called.
        node->release();
        EXPECT_EQ((sandbox.data()->*h.get)(), nullptr) << h.name;
    }
}

TEST(ResourceHandles, AreIndependentOfEachOther) {
    SavedDataSandbox sandbox;
    engine::Node* label = ownedNode();
    engine::Node* icon = ownedNode();
    sandbox.data()->setResourceTitleGold(label);
    sandbox.data()->setResourceIMGGold(icon);
    // Destroying the label may clear the gold title handle only; the gold image handle must go on
    // pointing at its living icon.
    label->release();
    EXPECT_EQ(sandbox.data()->getResourceTitleGold(), nullptr);
    EXPECT_EQ(sandbox.data()->getResourceIMGGold(), icon);
    icon->release();
    EXPECT_EQ(sandbox.data()->getResourceIMGGold(), nullptr);
}

}  // namespace
