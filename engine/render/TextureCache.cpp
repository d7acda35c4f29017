/*
 * Keeps textures alive and hands them out by path. _textures holds one reference per entry, while
 * _resolvedKeys maps the paths callers passed to the same pointers without a reference of its own.
 * addImage tries the second map, then the first, then the disk. Dropping or replacing an entry
 * clears the second map, since a pointer left there could outlive its texture.
 */
#include "engine/render/TextureCache.h"

#include <vector>

#include "engine/platform/FileUtils.h"

namespace engine {

TextureCache::~TextureCache() { removeAllTextures(); }

std::string TextureCache::keyFor(const std::string& path) const {
    std::string full = FileUtils::getInstance()->fullPathForFilename(path);
    // A path that does not resolve serves as its own key.
    return full.empty() ? path : full;
}

Texture2D* TextureCache::addImage(const std::string& path) {
    auto resolved = _resolvedKeys.find(path);
    if (resolved != _resolvedKeys.end()) return resolved->second;
    std::string key = keyFor(path);
    auto it = _textures.find(key);
    if (it != _textures.end()) {
        _resolvedKeys[path] = it->second;
        return it->second;
    }
    // Not autoreleased, so that removeUnusedTextures can drop it within the
    // frame that loaded it.
    Texture2D* texture = Texture2D::loadFromFile(path);
    if (!texture) return nullptr;
    // The cache takes over the reference that came with the load, so there is no retain here as
    // there is in addTexture.
    _textures[key] = texture;
    _resolvedKeys[path] = texture;
    return texture;
}

void TextureCache::addTexture(Texture2D* texture, const std::string& key) {
    if (!texture) return;
    // Retained before the old entry is released, so that registering the same texture again under
    // its key cannot destroy it.
    texture->retain();
    auto it = _textures.find(key);
    if (it != _textures.end()) it->second->release();
    _textures[key] = texture;
    _resolvedKeys.clear();
}

Texture2D* TextureCache::getTextureForKey(const std::string& path) const {
    auto it = _textures.find(keyFor(path));
    if (it == _textures.end()) it = _textures.find(path);
    return it == _textures.end() ? nullptr : it->second;
}

void TextureCache::removeTextureForKey(const std::string& path) {
    auto it = _textures.find(keyFor(path));
    if (it == _textures.end()) it = _textures.find(path);
    if (it == _textures.end()) return;
    Texture2D* texture = it->second;
    _textures.erase(it);
    _resolvedKeys.clear();
    texture->release();
}

void TextureCache::removeTexture(Texture2D* texture) {
    for (auto it = _textures.begin(); it != _textures.end(); ++it) {
        if (it->second == texture) {
            _textures.erase(it);
            _resolvedKeys.clear();
            texture->release();
            return;
        }
    }
}

void TextureCache::removeUnusedTextures() {
    std::vector<Texture2D*> unused;
    for (auto it = _textures.begin(); it != _textures.end();) {
        // A count of 1 is the cache's own reference; a texture registered under two keys counts at
        // least 2 and stays.
        if (it->second->getReferenceCount() == 1) {
            unused.push_back(it->second);
            it = _textures.erase(it);
        } else {
            ++it;
        }
    }
    if (!unused.empty()) _resolvedKeys.clear();
    for (Texture2D* texture : unused) texture->release();
}

void TextureCache::removeAllTextures() {
    std::unordered_map<std::string, Texture2D*> old;
    old.swap(_textures);
    _resolvedKeys.clear();
    for (auto& entry : old) entry.second->release();
}

}  // namespace engine
