// The application: what the game does when the platform launches it, sends
// it to the background and brings it back.
#pragma once

#include <cstdint>

#include "engine/base/Application.h"

class AppDelegate : public engine::Application {
public:
    AppDelegate() = default;
    ~AppDelegate() override = default;

    // Sets the engine up (texture key, view, audio, random seed, search
    // paths, design resolution, frame interval) and runs the splash.
    bool applicationDidFinishLaunching() override;
    // Pauses a level in play, stops the frame loop, saves the lives
    // countdown and pauses the music.
    void applicationDidEnterBackground() override;
    // Restarts the frame loop, credits the lives earned while away, pauses a
    // level in play that was not paused yet, and resumes the music if it is on.
    void applicationWillEnterForeground() override;

    // The texture decryption key of this build (the BRAMBLEWAY_TEXTURE_KEY
    // build setting, shared with the asset pipeline).
    static const uint32_t* textureKey();
};
