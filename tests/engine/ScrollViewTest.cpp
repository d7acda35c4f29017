// The vertical scroll view: where a drag takes the container, the bounds and
// the bounce back, which touches it claims, and the clip to its rectangle.
#include "engine/ui/ScrollView.h"

#include <gtest/gtest.h>

#include "engine/backend/headless/HeadlessRenderDevice.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "support/EngineTestSupport.h"
#include "support/RecordedDrag.h"

using namespace engine;
using testsupport::play;
using testsupport::straightDrag;
using testsupport::tapAt;

namespace {

// A 400 x 300 view at (100, 100) over a 400 x 1000 container: the container
// rests between y = -700 (its top showing, where it starts) and y = 0.
class ScrollViewTest : public testsupport::DirectorFixture {
protected:
    void SetUp() override {
        DirectorFixture::SetUp();
        scene = Scene::create();
        view = ScrollView::create(Size(400, 300));
        view->setPosition(Vec2(100, 100));
        view->setInnerContainerSize(Size(400, 1000));
        scene->addChild(view);
        Director::getInstance()->runWithScene(scene);
        stepFrames(1);
    }
    Scene* scene = nullptr;
    ScrollView* view = nullptr;
};

TEST_F(ScrollViewTest, ANewViewShowsTheTopAndADragMovesTheContainerWithTheFingerWithinTheBounds) {
    EXPECT_FLOAT_EQ(view->getTopBound(), -700);
    EXPECT_FLOAT_EQ(view->getContainerY(), -700);
    play(straightDrag({300, 150}, {300, 350}));
    EXPECT_FLOAT_EQ(view->getContainerY(), -500);
    play(straightDrag({300, 120}, {300, 390}));
    play(straightDrag({300, 120}, {300, 390}));
    play(straightDrag({300, 120}, {300, 390}));
    EXPECT_FLOAT_EQ(view->getContainerY(), 0);  // the bottom of the content: no further
    play(straightDrag({300, 390}, {300, 110}));
    EXPECT_LT(view->getContainerY(), 0);
}

TEST_F(ScrollViewTest, WithBounceADragPastTheTopOvershootsAtHalfSpeedAndSettlesBackOnTheBound) {
    view->setBounceEnabled(true);
    const Vec2 from(300, 350);
    auto steps = straightDrag(from, {300, 230}, 12);  // 10 points per sample, downward
    steps.pop_back();
    play(steps);
    // The first sample is still a tap; the second starts the drag and moves
    // the full 10 from the bound; the ten after it, past the top, move half.
    EXPECT_FLOAT_EQ(view->getContainerY(), -700 - 10 - 10 * 10.0f / 2);
    play({{TouchPhase::ENDED, {300, 230}}});
    EXPECT_LT(view->getContainerY(), -700);
    stepFrames(60);
    EXPECT_FLOAT_EQ(view->getContainerY(), -700);
}

TEST_F(ScrollViewTest, ATapScrollsNothingAndTouchesOutsideOrOnAHiddenViewPassToWhatIsBelow) {
    int below = 0;
    auto* under = EventListenerTouchOneByOne::create();
    under->onTouchBegan = [&below](Touch*, Event*) { return ++below > 0; };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(under, 10);

    play(straightDrag({300, 200}, {300, 209}));  // within the drag threshold
    EXPECT_FLOAT_EQ(view->getContainerY(), -700);
    EXPECT_EQ(below, 0);  // claimed and swallowed
    play(tapAt({99, 200}));
    EXPECT_EQ(below, 1);
    view->setVisible(false);
    play(straightDrag({300, 150}, {300, 350}));
    EXPECT_EQ(below, 2);
    EXPECT_FLOAT_EQ(view->getContainerY(), -700);
}

TEST_F(ScrollViewTest, TheContentShowsOnlyInsideTheViewsRectangle) {
    HeadlessRenderDevice device;
    Director::getInstance()->setRenderDevice(&device);
    view->getInnerContainer()->addChild(LayerColor::create(Color4B(255, 0, 0, 255), 400, 1000));
    stepFrames(1);
    ASSERT_EQ(device.getClipPasses().size(), 1u);
    struct Probe {
        Vec2 at;
        bool shows;
    } probes[] = {{{102, 102}, true}, {{498, 398}, true}, {{300, 250}, true},
                  {{300, 410}, false}, {{300, 90}, false}, {{90, 250}, false}, {{510, 250}, false}};
    for (const Probe& probe : probes) {
        EXPECT_EQ(device.clippedContentShows(0, probe.at), probe.shows) << probe.at.x << ", " << probe.at.y;
    }
    Director::getInstance()->setRenderDevice(nullptr);
}

}  // namespace
