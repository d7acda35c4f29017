// The splash screen shown at launch: the background, rays turning slowly
// behind the logo, and the logo bouncing in. 3.5 seconds after it appears
// (0.5 s of bounce, then 3 s) it hands over to the next screen under a
// 1-second fade to the loading screen. It takes no input.
#pragma once

#include <functional>

#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

class FlashScene : public engine::Layer {
public:
    // A new scene holding a new FlashScene.
    static engine::Scene* scene();
    static FlashScene* create();

    bool init() override;

    void createScreen();
    void createActions();
    // Replaces the running scene with the next screen under a 1-second fade.
    void changeScreen();

    // Puts another screen after the splash instead of the loading screen (an
    // empty factory: the loading screen again). For tests. A screen that
    // cannot be built leaves the splash on screen, with a log line.
    using NextScreenFactory = std::function<engine::Scene*()>;
    static void setNextScreen(NextScreenFactory factory);

protected:
    FlashScene();
    ~FlashScene() override;

private:
    engine::Size m_winSize;
    engine::Sprite* m_background = nullptr;
    engine::Sprite* m_rays = nullptr;
    engine::Sprite* m_logo = nullptr;
    // Built by createActions and kept until the destructor.
    engine::Action* m_raysAction = nullptr;
    engine::Action* m_logoAction = nullptr;
};
