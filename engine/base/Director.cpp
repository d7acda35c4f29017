/*
 * Runs the frame and moves scenes through two owning pointers. A new scene is retained into
 * _nextScene, and switchToNextScene passes that same count on to _runningScene, so neither step
 * retains twice. While _inFrame is set, end() leaves a request that mainLoop honours after the
 * pool is drained, which keeps the scene alive for the rest of the frame. purge() drops the scenes
 * and stops the loop; reset() starts with it, empties the shared services and then lets the loop
 * run again.
 */
#include "engine/base/Director.h"

#include "engine/actions/ActionManager.h"
#include "engine/actions/AnimationCache.h"
#include "engine/skeletal/ArmatureDataManager.h"
#include "engine/base/GLView.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/base/Scheduler.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/NotificationCenter.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TransitionScene.h"
#include "engine/text/BMFontConfiguration.h"

namespace engine {

Director* Director::getInstance() {
    // Never destroyed: nodes released during static destruction still find it.
    static Director* instance = new Director();
    return instance;
}

Director::Director()
    : _scheduler(new Scheduler()),
      _actionManager(new ActionManager()),
      _eventDispatcher(new EventDispatcher()),
      _textureCache(new TextureCache()) {}

Director::~Director() {
    purge();
    _scheduler->release();
    _actionManager->release();
}

void Director::setOpenGLView(GLView* view) {
    // Retaining first keeps the view alive when the one already set is passed again with no other
    // owner.
    if (view) view->retain();
    if (_view) _view->release();
    _view = view;
}

Size Director::getWinSize() const { return _view ? _view->getVisibleSize() : Size::ZERO; }
Size Director::getVisibleSize() const { return _view ? _view->getVisibleSize() : Size::ZERO; }
Vec2 Director::getVisibleOrigin() const { return _view ? _view->getVisibleOrigin() : Vec2::ZERO; }
Size Director::getFrameSize() const { return _view ? _view->getFrameSize() : Size::ZERO; }

void Director::setAnimationInterval(double seconds) {
    // Written as a negation so that NaN is refused too; `seconds <= 0.0` would let it through.
    if (!(seconds > 0.0)) {
        log("Director: animation interval %g refused", seconds);
        return;
    }
    _animationInterval = seconds;
}

void Director::runWithScene(Scene* scene) {
    if (!scene) {
        log("Director::runWithScene: null scene");
        return;
    }
    if (_runningScene || _nextScene) {
        log("Director::runWithScene: a scene is already running; replacing it");
        replaceScene(scene);
        return;
    }
    scene->retain();
    _nextScene = scene;
    switchToNextScene();
}

void Director::replaceScene(Scene* scene) {
    if (!scene) {
        log("Director::replaceScene: null scene");
        return;
    }
    if (scene == _runningScene) return;
    // Retained before the pending scene is released, so queuing the same scene twice cannot
    // destroy it.
    scene->retain();
    if (_nextScene) _nextScene->release();
    _nextScene = scene;
}

void Director::exitScene(Scene* scene) {
    if (scene->isRunning()) {
        scene->onExitTransitionDidStart();
        scene->onExit();
    }
    // Runs even for a scene that is not running, which gets no exit callbacks.
    scene->cleanup();
}

void Director::switchToNextScene() {
    Scene* next = _nextScene;
    // Cleared before the callbacks below, so a replaceScene made from onEnter stays queued for a
    // later frame.
    _nextScene = nullptr;
    Scene* old = _runningScene;
    auto* transition = dynamic_cast<TransitionScene*>(next);
    if (transition) {
        // The outgoing scene keeps running under the transition until it hands over.
        transition->setOutScene(old);
        _runningScene = next;
        // A transition replaced by another one will not be stepped again, so it exits now. An
        // ordinary old scene is left running here.
        if (old && dynamic_cast<TransitionScene*>(old)) exitScene(old);
        next->onEnter();
        next->onEnterTransitionDidFinish();
    } else {
        // Without a transition the old scene is exited and cleaned up before the new one enters.
        if (old) exitScene(old);
        _runningScene = next;
        next->onEnter();
        next->onEnterTransitionDidFinish();
    }
    // Gives up the count _runningScene held, last, so that `old` stays valid through the calls
    // above.
    if (old) old->release();
}

void Director::stepTransition(float dt) {
    auto* transition = dynamic_cast<TransitionScene*>(_runningScene);
    if (!transition) return;
    transition->step(dt);
    if (!transition->isFinished()) return;
    Scene* incoming = transition->handOver();
    // Takes the director's own count before the transition is released, since that release may
    // destroy the transition and whatever it holds.
    incoming->retain();
    _runningScene = incoming;
    transition->onExit();
    transition->cleanup();
    transition->release();
    incoming->onEnterTransitionDidFinish();
}

void Director::end() {
    if (_inFrame) _endRequested = true;
    else purge();
}

void Director::drawScene() {
    // Without a device the frame's logic still runs; drawing is skipped and the last statistics
    // stay as they were.
    if (!_renderDevice || !_runningScene) return;
    _queue.setDevice(_renderDevice);
    _queue.begin();
    _renderDevice->beginFrame(getVisibleSize(), _clearColor);
    _runningScene->visit(_queue, AffineTransform::IDENTITY);
    _queue.end(_renderDevice);
    _renderDevice->endFrame();
    _lastStats = _queue.stats();
}

void Director::mainLoop() {
    if (!_animating || _ended) return;
    _inFrame = true;
    // A fixed step, not measured time: at the default interval 30 frames advance the game by half
    // a second, however long they took.
    float dt = static_cast<float>(_animationInterval);
    _eventDispatcher->dispatchQueuedInput();
    _scheduler->update(dt);
    _actionManager->update(dt);
    // One or the other: a transition that becomes the running scene in this frame takes its first
    // step in the next.
    if (_nextScene) switchToNextScene();
    else stepTransition(dt);
    drawScene();
    AutoreleasePool::getInstance()->clear();
    ++_totalFrames;
    _inFrame = false;
    if (_endRequested) purge();
}

void Director::purge() {
    _endRequested = false;
    _ended = true;
    _animating = false;
    if (_runningScene) {
        Scene* scene = _runningScene;
        // Cleared before the exit callbacks, so that an end() called from one of them finds no
        // running scene to exit again.
        _runningScene = nullptr;
        exitScene(scene);
        scene->release();
    }
    if (_nextScene) {
        Scene* scene = _nextScene;
        _nextScene = nullptr;
        // A pending scene has not been entered, so it is released without exit callbacks.
        scene->release();
    }
    AutoreleasePool::getInstance()->clear();
}

void Director::reset() {
    // Comes first so that scenes exit while the scheduler, dispatcher and caches still have their
    // contents.
    purge();
    _scheduler->unscheduleAll();
    _actionManager->removeAllActions();
    _eventDispatcher->removeAllEventListeners();
    // A fresh dispatcher also forgets fingers still down and queued input.
    _eventDispatcher.reset(new EventDispatcher());
    NotificationCenter::getInstance()->purge();
    SpriteFrameCache::getInstance()->removeSpriteFrames();
    AnimationCache::destroyInstance();
    ArmatureDataManager::destroyInstance();
    BMFontConfiguration::purgeCache();
    // Drains again for anything autoreleased since purge(), before the textures are removed.
    AutoreleasePool::getInstance()->clear();
    _textureCache->removeAllTextures();
    setOpenGLView(nullptr);
    _renderDevice = nullptr;
    _queue.setDevice(nullptr);
    _lastStats = {};
    // From here on the values repeat the member initialisers in the header; the two have to stay
    // in step.
    _clearColor = Color4B(0, 0, 0, 255);
    _animationInterval = 1.0 / 60.0;
    _animating = true;
    _ended = false;
    _inFrame = false;
    _displayStats = false;
    _totalFrames = 0;
}

}  // namespace engine
