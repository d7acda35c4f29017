// Menus: which touches press which item, what the item shows meanwhile, and
// toggles that switch before they call back.
#include "engine/ui/Menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/scene/Scene.h"
#include "engine/ui/MenuItemSprite.h"
#include "engine/ui/MenuItemToggle.h"

namespace engine {
namespace {

// A bare node with a content size is enough as artwork, since these tests look at hit boxes and
// visibility and not at what is drawn.
Node* picture(float width, float height) {
    Node* node = Node::create();
    node->setContentSize(Size(width, height));
    return node;
}

// A test places a button with menuWith, sends phases through touch, and reads the outcome from
// pressed, which the button's callback fills. Menu and touches thus meet in the Director's own
// dispatcher, just as in a running game.
class Menus : public ::testing::Test {
protected:
    void SetUp() override {
        // The Director and its dispatcher outlive a single test, so leftovers are cleared first.
        // The scene is run last because a menu added to it afterwards has to enter a live stage.
        Director::getInstance()->reset();
        dispatcher()->purge();
        // The sink captures this fixture. The previous one is kept because leaving ours installed
        // would make a later log line write into a destroyed vector.
        _previousSink = setLogSink([this](const std::string& line) { logLines.push_back(line); });
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
    }
    void TearDown() override {
        dispatcher()->purge();
        Director::getInstance()->reset();
        // Restored last, so that anything logged by the purge or the reset still lands in logLines
        // while it exists.
        setLogSink(_previousSink);
    }
    static EventDispatcher* dispatcher() { return Director::getInstance()->getEventDispatcher(); }

    // A 100 x 50 button centred at (200, 300): its box spans x 150..250, y 275..325.
    MenuItemSprite* button(const std::string& name) {
        // The three images are separate nodes because their visibility is checked one by one. The
        // callback copies the name, so it stays valid after this function returns.
        return MenuItemSprite::create(picture(100, 50), picture(100, 50), picture(100, 50),
                                      [this, name](Ref*) { pressed.push_back(name); });
    }
    // With the menu at the origin, an item's position is also its place in the scene, so touch
    // points can be written in scene coordinates. The nullptr ends the variadic item list.
    Menu* menuWith(MenuItem* item, Vec2 at = {200, 300}) {
        item->setPosition(at);
        Menu* menu = Menu::create(item, nullptr);
        menu->setPosition(Vec2::ZERO);
        scene->addChild(menu);
        return menu;
    }
    // The touch id is fixed at 1, so successive phases belong to the same finger.
    void touch(TouchPhase phase, Vec2 at) { dispatcher()->dispatchTouch(phase, 1, at); }

    Scene* scene = nullptr;
    std::vector<std::string> pressed;
    std::vector<std::string> logLines;

private:
    LogSink _previousSink;
};

TEST_F(Menus, AnItemActivatesOnlyOnAReleaseInsideIt) {
    struct Case {
        const char* path;
        // The corner row begins at (150, 275) and lifts at (250, 325), the two extremes of the
        // box, so the edges count as inside. The lift at x = 251 is one unit beyond and must not
        // activate.
        std::vector<std::pair<TouchPhase, Vec2>> steps;
        bool activates;
    } cases[] = {
        {"tap in the middle", {{TouchPhase::BEGAN, {200, 300}}, {TouchPhase::ENDED, {200, 300}}}, true},
        {"tap on the corner", {{TouchPhase::BEGAN, {150, 275}}, {TouchPhase::ENDED, {250, 325}}}, true},
        {"slide off and lift",
         {{TouchPhase::BEGAN, {200, 300}}, {TouchPhase::MOVED, {260, 300}}, {TouchPhase::ENDED, {260, 300}}},
         false},
        {"lift just outside", {{TouchPhase::BEGAN, {200, 300}}, {TouchPhase::ENDED, {251, 300}}}, false},
        {"slide off and back",
         {{TouchPhase::BEGAN, {200, 300}}, {TouchPhase::MOVED, {400, 300}}, {TouchPhase::MOVED, {210, 310}},
          {TouchPhase::ENDED, {210, 310}}},
         true},
        {"cancelled inside", {{TouchPhase::BEGAN, {200, 300}}, {TouchPhase::CANCELLED, {200, 300}}}, false},
        {"begin outside, slide in", {{TouchPhase::BEGAN, {100, 100}}, {TouchPhase::MOVED, {200, 300}},
                                      {TouchPhase::ENDED, {200, 300}}}, false},
    };
    for (const Case& c : cases) {
        // The old menu has to go before a new one arrives, or the previous row's button would
        // still sit under the same touch points.
        scene->removeAllChildren();
        pressed.clear();
        menuWith(button("play"));
        for (const auto& step : c.steps) touch(step.first, step.second);
        // Comparing the count, not just emptiness, also catches a button that calls back twice for
        // one tap.
        EXPECT_EQ(pressed.size(), c.activates ? 1u : 0u) << c.path;
    }
}

TEST_F(Menus, TheItemShowsItsPressedImageWhileTheFingerIsOnIt) {
    MenuItemSprite* item = button("play");
    Node* normal = item->getNormalImage();
    Node* selected = item->getSelectedImage();
    menuWith(item);
    // Both flags are read as a pair, so a state in which the two images are shown together, or
    // neither is, fails too.
    auto showing = [&] { return std::make_pair(normal->isVisible(), selected->isVisible()); };
    const auto normalShown = std::make_pair(true, false), pressedShown = std::make_pair(false, true);

    EXPECT_EQ(showing(), normalShown);
    touch(TouchPhase::BEGAN, {200, 300});
    EXPECT_EQ(showing(), pressedShown);
    // x = 300 lies 50 past the right edge at 250. The finger is still down, yet the normal image
    // must come back.
    touch(TouchPhase::MOVED, {300, 300});
    EXPECT_EQ(showing(), normalShown);
    // (240, 320) is back within 250 and 325, so the item is pressed again without a new BEGAN.
    touch(TouchPhase::MOVED, {240, 320});
    EXPECT_EQ(showing(), pressedShown);
    // Lifting inside does two things: it restores the normal image and calls back once.
    touch(TouchPhase::ENDED, {240, 320});
    EXPECT_EQ(showing(), normalShown);
    EXPECT_EQ(pressed, std::vector<std::string>{"play"});
}

TEST_F(Menus, AScaledItemIsPressedOnlyInsideItsScaledBox) {
    // At scale 0.5 the 100 x 50 button spans x 175..225, y 287.5..312.5.
    const std::pair<Vec2, bool> cases[] = {
        {{200, 300}, true}, {{176, 288}, true}, {{224, 312}, true},
        {{170, 300}, false}, {{200, 285}, false}, {{230, 300}, false},
    };
    // The three misses lie inside the unscaled box of x 150..250, y 275..325. A hit test that
    // ignored the scale would press the button there.
    for (const auto& c : cases) {
        scene->removeAllChildren();
        pressed.clear();
        MenuItemSprite* item = button("small");
        item->setScale(0.5f);
        menuWith(item);
        touch(TouchPhase::BEGAN, c.first);
        touch(TouchPhase::ENDED, c.first);
        EXPECT_EQ(!pressed.empty(), c.second) << c.first.x << ", " << c.first.y;
    }
}

TEST_F(Menus, TheMenuSwallowsTouchesThatBeginOnAnItemOnly) {
    menuWith(button("play"));
    int below = 0;
    // The board returns false, so it claims no touch and simply counts the begins that get past
    // the menu.
    auto* board = EventListenerTouchOneByOne::create();
    board->onTouchBegan = [&below](Touch*, Event*) {
        ++below;
        return false;
    };
    dispatcher()->addEventListenerWithFixedPriority(board, 1);
    touch(TouchPhase::BEGAN, {200, 300});
    touch(TouchPhase::ENDED, {200, 300});
    EXPECT_EQ(below, 0);
    // (600, 600) is far outside the button, so the menu declines the begin and the board hears it.
    // The count of 1 also shows that the earlier tap never reached it.
    touch(TouchPhase::BEGAN, {600, 600});
    touch(TouchPhase::ENDED, {600, 600});
    EXPECT_EQ(below, 1);
}

TEST_F(Menus, DisabledOrHiddenThingsPressNothingAndLetTheTouchThrough) {
    struct Case {
        const char* what;
        // Lambdas without captures convert to plain function pointers, so a row can carry its own
        // way of disabling.
        void (*disable)(Menu*, MenuItemSprite*, Node* holder);
    } cases[] = {
        {"disabled item", [](Menu*, MenuItemSprite* item, Node*) { item->setEnabled(false); }},
        {"hidden item", [](Menu*, MenuItemSprite* item, Node*) { item->setVisible(false); }},
        {"disabled menu", [](Menu* menu, MenuItemSprite*, Node*) { menu->setEnabled(false); }},
        {"hidden menu", [](Menu* menu, MenuItemSprite*, Node*) { menu->setVisible(false); }},
        {"hidden ancestor", [](Menu*, MenuItemSprite*, Node* holder) { holder->setVisible(false); }},
    };
    for (const Case& c : cases) {
        scene->removeAllChildren();
        // The fallback has a fixed priority and belongs to no node, so clearing the scene does not
        // remove it. It also refers to a counter local to one pass of the loop and must not be
        // called after that pass.
        dispatcher()->removeAllEventListeners();
        pressed.clear();
        // This extra level gives the last row something above the menu to hide.
        Node* holder = Node::create();
        scene->addChild(holder);
        MenuItemSprite* item = button("play");
        item->setPosition(200, 300);
        Menu* menu = Menu::create(item, nullptr);
        menu->setPosition(Vec2::ZERO);
        holder->addChild(menu);
        int below = 0;
        auto* fallback = EventListenerTouchOneByOne::create();
        // The counter starts at 0, so the result is true for each begin: the fallback counts the
        // touch and claims it.
        fallback->onTouchBegan = [&below](Touch*, Event*) { return ++below > 0; };
        dispatcher()->addEventListenerWithFixedPriority(fallback, 1);

        // The change comes after the menu is on stage, so the state has to be honoured at touch
        // time and not just when the menu is added.
        c.disable(menu, item, holder);
        touch(TouchPhase::BEGAN, {200, 300});
        touch(TouchPhase::ENDED, {200, 300});
        EXPECT_TRUE(pressed.empty()) << c.what;
        // An empty pressed list is not enough: a menu that swallowed the touch without pressing
        // anything would pass that check and fail this one.
        EXPECT_EQ(below, 1) << c.what;
    }
}

TEST_F(Menus, ADisabledItemShowsItsDisabledImage) {
    MenuItemSprite* item = button("play");
    // No menu or touch takes part, so the swap of images has to happen in setEnabled itself, in
    // both directions.
    item->setEnabled(false);
    EXPECT_FALSE(item->getNormalImage()->isVisible());
    EXPECT_TRUE(item->getDisabledImage()->isVisible());
    item->setEnabled(true);
    EXPECT_TRUE(item->getNormalImage()->isVisible());
    EXPECT_FALSE(item->getDisabledImage()->isVisible());
}

TEST_F(Menus, WhereItemsOverlapTheOneDrawnOnTopIsPressed) {
    MenuItemSprite* fan = button("help");
    MenuItemSprite* settings = button("settings");
    fan->setPosition(200, 300);
    settings->setPosition(200, 300);
    Menu* menu = Menu::create();
    menu->setPosition(Vec2::ZERO);
    // The two orders disagree on purpose. By arrival fan would be on top, by z order settings is,
    // with 3 against 2, and the z order must win.
    menu->addChild(settings, 3);
    menu->addChild(fan, 2);
    scene->addChild(menu);
    touch(TouchPhase::BEGAN, {200, 300});
    touch(TouchPhase::ENDED, {200, 300});
    EXPECT_EQ(pressed, std::vector<std::string>{"settings"});
}

TEST_F(Menus, AnItemMayCloseItsOwnPopupWhenPressed) {
    Node* popup = Node::create();
    scene->addChild(popup, 100);
    // close is captured by reference because it has no value until create returns; the callback
    // reads it later, when the press happens.
    MenuItemSprite* close = MenuItemSprite::create(picture(100, 50), picture(100, 50), [&](Ref* sender) {
        // The name is recorded before the removal, since the item must not be relied on
        // afterwards.
        pressed.push_back(sender == close ? "close" : "?");
        popup->removeFromParent();  // destroys the popup, its menu and this item
    });
    close->setPosition(200, 300);
    Menu* menu = Menu::create(close, nullptr);
    menu->setPosition(Vec2::ZERO);
    popup->addChild(menu);
    // Draining the pool leaves the tree as the owner of the popup. Otherwise the pool would keep
    // it alive and the removal inside the callback would destroy nothing, which is the case under
    // test.
    AutoreleasePool::getInstance()->clear();
    touch(TouchPhase::BEGAN, {200, 300});
    touch(TouchPhase::ENDED, {200, 300});
    EXPECT_EQ(pressed, std::vector<std::string>{"close"});
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(Menus, AMenuThatLeavesTheStageMidPressPressesNothing) {
    Menu* menu = menuWith(button("play"));
    // Without this reference the removal below could destroy the menu before it is added back.
    RefPtr<Menu> keep(menu);
    touch(TouchPhase::BEGAN, {200, 300});
    // Leaving the stage drops the press in progress. Coming back does not revive it, so the
    // release that follows finds nothing to activate.
    menu->removeFromParent();
    scene->addChild(menu);
    touch(TouchPhase::ENDED, {200, 300});
    EXPECT_TRUE(pressed.empty());
    // A fresh tap must work again, which shows that the menu did not stay stuck on the abandoned
    // touch.
    touch(TouchPhase::BEGAN, {200, 300});
    touch(TouchPhase::ENDED, {200, 300});
    EXPECT_EQ(pressed.size(), 1u);
}

TEST_F(Menus, AToggleSwitchesToTheNextIndexBeforeItCallsBack) {
    std::vector<unsigned int> indexSeen;
    // The callback asks the sender for its index, so it records what a real handler would see: 1
    // on the first press, not the old 0.
    MenuItemToggle* toggle = MenuItemToggle::createWithCallback(
        [&](Ref* sender) { indexSeen.push_back(static_cast<MenuItemToggle*>(sender)->getSelectedIndex()); },
        MenuItemSprite::create(picture(80, 80), picture(80, 80), nullptr),
        MenuItemSprite::create(picture(60, 40), picture(60, 40), nullptr),
        MenuItemSprite::create(picture(90, 90), picture(90, 90), nullptr), nullptr);
    ASSERT_EQ(toggle->getSubItems().size(), 3u);
    menuWith(toggle);
    // Four presses over three sub-items go from 0 to 1 and 2, wrap to 0 and reach 1 again. The
    // touch point is the centre, so it stays inside even when the 60 x 40 sub-item is showing.
    for (int press = 0; press < 4; ++press) {
        touch(TouchPhase::BEGAN, {200, 300});
        touch(TouchPhase::ENDED, {200, 300});
    }
    EXPECT_EQ(indexSeen, (std::vector<unsigned int>{1, 2, 0, 1}));
}

TEST_F(Menus, AToggleShowsOnlyItsSelectedSubItemAndTakesItsSize) {
    MenuItem* on = MenuItemSprite::create(picture(80, 80), picture(80, 80), nullptr);
    MenuItem* off = MenuItemSprite::create(picture(60, 40), picture(60, 40), nullptr);
    MenuItemToggle* toggle = MenuItemToggle::createWithCallback(nullptr, on, off, nullptr);
    EXPECT_EQ(toggle->getSelectedItem(), on);
    EXPECT_EQ(toggle->getContentSize(), Size(80, 80));

    // The item that is switched off is detached from the toggle and not merely hidden, hence the
    // single child and the null parent below.
    toggle->setSelectedIndex(1);
    EXPECT_EQ(toggle->getSelectedItem(), off);
    EXPECT_EQ(toggle->getChildrenCount(), 1u);
    EXPECT_EQ(off->getParent(), toggle);
    EXPECT_EQ(on->getParent(), nullptr);
    EXPECT_EQ(toggle->getContentSize(), Size(60, 40));
    // Half of the new 60 x 40 size.
    EXPECT_EQ(off->getPosition(), Vec2(30, 20));  // centred

    // With two sub-items, index 2 is one past the end. The call is refused, the selection stays at
    // 1 and a line is logged.
    toggle->setSelectedIndex(2);
    EXPECT_EQ(toggle->getSelectedIndex(), 1u);
    EXPECT_FALSE(logLines.empty());
}

TEST_F(Menus, ADisabledToggleNeitherSwitchesNorCallsBack) {
    int calls = 0;
    MenuItemToggle* toggle = MenuItemToggle::createWithCallback(
        [&](Ref*) { ++calls; }, MenuItemSprite::create(picture(80, 80), nullptr, nullptr),
        MenuItemSprite::create(picture(80, 80), nullptr, nullptr), nullptr);
    toggle->setEnabled(false);
    // activate is called directly, with no menu in between, so the toggle's own check is tested
    // and not the menu's skipping of disabled items.
    toggle->activate();
    EXPECT_EQ(toggle->getSelectedIndex(), 0u);
    EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace engine
