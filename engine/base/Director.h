// The frame loop and the owner of the engine's shared services: scheduler,
// action manager, event dispatcher, texture cache, the window mapping and the
// running scene.
//
// One frame (mainLoop), with dt = the animation interval (default 1/60 s):
//   1. queued input is dispatched (EventDispatcher::dispatchQueuedInput);
//   2. the scheduler runs (updates, per-frame callbacks, then timers);
//   3. the action manager steps every action;
//   4. a pending scene switch happens, or a running transition steps (and,
//      when done, hands over to its incoming scene);
//   5. the running scene is drawn into a RenderQueue, if a RenderDevice is set;
//   6. the autorelease pool is drained.
// While the animation is stopped, or after end(), mainLoop returns at once.
//
// runWithScene switches at once; replaceScene switches in step 4 of the
// current frame (or the next one, when called outside a frame). The old scene
// gets onExitTransitionDidStart, onExit and cleanup; the new one onEnter and
// onEnterTransitionDidFinish. A TransitionFade given to replaceScene becomes
// the running scene until its fade ends.
//
// Sizes: getWinSize() and getVisibleSize() are the GLView's visible design
// size (zero without a view); getFrameSize() is the window in pixels.
//
// The scheduler, action manager and event dispatcher headers come with this
// one, since callers reach them through the director.
//
// Tests call reset() to start from a clean engine. Do not delete the
// director; there is one for the process.
#pragma once

#include <memory>

#include "engine/actions/ActionManager.h"
#include "engine/base/Scheduler.h"
#include "engine/base/Types.h"
#include "engine/events/EventDispatcher.h"
#include "engine/render/Renderer.h"

namespace engine {

class GLView;
class Scene;
class TextureCache;

class Director {
public:
    static Director* getInstance();

    void runWithScene(Scene* scene);
    void replaceScene(Scene* scene);
    Scene* getRunningScene() const { return _runningScene; }

    Scheduler* getScheduler() const { return _scheduler; }
    ActionManager* getActionManager() const { return _actionManager; }
    EventDispatcher* getEventDispatcher() const { return _eventDispatcher.get(); }
    TextureCache* getTextureCache() const { return _textureCache.get(); }

    // Seconds per frame; non-positive values are refused with a log line.
    void setAnimationInterval(double seconds);
    double getAnimationInterval() const { return _animationInterval; }
    void stopAnimation() { _animating = false; }
    void startAnimation() { _animating = true; }
    bool isAnimating() const { return _animating; }
    // Ends the game: at the end of the current frame (or at once outside a
    // frame) the running scene exits and the loop stops for good.
    void end();
    bool hasEnded() const { return _ended; }

    void setDisplayStats(bool display) { _displayStats = display; }
    bool isDisplayStats() const { return _displayStats; }

    GLView* getOpenGLView() const { return _view; }
    void setOpenGLView(GLView* view);
    Size getWinSize() const;
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    Size getFrameSize() const;

    void setRenderDevice(RenderDevice* device) { _renderDevice = device; }
    RenderDevice* getRenderDevice() const { return _renderDevice; }
    void setClearColor(const Color4B& color) { _clearColor = color; }

    // One frame; see the order above.
    void mainLoop();
    const RenderStats& getLastRenderStats() const { return _lastStats; }
    unsigned long getTotalFrames() const { return _totalFrames; }

    // Ends and purges everything (scenes, timers, actions, listeners, fingers
    // down, queued input, notification observers, sprite frames, textures,
    // the autorelease pool) and restores the defaults, so that a test starts
    // clean. The event dispatcher is replaced: do not keep a pointer to it
    // across a reset.
    void reset();

    Director(const Director&) = delete;
    Director& operator=(const Director&) = delete;

private:
    Director();
    ~Director();
    void switchToNextScene();
    void stepTransition(float dt);
    void exitScene(Scene* scene);
    void purge();
    void drawScene();

    Scene* _runningScene = nullptr;  // retained
    Scene* _nextScene = nullptr;     // retained
    Scheduler* _scheduler = nullptr;
    ActionManager* _actionManager = nullptr;
    std::unique_ptr<EventDispatcher> _eventDispatcher;
    std::unique_ptr<TextureCache> _textureCache;
    GLView* _view = nullptr;  // retained
    RenderDevice* _renderDevice = nullptr;
    RenderQueue _queue;
    RenderStats _lastStats;
    Color4B _clearColor{0, 0, 0, 255};
    double _animationInterval = 1.0 / 60.0;
    bool _animating = true;
    bool _ended = false;
    bool _endRequested = false;
    bool _inFrame = false;
    bool _displayStats = false;
    unsigned long _totalFrames = 0;
};

}  // namespace engine
