// Screens and popups on the stand-in art of LevelFixture, for the tests of
// the end-of-level boards, the resource bar and the dialogs.
//
// showOnNewScene(layer) runs a new scene holding the layer; find(root, frame)
// answers the sprite showing a frame; press(item) taps the middle of a
// button on screen and steps a frame, as a finger would.
//
// Header only, like LevelFixture.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "SceneQuitGame.h"
#include "ScreenFlow.h"
#include "engine/base/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/MenuItem.h"
#include "support/LevelFixture.h"

namespace testsupport {

class ScreenFixture : public LevelFixture {
protected:
    void SetUp() override {
        LevelFixture::SetUp();
        preloadArt();
    }

    void TearDown() override {
        SceneQuitGame::purgeInstance();
        for (auto screen : {ScreenFlow::Screen::WorldMap, ScreenFlow::Screen::LevelSelect}) {
            ScreenFlow::SetScreen(screen, {});
        }
        for (auto popup : {ScreenFlow::Popup::LifeShop, ScreenFlow::Popup::GoldShop, ScreenFlow::Popup::SkipLevelConfirm,
                           ScreenFlow::Popup::RewardEach5Level, ScreenFlow::Popup::RewardTutorial}) {
            ScreenFlow::SetPopup(popup, {});
        }
        LevelFixture::TearDown();
    }

    // A new running scene holding `layer`, after one frame.
    engine::Scene* showOnNewScene(engine::Node* layer) {
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(layer);
        engine::Director* director = engine::Director::getInstance();
        if (director->getRunningScene()) {
            director->replaceScene(scene);
        } else {
            director->runWithScene(scene);
        }
        stepFrames(1);
        return scene;
    }

    // Every sprite under `root` showing `frame`, in tree order.
    static std::vector<engine::Sprite*> findAll(engine::Node* root, const std::string& frame) {
        std::vector<engine::Sprite*> found;
        std::function<void(engine::Node*)> walk = [&](engine::Node* node) {
            auto* sprite = dynamic_cast<engine::Sprite*>(node);
            if (sprite && sprite->getResourceName() == frame) found.push_back(sprite);
            for (engine::Node* child : node->getChildren()) walk(child);
        };
        if (root) walk(root);
        return found;
    }
    static engine::Sprite* find(engine::Node* root, const std::string& frame) {
        std::vector<engine::Sprite*> all = findAll(root, frame);
        return all.empty() ? nullptr : all.front();
    }

    // The menu item whose normal picture shows `frame`, or null.
    static engine::MenuItem* button(engine::Node* root, const std::string& frame) {
        for (engine::Sprite* sprite : findAll(root, frame)) {
            if (auto* item = dynamic_cast<engine::MenuItem*>(sprite->getParent())) return item;
        }
        return nullptr;
    }

    // A finger down and up on the middle of `node`, a frame after each.
    void press(engine::Node* node) {
        ASSERT_NE(node, nullptr);
        const engine::Size size = node->getContentSize();
        tap(node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2)));
    }

    // The class of the layer the running scene holds first (after a frame).
    static engine::Node* runningScreen() {
        engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
        return scene && !scene->getChildren().empty() ? scene->getChildren().at(0) : nullptr;
    }
};

}  // namespace testsupport
