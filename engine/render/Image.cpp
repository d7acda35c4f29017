#include "engine/render/Image.h"

#include <png.h>

#include <cstdio>
#ifdef BRAMBLEWAY_HAVE_LIBJPEG
// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>
#else
// Only the browser build, which has no libjpeg-turbo yet: JPEG through stb,
// static so that other users of stb in the same program keep their own copy.
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
#endif

#include <algorithm>
#include <csetjmp>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/TextureCrypto.h"

namespace engine {

namespace {

struct PngReader {
    const unsigned char* data;
    size_t size;
    size_t offset;
};

void readFromMemory(png_structp png, png_bytep out, png_size_t length) {
    auto* reader = static_cast<PngReader*>(png_get_io_ptr(png));
    if (length > reader->size - reader->offset) png_error(png, "truncated");
    std::memcpy(out, reader->data + reader->offset, length);
    reader->offset += length;
}

void pngError(png_structp png, png_const_charp) { longjmp(png_jmpbuf(png), 1); }
void pngWarning(png_structp, png_const_charp) {}

bool sideOk(long w, long h) {
    return w > 0 && h > 0 && w <= Image::MAX_SIDE_PIXELS && h <= Image::MAX_SIDE_PIXELS && w * h <= Image::MAX_PIXELS;
}

// The signature, then the IHDR chunk's length (13), type and the two sides.
constexpr size_t kPngHeadBytes = 24;

// A PNG's size from its first bytes; false when they are not a PNG's header
// with a size the decoder would take.
bool readPngSize(const std::vector<unsigned char>& head, int& width, int& height) {
    static const unsigned char start[16] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n',
                                            0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    if (head.size() < kPngHeadBytes || std::memcmp(head.data(), start, sizeof start) != 0) return false;
    auto big32 = [&](size_t at) {
        return (uint32_t(head[at]) << 24) | (uint32_t(head[at + 1]) << 16) | (uint32_t(head[at + 2]) << 8) |
               uint32_t(head[at + 3]);
    };
    const uint32_t w = big32(16), h = big32(20);
    if (!sideOk(static_cast<long>(w), static_cast<long>(h))) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

// libpng reports errors by longjmp: nothing with a destructor may live in
// this function's frame between setjmp and the end.
bool decodePng(const std::vector<unsigned char>& data, bool headerOnly, int& width, int& height,
               std::vector<uint8_t>& pixels, const char*& problem) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, pngError, pngWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    PngReader reader{data.data(), data.size(), 0};
    std::vector<png_bytep>* rows = new std::vector<png_bytep>();
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        delete rows;
        problem = "corrupt or truncated PNG";
        return false;
    }
    png_set_read_fn(png, &reader, readFromMemory);
    png_read_info(png, info);
    png_uint_32 w = png_get_image_width(png, info);
    png_uint_32 h = png_get_image_height(png, info);
    if (!sideOk(static_cast<long>(w), static_cast<long>(h))) {
        png_destroy_read_struct(&png, &info, nullptr);
        delete rows;
        problem = "picture too large or empty";
        return false;
    }
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    if (!headerOnly) {
        // Everything becomes 8-bit RGBA.
        png_set_expand(png);
        png_set_strip_16(png);
        png_set_gray_to_rgb(png);
        png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
        png_set_interlace_handling(png);
        png_read_update_info(png, info);
        if (png_get_rowbytes(png, info) != static_cast<size_t>(w) * 4) png_error(png, "unexpected row size");
        pixels.resize(static_cast<size_t>(w) * h * 4);
        rows->resize(h);
        for (png_uint_32 y = 0; y < h; ++y) (*rows)[y] = pixels.data() + static_cast<size_t>(y) * w * 4;
        png_read_image(png, rows->data());
        png_read_end(png, nullptr);
    }
    png_destroy_read_struct(&png, &info, nullptr);
    delete rows;
    return true;
}

#ifdef BRAMBLEWAY_HAVE_LIBJPEG
// libjpeg reports errors through its error manager; ours jumps back into
// decodeJpeg instead of exiting the program.
struct JpegError {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

void jpegError(j_common_ptr cinfo) { std::longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1); }
void jpegMessage(j_common_ptr) {}

// A progressive JPEG may hold any number of scans, each a full pass over the
// picture; a crafted one uses thousands to make decoding crawl. Real encoders
// write about ten.
constexpr int kMaxJpegScans = 64;

void jpegProgress(j_common_ptr cinfo) {
    if (!cinfo->is_decompressor) return;
    auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
    if (d->input_scan_number > kMaxJpegScans) std::longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1);
}

// As with libpng, nothing with a destructor may live in this frame between
// setjmp and the end.
bool decodeJpeg(const std::vector<unsigned char>& data, bool headerOnly, int& width, int& height,
                std::vector<uint8_t>& pixels, const char*& problem) {
    jpeg_decompress_struct cinfo;
    JpegError error;
    jpeg_progress_mgr progress;
    cinfo.err = jpeg_std_error(&error.base);
    error.base.error_exit = jpegError;
    error.base.output_message = jpegMessage;
    problem = "corrupt or truncated JPEG";
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&cinfo);
        pixels.clear();
        return false;
    }
    jpeg_create_decompress(&cinfo);
    progress.progress_monitor = jpegProgress;
    cinfo.progress = &progress;
    // Working memory beyond the picture itself (progressive coefficients).
    cinfo.mem->max_memory_to_use = 512L * 1024 * 1024;
    jpeg_mem_src(&cinfo, data.data(), static_cast<unsigned long>(data.size()));
    if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK) std::longjmp(error.jump, 1);
    if (!sideOk(static_cast<long>(cinfo.image_width), static_cast<long>(cinfo.image_height))) {
        jpeg_destroy_decompress(&cinfo);
        problem = "picture too large or empty";
        return false;
    }
    width = static_cast<int>(cinfo.image_width);
    height = static_cast<int>(cinfo.image_height);
    if (!headerOnly) {
        cinfo.out_color_space = JCS_EXT_RGBA;
        jpeg_start_decompress(&cinfo);
        if (cinfo.output_width != cinfo.image_width || cinfo.output_height != cinfo.image_height ||
            cinfo.output_components != 4)
            std::longjmp(error.jump, 1);
        const size_t stride = static_cast<size_t>(cinfo.output_width) * 4;
        pixels.resize(stride * cinfo.output_height);
        while (cinfo.output_scanline < cinfo.output_height) {
            JSAMPROW row = pixels.data() + stride * cinfo.output_scanline;
            if (jpeg_read_scanlines(&cinfo, &row, 1) != 1) std::longjmp(error.jump, 1);
        }
        jpeg_finish_decompress(&cinfo);
    }
    jpeg_destroy_decompress(&cinfo);
    return true;
}

#else
bool decodeJpeg(const std::vector<unsigned char>& data, bool headerOnly, int& width, int& height,
                std::vector<uint8_t>& pixels, const char*& problem) {
    int w = 0, h = 0, channels = 0;
    const int length = static_cast<int>(std::min<size_t>(data.size(), 0x7fffffff));
    problem = "corrupt or truncated JPEG";
    if (!stbi_info_from_memory(data.data(), length, &w, &h, &channels)) return false;
    if (!sideOk(w, h)) {
        problem = "picture too large or empty";
        return false;
    }
    width = w;
    height = h;
    if (headerOnly) return true;
    unsigned char* decoded = stbi_load_from_memory(data.data(), length, &w, &h, &channels, 4);
    if (!decoded) return false;
    pixels.assign(decoded, decoded + static_cast<size_t>(w) * h * 4);
    stbi_image_free(decoded);
    return true;
}
#endif

}  // namespace

Image::Format Image::detectFormat(const std::vector<unsigned char>& data) {
    static const unsigned char pngMagic[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (data.size() >= 8 && std::memcmp(data.data(), pngMagic, 8) == 0) return Format::PNG;
    if (data.size() >= 3 && data[0] == 0xff && data[1] == 0xd8 && data[2] == 0xff) return Format::JPEG;
    return Format::UNKNOWN;
}

bool Image::unwrap(std::vector<unsigned char>& data, const std::string& nameForLog) {
    if (!TextureCrypto::isEncrypted(data)) return true;
    if (TextureCrypto::decrypt(data, data)) return true;
    log("Image: \"%s\": encrypted texture could not be opened", nameForLog.c_str());
    return false;
}

bool Image::run(const std::vector<unsigned char>& input, const std::string& nameForLog, bool headerOnly) {
    _width = _height = 0;
    _pixels.clear();
    // A PNG's size sits in its first chunk: only that much of an encrypted
    // one is deciphered. Anything else (a JPEG's size may lie anywhere)
    // takes the whole way below.
    if (headerOnly && TextureCrypto::isEncrypted(input)) {
        std::vector<unsigned char> head;
        if (!TextureCrypto::decryptHead(input, kPngHeadBytes, head)) {
            log("Image: \"%s\": encrypted texture could not be opened", nameForLog.c_str());
            return false;
        }
        if (readPngSize(head, _width, _height)) return true;
    }
    std::vector<unsigned char> data = input;
    if (!unwrap(data, nameForLog)) return false;
    const char* problem = "not a PNG or JPEG picture";
    bool ok = false;
    switch (detectFormat(data)) {
        case Format::PNG: ok = decodePng(data, headerOnly, _width, _height, _pixels, problem); break;
        case Format::JPEG: ok = decodeJpeg(data, headerOnly, _width, _height, _pixels, problem); break;
        case Format::UNKNOWN: break;
    }
    if (!ok) {
        _width = _height = 0;
        _pixels.clear();
        log("Image: \"%s\": %s", nameForLog.c_str(), problem);
    }
    return ok;
}

bool Image::readSize(const std::vector<unsigned char>& data, const std::string& nameForLog) {
    return run(data, nameForLog, true);
}

bool Image::decode(const std::vector<unsigned char>& data, const std::string& nameForLog) {
    return run(data, nameForLog, false);
}

bool Image::initWithFile(const std::string& path, bool headerOnly) {
    std::vector<unsigned char> data = FileUtils::getInstance()->getDataFromFile(path);
    if (data.empty()) {
        log("Image: cannot read \"%s\"", path.c_str());
        return false;
    }
    return run(data, path, headerOnly);
}

}  // namespace engine
