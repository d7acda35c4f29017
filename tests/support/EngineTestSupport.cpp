/*
 * Puts the engine's shared state, its log sink and director, into a known condition for a test and
 * back afterwards.
 */
#include "support/EngineTestSupport.h"

#include "engine/base/Director.h"
#include "engine/base/GLView.h"

namespace testsupport {

LogCapture::LogCapture() {
    // The sink holds this object's address, so it must not outlive the capture.
    _previous = engine::setLogSink([this](const std::string& line) { _lines.push_back(line); });
}

// Nested captures must end in reverse order, or a sink pointing at a destroyed capture is
// reinstalled.
LogCapture::~LogCapture() { engine::setLogSink(_previous); }

bool LogCapture::contains(const std::string& fragment) const { return count(fragment) > 0; }

int LogCapture::count(const std::string& fragment) const {
    int n = 0;
    for (const std::string& line : _lines) {
        // A line holding the fragment twice still counts once.
        if (line.find(fragment) != std::string::npos) ++n;
    }
    return n;
}

void resetEngine() { engine::Director::getInstance()->reset(); }

void installView(float windowWidth, float windowHeight) {
    engine::GLView* view = engine::GLView::create("test");
    view->setFrameSize(windowWidth, windowHeight);
    // The height stays 1536 and the width follows the window: 1024 / (768 / 1536) = 2048.
    view->setDesignResolutionSize(2048, 1536, engine::ResolutionPolicy::FIXED_HEIGHT);
    engine::Director::getInstance()->setOpenGLView(view);
}

void DirectorFixture::SetUp() {
    resetEngine();
    installView(1024, 768);
}

void DirectorFixture::TearDown() { resetEngine(); }

void DirectorFixture::stepFrames(int frames) {
    for (int i = 0; i < frames; ++i) engine::Director::getInstance()->mainLoop();
}

}  // namespace testsupport
