// texcrypt: puts textures into the engine's encrypted texture container and
// takes them out again.
//
//   texcrypt encrypt IN OUT [--key w0,w1,w2,w3]
//   texcrypt decrypt IN OUT [--key w0,w1,w2,w3]
//
// Without --key the build's texture key is used (BRAMBLEWAY_TEXTURE_KEY).
// OUT is written through a temporary file and a rename, so a failed run never
// leaves a half-written texture behind. Encrypting a file that already is a
// container is refused: a texture encrypted twice would not load.
// Exit status: 0 done, 1 failed (message on stderr), 2 usage error.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/TextureCrypto.h"

namespace {

using engine::TextureCrypto;

int usage() {
    std::fprintf(stderr, "usage: texcrypt encrypt|decrypt IN OUT [--key w0,w1,w2,w3]\n");
    return 2;
}

bool readFile(const std::string& path, std::vector<unsigned char>& data) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool writeFileReplacing(const std::string& path, const std::vector<unsigned char>& data) {
    const std::string temporary = path + ".texcrypt-tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
        out.flush();
        if (!out) {
            std::remove(temporary.c_str());
            return false;
        }
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> positional;
    std::string keyText;
    bool keyGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--key") {
            if (i + 1 >= argc) return usage();
            keyText = argv[++i];
            keyGiven = true;
        } else {
            positional.push_back(arg);
        }
    }
    if (positional.size() != 3) return usage();
    const std::string& mode = positional[0];
    if (mode != "encrypt" && mode != "decrypt") return usage();

    TextureCrypto::Key key{};
    if (keyGiven) {
        if (!TextureCrypto::parseKey(keyText, key)) {
            std::fprintf(stderr, "texcrypt: --key wants four 32-bit words, e.g. 0x1,0x2,0x3,0x4\n");
            return 2;
        }
    } else {
        key = TextureCrypto::Key{BRAMBLEWAY_TEXTURE_KEY_WORDS};
    }

    std::vector<unsigned char> input;
    if (!readFile(positional[1], input)) {
        std::fprintf(stderr, "texcrypt: cannot read %s\n", positional[1].c_str());
        return 1;
    }
    engine::setLogSink([](const std::string& line) { std::fprintf(stderr, "texcrypt: %s\n", line.c_str()); });

    std::vector<unsigned char> output;
    if (mode == "encrypt") {
        if (TextureCrypto::isEncrypted(input)) {
            std::fprintf(stderr, "texcrypt: %s is already encrypted\n", positional[1].c_str());
            return 1;
        }
        if (!TextureCrypto::encrypt(input, output, key)) return 1;
    } else if (!TextureCrypto::decrypt(input, output, key)) {
        std::fprintf(stderr, "texcrypt: %s: not decrypted\n", positional[1].c_str());
        return 1;
    }
    if (!writeFileReplacing(positional[2], output)) {
        std::fprintf(stderr, "texcrypt: cannot write %s\n", positional[2].c_str());
        return 1;
    }
    return 0;
}
