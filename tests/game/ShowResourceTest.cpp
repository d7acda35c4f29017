// The resource bar over the end-of-level boards: what it shows and where,
// and the weak registration of its labels and icons in the game state.
#include <gtest/gtest.h>

#include "GameDataLocal.h"
#include "ScrollingNumberAction.h"
#include "ShowResource.h"
#include "engine/text/Label.h"
#include "support/ScreenFixture.h"

namespace {

using testsupport::ScreenFixture;

// A bar is built from values saved beforehand and put on a scene, and then its labels and boxes
// are looked up by frame name and compared with design coordinates on a screen 1536 points high.
// Each bar also hands its labels and icons to the shared game data, where a later bar replaces an
// earlier one. Saves and window size therefore have to be set before the bar is created.
class ShowResourceTest : public ScreenFixture {};

TEST_F(ShowResourceTest, TheBarShowsTheSavedLivesGoldAndDiamondsAlongTheTopOfTheScreen) {
    sandbox().save("life", 0);
    sandbox().save("gold", 345);
    sandbox().save("diamond", 7);
    ShowResource* bar = ShowResource::create();
    ASSERT_NE(bar, nullptr);
    showOnNewScene(bar);
    EXPECT_EQ(bar->getLifeLabel()->getString(), "0") << "0 lives still shows a number";
    EXPECT_EQ(bar->getGoldLabel()->getString(), "345");
    EXPECT_EQ(bar->getDiamondLabel()->getString(), "7");

    engine::Sprite* lifeBox = find(bar, "UI_Life_inGame.png");
    ASSERT_NE(lifeBox, nullptr);
    EXPECT_EQ(lifeBox->getAnchorPoint(), engine::Vec2(0, 1));
    // Anchored by its top left corner, the box hangs 5 points below the top edge at 1536.
    EXPECT_EQ(lifeBox->getPosition(), engine::Vec2(0, 1536 - 5));
    EXPECT_EQ(lifeBox->getLocalZOrder(), 1500);
    EXPECT_EQ(bar->getLifeLabel()->getParent(), lifeBox);
    // The life box's frame is 300 x 120.
    EXPECT_EQ(bar->getLifeLabel()->getPosition(), engine::Vec2(0.62f * 300, 0.625f * 120));
    EXPECT_EQ(bar->getLifeLabel()->getAnchorPoint(), engine::Vec2(0, 0.5f));
    // The count and the x sign are two labels in the same box, so the sign is found by its text.
    int xSigns = 0;
    for (engine::Node* child : lifeBox->getChildren()) {
        auto* label = dynamic_cast<engine::Label*>(child);
        if (label && label->getString() == "x") ++xSigns;
    }
    EXPECT_EQ(xSigns, 1) << "the x sign stays beside the count";

    engine::Sprite* topBox = find(bar, "Top_Mid_Resource.png");
    ASSERT_NE(topBox, nullptr);
    EXPECT_EQ(topBox->getAnchorPoint(), engine::Vec2(0.5f, 1));
    EXPECT_EQ(topBox->getPosition(), engine::Vec2(1024, 1536 - 5)) << "the middle of a 2048-wide screen";
    EXPECT_FLOAT_EQ(topBox->getScale(), 1.1f);
    engine::Sprite* diamond = find(topBox, "UI_Diamond.png");
    ASSERT_NE(diamond, nullptr);
    EXPECT_EQ(diamond->getLocalZOrder(), 1605);
    // The top box's frame is 440 x 96.
    EXPECT_EQ(bar->getGoldLabel()->getPosition(), engine::Vec2(0.23f * 440, 0.68f * 96));
    EXPECT_EQ(bar->getDiamondLabel()->getPosition(), engine::Vec2(0.7f * 440, 0.68f * 96));
}

TEST_F(ShowResourceTest, TheTopBoxFollowsTheMiddleOfAWideScreen) {
    useWindow(1170, 540);   // 19.5:9: the screen is 3328 design points wide
    ShowResource* bar = ShowResource::create();
    showOnNewScene(bar);
    engine::Sprite* topBox = find(bar, "Top_Mid_Resource.png");
    ASSERT_NE(topBox, nullptr);
    // Half of 3328 is 1664; a middle fixed at 1024 would fail here.
    EXPECT_NEAR(topBox->getPositionX(), 1170.0f / 540.0f * 1536.0f / 2, 1.0f);
}

TEST_F(ShowResourceTest, TheLastBarRegisteredIsTheOneAShopAnimatesAndAGoneBarLeavesNullHandles) {
    GameDataLocal* data = sandbox().data();
    ShowResource* first = ShowResource::create();
    showOnNewScene(first);
    ShowResource* second = ShowResource::create();
    // Both bars stay on the scene, so the handles below must come from the order of creation and
    // not from the first bar being gone.
    first->getParent()->addChild(second);
    EXPECT_EQ(data->getResourceTitleGold(), second->getGoldLabel());
    EXPECT_EQ(data->getResourceTitleLife(), second->getLifeLabel());
    EXPECT_EQ(data->getResourceTitleDiamond(), second->getDiamondLabel());
    EXPECT_EQ(data->getResourceIMGGold(), find(second, "UI_Gold.png"));
    EXPECT_EQ(data->getResourceIMGDiamond(), find(second, "UI_Diamond.png"));
    // The registered life icon is the Popup_MC.png sprite, not the box that holds the count.
    EXPECT_EQ(data->getResourceIMGLife(), find(second, "Popup_MC.png"));

    // A shop counting on the registered label shows it on the bar.
    data->getResourceTitleGold()->runAction(ScrollingNumberAction::create(1000, 900, 0.5f));
    // Slightly longer than the 0.5 s action, so the label has reached its end value.
    stepSeconds(0.6f);
    EXPECT_EQ(second->getGoldLabel()->getString(), "900");

    second->removeFromParent();
    stepFrames(1);   // the bar is destroyed with its last reference
    // The first bar is still on the scene, yet the handles do not fall back to it. Whoever uses
    // them must be ready for null.
    EXPECT_EQ(data->getResourceTitleGold(), nullptr);
    EXPECT_EQ(data->getResourceIMGLife(), nullptr);
    EXPECT_EQ(data->getResourceTitleDiamond(), nullptr);
}

}  // namespace
