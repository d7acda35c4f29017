// The small helpers the screens share: the counting label, the two kinds of
// button, and the fading message.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CreateButton.h"
#include "ScrollingNumberAction.h"
#include "ShowLog.h"
#include "engine/base/RefVector.h"
#include "engine/scene/Layer.h"
#include "engine/text/Label.h"
#include "engine/ui/Menu.h"
#include "support/ScreenFixture.h"

namespace {

using testsupport::ScreenFixture;

// Runs the shared screen helpers on a live screen, stepping frames so that their actions and
// callbacks really happen. The fixture starts an empty layer as the running scene, and the tests
// hang their labels and menus on it, which keeps those nodes alive from frame to frame. The base
// SetUp has to run before that layer is made. Where exact values matter, an action is driven
// directly instead of through frames.
class UiHelpersTest : public ScreenFixture {
protected:
    // A running screen first: nodes made in a test body live only until the
    // next frame unless something holds them.
    void SetUp() override {
        ScreenFixture::SetUp();
        m_screen = engine::Layer::create();
        showOnNewScene(m_screen);
    }
    engine::Layer* screen() { return m_screen; }
    engine::Label* newLabel() {
        engine::Label* label = engine::Label::createWithBMFont("MyFont_2.fnt", "");
        screen()->addChild(label);
        return label;
    }
    engine::Layer* m_screen = nullptr;
};

TEST_F(UiHelpersTest, ACountingLabelRunsFromItsStartToItsEndOverTheDuration) {
    engine::Label* label = newLabel();
    // The first frame only starts the action at time 0, so the full second takes 1 + 30 + 30
    // frames. Halfway the label shows 1000 - 200 * 0.5 = 900.
    label->runAction(ScrollingNumberAction::create(1000, 800, 1.0f));
    stepFrames(1);
    EXPECT_EQ(label->getString(), "1000") << "the first step shows the start";
    stepFrames(30);
    EXPECT_EQ(label->getString(), "900") << "halfway";
    stepFrames(30);
    EXPECT_EQ(label->getString(), "800") << "the end";
    // A finished action has to leave its node, or it would go on rewriting the text.
    EXPECT_EQ(label->getNumberOfRunningActions(), 0u);
}

TEST_F(UiHelpersTest, ACountingLabelTruncatesTowardZeroInBothDirections) {
    struct Case {
        int from, to;
        float t;
        const char* shown;
    };
    // The distance covered is what gets truncated, not the number shown. From 8 to 3 at 0.19 it is
    // -0.95, cut to 0, so the label still says 8, where truncating 7.05 would give 7. At 0.2 it is
    // a whole -1 and 7 appears. In the last case the distance is -4294967294, which does not fit
    // in 32 bits, so the arithmetic needs a wider type.
    const std::vector<Case> cases{
        {3, 8, 0.0f, "3"},     {3, 8, 0.19f, "3"},   {3, 8, 0.2f, "4"},      {3, 8, 0.99f, "7"},
        {3, 8, 1.0f, "8"},     {8, 3, 0.19f, "8"},   {8, 3, 0.2f, "7"},      {1000, 800, 0.004f, "1000"},
        {0, 0, 0.5f, "0"},     {-5, 5, 0.5f, "0"},   {2147483647, -2147483647, 1.0f, "-2147483647"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to) + " at " + std::to_string(c.t));
        engine::Label* label = newLabel();
        // No node runs this action, so the reference held here keeps it alive. Calling update by
        // hand gives exact fractions that whole frames could not hit.
        engine::RefPtr<ScrollingNumberAction> action(ScrollingNumberAction::create(c.from, c.to, 1.0f));
        action->startWithTarget(label);
        action->update(c.t);
        EXPECT_EQ(label->getString(), c.shown);
    }
}

TEST_F(UiHelpersTest, ACountingActionCannotBeCopiedOrReversedAndLeavesNodesWithoutTextAlone) {
    ScrollingNumberAction* action = ScrollingNumberAction::create(1, 2, 1.0f);
    // Callers get null instead of a copy, so this action cannot be put into anything that needs to
    // clone or reverse its parts.
    EXPECT_EQ(action->clone(), nullptr);
    EXPECT_EQ(action->reverse(), nullptr);
    engine::Node* plain = engine::Node::create();
    screen()->addChild(plain);
    plain->runAction(action);
    // 70 frames outlast the one-second action, so it both updates and finishes on a node that has
    // no text.
    stepFrames(70);   // nothing to show the number on, and nothing breaks
    EXPECT_EQ(plain->getNumberOfRunningActions(), 0u);
}

TEST_F(UiHelpersTest, ATapButtonShrinksItsPressedPictureAroundTheMiddleAndCallsBackWithItself) {
    engine::Ref* pressedBy = nullptr;
    engine::MenuItemSprite* item =
        CreateButton::createButtonTap("UI_Replay.png", [&](engine::Ref* sender) { pressedBy = sender; });
    ASSERT_NE(item, nullptr);
    const engine::Size size = item->getContentSize();
    EXPECT_EQ(size, engine::Size(170, 170)) << "the item is as big as its frame";
    // Scaling works around the anchor. With both pictures anchored in their middle at 170 / 2 =
    // 85, the pressed one shrinks to 153 pixels and leaves 8.5 on each side; a corner anchor would
    // make it jump aside.
    for (engine::Node* picture : {item->getNormalImage(), item->getSelectedImage()}) {
        EXPECT_EQ(picture->getAnchorPoint(), engine::Vec2(0.5f, 0.5f));
        EXPECT_EQ(picture->getPosition(), engine::Vec2(85, 85));
    }
    EXPECT_FLOAT_EQ(item->getNormalImage()->getScale(), 1.0f);
    EXPECT_FLOAT_EQ(item->getSelectedImage()->getScale(), 0.9f);

    engine::Menu* menu = engine::Menu::create(item, nullptr);
    // With the menu at the origin, the item's own position is its position on the screen layer.
    menu->setPosition(0, 0);
    item->setPosition(400, 300);
    screen()->addChild(menu);
    press(item);
    EXPECT_EQ(pressedBy, item);
}

TEST_F(UiHelpersTest, AToggleSwitchesItsStateBeforeItCallsBack) {
    std::vector<unsigned int> seen;
    engine::MenuItemToggle* toggle = CreateButton::createButtonToggle(
        "PauseUI_Music.png", "PauseUI_Music_Press.png", [&](engine::Ref* sender) {
            // The index is read during the callback. Recording 1 and then 0 proves that the switch
            // has already happened when the caller is told, so a handler can act on the new state
            // directly.
            seen.push_back(static_cast<engine::MenuItemToggle*>(sender)->getSelectedIndex());
        });
    ASSERT_NE(toggle, nullptr);
    ASSERT_EQ(toggle->getSubItems().size(), 2u);
    auto shows = [&](const char* frame) {
        // A picture counts as hidden whether it is invisible or absent from the tree, so the check
        // does not depend on how the toggle swaps its items.
        return find(toggle, frame) != nullptr && find(toggle, frame)->isVisible();
    };
    EXPECT_EQ(toggle->getSelectedIndex(), 0u);
    EXPECT_TRUE(shows("PauseUI_Music.png"));
    engine::Menu* menu = engine::Menu::create(toggle, nullptr);
    menu->setPosition(0, 0);
    toggle->setPosition(500, 500);
    screen()->addChild(menu);
    press(toggle);
    EXPECT_TRUE(shows("PauseUI_Music_Press.png"));
    press(toggle);
    EXPECT_EQ(seen, (std::vector<unsigned int>{1, 0}));
    EXPECT_TRUE(shows("PauseUI_Music.png"));
}

TEST_F(UiHelpersTest, AnErrorMessageIsRedPopsInAndIsGoneTwoPointOneSecondsAfterThePush) {
    engine::Label* message = ShowLog::ShareShowLog()->PushLog("no gold", 300, 200, screen(), true);
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->getColor(), engine::Color3B(255, 0, 0));
    EXPECT_EQ(message->getAnchorPoint(), engine::Vec2(0.5f, 0.0f));
    EXPECT_EQ(message->getPosition(), engine::Vec2(300, 200));
    EXPECT_EQ(message->getOpacity(), 0);
    EXPECT_FLOAT_EQ(message->getScale(), 2.0f);
    // The layer lets go of the message when it expires. This reference keeps the label valid, so
    // its parent can still be read afterwards.
    engine::RefPtr<engine::Label> held(message);
    stepSeconds(0.2f);
    EXPECT_EQ(message->getOpacity(), 255);
    EXPECT_FLOAT_EQ(message->getScale(), 1.0f);
    // 0.2 + 1.85 = 2.05 s is just short of the limit, and another 0.1 s passes it.
    stepSeconds(1.85f);
    EXPECT_EQ(message->getParent(), screen()) << "still there just before 2.1 s";
    stepSeconds(0.1f);
    EXPECT_EQ(message->getParent(), nullptr) << "gone by 2.1 s";
}

TEST_F(UiHelpersTest, AMessageIsGreenAndTheSharedBufferHoldsWhatACallerFormatsIntoIt) {
    ShowLog* log = ShowLog::ShareShowLog();
    EXPECT_EQ(log, ShowLog::ShareShowLog());
    // The buffer belongs to the one shared object, so a later setString from anywhere replaces
    // this text. Push the message before formatting the next one.
    log->setString("+200");
    engine::Label* message = log->PushLog(log->getString(), 0, 0, screen(), false);
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->getColor(), engine::Color3B(0, 255, 0));
    EXPECT_EQ(message->getString(), "+200");
    // The null result has to be checked before the label is used.
    EXPECT_EQ(log->PushLog("lost", 0, 0, nullptr, true), nullptr) << "no layer, no message";
}

}  // namespace
