// The reference of WindowMemoryBench: a bare SDL program that opens the
// game's window (1024 x 768, a renderer as the game asks for it), decodes the
// pictures named on its command line with the engine's decoder (the pack's
// PNGs are encrypted), uploads each as a texture, frees its pixels, draws
// every texture once, shows the frame and exits; with --frames N it draws and
// shows them N times, one frame every 1/60 s, as the game paces its window.
// Each frame is handed to the driver as the game's device hands its frames
// (glFlush once drawn, glFinish before the next is drawn): on Mesa's software
// GL an off-screen window's swap hands nothing over, and frames left in the
// driver's queue are memory the game does not hold either.
//   BareSdlUpload [--frames N] RESOURCES PICTURE...   (the pack's folder, then full paths in it)
// Exit status 0 when every picture was uploaded and drawn.
#include <SDL.h>

#include <algorithm>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "AppDelegate.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/TextureCrypto.h"
#include "engine/render/Image.h"

int main(int argc, char** argv) {
    int first = 1;
    long frames = 1;
    if (argc > 2 && std::strcmp(argv[1], "--frames") == 0) {
        frames = std::max(1L, std::strtol(argv[2], nullptr, 10));
        first = 3;
    }
    if (argc <= first) {
        std::fprintf(stderr, "usage: BareSdlUpload [--frames N] RESOURCES PICTURE...\n");
        return 2;
    }
    engine::FileUtils::getInstance()->setResourceRoot(argv[first]);
    engine::TextureCrypto::setKey(AppDelegate::textureKey());
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "BareSdlUpload: no video: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("Brambleway", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1024, 768,
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN);
    SDL_Renderer* renderer =
        window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC) : nullptr;
    if (window && !renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) {
        std::fprintf(stderr, "BareSdlUpload: no renderer: %s\n", SDL_GetError());
        return 1;
    }
    using GlCommand = void (*)();
    GlCommand glFlush = nullptr, glFinish = nullptr;
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) == 0 && std::strncmp(info.name, "opengl", 6) == 0) {
        glFlush = reinterpret_cast<GlCommand>(SDL_GL_GetProcAddress("glFlush"));
        glFinish = reinterpret_cast<GlCommand>(SDL_GL_GetProcAddress("glFinish"));
    }
    int status = 0;
    std::vector<SDL_Texture*> textures;
    for (int i = first + 1; i < argc; ++i) {
        engine::Image image;
        if (!image.initWithFile(argv[i])) {
            status = 1;
            continue;
        }
        SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                           image.getWidth(), image.getHeight());
        if (!t) {
            std::fprintf(stderr, "BareSdlUpload: cannot upload %s: %s\n", argv[i], SDL_GetError());
            status = 1;
            continue;
        }
        SDL_UpdateTexture(t, nullptr, image.getPixels().data(), image.getWidth() * 4);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        textures.push_back(t);
    }
    const Uint64 start = SDL_GetTicks64();
    for (long f = 0; f < frames; ++f) {
        if (glFinish) glFinish();
        SDL_RenderClear(renderer);
        for (size_t i = 0; i < textures.size(); ++i) {
            const SDL_Rect tile{static_cast<int>(i % 8) * 128, static_cast<int>(i / 8) * 96, 128, 96};
            SDL_RenderCopy(renderer, textures[i], nullptr, &tile);
        }
        SDL_RenderFlush(renderer);
        if (glFlush) glFlush();
        SDL_RenderPresent(renderer);
        const Uint64 due = start + static_cast<Uint64>((f + 1) * 1000 / 60);
        const Uint64 now = SDL_GetTicks64();
        if (frames > 1 && due > now) SDL_Delay(static_cast<Uint32>(due - now));
    }
    for (SDL_Texture* t : textures) SDL_DestroyTexture(t);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return status;
}
