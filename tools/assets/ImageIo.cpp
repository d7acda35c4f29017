/*
 * Turns cairo drawings into plain RGBA buffers and writes those to disk as PNG or JPEG. Drawing
 * goes through a Canvas's context; toRgba then takes a copy that no longer depends on the canvas.
 * The writers take such a buffer, whose pixels must hold width * height * 4 bytes, create the
 * target's folder first and answer false on failure.
 */
#include "ImageIo.h"

#include <cstdio>
#include <filesystem>

#include <png.h>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace assets {

// The context is made from the surface, so this relies on _surface being declared before _cr in
// the class.
Canvas::Canvas(int width, int height)
    : _surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)), _cr(cairo_create(_surface)) {}

Canvas::~Canvas() {
    cairo_destroy(_cr);
    cairo_surface_destroy(_surface);
}

Rgba Canvas::toRgba() const {
    // Cairo may hold back drawing; it must be flushed before the pixels are read directly.
    cairo_surface_flush(_surface);
    Rgba out;
    out.width = cairo_image_surface_get_width(_surface);
    out.height = cairo_image_surface_get_height(_surface);
    out.pixels.resize(static_cast<size_t>(out.width) * out.height * 4);
    // Rows are stepped by cairo's own stride, which may include padding, while the output is
    // packed tightly.
    const int stride = cairo_image_surface_get_stride(_surface);
    const unsigned char* data = cairo_image_surface_get_data(_surface);
    for (int y = 0; y < out.height; ++y) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(data + y * stride);
        for (int x = 0; x < out.width; ++x) {
            const uint32_t p = row[x];  // premultiplied ARGB in native order
            const unsigned a = p >> 24;
            unsigned r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
            // Undoes the premultiplication, rounding to nearest: alpha 128 with red 64 gives (64 *
            // 255 + 64) / 128 = 128. Alpha 0 would divide by zero, and 255 needs no change.
            if (a != 0 && a != 255) {
                r = (r * 255 + a / 2) / a;
                g = (g * 255 + a / 2) / a;
                b = (b * 255 + a / 2) / a;
            }
            uint8_t* o = &out.pixels[(static_cast<size_t>(y) * out.width + x) * 4];
            o[0] = static_cast<uint8_t>(r > 255 ? 255 : r);
            o[1] = static_cast<uint8_t>(g > 255 ? 255 : g);
            o[2] = static_cast<uint8_t>(b > 255 ? 255 : b);
            o[3] = static_cast<uint8_t>(a);
        }
    }
    return out;
}

bool makeParentDirs(const std::string& path) {
    std::error_code ec;
    const auto parent = std::filesystem::path(path).parent_path();
    if (parent.empty()) return true;
    std::filesystem::create_directories(parent, ec);
    // create_directories answers false for a folder that already exists, so only the error code
    // tells a failure.
    return !ec;
}

bool writePng(const std::string& path, const Rgba& image) {
    if (!makeParentDirs(path)) return false;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng reports errors by jumping back to this setjmp, so a failure in any call below lands
    // in this clean-up. The null tests come first because png_jmpbuf needs a valid struct.
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_compression_level(png, 3);
    png_set_IHDR(png, info, image.width, image.height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < image.height; ++y)
        png_write_row(png, image.pixels.data() + static_cast<size_t>(y) * image.width * 4);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Closing flushes the last buffered bytes, so a full disk may show up only here.
    return std::fclose(f) == 0;
}

bool writeJpg(const std::string& path, const Rgba& image, int quality) {
    if (!makeParentDirs(path)) return false;
    std::vector<uint8_t> rgb(static_cast<size_t>(image.width) * image.height * 3);
    for (size_t i = 0, n = static_cast<size_t>(image.width) * image.height; i < n; ++i) {
        const unsigned a = image.pixels[i * 4 + 3];
        // Blending over black is a plain scaling by alpha: 200 at alpha 128 becomes 100.
        for (int c = 0; c < 3; ++c) rgb[i * 3 + c] = static_cast<uint8_t>(image.pixels[i * 4 + c] * a / 255);
    }
    return stbi_write_jpg(path.c_str(), image.width, image.height, 3, rgb.data(), quality) != 0;
}

bool writePicture(const std::string& path, const Rgba& image) {
    // Matches lower-case ".jpg" after at least one other character; any other name becomes a PNG.
    const bool jpg = path.size() > 4 && path.compare(path.size() - 4, 4, ".jpg") == 0;
    return jpg ? writeJpg(path, image) : writePng(path, image);
}

}  // namespace assets
