// The game's window on SDL2: a resizable window titled "Brambleway" (default
// 1024 x 768), an accelerated renderer (vsync when the window is shown; SDL's
// software renderer only when no accelerated one opens), the render device on
// it and the input translation.
//
// Hidden windows serve headless screenshots: with no video driver chosen in
// the environment they use SDL's "offscreen" driver, which renders through
// Mesa's EGL without a display or a GPU.
//
// SDL's synthetic mouse-from-touch and touch-from-mouse events are turned
// off, and mouse copies of touches are filtered as well, so that no drag is
// handled twice. One window per process; open it on the main thread.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/backend/sdl/SdlInput.h"
#include "engine/backend/sdl/SdlRenderDevice.h"

namespace engine {

class SdlWindow {
public:
    struct Options {
        int width = 1024;  // pixels
        int height = 768;
        bool hidden = false;
        std::string title = "Brambleway";
    };

    SdlWindow() = default;
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // False, with a log line, when SDL cannot open a window or a renderer.
    bool open(const Options& options);
    bool isOpen() const { return _renderer != nullptr; }
    bool isAccelerated() const { return _accelerated; }
    const char* getRendererName() const { return _rendererName.c_str(); }
    // True when presenting waits for a display refreshing at about
    // `framesPerSecond`: then vsync alone paces the frames.
    bool vsyncPacesAt(int framesPerSecond) const;

    SDL_Window* getWindow() const { return _window; }
    SdlRenderDevice* getDevice() const { return _device.get(); }
    // Window size in points (what mouse coordinates use).
    void getSize(int& width, int& height) const;

    // Drains SDL's queue into engine input.
    void pollEvents(std::vector<SdlInputEvent>& out);
    void present();

private:
    SDL_Window* _window = nullptr;
    SDL_Renderer* _renderer = nullptr;
    std::unique_ptr<SdlRenderDevice> _device;
    std::unique_ptr<SdlInputTranslator> _input;
    bool _accelerated = false;
    bool _vsync = false;
    bool _sdlStarted = false;
    std::string _rendererName;
};

}  // namespace engine
