// The settings store against what a phone's storage does to a save: files cut
// short at every byte, bytes flipped, the writer killed at every step of a
// save, and both files damaged at once. After each, the store must load, and
// every key must read the value it had before the last save or after it (for
// progress that means never lower than before).
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>

#include "engine/base/Log.h"
#include "engine/platform/StoreFiles.h"
#include "engine/platform/UserDefault.h"

namespace {

namespace fs = std::filesystem;
using engine::UserDefault;
using Values = std::map<std::string, std::optional<std::string>>;

std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// Before the last save, and what the last save writes: gold spent, a star
// and a level won, a new key, one removed, odd bytes kept in hex.
const Values kBefore = {
    {"gold", "1234"},         {"life", "7"},          {"diamond", "5"},   {"level_data_world_3", "4"},
    {"world_3_star_level_3", "1"}, {"end_time", "1795000000"}, {"gone", "soon"}, {"odd \xff", std::string("\0\x01", 2)},
    {"world_3_star_level_4", std::nullopt},
};
const Values kAfter = {
    {"gold", "1034"},         {"life", "7"},          {"diamond", "5"},   {"level_data_world_3", "5"},
    {"world_3_star_level_3", "3"}, {"end_time", "1795000300"}, {"gone", std::nullopt}, {"odd \xff", std::string("\0\x02", 2)},
    {"world_3_star_level_4", "2"},
};

void apply(const Values& values) {
    UserDefault* store = UserDefault::getInstance();
    UserDefault::Transaction one;
    for (const auto& [key, value] : values) {
        if (value) store->setStringForKey(key, *value);
        else store->removeKey(key);
    }
}

std::optional<std::string> read(const std::string& key) {
    UserDefault* store = UserDefault::getInstance();
    if (!store->hasKey(key)) return std::nullopt;
    return store->getStringForKey(key);
}

std::string show(const std::optional<std::string>& v) { return v ? '"' + *v + '"' : std::string("absent"); }

// Empty when every key reads its value before or after the last save (or,
// when lost entries are allowed, nothing at all).
std::string oldOrNew(bool lostAllowed = false) {
    std::string wrong;
    for (const auto& [key, before] : kBefore) {
        const auto now = read(key);
        if (now != before && now != kAfter.at(key) && !(lostAllowed && !now))
            wrong += " " + key + "=" + show(now) + " (was " + show(before) + ", then " + show(kAfter.at(key)) + ")";
    }
    return wrong;
}

// Stops the process at one step of a save (a write stops half-way through its
// bytes), as a crash, a killed app or a flat battery would.
class StopAtStep : public engine::StoreFiles {
public:
    static constexpr int kStopped = 42;
    explicit StopAtStep(int step) : _stopAt(step) {}

    int createTemporary(std::string& pattern) override {
        step();
        return StoreFiles::createTemporary(pattern);
    }
    ssize_t write(int fd, const char* data, size_t size) override {
        if (_step == _stopAt) StoreFiles::write(fd, data, size / 2);
        step();
        return StoreFiles::write(fd, data, size);
    }
    bool sync(int fd) override { return step(), StoreFiles::sync(fd); }
    bool close(int fd) override { return step(), StoreFiles::close(fd); }
    bool rename(const std::string& from, const std::string& to) override {
        return step(), StoreFiles::rename(from, to);
    }
    bool remove(const std::string& path) override { return step(), StoreFiles::remove(path); }
    bool syncFolder(const std::string& folder) override { return step(), StoreFiles::syncFolder(folder); }

private:
    void step() {
        if (_step++ == _stopAt) _exit(kStopped);
    }
    int _stopAt;
    int _step = 0;
};

class StoreDamageTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/brambleway-damage-XXXXXX";
        const char* made = mkdtemp(pattern);
        ASSERT_NE(made, nullptr);
        dir = made;
        previousSink = engine::setLogSink([](const std::string&) {});
    }
    void TearDown() override {
        engine::setLogSink(previousSink);
        UserDefault::getInstance()->setFiles(nullptr);
        UserDefault::getInstance()->reset();
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }
    std::string current() const { return dir + "/UserDefault.json"; }
    std::string previous() const { return dir + "/UserDefault.json.previous"; }
    void reload() { UserDefault::getInstance()->setStorageDirectory(dir); }

    // Both files as the two saves leave them: the previous copy holds the
    // values before, the current store the values after.
    void saveTwice() {
        reload();
        apply(kBefore);
        apply(kAfter);
        currentText = readText(current());
        previousText = readText(previous());
        ASSERT_FALSE(currentText.empty());
        ASSERT_FALSE(previousText.empty());
    }

    // Loads the files as they are now, checks every key, then checks that the
    // next save makes a store that reads back whole.
    void expectOldOrNewThenAGoodSave(const std::string& what, bool lostAllowed = false) {
        reload();
        EXPECT_EQ(oldOrNew(lostAllowed), "") << what;
        UserDefault::getInstance()->setStringForKey("after", "1");
        reload();
        EXPECT_EQ(read("after"), std::optional<std::string>("1")) << what << ": the next save did not read back";
        EXPECT_EQ(oldOrNew(lostAllowed), "") << what << ", after the next save";
    }

    std::string dir;
    std::string currentText;
    std::string previousText;
    engine::LogSink previousSink;
};

TEST_F(StoreDamageTest, ACurrentStoreCutShortAtAnyByteReadsTheOldOrTheNewValues) {
    saveTwice();
    for (size_t length = 0; length < currentText.size(); ++length) {
        writeText(current(), currentText.substr(0, length));
        reload();  // reading changes no file, so the previous copy stays as it is
        const std::string wrong = oldOrNew();
        ASSERT_EQ(wrong, "") << "cut at byte " << length;
    }
}

TEST_F(StoreDamageTest, FlippedBytesAnywhereInTheCurrentStoreNeverReadAsChangedValues) {
    saveTwice();
    for (size_t at = 0; at < currentText.size(); ++at) {
        for (unsigned char mask : {0x01, 0xff}) {
            std::string damaged = currentText;
            damaged[at] = static_cast<char>(damaged[at] ^ mask);
            writeText(current(), damaged);
            reload();
            const std::string wrong = oldOrNew();
            ASSERT_EQ(wrong, "") << "byte " << at << " flipped by " << int(mask);
        }
    }
}

// One table row per way a store can stand on the disk after damage.
TEST_F(StoreDamageTest, EachDamagedLayoutLoadsAndTheNextSaveIsGood) {
    saveTwice();
    struct Case {
        const char* what;
        std::optional<std::string> current;   // nullopt: the file is missing
        std::optional<std::string> previous;
        bool lostAllowed;  // both files damaged: what is cut away is gone
    };
    const std::string half = currentText.substr(0, currentText.size() / 2);
    const Case cases[] = {
        {"current missing", std::nullopt, previousText, false},
        {"current empty", "", previousText, false},
        {"current garbage", std::string("\x89PNG\r\n\x1a\n\0\0", 10), previousText, false},
        {"current of an unknown version",
         "{\"format\": \"brambleway-settings\", \"version\": 9, \"entries\": {\"gold\": \"1\"}}", previousText, false},
        {"current cut in half, previous missing", half, std::nullopt, true},
        {"current cut in half, previous garbage", half, std::string("garbage"), true},
        {"both good", currentText, previousText, false},
    };
    for (const Case& c : cases) {
        std::error_code ignored;
        for (const auto& entry : fs::directory_iterator(dir)) fs::remove_all(entry.path(), ignored);
        if (c.current) writeText(current(), *c.current);
        if (c.previous) writeText(previous(), *c.previous);
        expectOldOrNewThenAGoodSave(c.what, c.lostAllowed);
    }
}

// Both files damaged: every entry that still passes its own check is kept,
// from either file (the newer one wins), and nothing else is made up.
TEST_F(StoreDamageTest, WithBothFilesDamagedEveryWholeEntryOfEitherIsSalvaged) {
    saveTwice();
    // The current store loses everything after its "gold" entry; the previous
    // copy has its "life" entry damaged.
    const size_t cut = currentText.find("\"gold\"");
    ASSERT_NE(cut, std::string::npos);
    const size_t lineEnd = currentText.find('\n', cut);
    writeText(current(), currentText.substr(0, lineEnd));
    std::string previousDamaged = previousText;
    const size_t life = previousDamaged.find("\"life\": [\"7\"");
    ASSERT_NE(life, std::string::npos);
    previousDamaged[life + 10] = '9';
    writeText(previous(), previousDamaged);
    reload();
    EXPECT_EQ(read("gold"), kAfter.at("gold")) << "whole in the current store";
    EXPECT_EQ(read("diamond"), kAfter.at("diamond")) << "whole in both";
    EXPECT_EQ(read("level_data_world_3"), kBefore.at("level_data_world_3")) << "only the previous copy has it";
    EXPECT_EQ(read("life"), std::nullopt) << "damaged in the previous copy, cut from the current one";
    EXPECT_EQ(oldOrNew().find("life="), 1u) << "only life is lost: " << oldOrNew();
}

// Stores of the earlier format have no checks and no previous copy: a cut one
// keeps every entry that is still complete, and never a shortened value.
TEST_F(StoreDamageTest, AnEarlierFormatStoreCutShortKeepsItsCompleteEntries) {
    const std::string layouts[] = {
        // As earlier builds wrote it: sorted keys, so the version comes last.
        "{\n \"entries\": {\n\t\"gold\": \"1234\",\n\t\"life\": \"10\",\n\t\"diamond\": \"15\"\n },\n"
        " \"format\": \"brambleway-settings\",\n \"version\": 1\n}\n",
        "{\"format\": \"brambleway-settings\", \"version\": 1, \"entries\": {\"gold\": \"1234\", \"life\": \"10\"}}",
    };
    const std::map<std::string, std::string> values = {{"gold", "1234"}, {"life", "10"}, {"diamond", "15"}};
    for (const std::string& whole : layouts) {
        const size_t goldWhole = whole.find("\"gold\": \"1234\"") + 14;
        for (size_t length = 0; length <= whole.size(); ++length) {
            writeText(current(), whole.substr(0, length));
            reload();
            for (const auto& [key, value] : values) {
                const auto now = read(key);
                ASSERT_TRUE(!now || *now == value) << key << " reads " << *now << " when cut at " << length;
            }
            if (length >= goldWhole) {
                ASSERT_EQ(read("gold"), std::optional<std::string>("1234")) << "cut at " << length;
            }
        }
    }
}

// The writer stops at every step of a save in turn (every file operation,
// writes half-way through), in a child process; each time the store loads
// with the old or the new values, and the next save is good.
TEST_F(StoreDamageTest, AWriterKilledAtEveryStepOfASaveLeavesTheOldOrTheNewValues) {
    reload();
    apply(kBefore);
    // A previous copy exists too, as after any earlier save.
    const std::string before = readText(current());
    int steps = 0;
    for (int step = 0;; ++step) {
        writeText(current(), before);
        writeText(previous(), before);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            engine::setLogSink([](const std::string&) {});
            static StopAtStep stopper(step);
            reload();
            UserDefault::getInstance()->setFiles(&stopper);
            apply(kAfter);
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        expectOldOrNewThenAGoodSave("stopped at step " + std::to_string(step));
        if (WEXITSTATUS(status) == 0) break;  // the save ran to its end before this step
        ASSERT_EQ(WEXITSTATUS(status), StopAtStep::kStopped);
        ++steps;
        std::error_code ignored;
        for (const auto& entry : fs::directory_iterator(dir)) fs::remove_all(entry.path(), ignored);
    }
    // Previous copy and new store: each made, written, flushed, closed, renamed, folder flushed.
    EXPECT_GE(steps, 12) << "the save has fewer steps than expected";
}

}  // namespace
