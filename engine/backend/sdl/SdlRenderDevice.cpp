#include "engine/backend/sdl/SdlRenderDevice.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/render/Texture2D.h"

namespace engine {

// An uploaded texture, with a weak handle that clears when its Texture2D is
// destroyed, so that a new texture at the same address is uploaded afresh.
struct SdlRenderDevice::Uploaded {
    WeakRef<Ref> owner;
    SDL_Texture* texture = nullptr;
};

SdlRenderDevice::SdlRenderDevice(SDL_Renderer* renderer) : _renderer(renderer) {}

SdlRenderDevice::~SdlRenderDevice() {
    for (auto& t : _textures) {
        if (t.second->texture) SDL_DestroyTexture(t.second->texture);
    }
}

SDL_FPoint SdlRenderDevice::toPixels(const Vec2& design) const {
    return {design.x * _scale, static_cast<float>(_outputHeight) - design.y * _scale};
}

void SdlRenderDevice::beginFrame(const Size& visibleDesignSize, const Color4B& clearColor) {
    if (SDL_GetRendererOutputSize(_renderer, &_outputWidth, &_outputHeight) != 0) {
        _outputWidth = _outputHeight = 0;
    }
    _scale = visibleDesignSize.height > 0 ? static_cast<float>(_outputHeight) / visibleDesignSize.height : 1.0f;
    _clips.clear();
    _drawingMask = false;
    SDL_RenderSetClipRect(_renderer, nullptr);
    dropDestroyedTextures();
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(_renderer, clearColor.r, clearColor.g, clearColor.b, clearColor.a);
    SDL_RenderClear(_renderer);
}

void SdlRenderDevice::dropDestroyedTextures() {
    for (auto it = _textures.begin(); it != _textures.end();) {
        if (!it->second->owner) {
            if (it->second->texture) SDL_DestroyTexture(it->second->texture);
            it = _textures.erase(it);
        } else {
            ++it;
        }
    }
}

SDL_Texture* SdlRenderDevice::textureFor(const Texture2D* texture) {
    auto found = _textures.find(texture);
    if (found != _textures.end()) {
        if (found->second->owner) return found->second->texture;
        // Destroyed and replaced by another texture at the same address.
        if (found->second->texture) SDL_DestroyTexture(found->second->texture);
        _textures.erase(found);
    }
    auto entry = std::make_unique<Uploaded>();
    // The weak handle only registers itself with the texture.
    Texture2D* mutableTexture = const_cast<Texture2D*>(texture);
    entry->owner.reset(mutableTexture);
    int w = static_cast<int>(texture->getPixelsWide());
    int h = static_cast<int>(texture->getPixelsHigh());
    const std::vector<uint8_t>& pixels = texture->getPixels();
    if (w > 0 && h > 0 && pixels.size() >= static_cast<size_t>(w) * static_cast<size_t>(h) * 4) {
        entry->texture = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h);
        if (entry->texture) {
            SDL_UpdateTexture(entry->texture, nullptr, pixels.data(), w * 4);
            SDL_SetTextureBlendMode(entry->texture, SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(entry->texture, SDL_ScaleModeLinear);
        } else {
            log("sdl: cannot upload a %dx%d texture: %s", w, h, SDL_GetError());
        }
    } else {
        log("sdl: a texture has no pixels to draw (%dx%d)", w, h);
    }
    SDL_Texture* result = entry->texture;
    _textures[texture] = std::move(entry);
    return result;
}

void SdlRenderDevice::drawTriangles(const Texture2D* texture, const std::vector<Vertex>& vertices,
                                    const std::vector<int>& indices) {
    drawTriangles(texture, vertices, indices, BlendMode::Alpha);
}

void SdlRenderDevice::drawTriangles(const Texture2D* texture, const std::vector<Vertex>& vertices,
                                    const std::vector<int>& indices, BlendMode blend) {
    if (vertices.empty() || indices.empty()) return;
    if (_drawingMask) {
        for (const Vertex& v : vertices) {
            SDL_FPoint p = toPixels(v.position);
            if (_maskEmpty) {
                _maskMinX = _maskMaxX = p.x;
                _maskMinY = _maskMaxY = p.y;
                _maskEmpty = false;
            }
            _maskMinX = std::min(_maskMinX, p.x);
            _maskMaxX = std::max(_maskMaxX, p.x);
            _maskMinY = std::min(_maskMinY, p.y);
            _maskMaxY = std::max(_maskMaxY, p.y);
        }
        return;
    }
    SDL_Texture* sdlTexture = texture ? textureFor(texture) : nullptr;
    if (texture && !sdlTexture) return;  // nothing sensible to draw
    _scratch.resize(vertices.size());
    for (size_t i = 0; i < vertices.size(); ++i) {
        const Vertex& v = vertices[i];
        _scratch[i].position = toPixels(v.position);
        _scratch[i].color = {v.color.r, v.color.g, v.color.b, v.color.a};
        _scratch[i].tex_coord = {v.u, v.v};
    }
    const bool additive = blend == BlendMode::Additive;
    if (additive) {
        if (sdlTexture) {
            SDL_SetTextureBlendMode(sdlTexture, SDL_BLENDMODE_ADD);
        } else {
            SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_ADD);
        }
    }
    if (SDL_RenderGeometry(_renderer, sdlTexture, _scratch.data(), static_cast<int>(_scratch.size()),
                           indices.data(), static_cast<int>(indices.size())) != 0) {
        log("sdl: SDL_RenderGeometry failed: %s", SDL_GetError());
    }
    if (additive) {
        if (sdlTexture) {
            SDL_SetTextureBlendMode(sdlTexture, SDL_BLENDMODE_BLEND);
        } else {
            SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
        }
    }
}

void SdlRenderDevice::beginClipMask() {
    _drawingMask = true;
    _maskEmpty = true;
}

void SdlRenderDevice::endClipMask() {
    if (!_drawingMask) return;
    _drawingMask = false;
    SDL_Rect rect{0, 0, 0, 0};
    if (!_maskEmpty) {
        int x0 = static_cast<int>(std::floor(_maskMinX)), y0 = static_cast<int>(std::floor(_maskMinY));
        int x1 = static_cast<int>(std::ceil(_maskMaxX)), y1 = static_cast<int>(std::ceil(_maskMaxY));
        rect = {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    }
    if (!_clips.empty()) {
        SDL_Rect both;
        if (!SDL_IntersectRect(&rect, &_clips.back(), &both)) both = {0, 0, 0, 0};
        rect = both;
    }
    _clips.push_back(rect);
    applyClip();
}

void SdlRenderDevice::popClip() {
    if (!_clips.empty()) _clips.pop_back();
    applyClip();
}

void SdlRenderDevice::applyClip() {
    if (_clips.empty()) {
        SDL_RenderSetClipRect(_renderer, nullptr);
        return;
    }
    SDL_Rect rect = _clips.back();
    // SDL treats an empty clip rectangle as "no clipping": clip to one
    // pixel outside the output instead, so that nothing shows.
    if (rect.w <= 0 || rect.h <= 0) rect = {-2, -2, 1, 1};
    SDL_RenderSetClipRect(_renderer, &rect);
}

void SdlRenderDevice::endFrame() {
    _clips.clear();
    _drawingMask = false;
    SDL_RenderSetClipRect(_renderer, nullptr);
}

bool SdlRenderDevice::readPixels(int& width, int& height, std::vector<unsigned char>& rgba) const {
    if (SDL_GetRendererOutputSize(_renderer, &width, &height) != 0 || width <= 0 || height <= 0) return false;
    rgba.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    if (SDL_RenderReadPixels(_renderer, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(), width * 4) != 0) {
        log("sdl: cannot read the frame: %s", SDL_GetError());
        return false;
    }
    return true;
}

bool SdlRenderDevice::savePNG(const std::string& path) const {
    int w = 0, h = 0;
    std::vector<unsigned char> rgba;
    if (!readPixels(w, h, rgba)) return false;
    // The frame is opaque; a read-back alpha of 0 would make a clear PNG.
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(rgba.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        log("sdl: cannot make a surface for %s: %s", path.c_str(), SDL_GetError());
        return false;
    }
    bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
    if (!ok) log("sdl: cannot write %s: %s", path.c_str(), IMG_GetError());
    SDL_FreeSurface(surface);
    return ok;
}

}  // namespace engine
