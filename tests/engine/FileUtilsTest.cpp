/*
 * Checks how resource names turn into files: which search path wins, what counts as inside the
 * resource root, and how answers follow later changes on disk. A fixture builds a small tree in a
 * temporary folder and points the shared FileUtils at it, so the root, search paths and log sink
 * have to be restored after each test. Names that escape the root must give an empty result and a
 * log line containing "refused", while a plain miss is logged only when a read was asked for. The
 * last tests look a name up first and then change the files or settings, so a stale remembered
 * answer would show.
 */
#include "engine/platform/FileUtils.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/Log.h"

namespace {

namespace fs = std::filesystem;
using engine::FileUtils;
using namespace std::string_literals;

// What openForReading opens for `name`, read whole; "(none)" when it answers -1.
std::string openedText(const std::string& name) {
    const int fd = FileUtils::getInstance()->openForReading(name);
    if (fd < 0) return "(none)";
    std::string text;
    char buffer[64];
    // Reads until end of file or an error, both of which end the loop. Text longer than the
    // 64-byte buffer is gathered over several reads.
    for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(got));
    ::close(fd);
    return text;
}

// Creates missing parent folders and replaces the content. An existing file is truncated in place
// and stays the same file, whereas removing it first makes a new one; the test of repeated opening
// relies on that difference.
void writeText(const std::string& path, const std::string& text) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// A resource root beside a folder outside it and a sibling whose name starts
// with the root's name:
//   <base>/res/2048x1536/Hero.png    "hd hero"
//   <base>/res/Hero.png              "sd hero"
//   <base>/res/Only.txt              "root only"
//   <base>/res/Data/                 (a folder)
//   <base>/res/linkIn  -> Only.txt
//   <base>/res/linkOut -> <base>/outside/secret.txt
//   <base>/res/linkDirOut -> <base>/outside
//   <base>/outside/secret.txt        "secret"
//   <base>/res-evil/secret.txt       "sibling"
class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the generated name over the trailing X characters, so this has to be a
        // writable array and not a pointer to a literal.
        char pattern[] = "/tmp/brambleway-files-XXXXXX";
        const char* made = mkdtemp(pattern);
        ASSERT_NE(made, nullptr);
        // Resolves links in the temporary path itself. FileUtils answers with resolved paths, and
        // comparing them with root would fail on a system where /tmp is a link.
        base = fs::canonical(made).string();
        root = base + "/res";
        writeText(root + "/2048x1536/Hero.png", "hd hero");
        writeText(root + "/Hero.png", "sd hero");
        writeText(root + "/Only.txt", "root only");
        fs::create_directories(root + "/Data");
        writeText(base + "/outside/secret.txt", "secret");
        writeText(base + "/res-evil/secret.txt", "sibling");
        // A relative target is looked up from the folder holding the link, so this one stays
        // inside the root. The next two point out of it.
        fs::create_symlink("Only.txt", root + "/linkIn");
        fs::create_symlink(base + "/outside/secret.txt", root + "/linkOut");
        fs::create_directory_symlink(base + "/outside", root + "/linkDirOut");
        files()->setResourceRoot(root);
        // The empty entry stands for the root itself. Without it, files lying directly in the root
        // would not be found by their bare names.
        files()->setSearchPaths({"2048x1536", ""});
        // Set last, so the collected lines come from the test and not from building the tree.
        previous = engine::setLogSink([this](const std::string& line) { logLines.push_back(line); });
    }
    void TearDown() override {
        engine::setLogSink(previous);
        files()->reset();
        // Passing an error code keeps remove_all from throwing on a file system error, so a failed
        // cleanup does not fail the test.
        std::error_code ignored;
        fs::remove_all(base, ignored);
    }
    static FileUtils* files() { return FileUtils::getInstance(); }

    std::string base;
    std::string root;
    std::vector<std::string> logLines;
    engine::LogSink previous;
};

TEST_F(FileUtilsTest, SearchPathsAreTriedInOrder) {
    EXPECT_EQ(files()->getStringFromFile("Hero.png"), "hd hero");
    EXPECT_EQ(files()->fullPathForFilename("Hero.png"), root + "/2048x1536/Hero.png");
    EXPECT_EQ(files()->getStringFromFile("Only.txt"), "root only") << "falls back to the root";
    EXPECT_EQ(files()->fullPathForFilename("Only.txt"), root + "/Only.txt");

    // The same two entries the other way round: now the copy in the root wins over the one in
    // 2048x1536.
    files()->setSearchPaths({"", "2048x1536"});
    EXPECT_EQ(files()->getStringFromFile("Hero.png"), "sd hero");
    EXPECT_TRUE(logLines.empty());
}

TEST_F(FileUtilsTest, NamesThatLeaveTheResourceRootAreRefusedWithALogLine) {
    // Covers several ways out: climbing with "..", absolute paths, links to a file or a folder,
    // and a zero byte in the name. The res-evil paths begin with the same characters as the root,
    // so comparing plain text prefixes would accept them. The s suffix on the last name keeps the
    // part after the zero byte, where a C string would end at "Only.txt", a file that does exist.
    const std::vector<std::string> names = {
        "..",
        "../outside/secret.txt",
        "2048x1536/../../outside/secret.txt",
        "Data/../../outside/secret.txt",
        "./../outside/secret.txt",
        "../res-evil/secret.txt",
        base + "/outside/secret.txt",
        base + "/res-evil/secret.txt",
        root + "/../outside/secret.txt",
        "/etc/passwd",
        "linkOut",
        "linkDirOut/secret.txt",
        "2048x1536/../linkOut",
        "Only.txt\0/../../outside/secret.txt"s,
    };
    for (const std::string& name : names) {
        // Cleared for each name, so a refusal logged for an earlier one cannot satisfy the check
        // below.
        logLines.clear();
        EXPECT_EQ(files()->fullPathForFilename(name), "") << name;
        EXPECT_FALSE(files()->isFileExist(name)) << name;
        EXPECT_EQ(files()->getStringFromFile(name), "") << name;
        EXPECT_TRUE(files()->getDataFromFile(name).empty()) << name;
        // At least one of the four calls above must have logged a refusal; other lines are allowed
        // beside it.
        bool refused = false;
        for (const std::string& line : logLines) refused |= line.find("refused") != std::string::npos;
        EXPECT_TRUE(refused) << name << ": no refusal logged";
    }
}

TEST_F(FileUtilsTest, NamesThatStayInsideTheRootAreFound) {
    struct Case {
        std::string name;
        std::string content;
    };
    // "Data/../Hero.png" gives the hd copy although 2048x1536 has no Data folder, so the dots are
    // folded away before the search paths are tried. An absolute path skips the search paths,
    // which is why the last row reaches the copy in the root.
    const Case cases[] = {
        {"2048x1536/../Only.txt", "root only"},
        {"./Only.txt", "root only"},
        {"Data/../Hero.png", "hd hero"},
        {"linkIn", "root only"},
        {"2048x1536/Hero.png", "hd hero"},
        {root + "/Only.txt", "root only"},
        {root + "/2048x1536/../Hero.png", "sd hero"},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(files()->isFileExist(c.name)) << c.name;
        EXPECT_EQ(files()->getStringFromFile(c.name), c.content) << c.name;
    }
    // The message is built only when the check fails, which means there is a line and front() is
    // valid.
    EXPECT_TRUE(logLines.empty()) << logLines.front();
}

TEST_F(FileUtilsTest, AMissingFileIsNotFoundAndOnlyReadingItIsLogged) {
    EXPECT_EQ(files()->fullPathForFilename("Absent.png"), "");
    EXPECT_FALSE(files()->isFileExist("Absent.png"));
    EXPECT_FALSE(files()->isFileExist(""));
    EXPECT_TRUE(logLines.empty()) << "asking whether a file exists is not an error";
    // Reading is different from asking: the caller expected content, so the miss is logged, once
    // and with the name.
    EXPECT_TRUE(files()->getDataFromFile("Absent.png").empty());
    ASSERT_EQ(logLines.size(), 1u);
    EXPECT_NE(logLines[0].find("Absent.png"), std::string::npos);
}

TEST_F(FileUtilsTest, AFolderIsNotAFile) {
    // The folder exists directly under the root and the search does reach it, yet just regular
    // files count as found.
    EXPECT_EQ(files()->fullPathForFilename("Data"), "");
    EXPECT_EQ(files()->fullPathForFilename("2048x1536"), "");
    EXPECT_FALSE(files()->isFileExist(root));
}

TEST_F(FileUtilsTest, ReadsBinaryDataExactly) {
    // The length is given because the data contains zero bytes, at which a constructor from a C
    // string would stop. The line endings in it would also show a read in text mode.
    const std::string bytes("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\xff", 17);
    writeText(root + "/2048x1536/bin.dat", bytes);
    const std::vector<unsigned char> data = files()->getDataFromFile("bin.dat");
    EXPECT_EQ(std::string(data.begin(), data.end()), bytes);
    EXPECT_EQ(files()->getStringFromFile("bin.dat"), bytes);
}

TEST_F(FileUtilsTest, AnAllowedRootOpensAbsolutePathsThereOnly) {
    const std::string secret = base + "/outside/secret.txt";
    // Outside the root, and refused until its folder is added below. An extra root opens that
    // folder alone, not its neighbours.
    EXPECT_FALSE(files()->isFileExist(secret));
    files()->addAllowedRoot(base + "/outside");
    EXPECT_TRUE(files()->isFileExist(secret));
    EXPECT_EQ(files()->getStringFromFile(secret), "secret");
    EXPECT_FALSE(files()->isFileExist(base + "/res-evil/secret.txt")) << "a sibling with the same prefix";
}

TEST_F(FileUtilsTest, SearchPathsThatLeaveTheRootAreDroppedWithALogLine) {
    // Of the five entries the three leading out of the root are dropped, one log line each, and
    // the other two keep their order. The folder x does not exist, so that entry has to be judged
    // by its text alone.
    files()->setSearchPaths({"2048x1536", "../outside", base + "/outside", "x/../../outside", ""});
    EXPECT_EQ(files()->getSearchPaths(), (std::vector<std::string>{"2048x1536", ""}));
    EXPECT_EQ(logLines.size(), 3u);
    EXPECT_FALSE(files()->isFileExist("secret.txt"));
}

TEST_F(FileUtilsTest, TheRootMayBeGivenThroughALinkOrARelativePath) {
    fs::create_directory_symlink(root, base + "/rootLink");
    files()->setResourceRoot(base + "/rootLink");
    EXPECT_EQ(files()->getStringFromFile("Hero.png"), "hd hero");
    // Files are compared with the resolved root, so giving the root through a link does not widen
    // what may be opened.
    EXPECT_FALSE(files()->isFileExist("linkOut"));

    const fs::path previousDirectory = fs::current_path();
    fs::current_path(base);
    // A relative root is turned into an absolute path when it is set, as the next check shows, and
    // so does not depend on the current folder afterwards.
    files()->setResourceRoot("res");
    EXPECT_EQ(files()->getResourceRoot(), root);
    EXPECT_EQ(files()->getStringFromFile("Only.txt"), "root only");
    // The current folder belongs to the whole process, so it has to be put back for the tests that
    // follow.
    fs::current_path(previousDirectory);
}

// Names found once are remembered; every answer below follows a change made
// after the first lookup.
TEST_F(FileUtilsTest, ALookupMadeBeforeSeesFilesAppearAndDisappear) {
    // Makes the answer known before the files change. It is an ASSERT because the rest proves
    // nothing if this first lookup fails.
    ASSERT_EQ(files()->fullPathForFilename("Only.txt"), root + "/Only.txt");
    // The remembered file is still there and unchanged, so checking that it exists is not enough:
    // an earlier search path has to be looked at again.
    writeText(root + "/2048x1536/Only.txt", "hd only");
    EXPECT_EQ(files()->fullPathForFilename("Only.txt"), root + "/2048x1536/Only.txt")
        << "a file that appears in an earlier search path wins";
    EXPECT_EQ(files()->getStringFromFile("Only.txt"), "hd only");

    fs::remove(root + "/2048x1536/Only.txt");
    EXPECT_EQ(files()->fullPathForFilename("Only.txt"), root + "/Only.txt");
    fs::remove(root + "/Only.txt");
    EXPECT_EQ(files()->fullPathForFilename("Only.txt"), "") << "a removed file is not found";
    // Remembers an absolute name too, so the removal below tests that kind of lookup as well.
    EXPECT_EQ(files()->fullPathForFilename(root + "/Hero.png"), root + "/Hero.png");
    fs::remove(root + "/Hero.png");
    EXPECT_EQ(files()->fullPathForFilename(root + "/Hero.png"), "") << "by absolute path too";
    writeText(root + "/Only.txt", "back");
    EXPECT_EQ(files()->getStringFromFile("Only.txt"), "back");
    EXPECT_TRUE(logLines.empty()) << logLines.front();
}

TEST_F(FileUtilsTest, ALookupMadeBeforeFollowsTheSearchPathsAndTheRoot) {
    writeText(root + "/Extra/Hero.png", "extra hero");
    // Remembers the hd copy. Each change of settings below must make that answer invalid although
    // the file itself stays on disk.
    ASSERT_EQ(files()->getStringFromFile("Hero.png"), "hd hero");
    files()->setSearchPaths({"Extra", "2048x1536", ""});
    EXPECT_EQ(files()->getStringFromFile("Hero.png"), "extra hero") << "a search path added later";
    files()->setSearchPaths({""});
    EXPECT_EQ(files()->getStringFromFile("Hero.png"), "sd hero") << "a search path taken away";

    writeText(base + "/other/Hero.png", "other hero");
    files()->setResourceRoot(base + "/other");
    EXPECT_EQ(files()->getStringFromFile("Hero.png"), "other hero") << "another root";
}

TEST_F(FileUtilsTest, AFileFoundBeforeAndThenReplacedByALinkOutOfTheRootIsRefused) {
    ASSERT_EQ(files()->getStringFromFile("Only.txt"), "root only");
    fs::remove(root + "/Only.txt");
    // The name and its path are the same as before, but the path is now a link to a file outside.
    // A check that the remembered path still exists would pass, so where it leads has to be
    // checked again.
    fs::create_symlink(base + "/outside/secret.txt", root + "/Only.txt");
    EXPECT_EQ(files()->fullPathForFilename("Only.txt"), "");
    EXPECT_EQ(files()->getStringFromFile("Only.txt"), "");
    ASSERT_FALSE(logLines.empty());
    EXPECT_NE(logLines.front().find("refused"), std::string::npos) << logLines.front();
}

// Opening checks a remembered answer on the opened file: every step below
// changes the files after the name was first opened.
TEST_F(FileUtilsTest, OpeningANameFollowsTheFilesAsALookupDoes) {
    // One change to the files and the text that opening Only.txt must give right after it. The
    // description appears in the failure message.
    struct Step {
        const char* change;
        std::function<void()> make;
        std::string opened;
    };
    const std::string only = root + "/Only.txt";
    const std::string hdOnly = root + "/2048x1536/Only.txt";
    const std::string secret = base + "/outside/secret.txt";
    // The steps build on one another and must stay in this order: "gone from the earlier path"
    // expects the text left by "rewritten in place". Replacing makes a new file under the old
    // name, while rewriting keeps the file and changes its content, and both must show in the next
    // open.
    const std::vector<Step> steps = {
        {"first open", [] {}, "root only"},
        {"opened again", [] {}, "root only"},
        {"replaced by another file", [&] { fs::remove(only); writeText(only, "new only"); }, "new only"},
        {"rewritten in place", [&] { writeText(only, "rewritten"); }, "rewritten"},
        {"appears in an earlier search path", [&] { writeText(hdOnly, "hd only"); }, "hd only"},
        {"gone from the earlier path", [&] { fs::remove(hdOnly); }, "rewritten"},
        {"removed", [&] { fs::remove(only); }, "(none)"},
        {"back", [&] { writeText(only, "back"); }, "back"},
        {"replaced by a link out of the root", [&] { fs::remove(only); fs::create_symlink(secret, only); }, "(none)"},
    };
    for (const Step& step : steps) {
        step.make();
        EXPECT_EQ(openedText("Only.txt"), step.opened) << step.change;
    }
    ASSERT_FALSE(logLines.empty());
    // Looks at the last line because the final step is the one that must be refused. It has to
    // stay ahead of the opens below, which may add lines of their own.
    EXPECT_NE(logLines.back().find("refused"), std::string::npos) << logLines.back();
    EXPECT_EQ(openedText("../outside/secret.txt"), "(none)");
    EXPECT_EQ(openedText(""), "(none)");
    EXPECT_EQ(openedText("Data"), "(none)") << "a folder is not opened";
}

}  // namespace
