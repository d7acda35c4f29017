// Pixel buffers and the files they become. A Canvas is a cairo image surface;
// pictures leave it as straight-alpha RGBA and are written as PNG (libpng, a
// fast compression level: the pack is rebuilt on every clean build) or as
// baseline JPEG for the ".jpg" names the game uses.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <cairo.h>

namespace assets {

struct Rgba {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // width * height * 4, straight alpha
};

class Canvas {
public:
    Canvas(int width, int height);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    cairo_t* context() const { return _cr; }
    cairo_surface_t* surface() const { return _surface; }
    Rgba toRgba() const;

private:
    cairo_surface_t* _surface;
    cairo_t* _cr;
};

// Creates every folder on the way to path's parent.
bool makeParentDirs(const std::string& path);
bool writePng(const std::string& path, const Rgba& image);
// JPEG has no alpha: transparent pixels are laid over black.
bool writeJpg(const std::string& path, const Rgba& image, int quality = 88);
// Writes PNG or JPEG by the name's extension.
bool writePicture(const std::string& path, const Rgba& image);

}  // namespace assets
