/*
 * Builds encoded test input in memory: padded base64 text, and zlib or gzip streams made by one
 * pass of zlib's deflate.
 */
#include "support/TestEncoding.h"

#include <zlib.h>

namespace testsupport {

std::string base64(const std::vector<unsigned char>& bytes) {
    static const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        // Missing bytes stay zero in the group and their digits become '='. The single byte 0x4D
        // gives group 0x4D0000, digits 19 and 16, hence "TQ==".
        unsigned int group = bytes[i] << 16;
        if (i + 1 < bytes.size()) group |= bytes[i + 1] << 8;
        if (i + 2 < bytes.size()) group |= bytes[i + 2];
        out += digits[(group >> 18) & 63];
        out += digits[(group >> 12) & 63];
        out += i + 1 < bytes.size() ? digits[(group >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? digits[group & 63] : '=';
    }
    return out;
}

std::vector<unsigned char> deflateBytes(const std::vector<unsigned char>& in, int windowBits) {
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
    // Sized for the worst case up front, so a single Z_FINISH call can write the whole stream;
    // total_out then trims the excess.
    std::vector<unsigned char> out(deflateBound(&stream, in.size()) + 32);
    stream.next_in = const_cast<unsigned char*>(in.data());
    stream.avail_in = static_cast<unsigned int>(in.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<unsigned int>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

}  // namespace testsupport
