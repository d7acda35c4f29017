// Decodes PNG (libpng) and JPEG (libjpeg-turbo; stb_image only in a build
// without it, the browser's) files into 8-bit RGBA pixels,
// rows from the top of the picture down. Files in the game's encrypted
// texture container are recognised by their magic and decrypted first.
//
// Input is untrusted: a truncated, corrupt or oversized file (more than
// 16384 pixels on a side, or more than 64 million pixels) fails with a log
// line; nothing throws or aborts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class Image {
public:
    static constexpr int MAX_SIDE_PIXELS = 16384;
    static constexpr long MAX_PIXELS = 8192L * 8192L;

    // Reads only the header: fills width and height.
    bool readSize(const std::vector<unsigned char>& data, const std::string& nameForLog);
    // Decodes the whole picture.
    bool decode(const std::vector<unsigned char>& data, const std::string& nameForLog);
    // Reads the file through FileUtils, then decodes it (or only its header).
    bool initWithFile(const std::string& path, bool headerOnly = false);

    int getWidth() const { return _width; }
    int getHeight() const { return _height; }
    // width * height * 4 bytes after decode(), empty otherwise.
    const std::vector<uint8_t>& getPixels() const { return _pixels; }
    std::vector<uint8_t>& takePixels() { return _pixels; }

    enum class Format { UNKNOWN, PNG, JPEG };
    // Format of plain (decrypted) data, by its first bytes.
    static Format detectFormat(const std::vector<unsigned char>& data);

private:
    // Decrypts container data in place; false (logged) when it cannot.
    static bool unwrap(std::vector<unsigned char>& data, const std::string& nameForLog);
    bool run(const std::vector<unsigned char>& data, const std::string& nameForLog, bool headerOnly);

    int _width = 0;
    int _height = 0;
    std::vector<uint8_t> _pixels;
};

}  // namespace engine
