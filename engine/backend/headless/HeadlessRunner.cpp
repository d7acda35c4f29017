/*
 * Drives an application through the shared Director in place of a window's event loop. launch()
 * gives the director a view and this object's render device before the application starts, so
 * startup code finds both in place. After that each stepFrame() runs the director's main loop
 * once, while touches and keys wait in the event dispatcher's queue.
 */
#include "engine/backend/headless/HeadlessRunner.h"

#include "engine/base/Application.h"
#include "engine/base/Director.h"
#include "engine/base/GLView.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/events/EventDispatcher.h"

namespace engine {

HeadlessRunner::HeadlessRunner(Application& application, Size windowPixels)
    : _application(application), _windowPixels(windowPixels) {}

HeadlessRunner::~HeadlessRunner() {
    Director* director = Director::getInstance();
    // The director holds a plain pointer to our member, which is about to die. Another device
    // installed since then is left alone.
    if (director->getRenderDevice() == &_device) director->setRenderDevice(nullptr);
    // Objects handed over after the last frame (a notification's string posted
    // when the app went to the background) would otherwise never be released.
    AutoreleasePool::getInstance()->clear();
}

bool HeadlessRunner::launch() {
    if (_launched) {
        log("HeadlessRunner: already launched");
        return false;
    }
    Director* director = Director::getInstance();
    // A view installed earlier is kept, and then _windowPixels has no effect.
    if (!director->getOpenGLView()) {
        GLView* view = GLView::create("Brambleway (headless)");
        view->setFrameSize(_windowPixels.width, _windowPixels.height);
        director->setOpenGLView(view);
    }
    director->setRenderDevice(&_device);
    // A refusal leaves _launched false, so launch() may be tried again; the view and the device
    // stay installed.
    _launched = _application.applicationDidFinishLaunching();
    if (!_launched) log("HeadlessRunner: the application refused to launch");
    return _launched;
}

void HeadlessRunner::stepFrame() { Director::getInstance()->mainLoop(); }

void HeadlessRunner::stepFrames(int count) {
    for (int i = 0; i < count; ++i) stepFrame();
}

void HeadlessRunner::touchDown(int id, const Vec2& p) {
    Director::getInstance()->getEventDispatcher()->queueTouch(TouchPhase::BEGAN, id, p);
}
void HeadlessRunner::touchMove(int id, const Vec2& p) {
    Director::getInstance()->getEventDispatcher()->queueTouch(TouchPhase::MOVED, id, p);
}
void HeadlessRunner::touchUp(int id, const Vec2& p) {
    Director::getInstance()->getEventDispatcher()->queueTouch(TouchPhase::ENDED, id, p);
}
void HeadlessRunner::touchCancel(int id, const Vec2& p) {
    Director::getInstance()->getEventDispatcher()->queueTouch(TouchPhase::CANCELLED, id, p);
}

void HeadlessRunner::keyBack() {
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    dispatcher->queueKey(EventKeyboard::KeyCode::KEY_BACK, true);
    // Both halves are queued with no frame stepped between them.
    dispatcher->queueKey(EventKeyboard::KeyCode::KEY_BACK, false);
}

void HeadlessRunner::enterBackground() { _application.applicationDidEnterBackground(); }
void HeadlessRunner::enterForeground() { _application.applicationWillEnterForeground(); }

unsigned long HeadlessRunner::frame() const { return Director::getInstance()->getTotalFrames(); }

}  // namespace engine
