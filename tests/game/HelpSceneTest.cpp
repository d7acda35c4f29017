// The nine-page help: which buttons and dots each page shows, whether it is
// reached by the buttons or by a swipe, and closing it.
#include "HelpScene.h"

#include <gtest/gtest.h>

#include "MainScene.h"
#include "engine/ui/MenuItem.h"
#include "engine/ui/PageView.h"
#include "support/RecordedDrag.h"
#include "support/ScreenFixture.h"

namespace {

class HelpPages : public testsupport::ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        menu = MainScene::create();
        showOnNewScene(menu);
    }
    // Presses a help button and lets the page slide to rest.
    void pressAndSettle(HelpScene* help, int tag) {
        press(help->GetButton(tag));
        stepSeconds(1.0f);
    }
    // Each page: only its own dot pressed, back from page 1, next up to page 7.
    void expectPageShown(HelpScene* help, int page) {
        EXPECT_EQ(static_cast<int>(help->GetPageView()->getCurrentPageIndex()), page);
        for (int i = 0; i < HelpScene::kPageCount; ++i) {
            EXPECT_EQ(help->GetDot(i)->getResourceName(), i == page ? "dot_press.png" : "dot_normal.png")
                << "dot " << i << " on page " << page;
        }
        EXPECT_EQ(help->GetButton(HelpScene::kTagBack)->isVisible(), page > 0) << page;
        EXPECT_EQ(help->GetButton(HelpScene::kTagNext)->isVisible(), page < 8) << page;
        EXPECT_TRUE(help->GetButton(HelpScene::kTagClose)->isVisible());
    }
    HelpScene* showHelp() {
        auto* help = HelpScene::create();
        menu->ShowPopup(help);
        stepSeconds(1.2f);  // the board has grown
        return help;
    }
    MainScene* menu = nullptr;
};

TEST_F(HelpPages, NextEightTimesReadsEveryPageAndBackOnceShowsNextAgain) {
    HelpScene* help = showHelp();
    expectPageShown(help, 0);
    for (int page = 1; page <= 8; ++page) {
        pressAndSettle(help, HelpScene::kTagNext);
        expectPageShown(help, page);
    }
    pressAndSettle(help, HelpScene::kTagBack);
    expectPageShown(help, 7);
}

TEST_F(HelpPages, ASwipeTurnsThePageAndTheDotsAndButtonsFollow) {
    HelpScene* help = showHelp();
    engine::PageView* pages = help->GetPageView();
    const engine::Vec2 middle = pages->convertToWorldSpace(
        engine::Vec2(pages->getContentSize().width / 2, pages->getContentSize().height / 2));
    testsupport::play(testsupport::straightDrag(middle + engine::Vec2(200, 0), middle - engine::Vec2(200, 0)));
    stepSeconds(1.0f);
    expectPageShown(help, 1);
    testsupport::play(testsupport::straightDrag(middle - engine::Vec2(200, 0), middle + engine::Vec2(200, 0)));
    stepSeconds(1.0f);
    expectPageShown(help, 0);
}

TEST_F(HelpPages, CloseTakesTheHelpOffTheMenu) {
    HelpScene* help = showHelp();
    ASSERT_EQ(help->getParent(), menu);
    EXPECT_EQ(help->getLocalZOrder(), 2001);
    help->retain();
    press(help->GetButton(HelpScene::kTagClose));
    EXPECT_EQ(help->getParent(), nullptr);
    help->release();
}

}  // namespace
