#include "engine/tmx/TMXTileData.h"

#include <zlib.h>

#include <algorithm>
#include <climits>

namespace engine {
namespace tmxdata {

namespace {

int base64Digit(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

bool isSpace(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

bool decodeBase64(std::string_view text, std::vector<unsigned char>& out, std::string& error) {
    out.clear();
    out.reserve(text.size() / 4 * 3);
    unsigned int group = 0;
    int digits = 0;
    int padding = 0;
    for (unsigned char c : text) {
        if (isSpace(c)) continue;
        if (c == '=') {
            // Padding only completes a group that already has two or three digits.
            if (digits + padding < 2) {
                error = "misplaced base64 padding";
                return false;
            }
            ++padding;
            if (digits + padding > 4) {
                error = "too much base64 padding";
                return false;
            }
            continue;
        }
        int value = base64Digit(c);
        if (value < 0) {
            error = "invalid base64 character";
            return false;
        }
        if (padding > 0) {
            error = "base64 data after padding";
            return false;
        }
        group = (group << 6) | static_cast<unsigned int>(value);
        if (++digits == 4) {
            out.push_back(static_cast<unsigned char>(group >> 16));
            out.push_back(static_cast<unsigned char>(group >> 8));
            out.push_back(static_cast<unsigned char>(group));
            group = 0;
            digits = 0;
        }
    }
    if (padding > 0 && digits + padding != 4) {
        error = "truncated base64 group";
        return false;
    }
    // Unpadded text is accepted as long as the last group carries whole bytes.
    if (digits == 1) {
        error = "truncated base64 group";
        return false;
    }
    if (digits == 2) {
        out.push_back(static_cast<unsigned char>(group >> 4));
    } else if (digits == 3) {
        out.push_back(static_cast<unsigned char>(group >> 10));
        out.push_back(static_cast<unsigned char>(group >> 2));
    }
    return true;
}

bool inflateExactly(const std::vector<unsigned char>& in, Compression compression, size_t expectedBytes,
                    std::vector<unsigned char>& out, std::string& error) {
    out.clear();
    if (compression == Compression::NONE) {
        if (in.size() != expectedBytes) {
            error = "data holds " + std::to_string(in.size()) + " bytes, expected " + std::to_string(expectedBytes);
            return false;
        }
        out = in;
        return true;
    }
    if (in.size() > UINT_MAX || expectedBytes > UINT_MAX) {
        error = "compressed data too large";
        return false;
    }
    z_stream stream{};
    // 15: the largest window; +16 asks zlib for a gzip header instead of a zlib one.
    int windowBits = compression == Compression::GZIP ? 15 + 16 : 15;
    if (inflateInit2(&stream, windowBits) != Z_OK) {
        error = "cannot start decompression";
        return false;
    }
    // A stream holding more than expected fills the buffer without reaching
    // its end. zlib needs room for at least one byte, even for an empty layer.
    out.resize(std::max<size_t>(expectedBytes, 1));
    stream.next_in = const_cast<unsigned char*>(in.data());
    stream.avail_in = static_cast<unsigned int>(in.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<unsigned int>(out.size());
    int status = inflate(&stream, Z_FINISH);
    size_t produced = out.size() - stream.avail_out;
    inflateEnd(&stream);
    if (status != Z_STREAM_END) {
        bool full = stream.avail_out == 0;
        out.clear();
        if (full) {
            error = "data inflates to more than " + std::to_string(expectedBytes) + " bytes";
        } else {
            error = status == Z_DATA_ERROR ? "damaged compressed data" : "compressed data ends early";
        }
        return false;
    }
    if (produced != expectedBytes) {
        out.clear();
        error = "data inflates to " + std::to_string(produced) + " bytes, expected " + std::to_string(expectedBytes);
        return false;
    }
    out.resize(expectedBytes);
    return true;
}

bool decodeCsv(std::string_view text, size_t tileCount, std::vector<uint32_t>& gids, std::string& error) {
    gids.clear();
    gids.reserve(tileCount);
    const char* p = text.data();
    const char* const end = p + text.size();
    auto fail = [&error](std::string why) {
        error = std::move(why);
        return false;
    };
    while (p != end && isSpace(static_cast<unsigned char>(*p))) ++p;
    if (p == end) {
        if (tileCount == 0) return true;
        error = "no tiles in csv data";
        return false;
    }
    while (true) {
        while (p != end && isSpace(static_cast<unsigned char>(*p))) ++p;
        if (p == end) break;  // a trailing comma
        unsigned digit = static_cast<unsigned char>(*p) - static_cast<unsigned>('0');
        if (digit > 9) return fail("csv data holds something that is not a tile number");
        uint64_t value = 0;
        do {
            value = value * 10 + digit;
            if (value > UINT32_MAX) return fail("tile number out of range in csv data");
            ++p;
        } while (p != end && (digit = static_cast<unsigned char>(*p) - static_cast<unsigned>('0')) <= 9);
        if (gids.size() == tileCount) return fail("csv data holds more than " + std::to_string(tileCount) + " tiles");
        gids.push_back(static_cast<uint32_t>(value));
        while (p != end && isSpace(static_cast<unsigned char>(*p))) ++p;
        if (p == end) break;
        if (*p != ',') return fail("csv data holds something that is not a tile number");
        ++p;
    }
    if (gids.size() != tileCount) {
        error = "csv data holds " + std::to_string(gids.size()) + " tiles, expected " + std::to_string(tileCount);
        gids.clear();
        return false;
    }
    return true;
}

bool decodeBinary(std::string_view text, Compression compression, size_t tileCount, std::vector<uint32_t>& gids,
                  std::string& error) {
    gids.clear();
    std::vector<unsigned char> raw;
    if (!decodeBase64(text, raw, error)) return false;
    std::vector<unsigned char> bytes;
    if (!inflateExactly(raw, compression, tileCount * 4, bytes, error)) return false;
    gids.resize(tileCount);
    for (size_t t = 0; t < tileCount; ++t) {
        const unsigned char* b = &bytes[t * 4];
        gids[t] = static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 | static_cast<uint32_t>(b[2]) << 16 |
                  static_cast<uint32_t>(b[3]) << 24;
    }
    return true;
}

}  // namespace tmxdata
}  // namespace engine
