/*
 * Tests the settings store against real files in a temporary folder. The usual pattern is to set
 * values, load the store again from disk, and compare, so that memory cannot hide a value that was
 * never written. Other tests damage the file, take the folder away, or kill a child process in the
 * middle of its work, and then check what is still readable and what was logged. The store is a
 * single shared object, so the fixture points it at a new folder before each test and resets it
 * afterwards.
 */
#include "engine/platform/UserDefault.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/base/Log.h"

namespace {

namespace fs = std::filesystem;
using engine::UserDefault;

// Binary mode keeps every byte, since the tests compare whole files. A file that cannot be opened
// reads as an empty string.
std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces the whole file. The stream closes on return, so the text is in place before the next
// reload.
void writeText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

std::vector<std::string> filesIn(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
    // A directory is listed in no particular order, so the names are sorted before tests compare
    // them with a fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

class UserDefaultTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X's, so this must be an array that can be
        // changed, not a pointer to a literal.
        char pattern[] = "/tmp/brambleway-settings-XXXXXX";
        const char* made = mkdtemp(pattern);
        ASSERT_NE(made, nullptr);
        dir = made;
        // Installed before the store opens its folder, so messages from the first load are caught
        // as well.
        previous = engine::setLogSink([this](const std::string& line) { logLines.push_back(line); });
        store()->setStorageDirectory(dir);
    }
    void TearDown() override {
        // Comes first because the sink points into this fixture; whatever reset logs then goes to
        // the previous sink.
        engine::setLogSink(previous);
        store()->reset();
        std::error_code ignored;
        // A folder that has lost its write permission could not be emptied. The error codes keep a
        // failed clean-up from throwing out of TearDown.
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(dir, ignored);
    }
    static UserDefault* store() { return UserDefault::getInstance(); }
    std::string storePath() const { return dir + "/UserDefault.json"; }
    // Setting the same folder again makes the store drop its memory and read the file. Without it
    // a test would only see the values it has just set.
    void reload() { store()->setStorageDirectory(dir); }
    bool logged(const std::string& part) const {
        for (const std::string& line : logLines) {
            if (line.find(part) != std::string::npos) return true;
        }
        return false;
    }

    std::string dir;
    std::vector<std::string> logLines;
    engine::LogSink previous;
};

// Built once at the first call and handed out by reference, so each loop over it sees the same
// pairs in the same order.
const std::vector<std::pair<std::string, std::string>>& oddPairs() {
    // Strings with a NUL inside are given with their length, since a plain literal would end
    // there: "nul", the NUL and "inside" make 10 bytes. Several pairs are not valid UTF-8, which a
    // JSON string cannot carry as it is.
    static const std::vector<std::pair<std::string, std::string>> pairs = {
        {"plain", "value"},
        {"empty value", ""},
        {"", "empty key"},
        {"quotes \"inside\"", "and 'single' and \\ backslash \\\""},
        {"line\nbreaks", "one\ntwo\r\nthree\n"},
        {"tab\tand\bcontrols\x01\x1f", "\x7f\f"},
        {"utf-8 é ñ", "bramble 🌿 ブランブル Ünïcödé"},
        {std::string("nul\0inside", 10), std::string("a\0b\0", 4)},
        {"invalid \xff byte", "fine"},
        {"fine", "lone continuation \x80 byte"},
        {"overlong \xc0\xaf slash", "surrogate \xed\xa0\x80 half"},
        {"truncated sequence", "ends in \xe2\x82"},
        {"long", std::string(100000, 'x') + "end"},
        {"{\"format\": \"not really\"}", "]}{["},
    };
    return pairs;
}

TEST_F(UserDefaultTest, RoundTripsOddKeysAndValuesThroughTheFile) {
    for (const auto& [key, value] : oddPairs()) store()->setStringForKey(key, value);
    reload();
    // Equal counts show that no two odd keys were merged into one on the way through the file.
    EXPECT_EQ(store()->entries().size(), oddPairs().size());
    for (const auto& [key, value] : oddPairs()) {
        ASSERT_TRUE(store()->hasKey(key)) << key;
        // The marker given as default tells a lost value from one that is stored as empty.
        EXPECT_EQ(store()->getStringForKey(key, "<absent>"), value) << key;
    }
    // The message is built only when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(logLines.empty()) << logLines.front();
}

TEST_F(UserDefaultTest, WritesAVersionedJsonStoreThatOtherToolsCanRead) {
    store()->setStringForKey("life", "10");
    store()->setStringForKey("bad \xff", "x");
    // With false as the last argument a parse error throws nothing; it gives a value that is no
    // object, which the next check catches.
    const nlohmann::json saved = nlohmann::json::parse(readText(storePath()), nullptr, false);
    ASSERT_TRUE(saved.is_object());
    EXPECT_EQ(saved.value("format", ""), "brambleway-settings");
    EXPECT_EQ(saved.value("version", 0), 2);
    // Each entry is an array with the value in first place, where version 1 had a bare string.
    EXPECT_EQ(saved["entries"]["life"][0], "10");
    // The key is not valid UTF-8, so key and value are both kept as hex digits: b, a, d, space and
    // 0xff give 62 61 64 20 ff, and x gives 78.
    EXPECT_EQ(saved["hexEntries"]["62616420ff"][0], "78");
    EXPECT_TRUE(saved["checksum"].is_string());
}

// Stores written by earlier builds (version 1, no checks) read as they were.
TEST_F(UserDefaultTest, AStoreOfTheEarlierFormatStillReads) {
    writeText(storePath(),
              "{\n \"entries\": {\n\t\"uovs\": \"mxfk\",\n\t\"vn3j\": \"mq\"\n },\n \"format\": "
              "\"brambleway-settings\",\n \"hexEntries\": {\"ff\": \"00\"},\n \"version\": 1\n}\n");
    reload();
    EXPECT_EQ(store()->getStringForKey("uovs"), "mxfk");
    EXPECT_EQ(store()->getStringForKey("vn3j"), "mq");
    // The hex entry ff: 00 stands for a key of one byte and a value of one NUL. The length is
    // given because a literal would count as empty.
    EXPECT_EQ(store()->getStringForKey("\xff"), std::string(1, '\0'));
    EXPECT_TRUE(logLines.empty());
}

TEST_F(UserDefaultTest, AnEmptyValueIsKeptApartFromAnAbsentKey) {
    store()->setStringForKey("blank", "");
    reload();
    EXPECT_TRUE(store()->hasKey("blank"));
    // Passing a default shows the difference: a stored empty value wins over it, an absent key
    // does not.
    EXPECT_EQ(store()->getStringForKey("blank", "default"), "");
    EXPECT_FALSE(store()->hasKey("missing"));
    EXPECT_EQ(store()->getStringForKey("missing", "default"), "default");
}

TEST_F(UserDefaultTest, RemovingAKeyReachesTheDisk) {
    store()->setStringForKey("gone", "1");
    store()->setStringForKey("kept", "2");
    store()->removeKey("gone");
    // After this only the file can answer, so the removal must have been written along with the
    // two values.
    reload();
    EXPECT_FALSE(store()->hasKey("gone"));
    EXPECT_EQ(store()->getStringForKey("kept"), "2");
}

TEST_F(UserDefaultTest, EveryWriteLeavesACompleteStoreBesideThePreviousOneAndNoTemporaryFile) {
    for (int i = 0; i < 5; ++i) {
        // Taken before the write, to be compared with the .previous file after it.
        const std::string before = i == 0 ? "" : readText(storePath());
        store()->setIntegerForKey("key" + std::to_string(i), i);
        if (i == 0) {
            // The first write has no older store to keep, so there must be no .previous file yet.
            // The exact list also rules out a temporary file left behind.
            EXPECT_EQ(filesIn(dir), std::vector<std::string>{"UserDefault.json"});
        } else {
            EXPECT_EQ(filesIn(dir), (std::vector<std::string>{"UserDefault.json", "UserDefault.json.previous"}));
            // The kept copy is the store as it was one write ago, byte for byte.
            EXPECT_EQ(readText(storePath() + ".previous"), before) << "after write " << i;
        }
        const nlohmann::json saved = nlohmann::json::parse(readText(storePath()), nullptr, false);
        ASSERT_TRUE(saved.is_object()) << "after write " << i;
        // Write i adds one key, so after it the store holds i + 1 entries.
        EXPECT_EQ(saved["entries"].size(), static_cast<size_t>(i + 1));
    }
}

TEST_F(UserDefaultTest, IntegerAndBoolHelpersReadOnlyWellFormedValues) {
    // asInt and asBool are the answers expected with the defaults 77 and true. The whole text must
    // be a number that fits an int: 2147483648 is one too large and 12abc has letters behind it,
    // so both give 77. Only the words true and false count as booleans, so a stored 0 reads as the
    // default, true.
    struct Case {
        const char* stored;
        int asInt;
        bool asBool;
    };
    // Defaults: 77 and true.
    const Case cases[] = {
        {"12", 12, true},           {"-3", -3, true},           {"0", 0, true},
        {"2147483647", 2147483647, true}, {"-2147483648", -2147483647 - 1, true},
        {"2147483648", 77, true},   {"12abc", 77, true},        {" 5", 77, true},
        {"", 77, true},             {"1.5", 77, true},          {"true", 77, true},
        {"false", 77, false},       {"0x10", 77, true},
    };
    for (const Case& c : cases) {
        store()->setStringForKey("k", c.stored);
        EXPECT_EQ(store()->getIntegerForKey("k", 77), c.asInt) << '"' << c.stored << '"';
        EXPECT_EQ(store()->getBoolForKey("k", true), c.asBool) << '"' << c.stored << '"';
    }
    store()->setIntegerForKey("n", -42);
    store()->setBoolForKey("b", false);
    reload();
    // Numbers and booleans are kept as plain text, so the string getter can read them too.
    EXPECT_EQ(store()->getStringForKey("n"), "-42");
    EXPECT_EQ(store()->getIntegerForKey("n", 0), -42);
    EXPECT_EQ(store()->getStringForKey("b"), "false");
    EXPECT_FALSE(store()->getBoolForKey("b", true));
}

TEST_F(UserDefaultTest, AStaleTemporaryFileFromAnInterruptedWriteIsIgnoredAndRemoved) {
    store()->setStringForKey("gold", "1000");
    store()->setStringForKey("life", "10");
    const std::string stale = storePath() + ".tmp-Ab12Cd";
    // Half a store under a temporary name, as a writer would leave it if it stopped before the
    // rename. Its gold differs from the real one, so reading the wrong file would show.
    writeText(stale, "{\"format\": \"brambleway-settings\", \"version\": 1, \"entries\": {\"gold\": \"99");
    reload();
    EXPECT_EQ(store()->getStringForKey("gold"), "1000");
    EXPECT_EQ(store()->getStringForKey("life"), "10");
    EXPECT_TRUE(fs::exists(stale)) << "reading changes no file";
    // A write is what clears the leftover away; loading alone left it there.
    store()->setStringForKey("diamond", "5");
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(logged("interrupted write"));
}

// Each damaged or foreign store with nothing to salvage reads as empty, is
// logged, is set aside byte for byte at the next write, and that write makes a
// good store again.
TEST_F(UserDefaultTest, ADamagedOrForeignStoreIsKeptAsideAndReadAsEmpty) {
    // Valid as it stands; the truncated case is the first half of it.
    const std::string good =
        "{\"format\": \"brambleway-settings\", \"version\": 1, \"entries\": {\"gold\": \"1000\", \"life\": \"10\"}}";
    struct Case {
        const char* what;
        std::string content;
    };
    // The garbage is given with its length of 11, as a literal would end at its first NUL. The
    // deeply nested case would exhaust the stack of a reader that calls itself once per level.
    const Case cases[] = {
        {"truncated", good.substr(0, good.size() / 2)},
        {"empty file", ""},
        {"binary garbage", std::string("\x89PNG\r\n\x1a\n\0\0\0", 11)},
        {"a foreign JSON object", "{\"gold\": \"1000\"}"},
        {"a JSON array", "[\"gold\", \"1000\"]"},
        {"an XML property list", "<?xml version=\"1.0\"?><plist><dict><key>gold</key><string>1</string></dict></plist>"},
        {"a newer version", "{\"format\": \"brambleway-settings\", \"version\": 2, \"entries\": {}}"},
        {"a value that is not a string", "{\"format\": \"brambleway-settings\", \"version\": 1, \"entries\": {\"gold\": 1000}}"},
        {"JSON nested a million levels deep", std::string(1000000, '[') + std::string(1000000, ']')},
        {"a hex entry that is not hex",
         "{\"format\": \"brambleway-settings\", \"version\": 1, \"entries\": {}, \"hexEntries\": {\"zz\": \"00\"}}"},
    };
    for (const Case& c : cases) {
        std::error_code ignored;
        // Clears the name for the next case. With an older .damaged file in place the store would
        // pick another name, and the check below would read the wrong one.
        fs::remove(storePath() + ".damaged", ignored);
        writeText(storePath(), c.content);
        logLines.clear();
        reload();
        EXPECT_TRUE(store()->entries().empty()) << c.what;
        EXPECT_FALSE(logLines.empty()) << c.what << ": not logged";
        // Loading must leave the file alone; it is moved aside only once there is something new to
        // write.
        EXPECT_EQ(readText(storePath()), c.content) << c.what << ": reading changed the file";
        store()->setStringForKey("fresh", "1");
        EXPECT_EQ(readText(storePath() + ".damaged"), c.content) << c.what << ": not kept aside intact";
        reload();
        EXPECT_EQ(store()->getStringForKey("fresh"), "1") << c.what;
        store()->removeKey("fresh");
        // Each write keeps the store before it, so this is removed to let the next case begin with
        // no older good store beside its damaged one.
        fs::remove(storePath() + ".previous", ignored);
    }
}

TEST_F(UserDefaultTest, AnEarlierDamagedStoreIsNeverOverwritten) {
    writeText(storePath(), "first damage");
    reload();
    // This write moves the first damaged file to .damaged and puts a good store in its place.
    store()->setStringForKey("gold", "1");
    writeText(storePath(), "second damage");
    fs::remove(storePath() + ".previous");
    reload();
    store()->setStringForKey("gold", "2");
    EXPECT_EQ(readText(storePath() + ".damaged"), "first damage");
    // The name .damaged is taken, so the second file gets a number and the first stays as it was.
    EXPECT_EQ(readText(storePath() + ".damaged-2"), "second damage");
}

TEST_F(UserDefaultTest, ADirectoryInTheWayOfTheStoreIsMovedAsideAndWritesWorkAgain) {
    fs::create_directory(storePath());
    // Gives the directory content, so the test can show that it is moved as a whole and not
    // deleted.
    writeText(storePath() + "/inside", "someone's file");
    reload();
    EXPECT_TRUE(store()->entries().empty());
    EXPECT_FALSE(logLines.empty());
    store()->setStringForKey("gold", "5");
    EXPECT_TRUE(store()->isSaved());
    reload();
    EXPECT_EQ(store()->getStringForKey("gold"), "5");
    // Found under the new name, so the store treats a directory in its way like a damaged file.
    EXPECT_EQ(readText(storePath() + ".damaged/inside"), "someone's file");
}

TEST_F(UserDefaultTest, AFailedWriteKeepsEveryValueAndTheOldStoreUntilTheFolderIsBack) {
    store()->setStringForKey("gold", "1000");
    store()->setStringForKey("life", "10");
    const std::string moved = dir + "-moved";
    fs::rename(dir, moved);
    // A plain file now stands where the folder was. This makes writes fail for root as well, which
    // taking away permissions would not.
    writeText(dir, "a file where the folder was");
    logLines.clear();

    store()->setStringForKey("diamond", "5");
    EXPECT_FALSE(store()->isSaved());
    EXPECT_FALSE(logLines.empty()) << "a failed write must be logged";
    EXPECT_EQ(store()->getStringForKey("gold"), "1000");
    // The new value stays readable from memory although it did not reach the disk.
    EXPECT_EQ(store()->getStringForKey("diamond"), "5");
    // flush tries the write again and must report that it still fails.
    EXPECT_FALSE(store()->flush());

    // The file has to go first, because a directory cannot be renamed onto a plain file.
    fs::remove(dir);
    fs::rename(moved, dir);
    // Nothing is set again here: flush writes what was left pending, and the reload below shows
    // that it includes the diamond value.
    EXPECT_TRUE(store()->flush());
    reload();
    EXPECT_EQ(store()->getStringForKey("gold"), "1000");
    EXPECT_EQ(store()->getStringForKey("life"), "10");
    EXPECT_EQ(store()->getStringForKey("diamond"), "5");
}

// Runs in a child process that gives up root first (root writes into any
// folder); answers 0 or the number of the first check that failed.
int unwritableFolderChecks(const std::string& dir) {
    // The group is changed before the user, since without root the process could no longer change
    // its group. The answer 77 means that root could not be given up, and the test is then
    // skipped.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) return 77;
    UserDefault* store = UserDefault::getInstance();
    std::vector<std::string> lines;
    engine::setLogSink([&lines](const std::string& line) { lines.push_back(line); });
    store->setStorageDirectory(dir);
    // A good store has to exist first, so that there is something for the failed write to leave
    // intact.
    store->setStringForKey("gold", "1000");
    if (!store->isSaved()) return 1;
    const std::string before = readText(dir + "/UserDefault.json");
    // The folder can still be listed and read, but no file can be created or renamed in it.
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
    lines.clear();
    store->setStringForKey("life", "10");
    if (store->isSaved()) return 2;
    if (lines.empty()) return 3;
    if (store->getStringForKey("gold") != "1000" || store->getStringForKey("life") != "10") return 4;
    // Compared byte for byte, so even a partial change of the old store would show.
    if (readText(dir + "/UserDefault.json") != before) return 5;
    fs::permissions(dir, fs::perms::owner_all);
    if (!store->flush()) return 6;
    // Loads from disk, so the check after it proves that flush wrote the value which had failed
    // before.
    store->setStorageDirectory(dir);
    if (store->getStringForKey("gold") != "1000" || store->getStringForKey("life") != "10") return 7;
    return 0;
}

// A damaged store in a folder that cannot be written: it cannot be moved
// aside, so it must not be written over either, until the folder is back.
int lockedDamagedStoreChecks(const std::string& dir) {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) return 77;
    UserDefault* store = UserDefault::getInstance();
    engine::setLogSink([](const std::string&) {});
    // Written before the folder is locked and before the store looks at it, so the store meets
    // damage that it cannot move away.
    writeText(dir + "/UserDefault.json", "damaged");
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
    store->setStorageDirectory(dir);
    if (!store->entries().empty()) return 1;
    store->setStringForKey("gold", "5");
    if (store->isSaved()) return 2;
    fs::permissions(dir, fs::perms::owner_all);
    // The folder is writable again, so this write can set the damaged file aside and save. It must
    // carry the gold value that could not be saved before.
    store->setStringForKey("life", "10");
    if (!store->isSaved()) return 3;
    if (readText(dir + "/UserDefault.json.damaged") != "damaged") return 4;
    store->setStorageDirectory(dir);
    if (store->getStringForKey("gold") != "5" || store->getStringForKey("life") != "10") return 5;
    return 0;
}

// Adds a way to run checks without root's rights. They need a process of their own, because root
// cannot be taken back once it is given up.
class UnprivilegedUserDefaultTest : public UserDefaultTest {
protected:
    // Runs the checks in a child process in a fresh folder it owns; answers
    // its exit status (77: root could not be given up).
    int runInChild(int (*checks)(const std::string&)) {
        const std::string folder = dir + "/locked";
        fs::create_directory(folder);
        // Under root the child will change its user, so the folder must belong to that user.
        // Others also need permission to pass through the parent folder, which mkdtemp opens to
        // its owner alone.
        if (geteuid() == 0) {
            if (chown(folder.c_str(), 65534, 65534) != 0) return -1;
            fs::permissions(dir, fs::perms::others_exec, fs::perm_options::add);
        }
        const pid_t child = fork();
        if (child < 0) return -1;
        // _exit ends the child at once with the result as its status. A normal return would carry
        // on with the test program in a second process.
        if (child == 0) _exit(checks(folder));
        int status = 0;
        // A child that was ended by a signal has no exit status; that counts as -1, so it is not
        // taken for a passed check.
        if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
        return WEXITSTATUS(status);
    }
};

TEST_F(UnprivilegedUserDefaultTest, AnUnwritableFolderLogsAndLeavesTheOldStoreIntact) {
    const int result = runInChild(unwritableFolderChecks);
    // Asked before the comparison with 0, as this result means that nothing was checked.
    if (result == 77) GTEST_SKIP() << "cannot give up root here";
    EXPECT_EQ(result, 0) << "check " << result << " of unwritableFolderChecks failed";
}

TEST_F(UnprivilegedUserDefaultTest, ADamagedStoreThatCannotBeMovedAsideIsNeverWrittenOver) {
    const int result = runInChild(lockedDamagedStoreChecks);
    if (result == 77) GTEST_SKIP() << "cannot give up root here";
    EXPECT_EQ(result, 0) << "check " << result << " of lockedDamagedStoreChecks failed";
}

TEST_F(UserDefaultTest, AMissingSaveFolderIsCreatedOnTheFirstWrite) {
    // Two levels are missing, so creating only the last folder would not be enough.
    const std::string nested = dir + "/save/slot";
    store()->setStorageDirectory(nested);
    // A folder that does not exist yet simply reads as an empty store.
    EXPECT_TRUE(store()->entries().empty());
    store()->setStringForKey("gold", "7");
    store()->setStorageDirectory(nested);
    EXPECT_EQ(store()->getStringForKey("gold"), "7");
    EXPECT_TRUE(fs::is_regular_file(nested + "/UserDefault.json"));
}

// A writer killed at an arbitrary moment in a run of writes leaves a store
// that loads, with the other keys intact.
TEST_F(UserDefaultTest, AWriterKilledMidRunLeavesALoadableStore) {
    store()->setStringForKey("keep", "me");
    // The child sends one byte through this pipe after each write, so the parent knows that
    // writing is under way before it kills.
    int progress[2];
    ASSERT_EQ(pipe(progress), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(progress[0]);
        for (int i = 0;; ++i) {
            // The 4096 dots make each store long, so one cut short or mixed from two writes could
            // be recognised.
            store()->setStringForKey("counter", std::to_string(i) + std::string(4096, '.'));
            const char tick = 1;
            // The loop has no end of its own, and the child leaves only by _exit or by being
            // killed, so it never reaches the checks below.
            if (write(progress[1], &tick, 1) != 1) _exit(0);
        }
    }
    // The parent must give up its own writing end. Otherwise read would wait for ever if the child
    // died early, instead of reporting the end.
    close(progress[1]);
    char ticks[40];
    size_t seen = 0;
    // Waits for 40 finished writes. Only the number of bytes matters, so each read may write over
    // the last one.
    while (seen < sizeof ticks) {
        const ssize_t n = read(progress[0], ticks, sizeof ticks - seen);
        if (n <= 0) break;
        seen += static_cast<size_t>(n);
    }
    // SIGKILL cannot be caught, so the child has no chance to finish or tidy up its write.
    kill(child, SIGKILL);
    int status = 0;
    // The child must be gone before the reload, so that nothing changes the files any more.
    waitpid(child, &status, 0);
    close(progress[0]);

    logLines.clear();
    reload();
    EXPECT_FALSE(logged("UserDefault")) << "the store was damaged: " << logLines.front();
    EXPECT_EQ(store()->getStringForKey("keep"), "me");
    // Whichever write survived, it survived whole: digits, then all 4096 dots.
    const std::string counter = store()->getStringForKey("counter");
    const size_t digits = counter.find('.');
    // Fatal, because substr below would throw if there were no dot.
    ASSERT_NE(digits, std::string::npos) << "no counter saved";
    EXPECT_GT(digits, 0u);
    EXPECT_EQ(counter.substr(digits), std::string(4096, '.'));
    EXPECT_EQ(counter.find_first_not_of("0123456789"), digits);
}

// A shop spends gold and adds lives as one write: the disk sees both or neither.
TEST_F(UserDefaultTest, ATransactionReachesTheDiskAsOneWriteAtItsOutermostCommit) {
    store()->setStringForKey("gold", "1000");
    store()->setStringForKey("life", "2");
    const std::string before = readText(storePath());
    store()->beginTransaction();
    store()->setStringForKey("gold", "400");
    {
        // Opens a second level inside the transaction begun above, which ends at the closing
        // brace. Only the outer level may write.
        UserDefault::Transaction inner;
        store()->setStringForKey("life", "5");
        store()->removeKey("stale");
    }
    EXPECT_EQ(readText(storePath()), before) << "a nested commit must not write";
    // The changes are held in memory only, so the store must say that they are not saved.
    EXPECT_FALSE(store()->isSaved());
    EXPECT_EQ(store()->getStringForKey("gold"), "400") << "reads inside see the new values";
    // The outermost commit writes both changes at once and reports whether that worked.
    EXPECT_TRUE(store()->commitTransaction());
    EXPECT_FALSE(store()->inTransaction());
    reload();
    EXPECT_EQ(store()->getStringForKey("gold"), "400");
    EXPECT_EQ(store()->getStringForKey("life"), "5");
}

TEST_F(UserDefaultTest, AWriterKilledInsideATransactionLeavesEveryOldValue) {
    store()->setStringForKey("gold", "1000");
    store()->setStringForKey("life", "2");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        store()->beginTransaction();
        // This changes the child's copy of the store only. The disk is all that parent and child
        // share, so the parent can see a change only if it was written.
        store()->setStringForKey("gold", "400");
        store()->setStringForKey("life", "5");
        _exit(0);  // killed before the commit
    }
    int status = 0;
    waitpid(child, &status, 0);
    // Needed because the parent's memory still has the old values, whatever the child did to the
    // file.
    reload();
    EXPECT_EQ(store()->getStringForKey("gold"), "1000");
    EXPECT_EQ(store()->getStringForKey("life"), "2");
}

}  // namespace
