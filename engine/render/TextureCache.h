// Textures by file, shared by every sprite that shows them (the director owns
// the one cache: Director::getTextureCache()).
//
// Keys are the paths as FileUtils resolves them, so "a.png" and the search
// path variant that it resolves to are one texture. A missing or broken file
// answers null with a log line, and is tried again on the next request.
#pragma once

#include <string>
#include <unordered_map>

#include "engine/render/Texture2D.h"

namespace engine {

class TextureCache {
public:
    TextureCache() = default;
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    Texture2D* addImage(const std::string& path);
    // Registers a texture made elsewhere under a key of the caller's choosing.
    void addTexture(Texture2D* texture, const std::string& key);
    Texture2D* getTextureForKey(const std::string& path) const;
    void removeTextureForKey(const std::string& path);
    void removeTexture(Texture2D* texture);
    // Drops textures that nothing but the cache holds.
    void removeUnusedTextures();
    void removeAllTextures();
    size_t getTextureCount() const { return _textures.size(); }

private:
    std::string keyFor(const std::string& path) const;
    std::unordered_map<std::string, Texture2D*> _textures;  // retained
    // Names already resolved, with the texture each found, so that a cached
    // picture costs one lookup by the name as given and no file system
    // lookup. Cleared whenever a texture leaves the cache or is replaced.
    std::unordered_map<std::string, Texture2D*> _resolvedKeys;
};

}  // namespace engine
