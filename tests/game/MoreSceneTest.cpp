// The more-games board: the list comes from the build's setting, a tap on an
// entry opens its page, and what opens nothing.
#include "MoreScene.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/platform/FileUtils.h"
#include "engine/ui/ListView.h"
#include "support/RecordedDrag.h"
#include "support/ScreenFixture.h"

namespace {

using Calls = std::vector<std::string>;

// The list the game ships, read from the source tree (the fixture's art
// folder holds pictures only).
const std::string kShippedList = BRAMBLEWAY_SOURCE_DIR "/Resources/Data/MoreGames.plist";

class MoreGames : public testsupport::ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        // Lists are loaded from two places: the source tree holds the shipped one, and the
        // temporary folder is where writeList puts its files.
        engine::FileUtils::getInstance()->addAllowedRoot(BRAMBLEWAY_SOURCE_DIR "/Resources");
        engine::FileUtils::getInstance()->addAllowedRoot(::testing::TempDir());
    }
    MoreScene* showMore(const std::string& listFile = kShippedList) {
        more = MoreScene::create(listFile);
        showOnNewScene(more);
        stepSeconds(1.2f);
        // Cleared once the board has settled, so a test finds only the host calls that its own
        // taps and reviews cause.
        sandbox().host.clearCalls();
        return more;
    }
    // A list file in the test's folder.
    std::string writeList(const std::string& name, const std::string& entries) {
        const std::string path = ::testing::TempDir() + name;
        // The unnamed stream is closed at the end of this statement, so the file is complete
        // before its path is handed out.
        std::ofstream(path) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><array>" << entries
                            << "</array></plist>";
        return path;
    }
    // Both texts go into the XML as they are, without escaping, so callers have to keep characters
    // such as & and < out of them.
    static std::string entry(const std::string& url, const std::string& normal = "MoreGame_Item_0.png") {
        return "<dict><key>normal</key><string>" + normal + "</string><key>url</key><string>" + url +
               "</string></dict>";
    }
    // Gives world coordinates, as the recorded taps and drags need. It is worked out on each call
    // because scrolling moves the items.
    engine::Vec2 itemMiddle(size_t index) {
        engine::Node* item = more->GetListView()->getItem(index);
        return item->convertToWorldSpace(
            engine::Vec2(item->getContentSize().width / 2, item->getContentSize().height / 2));
    }
    MoreScene* more = nullptr;
};

TEST_F(MoreGames, TheShippedListOpensEachEntrysPageAndADragOpensNothing) {
    showMore();
    ASSERT_EQ(more->GetEntries().size(), 3u);
    ASSERT_EQ(more->GetListView()->getItemCount(), 3u);
    testsupport::play(testsupport::tapAt(itemMiddle(1)));
    EXPECT_EQ(sandbox().host.calls(), Calls{"openURL " + more->GetEntries()[1].url});
    sandbox().host.clearCalls();
    testsupport::play(testsupport::straightDrag(itemMiddle(0), itemMiddle(0) + engine::Vec2(0, 120)));
    // The wait gives the list time to settle, so an opening that came late after the drag would
    // still be caught.
    stepSeconds(1.0f);
    EXPECT_TRUE(sandbox().host.calls().empty());
}

TEST_F(MoreGames, AnIndexOutsideTheListOpensNothing) {
    showMore();
    // Three entries make 0 to 2 valid: -1 lies just below, 3 is the first index past the end and
    // 1000 is far outside.
    for (long index : {-1L, 3L, 1000L}) {
        EXPECT_FALSE(more->reviewGame(index)) << index;
    }
    EXPECT_TRUE(more->reviewGame(0));
    EXPECT_TRUE(more->reviewGame(2));
    EXPECT_EQ(sandbox().host.calls().size(), 2u);
}

TEST_F(MoreGames, BadAddressesOpenNothingAndLogAndBrokenEntriesAreLeftOut) {
    testsupport::LogCapture log;
    // Seven entries go in. The list keeps the javascript, file, spaced and HTTPS addresses as
    // indexes 0 to 3, and the first three are refused only when they are opened. The last one
    // opens although its scheme is in capitals.
    const std::string file = writeList(
        "more_games_bad.plist", entry("javascript:alert(1)") + entry("file:///etc/passwd") +
                                    entry("https://ok.example/a b") + entry("") + entry("https://x.example", "") +
                                    "<string>not a dictionary</string>" + entry("HTTPS://fine.example/game"));
    showMore(file);
    ASSERT_EQ(more->GetEntries().size(), 4u);  // the empty address, the missing frame and the string are left out
    for (long index = 0; index < 3; ++index) EXPECT_FALSE(more->reviewGame(index)) << index;
    EXPECT_TRUE(more->reviewGame(3));
    EXPECT_EQ(sandbox().host.calls(), Calls{"openURL HTTPS://fine.example/game"});
    EXPECT_EQ(log.count("nothing opened"), 3);
    EXPECT_EQ(log.count("left out"), 3);
}

TEST_F(MoreGames, AMissingListGivesAnEmptyBoardThatStillCloses) {
    showMore("Data/NoSuchList.plist");
    EXPECT_EQ(more->GetListView()->getItemCount(), 0u);
    EXPECT_FALSE(more->reviewGame(0));
    // Closing takes the board off its parent, which could free it. The extra reference keeps it
    // alive for the getParent() check, and release() gives it back.
    more->retain();
    press(button(more, "btn_close.png"));
    EXPECT_EQ(more->getParent(), nullptr);
    more->release();
}

}  // namespace
