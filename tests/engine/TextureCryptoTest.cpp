/*
 * Tests the texture container from outside: encrypting, decrypting whole or just the head,
 * recognising a container, the installed key and key parsing. Most tests seal a repeatable byte
 * pattern, change the container or the key where a failure is wanted, and compare the result. The
 * header layout is written out in byte offsets here, so a change of format must change these
 * numbers too. The fixture collects log lines, because a refusal has to be logged as well as
 * returned. The installed key outlives a test and is cleared after each one.
 */
#include "engine/platform/TextureCrypto.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/base/Log.h"

namespace {

using engine::TextureCrypto;
using Bytes = std::vector<unsigned char>;

// The known-answer test further down works only with this key, so its words cannot be changed
// freely.
const TextureCrypto::Key kKey = {0x00010203u, 0x04050607u, 0x08090a0bu, 0x0c0d0e0fu};

// Byte i is (37 * i + 11) mod 256, so the data start 11, 48, 85. As 37 is odd, no value repeats
// within 256 bytes, and a shifted or swapped block shows up. The values do not depend on n: a
// shorter sample is the start of a longer one.
Bytes sample(size_t n) {
    Bytes data(n);
    for (size_t i = 0; i < n; ++i) data[i] = static_cast<unsigned char>((i * 37 + 11) & 0xFF);
    return data;
}

// Stores v with its lowest byte first, whatever the byte order of the machine: 8 becomes 08 00 00
// 00. The vector must already reach at + 4; nothing is grown here.
void putLE32(Bytes& out, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<unsigned char>(v >> (8 * i));
}

class TextureCryptoTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The sink holds a pointer to this fixture, so TearDown has to put the previous one back
        // before the fixture is gone.
        previous = engine::setLogSink([this](const std::string& line) { logLines.push_back(line); });
    }
    void TearDown() override {
        engine::setLogSink(previous);
        // The key is shared by the whole process. Left installed, it would break the tests that
        // expect hasKey to be false at their start.
        TextureCrypto::clearKey();
    }
    // Matches a part of a line, so tests depend on a few words of a message and not on its full
    // text.
    bool logged(const std::string& part) const {
        for (const std::string& line : logLines) {
            if (line.find(part) != std::string::npos) return true;
        }
        return false;
    }
    std::vector<std::string> logLines;
    engine::LogSink previous;
};

TEST_F(TextureCryptoTest, RoundTripsDataOfEveryLengthAroundTheCipherBlock) {
    // Lengths on both sides of the 8-byte XTEA block, the empty input, and one that spans many
    // blocks.
    for (size_t n : {0u, 1u, 7u, 8u, 9u, 16u, 1000u}) {
        const Bytes plain = sample(n);
        Bytes container;
        ASSERT_TRUE(TextureCrypto::encrypt(plain, container, kKey)) << n;
        // The data are not padded: 9 bytes in give 9 bytes after the header.
        EXPECT_EQ(container.size(), TextureCrypto::kHeaderSize + n);
        EXPECT_TRUE(TextureCrypto::isEncrypted(container));
        // Starts with content, so decrypt must replace what is there and not append; for n = 0 the
        // result must be empty.
        Bytes opened{1, 2, 3};
        ASSERT_TRUE(TextureCrypto::decrypt(container, opened, kKey)) << n;
        EXPECT_EQ(opened, plain) << n;
    }
}

TEST_F(TextureCryptoTest, WritesTheDocumentedHeader) {
    Bytes container;
    ASSERT_TRUE(TextureCrypto::encrypt(sample(300), container, kKey));
    EXPECT_EQ(std::string(container.begin(), container.begin() + 4), "BWTX");
    EXPECT_EQ(container[4], 1);
    EXPECT_EQ((Bytes{container[5], container[6], container[7]}), (Bytes{0, 0, 0}));
    // The plain length in little-endian order: 300 is 0x012c, stored as 2c 01 00 00.
    EXPECT_EQ((Bytes{container[8], container[9], container[10], container[11]}), (Bytes{0x2c, 0x01, 0, 0}));
}

// The key stream is XTEA in counter mode: a container whose nonce is the
// published XTEA test plaintext 0x41424344 0x45464748 and whose data are the
// published ciphertext 0x497df3d0 0x72612cb5 (key 00010203 ... 0c0d0e0f)
// holds eight zero bytes.
TEST_F(TextureCryptoTest, UsesXteaInCounterModeAsDocumented) {
    // Builds a container by hand: magic at 0, version at 4, length at 8, nonce at 12 to 19,
    // checksum at 20, data from 24. Bytes 5 to 7 stay zero, as decrypt demands.
    Bytes container(TextureCrypto::kHeaderSize + 8, 0);
    container[0] = 'B', container[1] = 'W', container[2] = 'T', container[3] = 'X', container[4] = 1;
    putLE32(container, 8, 8);
    putLE32(container, 12, 0x41424344u);
    putLE32(container, 16, 0x45464748u);
    const Bytes zeros(8, 0);
    // The checksum is the CRC-32 of the plain data, here eight zeros, not of the encrypted bytes.
    putLE32(container, 20, static_cast<uint32_t>(crc32(0L, zeros.data(), 8)));
    // Data equal to the key stream cancel out to zero. That happens only if the first block is
    // made from the nonce itself; a counter that began one later would give other bytes.
    putLE32(container, 24, 0x497df3d0u);
    putLE32(container, 28, 0x72612cb5u);
    Bytes opened;
    ASSERT_TRUE(TextureCrypto::decrypt(container, opened, kKey));
    EXPECT_EQ(opened, zeros);
}

TEST_F(TextureCryptoTest, HidesThePlainDataAndGivesDifferentFilesDifferentNonces) {
    // With all-zero plain data the stored bytes are the key stream itself, so the first check
    // below also shows that the stream is not all zeros.
    const Bytes a(64, 0);
    Bytes b(64, 0);
    b[63] = 1;
    Bytes ca;
    Bytes cb;
    ASSERT_TRUE(TextureCrypto::encrypt(a, ca, kKey));
    ASSERT_TRUE(TextureCrypto::encrypt(b, cb, kKey));
    EXPECT_NE(Bytes(ca.begin() + 24, ca.end()), a);
    // Bytes 12 to 19 are the nonce. If it were the same for both, the two data parts would differ
    // in their last byte alone and show where the files differ.
    EXPECT_NE(Bytes(ca.begin() + 12, ca.begin() + 20), Bytes(cb.begin() + 12, cb.begin() + 20))
        << "files differing in their last byte must not share a key stream";
}

TEST_F(TextureCryptoTest, AWrongKeyIsDetectedAndLoggedInsteadOfGivingGarbage) {
    Bytes container;
    ASSERT_TRUE(TextureCrypto::encrypt(sample(500), container, kKey));
    TextureCrypto::Key wrong = kKey;
    // One bit in the last key word is enough: 0x0c0d0e0f becomes 0x8c0d0e0f. This also shows that
    // the fourth word takes part in the cipher.
    wrong[3] ^= 0x80000000u;
    // Filled beforehand, so the check for empty proves that a failed decrypt clears its output.
    Bytes opened{9, 9};
    EXPECT_FALSE(TextureCrypto::decrypt(container, opened, wrong));
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(logged("wrong key")) << "no log line for a wrong key";
}

TEST_F(TextureCryptoTest, RefusesDamagedContainersWithALogLine) {
    Bytes good;
    // The intact container has 124 bytes, 24 of header and 100 of data. Each case below changes
    // one thing in it.
    ASSERT_TRUE(TextureCrypto::encrypt(sample(100), good, kKey));
    struct Case {
        const char* what;
        Bytes data;
    };
    std::vector<Case> cases;
    cases.push_back({"magic only", Bytes(good.begin(), good.begin() + 4)});
    cases.push_back({"header cut short", Bytes(good.begin(), good.begin() + 23)});
    // The header is whole and still claims 100 bytes, but none follow.
    cases.push_back({"header alone", Bytes(good.begin(), good.begin() + 24)});
    cases.push_back({"last byte missing", Bytes(good.begin(), good.end() - 1)});
    Bytes longer = good;
    longer.push_back(0);
    cases.push_back({"a byte too many", longer});
    Bytes version = good;
    version[4] = 2;
    cases.push_back({"another version", version});
    Bytes reserved = good;
    reserved[6] = 1;
    cases.push_back({"reserved byte set", reserved});
    Bytes flipped = good;
    // Byte 60 is data byte 36. A flipped bit in counter mode flips the same bit of the plain data
    // and nothing else, so only the checksum can reveal it.
    flipped[60] ^= 0x04;
    cases.push_back({"one data bit flipped", flipped});
    Bytes crc = good;
    // Byte 21 lies in the checksum field; the data themselves are intact here.
    crc[21] ^= 0x01;
    cases.push_back({"checksum changed", crc});
    Bytes length = good;
    // A length of 4294967295. Adding the 24-byte header in 32 bits would wrap round to 23 and
    // could pass a size check.
    length[8] = 0xFF, length[9] = 0xFF, length[10] = 0xFF, length[11] = 0xFF;
    cases.push_back({"length far beyond the data", length});

    for (const Case& c : cases) {
        // Cleared for each case, so a line from an earlier case cannot stand in for a missing one.
        logLines.clear();
        Bytes opened{1};
        EXPECT_FALSE(TextureCrypto::decrypt(c.data, opened, kKey)) << c.what;
        EXPECT_TRUE(opened.empty()) << c.what;
        EXPECT_FALSE(logLines.empty()) << c.what << ": not logged";
    }
}

TEST_F(TextureCryptoTest, TellsContainersFromOtherFilesByTheirMagic) {
    const Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    EXPECT_FALSE(TextureCrypto::isEncrypted(png));
    EXPECT_FALSE(TextureCrypto::isEncrypted({}));
    EXPECT_FALSE(TextureCrypto::isEncrypted({'B', 'W', 'T'}));
    // The four magic bytes alone count as a container. The answer says nothing of whether it can
    // be opened: decrypt refuses the same four bytes in the test above.
    EXPECT_TRUE(TextureCrypto::isEncrypted({'B', 'W', 'T', 'X'}));
    Bytes opened;
    EXPECT_FALSE(TextureCrypto::decrypt(png, opened, kKey));
}

TEST_F(TextureCryptoTest, TheInstalledKeyIsNeededAndUsed) {
    Bytes container;
    ASSERT_TRUE(TextureCrypto::encrypt(sample(40), container, kKey));
    Bytes opened;
    EXPECT_FALSE(TextureCrypto::hasKey());
    // Without a key argument decrypt falls back on the installed key, and with none installed it
    // must fail and say so.
    EXPECT_FALSE(TextureCrypto::decrypt(container, opened));
    EXPECT_TRUE(logged("no texture key"));

    const uint32_t words[4] = {kKey[0], kKey[1], kKey[2], kKey[3]};
    TextureCrypto::setKey(words);
    EXPECT_TRUE(TextureCrypto::hasKey());
    ASSERT_TRUE(TextureCrypto::decrypt(container, opened));
    EXPECT_EQ(opened, sample(40));
    Bytes again;
    ASSERT_TRUE(TextureCrypto::encrypt(sample(40), again));
    // The same data and key give the same container, byte for byte, so the nonce is not random. It
    // also shows that both forms of encrypt agree.
    EXPECT_EQ(again, container);
}

// The head is what decrypt would give, cut short; the container's header is
// checked alike, and the installed key is the one used.
TEST_F(TextureCryptoTest, DecryptsTheHeadAloneWithTheInstalledKey) {
    Bytes container;
    ASSERT_TRUE(TextureCrypto::encrypt(sample(100), container, kKey));
    Bytes head{9};
    EXPECT_FALSE(TextureCrypto::decryptHead(container, 24, head));
    EXPECT_TRUE(head.empty());
    EXPECT_TRUE(logged("no texture key"));

    const uint32_t words[4] = {kKey[0], kKey[1], kKey[2], kKey[3]};
    TextureCrypto::setKey(words);
    // Asking for 0 bytes succeeds with an empty head, 13 stops inside the second cipher block, and
    // 500 is cut to the 100 bytes there are.
    for (size_t count : {0u, 1u, 8u, 13u, 24u, 100u, 500u}) {
        ASSERT_TRUE(TextureCrypto::decryptHead(container, count, head)) << count;
        const Bytes whole = sample(100);
        EXPECT_EQ(head, Bytes(whole.begin(), whole.begin() + std::min<size_t>(count, 100))) << count;
    }
    Bytes damaged = container;
    damaged[5] = 1;
    EXPECT_FALSE(TextureCrypto::decryptHead(damaged, 24, head));
    EXPECT_TRUE(logged("damaged header"));
    // Just the last byte is missing, far behind the 24 asked for. The container's full length is
    // checked even so.
    Bytes truncated(container.begin(), container.end() - 1);
    EXPECT_FALSE(TextureCrypto::decryptHead(truncated, 24, head));
    EXPECT_TRUE(logged("truncated data"));
    EXPECT_TRUE(head.empty());
}

TEST_F(TextureCryptoTest, DecryptsInPlace) {
    Bytes data;
    ASSERT_TRUE(TextureCrypto::encrypt(sample(77), data, kKey));
    // Input and output are the same vector, so decrypt must not clear or shrink its output before
    // it has read the input. The 77 bytes end inside a block.
    ASSERT_TRUE(TextureCrypto::decrypt(data, data, kKey));
    EXPECT_EQ(data, sample(77));
}

TEST_F(TextureCryptoTest, ParsesKeysOfFourThirtyTwoBitWords) {
    struct Case {
        const char* text;
        bool ok;
        TextureCrypto::Key key;
    };
    // Words may be decimal or hexadecimal, parted by commas or semicolons, with spaces around
    // them. 4294967295 is the largest that fits; one more is refused and must not wrap to 0.
    // Exactly four words are needed, so a trailing comma or an empty place fails too.
    const Case cases[] = {
        {"1,2,3,4", true, {1, 2, 3, 4}},
        {"0x6272616d;0x626c6577;0x61792d74;0x6578210a", true, {0x6272616d, 0x626c6577, 0x61792d74, 0x6578210a}},
        {" 0xFFFFFFFF , 0, 10 ,0x0 ", true, {0xFFFFFFFFu, 0, 10, 0}},
        {"4294967295,1,1,1", true, {4294967295u, 1, 1, 1}},
        {"4294967296,1,1,1", false, {}},
        {"1,2,3", false, {}},
        {"1,2,3,4,", false, {}},
        {"1,2,,4", false, {}},
        {"1,2,3,-4", false, {}},
        {"1,2,3,4z", false, {}},
        {"", false, {}},
    };
    for (const Case& c : cases) {
        // Preset to sevens, so a parser that fills in words before it meets the error is caught.
        TextureCrypto::Key key = {7, 7, 7, 7};
        EXPECT_EQ(TextureCrypto::parseKey(c.text, key), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(key, c.key) << c.text;
        } else {
            EXPECT_EQ(key, (TextureCrypto::Key{7, 7, 7, 7})) << c.text << ": key changed on failure";
        }
    }
}

}  // namespace
