// Encoders the tests write their own input with, independent of the loaders
// they test: base64, and zlib or gzip streams.
#pragma once

#include <string>
#include <vector>

namespace testsupport {

std::string base64(const std::vector<unsigned char>& bytes);

// windowBits 15 writes a zlib stream, 15 + 16 a gzip one.
std::vector<unsigned char> deflateBytes(const std::vector<unsigned char>& in, int windowBits);

inline std::vector<unsigned char> zlibBytes(const std::vector<unsigned char>& in) { return deflateBytes(in, 15); }
inline std::vector<unsigned char> gzipBytes(const std::vector<unsigned char>& in) { return deflateBytes(in, 15 + 16); }

}  // namespace testsupport
