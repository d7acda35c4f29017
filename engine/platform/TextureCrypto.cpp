/*
 * Packs byte buffers into keyed containers and unpacks them again. Encrypting derives a nonce from
 * the plain bytes, fills the header and XORs the data with a key stream that starts at that nonce;
 * decrypting checks the header, runs the same XOR and compares the CRC. Calls without a key
 * argument work on a copy of the installed key taken under its mutex, so no cipher work holds the
 * lock. Results are built in a local vector and swapped into the output at the end, which is why
 * input and output may be one object.
 */
#include "engine/platform/TextureCrypto.h"

#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>

#include "engine/base/Log.h"

namespace engine {

namespace {

const unsigned char kMagic[4] = {'B', 'W', 'T', 'X'};
constexpr uint32_t kDelta = 0x9E3779B9u;
// Mixed into the key for the nonce MAC, so that the MAC and the key stream
// never use the cipher under the same key.
constexpr uint32_t kMacKeyTweak[4] = {0x6e6f6e63u, 0x65206d61u, 0x63206b65u, 0x79212121u};

// The flag is separate from the words because setKey accepts any four words, so no pattern of them
// could stand for an absent key.
struct InstalledKey {
    std::mutex mutex;
    TextureCrypto::Key key{};
    bool present = false;
};

// A function-local static is constructed on the first call, under the language's own guard, so the
// key can be set even during another file's static initialisation.
InstalledKey& installed() {
    static InstalledKey k;
    return k;
}

// Key and flag are copied under one lock, so a caller never gets half of a key that setKey is
// replacing. The output is written even when the answer is false; callers must look at the answer
// first.
bool installedKey(TextureCrypto::Key& key) {
    InstalledKey& k = installed();
    std::lock_guard<std::mutex> lock(k.mutex);
    key = k.key;
    return k.present;
}

// XTEA encipherment of one 64-bit block, 32 cycles.
void xtea(uint32_t& v0, uint32_t& v1, const TextureCrypto::Key& key) {
    uint32_t sum = 0;
    for (int cycle = 0; cycle < 32; ++cycle) {
        // The low two bits of sum pick the key word here, before kDelta is added; the second half
        // uses bits 11 and 12 after it. In the first cycle sum is 0 and picks key[0], then
        // 0x9E3779B9 picks key[3]. Changing this order makes existing containers unreadable.
        v0 += (((v1 << 4) ^ (v1 >> 5)) + v1) ^ (sum + key[sum & 3]);
        sum += kDelta;
        v1 += (((v0 << 4) ^ (v0 >> 5)) + v0) ^ (sum + key[(sum >> 11) & 3]);
    }
}

void putLE32(unsigned char* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

uint32_t getLE32(const unsigned char* p) {
    // Each byte is widened before the shift: an unsigned char would promote to int, and a byte of
    // 0x80 or more shifted by 24 would not fit it.
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

uint32_t crcOf(const unsigned char* data, size_t length) {
    uLong crc = crc32(0L, Z_NULL, 0);
    // zlib takes lengths as uInt; feed large buffers in pieces.
    while (length > 0) {
        const uInt piece = static_cast<uInt>(std::min<size_t>(length, 1u << 30));
        crc = crc32(crc, data, piece);
        data += piece;
        length -= piece;
    }
    return static_cast<uint32_t>(crc);
}

// XORs `length` bytes with the counter-mode key stream.
void applyKeyStream(const unsigned char* in, unsigned char* out, size_t length, uint64_t nonce,
                    const TextureCrypto::Key& key) {
    // XOR undoes itself, so this one routine serves both directions and xtea needs no inverse. For
    // 20 bytes the counters are nonce, nonce + 1 and nonce + 2, and the last block uses only 4 of
    // its 8 stream bytes.
    for (size_t offset = 0, block = 0; offset < length; offset += 8, ++block) {
        const uint64_t counter = nonce + block;
        uint32_t v0 = static_cast<uint32_t>(counter);
        uint32_t v1 = static_cast<uint32_t>(counter >> 32);
        xtea(v0, v1, key);
        unsigned char stream[8];
        putLE32(stream, v0);
        putLE32(stream + 4, v1);
        const size_t n = std::min<size_t>(8, length - offset);
        for (size_t i = 0; i < n; ++i) out[offset + i] = in[offset + i] ^ stream[i];
    }
}

// CBC-MAC over the length and the zero-padded data, under a tweaked key.
uint64_t nonceFor(const std::vector<unsigned char>& plain, const TextureCrypto::Key& key) {
    TextureCrypto::Key macKey;
    for (int i = 0; i < 4; ++i) macKey[i] = key[i] ^ kMacKeyTweak[i];
    // The length is enciphered first because padding hides trailing zeros: the data 01 and 01 00
    // fill the same block, but start from lengths 1 and 2 and so reach the cipher differently.
    uint32_t v0 = static_cast<uint32_t>(plain.size());
    uint32_t v1 = static_cast<uint32_t>(static_cast<uint64_t>(plain.size()) >> 32);
    xtea(v0, v1, macKey);
    for (size_t offset = 0; offset < plain.size(); offset += 8) {
        unsigned char block[8] = {0};
        std::memcpy(block, plain.data() + offset, std::min<size_t>(8, plain.size() - offset));
        // The block is mixed into the previous cipher output, so the result depends on all earlier
        // blocks and their order.
        v0 ^= getLE32(block);
        v1 ^= getLE32(block + 4);
        xtea(v0, v1, macKey);
    }
    return (uint64_t(v1) << 32) | v0;
}

// What is wrong with a container's header and length, or null.
const char* containerProblem(const std::vector<unsigned char>& in) {
    // The order matters: the magic test ensures four bytes, the size test ensures the whole
    // header, and only then are its fields read.
    if (!TextureCrypto::isEncrypted(in)) return "not an encrypted texture";
    if (in.size() < TextureCrypto::kHeaderSize) return "truncated header";
    if (in[4] != TextureCrypto::kVersion) return "unsupported container version";
    if (in[5] != 0 || in[6] != 0 || in[7] != 0) return "damaged header";
    const size_t length = getLE32(in.data() + 8);
    // Subtracting from the size cannot wrap after the header check, while adding to length could
    // on a 32-bit size_t. A 30-byte container must state length 6; 7 is truncated and 5 leaves a
    // trailing byte.
    if (in.size() - TextureCrypto::kHeaderSize < length) return "truncated data";
    if (in.size() - TextureCrypto::kHeaderSize > length) return "trailing bytes after the data";
    return nullptr;
}

// Reads bytes 12 to 19 unchecked, so containerProblem must have passed first.
uint64_t nonceOf(const std::vector<unsigned char>& in) {
    return uint64_t(getLE32(in.data() + 12)) | (uint64_t(getLE32(in.data() + 16)) << 32);
}

bool parseWord(const std::string& text, uint32_t& word) {
    // strtoull would itself accept leading spaces and a sign, and turn "-1" into a huge number;
    // requiring a digit first rules these out.
    if (text.empty() || !std::isdigit(static_cast<unsigned char>(text[0]))) return false;
    errno = 0;
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text.c_str(), &end, 0);
    // errno catches values beyond unsigned long long, the comparison those beyond 32 bits:
    // 4294967295 passes, 4294967296 does not.
    if (errno != 0 || *end != '\0' || value > std::numeric_limits<uint32_t>::max()) return false;
    word = static_cast<uint32_t>(value);
    return true;
}

std::string trimmed(const std::string& text) {
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
    return text.substr(begin, end - begin);
}

}  // namespace

void TextureCrypto::setKey(const uint32_t key[4]) {
    InstalledKey& k = installed();
    std::lock_guard<std::mutex> lock(k.mutex);
    for (int i = 0; i < 4; ++i) k.key[i] = key[i];
    k.present = true;
}

void TextureCrypto::clearKey() {
    InstalledKey& k = installed();
    std::lock_guard<std::mutex> lock(k.mutex);
    k.key = Key{};
    k.present = false;
}

bool TextureCrypto::hasKey() {
    // The answer can be outdated once the lock is released, so decrypt and encrypt check the key
    // again for themselves.
    Key ignored;
    return installedKey(ignored);
}

bool TextureCrypto::isEncrypted(const std::vector<unsigned char>& data) {
    return data.size() >= sizeof kMagic && std::memcmp(data.data(), kMagic, sizeof kMagic) == 0;
}

bool TextureCrypto::decrypt(const std::vector<unsigned char>& in, std::vector<unsigned char>& out) {
    Key key;
    if (!installedKey(key)) {
        log("TextureCrypto: no texture key has been set; cannot decrypt");
        out.clear();
        return false;
    }
    return decrypt(in, out, key);
}

bool TextureCrypto::decrypt(const std::vector<unsigned char>& in, std::vector<unsigned char>& out, const Key& key) {
    std::vector<unsigned char> plain;
    const char* problem = containerProblem(in);
    if (!problem) {
        plain.resize(in.size() - kHeaderSize);
        applyKeyStream(in.data() + kHeaderSize, plain.data(), plain.size(), nonceOf(in), key);
        // The header holds nothing that depends on the key except the nonce, which is not verified
        // here, so this comparison is where a wrong key shows.
        if (crcOf(plain.data(), plain.size()) != getLE32(in.data() + 20)) problem = "wrong key or damaged data";
    }
    if (problem) {
        log("TextureCrypto: cannot decrypt (%s)", problem);
        out.clear();
        return false;
    }
    out.swap(plain);
    return true;
}

bool TextureCrypto::decryptHead(const std::vector<unsigned char>& in, size_t count, std::vector<unsigned char>& out) {
    Key key;
    const char* problem = installedKey(key) ? containerProblem(in) : "no texture key has been set";
    if (problem) {
        log("TextureCrypto: cannot decrypt (%s)", problem);
        out.clear();
        return false;
    }
    // The stream starts at block 0, so these bytes equal the start of what decrypt produces.
    // Asking for 100 bytes of a 40-byte texture gives 40.
    std::vector<unsigned char> plain(std::min(count, in.size() - kHeaderSize));
    applyKeyStream(in.data() + kHeaderSize, plain.data(), plain.size(), nonceOf(in), key);
    out.swap(plain);
    return true;
}

bool TextureCrypto::encrypt(const std::vector<unsigned char>& in, std::vector<unsigned char>& out) {
    Key key;
    if (!installedKey(key)) {
        log("TextureCrypto: no texture key has been set; cannot encrypt");
        out.clear();
        return false;
    }
    return encrypt(in, out, key);
}

bool TextureCrypto::encrypt(const std::vector<unsigned char>& in, std::vector<unsigned char>& out, const Key& key) {
    if (in.size() > std::numeric_limits<uint32_t>::max()) {
        log("TextureCrypto: %zu bytes are too many for one container", in.size());
        out.clear();
        return false;
    }
    const uint64_t nonce = nonceFor(in, key);
    // The vector starts zeroed, which sets the reserved bytes 5 to 7 that containerProblem
    // requires to be zero.
    std::vector<unsigned char> container(kHeaderSize + in.size());
    std::memcpy(container.data(), kMagic, sizeof kMagic);
    container[4] = kVersion;
    putLE32(container.data() + 8, static_cast<uint32_t>(in.size()));
    putLE32(container.data() + 12, static_cast<uint32_t>(nonce));
    putLE32(container.data() + 16, static_cast<uint32_t>(nonce >> 32));
    putLE32(container.data() + 20, crcOf(in.data(), in.size()));
    applyKeyStream(in.data(), container.data() + kHeaderSize, in.size(), nonce, key);
    out.swap(container);
    return true;
}

bool TextureCrypto::parseKey(const std::string& text, Key& key) {
    Key parsed{};
    size_t start = 0;
    for (int i = 0; i < 4; ++i) {
        const size_t stop = text.find_first_of(",;", start);
        const bool last = i == 3;
        // Words 0 to 2 must be followed by a separator and word 3 must not: "1,2,3" fails at the
        // third word, "1,2,3,4,5" at the fourth.
        if (last != (stop == std::string::npos)) return false;
        const std::string word = trimmed(text.substr(start, last ? std::string::npos : stop - start));
        if (!parseWord(word, parsed[i])) return false;
        start = stop + 1;
    }
    // Assigned only after all four words parse, so a failure leaves the caller's key unchanged.
    key = parsed;
    return true;
}

}  // namespace engine
