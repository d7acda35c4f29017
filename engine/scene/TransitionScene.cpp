#include "engine/scene/TransitionScene.h"

#include <algorithm>

#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/events/EventDispatcher.h"

namespace engine {

namespace {
// Frame times add up in floats; see Scheduler for the same allowance.
constexpr double DUE_TOLERANCE_SECONDS = 1e-6;
}  // namespace

bool TransitionScene::initWithDuration(float seconds, Scene* incoming) {
    if (!incoming) {
        log("Transition: no incoming scene");
        return false;
    }
    if (!Scene::init()) return false;
    _inScene.reset(incoming);
    _duration = std::max(0.0f, seconds);
    return true;
}

float TransitionScene::getProgress() const {
    if (_duration <= 0.0f) return 1.0f;
    return static_cast<float>(std::min(1.0, _elapsed / _duration));
}

void TransitionScene::step(float dt) {
    if (_finished) return;
    _elapsed += dt;
    if (_elapsed + DUE_TOLERANCE_SECONDS >= _duration) _finished = true;
}

void TransitionScene::onEnter() {
    Scene::onEnter();
    if (_outScene) {
        _outScene->onExitTransitionDidStart();
        // The screen on its way out must not act on touches any more (a second
        // tap on the button that started the switch would start another).
        Director::getInstance()->getEventDispatcher()->pauseEventListenersForTarget(_outScene.get(), true);
    }
    if (!_inScene->isRunning()) _inScene->onEnter();
    if (_duration <= 0.0f) _finished = true;
}

Scene* TransitionScene::handOver() {
    if (_outScene && !_outExited) {
        _outExited = true;
        if (_outScene->isRunning()) _outScene->onExit();
        _outScene->cleanup();
    }
    _handedOver = true;
    _finished = true;
    return _inScene.get();
}

void TransitionScene::onExit() {
    // Abandoned before the hand-over (another scene replaced the transition):
    // both scenes leave with it.
    if (!_handedOver) {
        handOver();
        _handedOver = false;
        if (_inScene->isRunning()) _inScene->onExit();
    }
    Scene::onExit();
}

void TransitionScene::cleanup() {
    if (!_handedOver) _inScene->cleanup();
    Scene::cleanup();
}

}  // namespace engine
