// A picture that sprites draw from. Its pixel size is known without a window
// (read from the file header when the texture is made); its RGBA pixels are
// decoded on first demand, for backends that draw. Textures made from a
// file remember it (getPath) so that dumps and caches can name them.
//
// One texture pixel is one design point: getContentSize() equals the pixel
// size. A texture whose file is missing or broken is never made (the cache
// answers null); one whose pixels later fail to decode answers empty pixels.
//
// An atlas may hold a patch of opaque white (its sprite-frame file says
// where): colour layers then draw as quads of that texel and share the
// atlas's draw calls (see RenderQueue::addColourQuad).
//
// Backends hang their own data (an SDL texture) on a texture with
// setDeviceData; it is destroyed with the texture. Do not change the
// pixels' size behind the texture's back.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace engine {

class Texture2D : public Ref {
public:
    // Reads the file's header; null (logged) when missing or not a picture.
    static Texture2D* createWithFile(const std::string& path);
    // From RGBA pixels (width * height * 4 bytes, top row first); null when
    // the sizes do not match.
    static Texture2D* createWithRGBA(int width, int height, std::vector<uint8_t> pixels);

    int getPixelsWide() const { return _width; }
    int getPixelsHigh() const { return _height; }
    Size getContentSize() const { return Size(static_cast<float>(_width), static_cast<float>(_height)); }
    // The resolved file path, or "" for textures made from pixels.
    const std::string& getPath() const { return _path; }

    // Decoded on first call; empty when decoding fails.
    const std::vector<uint8_t>& getPixels() const;
    bool hasDecodedPixels() const { return _decoded; }
    // Frees the decoded pixels of a texture read from a file, once a device
    // holds its own copy; the next getPixels decodes the file again. A
    // texture made from pixels keeps them (it has nothing to decode from).
    void releasePixels() const;

    // The centre of an opaque white patch at least 2 texels across, in pixels
    // from the top left; refused (false) when it does not lie inside.
    bool setWhiteTexel(const Vec2& pixel);
    bool hasWhiteTexel() const { return _hasWhiteTexel; }
    // Its texture coordinates, for a quad of one flat colour.
    float getWhiteTexelU() const { return _whiteTexel.x / static_cast<float>(_width); }
    float getWhiteTexelV() const { return _whiteTexel.y / static_cast<float>(_height); }

    struct DeviceData {
        virtual ~DeviceData() = default;
    };
    void setDeviceData(std::unique_ptr<DeviceData> data) { _deviceData = std::move(data); }
    DeviceData* getDeviceData() const { return _deviceData.get(); }

private:
    friend class TextureCache;
    Texture2D() = default;
    // createWithFile without the autorelease: the caller owns the reference.
    static Texture2D* loadFromFile(const std::string& path);

    std::string _path;
    int _width = 0;
    int _height = 0;
    mutable std::vector<uint8_t> _pixels;
    mutable bool _decoded = false;
    bool _hasWhiteTexel = false;
    Vec2 _whiteTexel;
    std::unique_ptr<DeviceData> _deviceData;
};

}  // namespace engine
