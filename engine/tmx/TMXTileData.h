// Decoding of a tile layer's data block: the tile gids of a layer, row by row
// from the top row, in one of the encodings map editors write: csv, base64,
// base64 + zlib, base64 + gzip (and the older one <tile gid="..."/> element per
// tile, handled by the map loader).
//
// The decoders expect exactly `tileCount` gids (4 bytes each, little endian
// when binary) and refuse anything else, so a layer never holds a partial or
// oversized grid and a compressed block can never inflate beyond what the
// layer needs. Errors are reported through `error` in plain words, with the
// gids left empty; nothing is logged here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

namespace tmxdata {

// Decodes base64 text, skipping whitespace. False on any other character,
// misplaced padding or a truncated final group.
bool decodeBase64(std::string_view text, std::vector<unsigned char>& out, std::string& error);

enum class Compression { NONE, ZLIB, GZIP };

// Decompresses `in` into exactly `expectedBytes` bytes; false when the stream
// is damaged, ends early or holds more than that.
bool inflateExactly(const std::vector<unsigned char>& in, Compression compression, size_t expectedBytes,
                    std::vector<unsigned char>& out, std::string& error);

// Comma separated decimal gids (whitespace and line breaks allowed around them).
bool decodeCsv(std::string_view text, size_t tileCount, std::vector<uint32_t>& gids, std::string& error);

// base64 text, optionally compressed, holding tileCount little-endian 32-bit gids.
bool decodeBinary(std::string_view text, Compression compression, size_t tileCount, std::vector<uint32_t>& gids,
                  std::string& error);

}  // namespace tmxdata

}  // namespace engine
