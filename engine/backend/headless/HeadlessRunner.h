// Runs an Application without a window: the frame loop advances only when
// asked, each frame by exactly the director's animation interval, so a run is
// a pure function of its inputs (same inputs, same frames).
//
// launch() installs a GLView of the given window size (pixels) and a counting
// render device, then calls applicationDidFinishLaunching. Input is queued for
// the next frame, in design coordinates. enterBackground/enterForeground call
// the application's hooks at once (the game stops and restarts the animation
// there). The runner does not reset the director; tests do (Director::reset).
// Destroy the runner before the application it runs.
#pragma once

#include "engine/backend/headless/HeadlessRenderDevice.h"
#include "engine/base/Types.h"

namespace engine {

class Application;

class HeadlessRunner {
public:
    explicit HeadlessRunner(Application& application, Size windowPixels = {1024, 768});
    ~HeadlessRunner();
    HeadlessRunner(const HeadlessRunner&) = delete;
    HeadlessRunner& operator=(const HeadlessRunner&) = delete;

    // False when the application refused to launch (or launch was called twice).
    bool launch();
    bool isLaunched() const { return _launched; }

    void stepFrame();
    void stepFrames(int count);
    // Steps until `done()` answers true or `maxFrames` have run; answers
    // whether `done` was met.
    template <class Predicate>
    bool stepUntil(Predicate done, int maxFrames) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            stepFrame();
        }
        return done();
    }

    void touchDown(int id, const Vec2& designPoint);
    void touchMove(int id, const Vec2& designPoint);
    void touchUp(int id, const Vec2& designPoint);
    void touchCancel(int id, const Vec2& designPoint);
    // A press and release of the back key.
    void keyBack();
    void enterBackground();
    void enterForeground();

    // Frames run by the director so far.
    unsigned long frame() const;
    HeadlessRenderDevice& renderDevice() { return _device; }

private:
    Application& _application;
    Size _windowPixels;
    HeadlessRenderDevice _device;
    bool _launched = false;
};

}  // namespace engine
