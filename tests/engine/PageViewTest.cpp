// The page view: turning by call and by swipe, and when it says a page turned.
#include "engine/ui/PageView.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/scene/Scene.h"
#include "support/EngineTestSupport.h"
#include "support/RecordedDrag.h"

using namespace engine;
using testsupport::play;
using testsupport::straightDrag;

namespace {

// Three 400 x 300 pages in a view at (100, 100).
class PageViewTest : public testsupport::DirectorFixture {
protected:
    // Each test starts with the scene already running and one frame stepped, with page 0 current.
    // The callback captures the fixture and stores the index the view gives at the moment it
    // fires, so turns lists the reported pages in order.
    void SetUp() override {
        DirectorFixture::SetUp();
        scene = Scene::create();
        pages = PageView::create(Size(400, 300));
        pages->setPosition(Vec2(100, 100));
        for (int i = 0; i < 3; ++i) pages->addPage(Node::create());
        pages->setTurningCallback([this](PageView* view) { turns.push_back(view->getCurrentPageIndex()); });
        scene->addChild(pages);
        Director::getInstance()->runWithScene(scene);
        stepFrames(1);
    }
    // The container slides left under the view, so page n rests at x = -400 * n: page 2 at -800.
    float containerX() const { return pages->getInnerContainer()->getPosition().x; }
    Scene* scene = nullptr;
    PageView* pages = nullptr;
    std::vector<size_t> turns;
};

TEST_F(PageViewTest, TurningByCallClampsToThePagesAndReportsOnceTheSlideRests) {
    struct Case {
        long asked;
        size_t page;
    } cases[] = {{1, 1}, {2, 2}, {3, 2}, {-1, 0}, {0, 0}};
    // The cases share one view and each starts on the page the last one left. Asking for 3 while
    // on page 2 clamps to 2, moves nothing and still reports once.
    for (const Case& c : cases) {
        turns.clear();
        pages->scrollToPage(c.asked);
        EXPECT_EQ(pages->getCurrentPageIndex(), c.page) << c.asked;
        stepFrames(60);
        EXPECT_FLOAT_EQ(containerX(), -400.0f * c.page) << c.asked;
        EXPECT_EQ(turns, std::vector<size_t>{c.page}) << c.asked;
    }
}

TEST_F(PageViewTest, ASwipeTurnsOnePageOnlyPastItsShareAndNeverPastTheEnds) {
    // The rows continue from each other's page. In a view 400 wide, 400 to 360 is a 10% swipe and
    // springs back, while 400 to 300 is 25% and turns. A swipe that springs back still reports the
    // page it rests on.
    struct Case {
        const char* gesture;
        float from, to;
        size_t page;
    } cases[] = {
        {"short swipe left springs back", 400, 360, 0},
        {"long swipe left turns one page only", 490, 110, 1},
        {"swipe left past 15% turns to page 2", 400, 300, 2},
        {"swipe left on the last page stays", 400, 200, 2},
        {"swipe right turns back", 200, 400, 1},
        {"swipe right turns back again", 200, 400, 0},
        {"swipe right on the first page stays", 200, 450, 0},
    };
    for (const Case& c : cases) {
        turns.clear();
        play(straightDrag({c.from, 250}, {c.to, 250}));
        stepFrames(60);
        EXPECT_EQ(pages->getCurrentPageIndex(), c.page) << c.gesture;
        EXPECT_FLOAT_EQ(containerX(), -400.0f * c.page) << c.gesture;
        EXPECT_EQ(turns, std::vector<size_t>{c.page}) << c.gesture;
    }
}

TEST_F(PageViewTest, TapsAndTouchesOutsideTheViewTurnNothing) {
    play(testsupport::tapAt({300, 250}));
    // The view spans x from 100 to 500, so this drag starts outside it, although it ends inside.
    play(straightDrag({600, 250}, {200, 250}));  // lands right of the view
    stepFrames(60);
    EXPECT_EQ(pages->getCurrentPageIndex(), 0u);
    EXPECT_TRUE(turns.empty());
}

}  // namespace
