/*
 * Makes textures from files or from raw RGBA pixels and manages when the pixels are in memory. A
 * texture from a file starts with its size alone; getPixels decodes the file on demand, and
 * releasePixels drops the result so that a later call decodes again.
 */
#include "engine/render/Texture2D.h"

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"

namespace engine {

Texture2D* Texture2D::createWithFile(const std::string& path) {
    Texture2D* texture = loadFromFile(path);
    if (texture) texture->autorelease();
    return texture;
}

Texture2D* Texture2D::loadFromFile(const std::string& path) {
    std::string fullPath = FileUtils::getInstance()->fullPathForFilename(path);
    if (fullPath.empty()) {
        log("Texture2D: cannot find \"%s\"", path.c_str());
        return nullptr;
    }
    Image header;
    if (!header.initWithFile(fullPath, true)) return nullptr;
    Texture2D* texture = new Texture2D();
    texture->_path = fullPath;
    texture->_width = header.getWidth();
    texture->_height = header.getHeight();
    return texture;
}

Texture2D* Texture2D::createWithRGBA(int width, int height, std::vector<uint8_t> pixels) {
    // Bounding the sides first and multiplying as size_t keeps the byte count from overflowing an
    // int.
    if (width <= 0 || height <= 0 || width > Image::MAX_SIDE_PIXELS || height > Image::MAX_SIDE_PIXELS ||
        pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        log("Texture2D: %dx%d pixels do not match %zu bytes", width, height, pixels.size());
        return nullptr;
    }
    Texture2D* texture = new Texture2D();
    texture->_width = width;
    texture->_height = height;
    texture->_pixels = std::move(pixels);
    texture->_decoded = true;
    texture->autorelease();
    return texture;
}

const std::vector<uint8_t>& Texture2D::getPixels() const {
    if (_decoded) return _pixels;
    // Set before the attempt, so a file that fails to decode is not read again on each call;
    // releasePixels clears the flag and allows another try.
    _decoded = true;
    Image image;
    if (!image.initWithFile(_path)) return _pixels;
    if (image.getWidth() != _width || image.getHeight() != _height) {
        log("Texture2D: \"%s\" changed size since it was loaded", _path.c_str());
        return _pixels;
    }
    // takePixels returns a reference, so the move is what spares a copy of the whole picture.
    _pixels = std::move(image.takePixels());
    return _pixels;
}

// The check is written as a negated "inside", so NaN coordinates are refused too. A 2x2 picture
// accepts only (1, 1). A refusal leaves an earlier white texel in place.
bool Texture2D::setWhiteTexel(const Vec2& pixel) {
    // One texel in from every edge, so that filtered sampling reads white only.
    if (!(pixel.x >= 1.0f && pixel.y >= 1.0f && pixel.x <= static_cast<float>(_width) - 1.0f &&
          pixel.y <= static_cast<float>(_height) - 1.0f)) {
        log("Texture2D: a white texel at (%g, %g) lies outside the %dx%d picture", static_cast<double>(pixel.x),
            static_cast<double>(pixel.y), _width, _height);
        return false;
    }
    _whiteTexel = pixel;
    _hasWhiteTexel = true;
    return true;
}

void Texture2D::releasePixels() const {
    if (_path.empty()) return;
    // Swapping with an empty vector gives the memory back, where clear() would keep the capacity.
    // Pointers into the old pixels are invalid afterwards.
    std::vector<uint8_t>().swap(_pixels);
    _decoded = false;
}

}  // namespace engine
