// A clean engine for launching the game in a test: the director reset, the
// splash pictures of the fixtures as the resource root, no texture key, no
// screen after the splash, and the saved-data sandbox. Undone at the end.
#pragma once

#include <string>

#include "FlashScene.h"
#include "SavedDataSandbox.h"
#include "engine/base/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/TextureCrypto.h"

class LaunchSandbox : public SavedDataSandbox {
public:
    static constexpr int kFramesPerSecond = 60;

    LaunchSandbox() {
        engine::Director::getInstance()->reset();
        engine::FileUtils::getInstance()->setResourceRoot(BRAMBLEWAY_FIXTURES "/game");
        engine::FileUtils::getInstance()->setSearchPaths({""});
        engine::TextureCrypto::clearKey();
        FlashScene::setNextScreen({});
    }

    ~LaunchSandbox() {
        engine::Director::getInstance()->reset();
        FlashScene::setNextScreen({});
        engine::TextureCrypto::clearKey();
        engine::FileUtils::getInstance()->setSearchPaths({""});
    }

    static void stepFrames(int n) {
        for (int i = 0; i < n; ++i) engine::Director::getInstance()->mainLoop();
    }
};
