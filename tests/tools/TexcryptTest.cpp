// Runs the built texcrypt tool as the asset pipeline does and checks that
// the engine opens what it writes.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <fcntl.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/render/Image.h"
#include "engine/platform/TextureCrypto.h"

namespace {

namespace fs = std::filesystem;
using engine::TextureCrypto;
using Bytes = std::vector<unsigned char>;

const std::string kPng = std::string(BRAMBLEWAY_FIXTURES) + "/platform/swatch_16x12.png";
const char* const kKeyText = "0x01234567,0x89abcdef,0xfedcba98,0x76543210";
// The same four words as kKeyText, in the same order. Change both together, since the tests
// encrypt with the text and decrypt with these.
const TextureCrypto::Key kKey = {0x01234567u, 0x89abcdefu, 0xfedcba98u, 0x76543210u};

// A file that can't be opened comes back as an empty vector, not as an error, which is why SetUp
// checks the fixture's size.
Bytes readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces what the file held. The stream closes on return, so a tool started afterwards reads the
// complete bytes.
void writeBytes(const std::string& path, const Bytes& data) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
}

// Runs texcrypt with the arguments, without a shell, its output discarded;
// answers its exit status (-1 when it did not exit normally).
int texcrypt(const std::vector<std::string>& args) {
    // execv wants a null-terminated array of mutable char pointers. They point into `program` and
    // `copies`, so both must stay alive and unchanged until the fork.
    std::vector<char*> argv;
    std::string program = BRAMBLEWAY_TEXCRYPT;
    argv.push_back(program.data());
    std::vector<std::string> copies = args;
    for (std::string& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t pid = fork();
    // The child sends stdout and stderr to /dev/null, then becomes the tool. It gets past execv
    // only if that fails; _exit then leaves without running the test program's exit handlers or
    // flushing its copied buffers. Status 127 matches none of the results expected here (0, 1, 2),
    // so a tool that can't start fails the test.
    if (pid == 0) {
        const int devnull = open("/dev/null", O_WRONLY);
        dup2(devnull, 1);
        dup2(devnull, 2);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Gives each test its own temporary directory, the fixture's bytes and a captured log, and
// afterwards puts back the log sink and clears the texture key, which would otherwise carry over
// into later tests.
class Texcrypt : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not
        // a pointer to a literal.
        char pattern[] = "/tmp/brambleway-texcrypt-XXXXXX";
        const char* made = mkdtemp(pattern);
        ASSERT_NE(made, nullptr);
        dir = made;
        png = readBytes(kPng);
        ASSERT_GT(png.size(), 8u) << "fixture missing: " << kPng;
        // The sink captures `this`, so TearDown must put the previous one back before the fixture
        // is destroyed.
        previousSink = engine::setLogSink([this](const std::string& line) { logLines.push_back(line); });
    }
    void TearDown() override {
        engine::setLogSink(previousSink);
        TextureCrypto::clearKey();
        // With an error_code, remove_all reports a failed cleanup there instead of throwing out of
        // TearDown.
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }
    std::string at(const std::string& name) const { return dir + "/" + name; }

    std::string dir;
    Bytes png;
    std::vector<std::string> logLines;
    engine::LogSink previousSink;
};

// Checks the tool against the engine's decrypt first and against its own decrypt second, so a
// mistake that the tool makes alike in both directions still shows up.
TEST_F(Texcrypt, EncryptsAPngThatTheEngineAndTheToolBothDecryptByteForByte) {
    ASSERT_EQ(texcrypt({"encrypt", kPng, at("swatch.bwtx"), "--key", kKeyText}), 0);
    const Bytes container = readBytes(at("swatch.bwtx"));
    EXPECT_TRUE(TextureCrypto::isEncrypted(container));
    // The body is exactly as long as the PNG: encryption adds the header and no padding.
    EXPECT_EQ(container.size(), png.size() + TextureCrypto::kHeaderSize);
    const Bytes body(container.begin() + TextureCrypto::kHeaderSize, container.end());
    EXPECT_NE(body, png) << "the pixels must not be stored in the clear";

    Bytes opened;
    ASSERT_TRUE(TextureCrypto::decrypt(container, opened, kKey));
    EXPECT_EQ(opened, png);

    ASSERT_EQ(texcrypt({"decrypt", at("swatch.bwtx"), at("swatch.png"), "--key", kKeyText}), 0);
    EXPECT_EQ(readBytes(at("swatch.png")), png);
}

TEST_F(Texcrypt, UsesTheBuildsTextureKeyWhenNoKeyIsGiven) {
    ASSERT_EQ(texcrypt({"encrypt", kPng, at("swatch.bwtx")}), 0);
    const Bytes container = readBytes(at("swatch.bwtx"));
    Bytes opened;
    // The macro expands to the key's comma-separated words, so it can fill a braced initialiser.
    EXPECT_TRUE(TextureCrypto::decrypt(container, opened, TextureCrypto::Key{BRAMBLEWAY_TEXTURE_KEY_WORDS}));
    EXPECT_EQ(opened, png);
    EXPECT_FALSE(TextureCrypto::decrypt(container, opened, kKey)) << "the explicit test key is another key";
}

// The fixture's pixel (x, y) is (16 x, 20 y, x y, 128 when x + y is a
// multiple of 3, else 255).
TEST_F(Texcrypt, ATextureItEncryptsDecodesInTheEngineOnlyUnderTheBuildKey) {
    ASSERT_EQ(texcrypt({"encrypt", kPng, at("swatch.bwtx")}), 0);
    const Bytes container = readBytes(at("swatch.bwtx"));
    const uint32_t buildKey[4] = {BRAMBLEWAY_TEXTURE_KEY_WORDS};
    // decode takes no key argument; it uses the one set here, so this has to come first.
    TextureCrypto::setKey(buildKey);
    engine::Image image;
    ASSERT_TRUE(image.decode(container, "swatch.bwtx"));
    EXPECT_EQ(image.getWidth(), 16);
    EXPECT_EQ(image.getHeight(), 12);
    const std::vector<uint8_t>& pixels = image.getPixels();
    ASSERT_EQ(pixels.size(), 16u * 12u * 4u);
    auto pixel = [&](int x, int y) {
        // Rows run from the top without padding, four bytes to a pixel: (3, 2) starts at (2 * 16 +
        // 3) * 4 = 140. Its blue is 3 * 2 = 6, and 3 + 2 is no multiple of 3, so alpha is 255.
        const size_t at = (static_cast<size_t>(y) * 16 + x) * 4;
        return std::vector<int>{pixels[at], pixels[at + 1], pixels[at + 2], pixels[at + 3]};
    };
    EXPECT_EQ(pixel(0, 0), (std::vector<int>{0, 0, 0, 128}));
    EXPECT_EQ(pixel(1, 0), (std::vector<int>{16, 0, 0, 255}));
    EXPECT_EQ(pixel(3, 2), (std::vector<int>{48, 40, 6, 255}));
    EXPECT_EQ(pixel(15, 11), (std::vector<int>{240, 220, 165, 255}));

    const uint32_t otherKey[4] = {1, 2, 3, 4};
    TextureCrypto::setKey(otherKey);
    // Drops whatever was logged so far, so the last check sees only lines from the decode that
    // fails.
    logLines.clear();
    EXPECT_FALSE(image.decode(container, "swatch.bwtx"));
    EXPECT_FALSE(logLines.empty());
}

// Holds only while nothing in the container varies from run to run, such as a random value, a time
// or the output's name.
TEST_F(Texcrypt, GivesTheSameContainerForTheSameFileSoAssetBuildsAreReproducible) {
    ASSERT_EQ(texcrypt({"encrypt", kPng, at("a.bwtx"), "--key", kKeyText}), 0);
    ASSERT_EQ(texcrypt({"encrypt", kPng, at("b.bwtx"), "--key", kKeyText}), 0);
    EXPECT_EQ(readBytes(at("a.bwtx")), readBytes(at("b.bwtx")));
}

// "1,2,3,4" is a well-formed key, so the status is 1 for a failed decryption and not 2 for a usage
// error.
TEST_F(Texcrypt, RefusesToDecryptWithAWrongKeyAndWritesNothing) {
    ASSERT_EQ(texcrypt({"encrypt", kPng, at("swatch.bwtx"), "--key", kKeyText}), 0);
    EXPECT_EQ(texcrypt({"decrypt", at("swatch.bwtx"), at("out.png"), "--key", "1,2,3,4"}), 1);
    EXPECT_FALSE(fs::exists(at("out.png")));
}

TEST_F(Texcrypt, RefusesATruncatedContainerAndKeepsAnEarlierOutput) {
    ASSERT_EQ(texcrypt({"encrypt", kPng, at("swatch.bwtx"), "--key", kKeyText}), 0);
    Bytes container = readBytes(at("swatch.bwtx"));
    // Only the tail is lost; the header stays whole, so the refusal has to come from checking the
    // contents.
    container.resize(container.size() - 5);
    writeBytes(at("cut.bwtx"), container);
    // The tool must finish its checks before it touches the output: opening the file for writing
    // any earlier would empty it.
    writeBytes(at("out.png"), {'o', 'l', 'd'});
    EXPECT_EQ(texcrypt({"decrypt", at("cut.bwtx"), at("out.png"), "--key", kKeyText}), 1);
    EXPECT_EQ(readBytes(at("out.png")), (Bytes{'o', 'l', 'd'}));
}

TEST_F(Texcrypt, RefusesToEncryptAContainerAgain) {
    ASSERT_EQ(texcrypt({"encrypt", kPng, at("once.bwtx"), "--key", kKeyText}), 0);
    EXPECT_EQ(texcrypt({"encrypt", at("once.bwtx"), at("twice.bwtx"), "--key", kKeyText}), 1);
    EXPECT_FALSE(fs::exists(at("twice.bwtx")));
}

// The command line itself is valid, so this is a failure with status 1, not a usage error.
TEST_F(Texcrypt, FailsOnAMissingInput) {
    EXPECT_EQ(texcrypt({"encrypt", at("absent.png"), at("out.bwtx"), "--key", kKeyText}), 1);
    EXPECT_FALSE(fs::exists(at("out.bwtx")));
}

TEST_F(Texcrypt, AnswersUsageErrorsWithStatusTwo) {
    // Wrong argument counts and an unknown command come first, then malformed keys: too few or too
    // many words, 0x100000000 (one more than 32 bits hold), a sign, an empty word and trailing
    // text.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"encrypt", kPng},
        {"scramble", kPng, "OUT"},
        {"encrypt", kPng, "OUT", "extra"},
        {"encrypt", kPng, "OUT", "--key"},
        {"encrypt", kPng, "OUT", "--key", "1,2,3"},
        {"encrypt", kPng, "OUT", "--key", "1,2,3,4,5"},
        {"encrypt", kPng, "OUT", "--key", "1,2,3,0x100000000"},
        {"encrypt", kPng, "OUT", "--key", "1,2,3,-4"},
        {"encrypt", kPng, "OUT", "--key", "1,2,,4"},
        {"encrypt", kPng, "OUT", "--key", "1,2,3,4x"},
    };
    // Taken by value because OUT is replaced by a path in this test's directory. `shown` is built
    // before that, so a failure message prints the case as written in the table.
    for (std::vector<std::string> args : cases) {
        std::string shown;
        for (const std::string& a : args) shown += a + " ";
        for (std::string& a : args) {
            if (a == "OUT") a = at("out.bwtx");
        }
        EXPECT_EQ(texcrypt(args), 2) << shown;
        EXPECT_FALSE(fs::exists(at("out.bwtx"))) << shown;
    }
}

}  // namespace
