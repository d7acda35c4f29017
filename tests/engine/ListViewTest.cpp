// The vertical list: where its items go, and which gestures select one.
#include "engine/ui/ListView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Scene.h"
#include "support/EngineTestSupport.h"
#include "support/RecordedDrag.h"

using namespace engine;
using testsupport::play;
using testsupport::straightDrag;
using testsupport::TouchStep;

namespace {

// A bare node that draws nothing: only its size and anchor matter to the list.
Node* item(float width, float height, Vec2 anchor) {
    Node* node = Node::create();
    node->setContentSize(Size(width, height));
    node->setAnchorPoint(anchor);
    return node;
}

// A 300 x 200 list at the origin holding items 100, 50 and 100 tall, 15
// apart: the container is 280 tall and starts with its top at the view's
// top (y = -80), so item 0 spans view y 100..200 and item 1 view y 35..85.
class ListViewTest : public testsupport::DirectorFixture {
protected:
    void SetUp() override {
        DirectorFixture::SetUp();
        scene = Scene::create();
        list = ListView::create(Size(300, 200));
        list->setItemsMargin(15);
        // Each item has a different anchor, so a layout that ignored anchors when placing them
        // would put some in the wrong spot.
        list->pushBackItem(item(200, 100, {0.5f, 0.5f}));
        list->pushBackItem(item(100, 50, {0, 0}));
        list->pushBackItem(item(300, 100, {1, 1}));
        list->setSelectionCallback([this](ListView* view, ListView::EventType type) {
            // The index is read during the event, so each entry names the item selected at that
            // moment.
            events.push_back(std::string(type == ListView::EventType::SELECTION_START ? "start " : "end ") +
                             std::to_string(view->getCurSelectedIndex()));
        });
        scene->addChild(list);
        Director::getInstance()->runWithScene(scene);
        stepFrames(1);
    }
    Scene* scene = nullptr;
    ListView* list = nullptr;
    std::vector<std::string> events;
};

TEST_F(ListViewTest, ItemsStackFromTheTopCentredAndMarginApartWhateverTheirAnchor) {
    // Margins lie only between items: 100 + 15 + 50 + 15 + 100 = 280.
    EXPECT_FLOAT_EQ(list->getInnerContainer()->getContentSize().height, 280);
    // Measured from the container's bottom: item 0 starts at 280 - 100 = 180, item 1 at 180 - 15 -
    // 50 = 115, item 2 at 0. Across, a 200 wide item is centred at (300 - 200) / 2 = 50.
    const Rect expected[] = {Rect(50, 180, 200, 100), Rect(100, 115, 100, 50), Rect(0, 0, 300, 100)};
    for (size_t i = 0; i < 3; ++i) {
        const Rect box = list->getItem(i)->getBoundingBox();
        EXPECT_FLOAT_EQ(box.getMinX(), expected[i].getMinX()) << i;
        EXPECT_FLOAT_EQ(box.getMinY(), expected[i].getMinY()) << i;
    }
    EXPECT_EQ(list->getItem(3), nullptr);

    ListView* shortList = ListView::create(Size(300, 200));
    shortList->pushBackItem(item(100, 40, {0, 0}));
    // The container never gets shorter than the view, so a single 40 tall item still sits at the
    // top, from 160 to 200.
    EXPECT_FLOAT_EQ(shortList->getInnerContainer()->getContentSize().height, 200);
    EXPECT_FLOAT_EQ(shortList->getItem(0)->getBoundingBox().getMaxY(), 200);
}

TEST_F(ListViewTest, OnlyATapThatLiftsOnThePressedItemEndsASelection) {
    // A start is heard on the press and an end only on a lift that counts as a tap. The margin tap
    // at y 92 falls between 85 and 100; the one at x 40 is level with item 1 but left of its span,
    // 100 to 200.
    struct Case {
        const char* gesture;
        std::vector<TouchStep> steps;
        std::vector<std::string> heard;
    } cases[] = {
        {"tap on item 0", testsupport::tapAt({150, 150}), {"start 0", "end 0"}},
        {"tap on item 1, wobbling less than a drag",
         {{TouchPhase::BEGAN, {150, 60}}, {TouchPhase::MOVED, {156, 66}}, {TouchPhase::ENDED, {156, 66}}},
         {"start 1", "end 1"}},
        {"tap in the margin between items", testsupport::tapAt({150, 92}), {}},
        {"tap beside a narrow item", testsupport::tapAt({40, 60}), {}},
        {"drag that began on item 1", straightDrag({150, 60}, {150, 160}), {"start 1"}},
        {"press cancelled", {{TouchPhase::BEGAN, {150, 150}}, {TouchPhase::CANCELLED, {150, 150}}}, {"start 0"}},
    };
    for (const Case& c : cases) {
        events.clear();
        // The drag case leaves the list scrolled, so each case first goes back to the top, where
        // the positions it relies on hold.
        list->scrollToContainerY(list->getTopBound());
        play(c.steps);
        EXPECT_EQ(events, c.heard) << c.gesture;
    }
}

TEST_F(ListViewTest, ADragScrollsTheListAndATapAfterItSelectsWhatIsNowUnderTheFinger) {
    play(straightDrag({150, 20}, {150, 100}));
    EXPECT_FLOAT_EQ(list->getContainerY(), 0);  // 80 up: the bottom of the list
    // Drops anything the drag's own press reported, leaving only the tap.
    events.clear();
    // Before the drag this point lay on item 1, so stale positions would report 1 instead of 2.
    play(testsupport::tapAt({150, 50}));  // item 2 now spans view y 0..100
    EXPECT_EQ(events, (std::vector<std::string>{"start 2", "end 2"}));
}

}  // namespace
