// The encrypted texture container of our asset pipeline, and the key that
// opens it. The key is a build setting (four 32-bit words) that the app hands
// over with setKey before anything loads; the texture loader asks
// isEncrypted on every file and decrypts those that are.
//
// Container, all integers little-endian:
//   offset  size  field
//        0     4  magic "BWTX"
//        4     1  version, 1
//        5     3  reserved, zero
//        8     4  length of the plain data in bytes
//       12     8  nonce
//       20     4  CRC-32 (zlib) of the plain data
//       24     n  the plain data XORed with the key stream (n = length)
// The key stream is XTEA (64 rounds, 128-bit key) in counter mode: block i
// of 8 bytes is XTEA(nonce + i) with the two output words little-endian.
// The encrypter takes the nonce from a keyed CBC-MAC of the plain data, so
// the same file under the same key always gives the same container (asset
// builds are reproducible) while different files get different key streams.
// The CRC lets the reader tell a wrong key or a damaged file from a texture:
// decrypt then answers false with a log line, never garbage.
//
// This protects the art from casual copying; it is not meant to withstand
// anyone who can read the key out of the game.
//
// Thread-safe; set the key before loading textures from other threads.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class TextureCrypto {
public:
    using Key = std::array<uint32_t, 4>;
    static constexpr size_t kHeaderSize = 24;
    static constexpr uint8_t kVersion = 1;

    // Installs the key used by the one-argument-pair decrypt / encrypt.
    static void setKey(const uint32_t key[4]);
    static void clearKey();
    static bool hasKey();

    // Whether the data starts with the container's magic (it may still be
    // damaged; decrypt tells).
    static bool isEncrypted(const std::vector<unsigned char>& data);

    // Answer false with a log line (and leave `out` empty) on a missing key,
    // a container that is truncated, of another version or damaged, or a
    // wrong key. `out` may be the same object as `in`.
    static bool decrypt(const std::vector<unsigned char>& in, std::vector<unsigned char>& out);
    static bool decrypt(const std::vector<unsigned char>& in, std::vector<unsigned char>& out, const Key& key);
    // Only the first `count` bytes of the plain data (all of it when it is
    // shorter), for reading a picture's header without deciphering the
    // whole file. The container's header is checked as decrypt checks it,
    // but the CRC covers the whole data and cannot be: under a wrong key the
    // bytes are garbage, which the caller must tell from a picture header.
    // False with a log line (and `out` empty) like decrypt.
    static bool decryptHead(const std::vector<unsigned char>& in, size_t count, std::vector<unsigned char>& out);
    // Fail only without a key or for data of 4 GiB or more.
    static bool encrypt(const std::vector<unsigned char>& in, std::vector<unsigned char>& out);
    static bool encrypt(const std::vector<unsigned char>& in, std::vector<unsigned char>& out, const Key& key);

    // "w0,w1,w2,w3" (also ';' between words), each word decimal or 0x-hex
    // and at most 32 bits. False on anything else.
    static bool parseKey(const std::string& text, Key& key);
};

}  // namespace engine
