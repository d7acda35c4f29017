/*
 * Brings up SDL's video subsystem, a window and a renderer in that order, then builds the render
 * device and the input translator on top of them. getSize, pollEvents and present test their
 * pointers, so before open they report zero, discard events or draw nothing. When open fails
 * part-way, what it already made stays in the members for the destructor to take down.
 */
#include "engine/backend/sdl/SdlWindow.h"

#include <SDL_image.h>

#include <cstdlib>
#include <cmath>

#include "engine/base/Log.h"

namespace engine {

SdlWindow::~SdlWindow() {
    // The device was built on the renderer and the renderer on the window, so they go in reverse
    // order.
    _device.reset();
    if (_renderer) SDL_DestroyRenderer(_renderer);
    if (_window) SDL_DestroyWindow(_window);
    if (_sdlStarted) {
        IMG_Quit();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

bool SdlWindow::open(const Options& options) {
    // A driver named in the environment wins. SDL picks its driver when video starts, so this hint
    // has to come before SDL_InitSubSystem.
    if (options.hidden && !std::getenv("SDL_VIDEODRIVER")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        log("sdl: cannot start the video subsystem: %s", SDL_GetError());
        return false;
    }
    // Set before the window is tried, so that the destructor undoes this start even if no window
    // opens.
    _sdlStarted = true;
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);

    Uint32 flags = SDL_WINDOW_RESIZABLE | (options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
#ifdef __EMSCRIPTEN__
    // The page sizes the canvas; its backing store follows the device pixel
    // ratio. A GL window from the start: the renderer would otherwise make the
    // window again, hiding and showing it, and the game would take that for
    // the page going to the background.
    flags |= SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_OPENGL;
#endif
    _window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               options.width, options.height, flags);
    if (!_window) {
        log("sdl: cannot open a %dx%d window: %s", options.width, options.height, SDL_GetError());
        return false;
    }
    Uint32 rendererFlags = SDL_RENDERER_ACCELERATED | (options.hidden ? 0 : SDL_RENDERER_PRESENTVSYNC);
    _renderer = SDL_CreateRenderer(_window, -1, rendererFlags);
    // Taken before the fallback, so a software renderer counts as open but not as accelerated.
    _accelerated = _renderer != nullptr;
    if (!_renderer) {
        log("sdl: no accelerated renderer (%s); falling back to the slow software renderer", SDL_GetError());
        _renderer = SDL_CreateRenderer(_window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!_renderer) {
        log("sdl: cannot create a renderer: %s", SDL_GetError());
        return false;
    }
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(_renderer, &info) == 0) {
        _rendererName = info.name;
        // Records what the renderer got, which may differ from what was asked for.
        _vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    }
    _device = std::make_unique<SdlRenderDevice>(_renderer);
    int w = 0, h = 0;
    getSize(w, h);
    _input = std::make_unique<SdlInputTranslator>(w, h);
    return true;
}

bool SdlWindow::vsyncPacesAt(int framesPerSecond) const {
    if (!_vsync || !_window) return false;
    SDL_DisplayMode mode;
    if (SDL_GetWindowDisplayMode(_window, &mode) != 0 || mode.refresh_rate <= 0) return false;
    // SDL gives the rate in whole hertz, so a near match counts: for 60 frames per second, 59 Hz
    // passes and 75 Hz does not.
    return std::abs(mode.refresh_rate - framesPerSecond) <= 2;
}

void SdlWindow::getSize(int& width, int& height) const {
    width = height = 0;
    if (_window) SDL_GetWindowSize(_window, &width, &height);
}

void SdlWindow::pollEvents(std::vector<SdlInputEvent>& out) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (_input) _input->translate(event, static_cast<Uint16>(SDL_GetModState()), out);
    }
}

void SdlWindow::present() {
    if (_renderer) SDL_RenderPresent(_renderer);
}

}  // namespace engine
