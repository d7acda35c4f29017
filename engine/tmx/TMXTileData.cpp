#include "engine/tmx/TMXTileData.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstring>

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

// Four csv cells of one digit each ("0,0,0,0,", the bulk of a map's layer) at
// `p`, read as one 8-byte word and tested at once. False when the eight bytes
// are anything else.
bool readFourDigitCells(const char* p, uint32_t* out) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    uint64_t word;
    std::memcpy(&word, p, sizeof word);
    // After the xor the commas (odd bytes) are 0 and the digits (even bytes)
    // their values. Every byte must then be below 16, and an even one plus 6
    // must stay below 16 too (no carry can cross bytes), which leaves 0 to 9.
    const uint64_t x = word ^ 0x2C302C302C302C30ull;
    if ((x & 0xFFF0FFF0FFF0FFF0ull) != 0 || ((x + 0x0006000600060006ull) & 0x0010001000100010ull) != 0) return false;
    // The four values sit 16 bits apart: spread them 32 bits apart, two a word.
    const uint64_t first = (x & 0xFFu) | ((x << 16) & 0xFF00000000ull);
    const uint64_t second = ((x >> 32) & 0xFFu) | ((x >> 16) & 0xFF00000000ull);
    std::memcpy(out, &first, sizeof first);
    std::memcpy(out + 2, &second, sizeof second);
    return true;
#else
    (void)p;
    (void)out;
    return false;
#endif
}

// A cell of one or two digits and its comma at `p`: its value, and its length
// (0 when the text there is anything else).
int readShortCell(const char* p, const char* end, uint32_t& value) {
    if (end - p < 2) return 0;
    const unsigned first = static_cast<unsigned char>(p[0]) - static_cast<unsigned>('0');
    if (first > 9) return 0;
    if (p[1] == ',') {
        value = first;
        return 2;
    }
    const unsigned second = static_cast<unsigned char>(p[1]) - static_cast<unsigned>('0');
    if (second > 9 || end - p < 3 || p[2] != ',') return 0;
    value = first * 10 + second;
    return 3;
}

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
    const char* p = text.data();
    const char* const end = p + text.size();
    auto fail = [&error, &gids](std::string why) {
        error = std::move(why);
        gids.clear();
        return false;
    };
    while (p != end && isSpace(static_cast<unsigned char>(*p))) ++p;
    if (p == end) {
        if (tileCount == 0) return true;
        error = "no tiles in csv data";
        return false;
    }
    // Filled in place: a layer is thousands of cells, and growing the list one
    // cell at a time would cost more than reading them. Cells are separated by
    // commas, so text of n characters holds at most (n + 1) / 2 of them: the
    // writes below stay inside the list, and a short text cannot make a large
    // layer fill memory it will never use.
    gids.resize(std::min(tileCount, (text.size() + 1) / 2));
    uint32_t* const out = gids.data();
    size_t read = 0;
    while (true) {
        // Most cells of a map are one digit and its comma ("0,"): read those
        // four at a time, then cells of one or two digits one at a time.
        // Anything else takes the careful way below.
        for (size_t blocks = std::min(static_cast<size_t>(end - p) / 8, (tileCount - read) / 4);
             blocks > 0 && readFourDigitCells(p, out + read); --blocks) {
            read += 4;
            p += 8;
        }
        uint32_t value = 0;
        for (int length; (length = readShortCell(p, end, value)) != 0; p += length) {
            if (read == tileCount) return fail("csv data holds more than " + std::to_string(tileCount) + " tiles");
            out[read++] = value;
        }
        while (p != end && isSpace(static_cast<unsigned char>(*p))) ++p;
        if (p == end) break;  // a trailing comma
        unsigned digit = static_cast<unsigned char>(*p) - static_cast<unsigned>('0');
        if (digit > 9) return fail("csv data holds something that is not a tile number");
        uint64_t number = 0;
        do {
            number = number * 10 + digit;
            if (number > UINT32_MAX) return fail("tile number out of range in csv data");
            ++p;
        } while (p != end && (digit = static_cast<unsigned char>(*p) - static_cast<unsigned>('0')) <= 9);
        if (read == tileCount) return fail("csv data holds more than " + std::to_string(tileCount) + " tiles");
        out[read++] = static_cast<uint32_t>(number);
        while (p != end && isSpace(static_cast<unsigned char>(*p))) ++p;
        if (p == end) break;
        if (*p != ',') return fail("csv data holds something that is not a tile number");
        ++p;
    }
    if (read != tileCount) {
        return fail("csv data holds " + std::to_string(read) + " tiles, expected " + std::to_string(tileCount));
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
