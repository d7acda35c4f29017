/*
 * Exercises the desktop host services against the real system: which addresses may be opened, how
 * the opener program is started, and how analytics events are appended to a file. Each test that
 * touches the disk works in its own TempFolder, and LogCapture collects the log lines by which
 * refusals and failures are told apart. For a successful opening, a small shell script takes the
 * opener's place and records its arguments, and the test waits for that record. The last test
 * covers the process-wide HostServices instance, which it sets back before its own object dies.
 */
#include "engine/platform/HostServices.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/Log.h"

namespace {

namespace fs = std::filesystem;

class TempFolder {
public:
    TempFolder() {
        // mkdtemp writes the chosen name over the six X characters, so this has to be a writable
        // array and not a pointer to a literal.
        char pattern[] = "/tmp/brambleway-host-XXXXXX";
        const char* made = mkdtemp(pattern);
        path = made ? made : "/tmp";
    }
    ~TempFolder() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
    std::string path;
};

// Diverts the engine's log into lines for as long as it lives, then puts the earlier sink back.
// The sink holds a pointer to this object, so it must not be copied or moved, and nested captures
// must end in reverse order.
class LogCapture {
public:
    LogCapture() {
        previous = engine::setLogSink([this](const std::string& line) { lines.push_back(line); });
    }
    ~LogCapture() { engine::setLogSink(previous); }
    bool contains(const std::string& text) const {
        for (const std::string& l : lines) {
            if (l.find(text) != std::string::npos) return true;
        }
        return false;
    }
    std::vector<std::string> lines;
    engine::LogSink previous;
};

// An opener that writes how many arguments it got, and the first, to a file.
std::string writeRecordingOpener(const std::string& folder, const std::string& output) {
    const std::string script = folder + "/opener.sh";
    // The script writes to a .tmp name and then renames it, so the output file appears only once
    // it is complete and a waiting reader cannot catch half of it. The unnamed stream closes at
    // the end of the statement, before the script is made executable and run.
    std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n%s\\n' \"$#\" \"$1\" > '" << output << ".tmp'\nmv '"
                          << output << ".tmp' '" << output << "'\n";
    chmod(script.c_str(), 0755);
    return script;
}

// Waits (bounded, so a broken opener fails the test instead of hanging it)
// for a file to appear, and answers its lines.
std::vector<std::string> waitForLines(const std::string& file) {
    // 400 rounds of 50 ms make about 20 seconds at most. If the file has not appeared by then,
    // opening it fails and the list comes back empty, which the caller's size check reports.
    for (int i = 0; i < 400 && !fs::exists(file); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::vector<std::string> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(DesktopOpenURL, AcceptsPlainHttpAndHttpsAddresses) {
    // The scheme counts in any mix of capitals, and a port, a user part, percent escapes with two
    // hex digits and the listed punctuation are allowed.
    const char* accepted[] = {
        "http://example.com",
        "https://example.com/",
        "HTTPS://Example.COM/path?q=1&r=2#frag",
        "Http://example.com:8080/a;b=c",
        "https://play.google.com/store/apps/details?id=halvekin.brambleway&hl=en",
        "https://example.com/%41%7e",
        "https://user@example.com/~me/(1)/*,!'$+=[]",
    };
    for (const char* url : accepted) EXPECT_TRUE(engine::DesktopHostServices::isOpenableAddress(url)) << url;
}

TEST(DesktopOpenURL, RefusesOtherSchemesAndCharactersOutsideAnAddress) {
    // Strings rather than char pointers, because one row holds a zero byte: its length of 23 is
    // given outright, and a pointer would end the text before that byte and test a harmless
    // address instead.
    const std::string refused[] = {
        "",
        "file:///etc/passwd",
        "FILE:///etc/passwd",
        "javascript:alert(1)",
        "ftp://example.com/",
        "mailto:someone@example.com",
        "httpx://example.com",
        "http:example.com",
        "http://",
        "https:///path",
        "https://?q",
        " https://example.com",
        "-https://example.com",
        "https://example.com/a b",
        "https://example.com/`reboot`",
        "https://example.com/|reboot",
        "https://example.com/\"quoted\"",
        "https://example.com/a\\b",
        "https://example.com/<script>",
        "https://example.com/{x}",
        "https://example.com/^",
        "https://example.com/a\nb",
        "https://example.com/a\tb",
        std::string("https://example.com/a\0b", 23),
        "https://example.com/\x7f",
        "https://example.com/caf\xc3\xa9",
        "https://example.com/%zz",
        "https://example.com/%4",
        "https://example.com/" + std::string(5000, 'a'),
    };
    for (const std::string& url : refused) {
        EXPECT_FALSE(engine::DesktopHostServices::isOpenableAddress(url)) << url;
    }
}

TEST(DesktopOpenURL, ARefusedAddressIsLoggedAndStartsNothing) {
    TempFolder folder;
    LogCapture log;
    engine::DesktopHostServices host(folder.path);
    // The opener does not exist on purpose. If the address got as far as starting it, its name
    // would turn up in the log, and the last check would fail.
    host.setOpener(folder.path + "/missing-opener");
    EXPECT_FALSE(host.openURL("file:///etc/passwd"));
    EXPECT_TRUE(log.contains("refused")) << "a refusal says so";
    EXPECT_FALSE(log.contains("missing-opener")) << "no opener was looked for";
}

TEST(DesktopOpenURL, AMissingOpenerIsLoggedAndReportedAsFailure) {
    TempFolder folder;
    LogCapture log;
    engine::DesktopHostServices host(folder.path);
    host.setOpener("brambleway-no-such-opener");
    // The address itself is acceptable, so the false answer can only come from the opener.
    EXPECT_FALSE(host.openURL("https://example.com/"));
    EXPECT_TRUE(log.contains("brambleway-no-such-opener"));
}

TEST(DesktopOpenURL, StartsTheOpenerWithTheAddressAsItsOnlyArgumentAndLeavesNoChild) {
    TempFolder folder;
    const std::string output = folder.path + "/opened.txt";
    engine::DesktopHostServices host(folder.path);
    host.setOpener(writeRecordingOpener(folder.path, output));
    // Characters a shell would act on are passed through untouched.
    const std::string url = "https://example.com/a;b&c=$(d)'e'";
    ASSERT_TRUE(host.openURL(url));
    // errno is cleared so that the ECHILD below is sure to come from this waitpid. With WNOHANG it
    // would answer 0 for a child still running and a process id for one that has ended unreaped;
    // -1 with ECHILD means there is neither.
    errno = 0;
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1) << "no child of ours is left to reap";
    EXPECT_EQ(errno, ECHILD);
    // The opener is no child of the test, so it cannot be waited for directly, and its output file
    // is the sign that it has run.
    const std::vector<std::string> lines = waitForLines(output);
    ASSERT_EQ(lines.size(), 2u);
    // The argument count: an address split at a space or semicolon, or extra options, would make
    // it differ from 1.
    EXPECT_EQ(lines[0], "1");
    EXPECT_EQ(lines[1], url);
}

std::vector<nlohmann::json> readEvents(const std::string& file) {
    std::vector<nlohmann::json> events;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        // With exceptions turned off, a broken line becomes a discarded value. It still counts as
        // an event and fails the comparison instead of ending the test with a throw.
        events.push_back(nlohmann::json::parse(line, nullptr, false));
    }
    return events;
}

TEST(DesktopAnalytics, AppendsOneJsonLinePerEventToTheSaveFolder) {
    TempFolder folder;
    long long now = 1795000123;
    // The test does not create the save folder, so the host has to do so before its first write.
    engine::DesktopHostServices host(folder.path + "/save");
    // The clock reads now by reference, so adding 7 later moves the second event from 1795000123
    // to 1795000130.
    host.setClock([&now] { return now; });
    host.analytics("World", "Click_World_Tutorial");
    now += 7;
    host.analytics("Level", "Click_World_2_Level_5");

    EXPECT_EQ(host.getAnalyticsFilePath(), folder.path + "/save/analytics.jsonl");
    const std::vector<nlohmann::json> events = readEvents(host.getAnalyticsFilePath());
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0], (nlohmann::json{{"time", 1795000123}, {"category", "World"}, {"label", "Click_World_Tutorial"}}));
    EXPECT_EQ(events[1], (nlohmann::json{{"time", 1795000130}, {"category", "Level"}, {"label", "Click_World_2_Level_5"}}));
}

TEST(DesktopAnalytics, TextsThatLookLikeJsonOrBreakLinesStayInsideTheirField) {
    TempFolder folder;
    engine::DesktopHostServices host(folder.path);
    host.analytics("Story\", \"x\": \"y", "line\nbreak\\");
    host.analytics("bad\xff utf8", "ok");
    const std::vector<nlohmann::json> events = readEvents(host.getAnalyticsFilePath());
    // Two events, although the first label contains a line break: it has to be escaped, or it
    // would split the record in two.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0]["category"], "Story\", \"x\": \"y");
    EXPECT_EQ(events[0]["label"], "line\nbreak\\");
    // Just time, category and label. The quotes in the category must not have opened a fourth
    // field named x.
    EXPECT_EQ(events[0].size(), 3u);
    EXPECT_EQ(events[1]["category"], "bad\xef\xbf\xbd utf8") << "malformed bytes are replaced";
}

TEST(DesktopAnalytics, AnUnwritableFolderIsLoggedNotFatal) {
    TempFolder folder;
    // A regular file stands where a folder would be needed, so nothing can be created below it,
    // even when the tests run with full permissions.
    std::ofstream(folder.path + "/file") << "x";
    LogCapture log;
    engine::DesktopHostServices host(folder.path + "/file/below");
    host.analytics("MainGame", "Click_Pause");
    EXPECT_FALSE(log.lines.empty());
}

TEST(InstalledHost, IsARecorderUntilOneIsInstalledAndAgainAfterReset) {
    engine::RecordingHostServices mine;
    engine::HostServices::setInstance(&mine);
    EXPECT_EQ(engine::HostServices::getInstance(), &mine);
    engine::HostServices::getInstance()->analytics("MainGame", "Click_Pause");
    EXPECT_EQ(mine.calls(), (std::vector<std::string>{"analytics MainGame Click_Pause"}));
    // The installed pointer refers to a local object, so it is taken out before the test ends;
    // getInstance must then still answer an object, just not this one.
    engine::HostServices::setInstance(nullptr);
    EXPECT_NE(engine::HostServices::getInstance(), nullptr);
    EXPECT_NE(engine::HostServices::getInstance(), &mine);
}

}  // namespace
