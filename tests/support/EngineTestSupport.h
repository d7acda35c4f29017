// Helpers shared by the test programs.
//
// LogCapture: collects engine::log lines while it lives, then restores the
// previous sink.
// DirectorFixture: a gtest fixture that starts from a clean director with a
// 2048 x 1536 fixed-height design on a 1024 x 768 window (visible size
// 2048 x 1536) and resets everything again afterwards, so tests never see
// each other's scenes, timers, actions, listeners, frames or textures.
// namedFrames: `count` 10 x 10 frames side by side, named "<prefix>1.png"
// on, as an animation's atlas names them (no texture).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/RefVector.h"
#include "engine/scene/SpriteFrame.h"

namespace testsupport {

class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& lines() const { return _lines; }
    // Whether some line contains `fragment`.
    bool contains(const std::string& fragment) const;
    // How many lines contain `fragment`.
    int count(const std::string& fragment) const;
    void clear() { _lines.clear(); }

private:
    std::vector<std::string> _lines;
    engine::LogSink _previous;
};

// Resets the director (and with it every engine singleton it purges).
void resetEngine();
// Installs a GLView with the game's design on a window of the given pixels.
void installView(float windowWidth, float windowHeight);

class DirectorFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Runs `frames` frames of the director's main loop.
    void stepFrames(int frames);
};

inline engine::RefVector<engine::SpriteFrame> namedFrames(const std::string& prefix, int count) {
    engine::RefVector<engine::SpriteFrame> frames;
    for (int i = 0; i < count; ++i) {
        engine::SpriteFrame* frame = engine::SpriteFrame::createWithTexture(nullptr, engine::Rect(i * 10.0f, 0, 10, 10));
        frame->setName(prefix + std::to_string(i + 1) + ".png");
        frames.pushBack(frame);
    }
    return frames;
}

}  // namespace testsupport
