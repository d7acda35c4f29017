/*
 * Turns a particle dictionary into checked settings and finds the texture they draw with.
 * fromValueMap pulls every number through one Reader, which swaps an unusable value for its
 * fallback and remembers the key, so the verdict is passed once at the end; valid turns true only
 * after all checks succeed. loadTexture tries files first, then the embedded text, which
 * decodeEmbedded takes through base64, optional inflating and image decoding. It does not look at
 * valid, so the caller decides whether to ask.
 */
#include "engine/particles/ParticleConfig.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/tmx/TMXTileData.h"

namespace engine {

namespace {

// Reads numbers from the dictionary and remembers whether any was unusable.
class Reader {
public:
    // Holds the map by reference, so the map must outlive the reader.
    explicit Reader(const ValueMap& map) : _map(map) {}

    float number(const char* key, float fallback) {
        auto it = _map.find(key);
        if (it == _map.end() || it->second.isNull()) return fallback;
        const double v = it->second.asDouble();
        // The bound also keeps later casts to int defined, since 1e9 is below the 32-bit limit of
        // 2147483647. Only the first bad key is kept, for the log line.
        if (!std::isfinite(v) || std::fabs(v) > 1e9) {
            if (_badKey.empty()) _badKey = key;
            return fallback;
        }
        return static_cast<float>(v);
    }
    // Either spelling of a key (editors disagree on one capital).
    float number(const char* key, const char* otherKey, float fallback) {
        // The first spelling wins whenever it is present, even with a null value, which then gives
        // the fallback.
        return _map.count(key) ? number(key, fallback) : number(otherKey, fallback);
    }
    float nonNegative(const char* key, float fallback) { return std::max(0.0f, number(key, fallback)); }
    ParticleColor colour(const std::string& prefix) {
        auto channel = [&](const char* name) {
            // With the prefix startColor this looks up startColorRed and its siblings. A missing
            // channel, alpha included, reads 0, and 1.5 becomes 1.
            return std::clamp(number((prefix + name).c_str(), 0.0f), 0.0f, 1.0f);
        };
        return {channel("Red"), channel("Green"), channel("Blue"), channel("Alpha")};
    }
    std::string text(const char* key) const {
        auto it = _map.find(key);
        return it == _map.end() ? std::string() : it->second.asString();
    }
    const std::string& badKey() const { return _badKey; }

private:
    const ValueMap& _map;
    std::string _badKey;
};

// Inflates gzip or zlib data into at most `limit` bytes.
bool inflateBounded(const std::vector<unsigned char>& in, size_t limit, std::vector<unsigned char>& out) {
    // zlib counts input in an unsigned int, so a longer buffer would be cut short by the cast
    // below.
    if (in.size() > UINT_MAX) return false;
    z_stream stream{};
    // 15 + 32: the largest window, and zlib detects a gzip or a zlib header.
    if (inflateInit2(&stream, 15 + 32) != Z_OK) return false;
    stream.next_in = const_cast<unsigned char*>(in.data());
    stream.avail_in = static_cast<unsigned int>(in.size());
    // Starts from a guess of four times the input, at least 4096 bytes: 1000 bytes in gives 4096,
    // 5000 gives 20000, and the limit caps both.
    out.assign(std::min<size_t>(limit, std::max<size_t>(in.size() * 4, 4096)), 0);
    size_t produced = 0;
    int status = Z_OK;
    while (true) {
        // Set again on every pass, because the resize below can move the buffer.
        stream.next_out = out.data() + produced;
        stream.avail_out = static_cast<unsigned int>(out.size() - produced);
        status = inflate(&stream, Z_NO_FLUSH);
        produced = out.size() - stream.avail_out;
        if (status != Z_OK) break;
        if (stream.avail_out == 0) {
            if (out.size() >= limit) {
                // Output that would pass the limit is refused by leaving with a status other than
                // Z_STREAM_END, the one value that counts as success.
                status = Z_BUF_ERROR;
                break;
            }
            out.resize(std::min(limit, out.size() * 2));
        } else if (stream.avail_in == 0) {
            break;  // ended early
        }
    }
    inflateEnd(&stream);
    out.resize(produced);
    return status == Z_STREAM_END;
}

bool looksCompressed(const std::vector<unsigned char>& data) {
    if (data.size() < 2) return false;
    const bool gzip = data[0] == 0x1f && data[1] == 0x8b;
    // A zlib stream opens with method 8 in the low four bits and a two-byte value divisible by 31:
    // 0x78 0x9c gives 30876, which is 31 times 996. A PNG opens with 0x89, whose low bits are 9,
    // so a plain picture is passed on untouched.
    const bool zlibHeader = (data[0] & 0x0f) == 8 && ((data[0] << 8) | data[1]) % 31 == 0;
    return gzip || zlibHeader;
}

Texture2D* decodeEmbedded(const ParticleConfig& config, const std::string& plistName) {
    const std::string& text = config.textureImageData;
    if (text.size() > ParticleConfig::MAX_EMBEDDED_TEXT_BYTES) {
        log("particles: %s: the embedded texture is too large (%zu bytes of text)", plistName.c_str(), text.size());
        return nullptr;
    }
    std::vector<unsigned char> bytes;
    std::string error;
    if (!tmxdata::decodeBase64(text, bytes, error)) {
        log("particles: %s: the embedded texture is not base64 (%s)", plistName.c_str(), error.c_str());
        return nullptr;
    }
    if (looksCompressed(bytes)) {
        std::vector<unsigned char> inflated;
        if (!inflateBounded(bytes, ParticleConfig::MAX_EMBEDDED_IMAGE_BYTES, inflated)) {
            log("particles: %s: the embedded texture does not inflate within %zu bytes", plistName.c_str(),
                ParticleConfig::MAX_EMBEDDED_IMAGE_BYTES);
            return nullptr;
        }
        bytes.swap(inflated);
    }
    Image image;
    if (!image.decode(bytes, plistName + " (embedded texture)")) return nullptr;
    // Read before takePixels, since the arguments of a call have no fixed order and the image may
    // change once its pixels are taken.
    const int width = image.getWidth();
    const int height = image.getHeight();
    return Texture2D::createWithRGBA(width, height, std::move(image.takePixels()));
}

std::string folderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    // The slash stays on, so fx/fire.plist gives fx/ and a bare file name gives nothing to
    // prepend.
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

ParticleConfig ParticleConfig::fromValueMap(const ValueMap& map, const std::string& nameForLog) {
    ParticleConfig c;
    if (map.empty()) {
        log("particles: %s holds no particle settings; it draws nothing", nameForLog.c_str());
        return c;
    }
    Reader r(map);
    const float type = r.number("emitterType", 0);
    const float wanted = r.number("maxParticles", 0);
    c.duration = r.number("duration", -1);
    if (c.duration < 0) c.duration = -1;
    c.emissionRate = r.nonNegative("emissionRate", 0);
    c.life = r.nonNegative("particleLifespan", 0);
    c.lifeVar = r.nonNegative("particleLifespanVariance", 0);
    c.angle = r.number("angle", 0);
    c.angleVar = r.number("angleVariance", 0);
    c.startSize = r.nonNegative("startParticleSize", 0);
    c.startSizeVar = r.nonNegative("startParticleSizeVariance", 0);
    c.endSize = r.number("finishParticleSize", -1);
    if (c.endSize < 0) c.endSize = -1;
    c.endSizeVar = std::max(0.0f, r.number("finishParticleSizeVariance", "FinishParticleSizeVariance", 0));
    c.startSpin = r.number("rotationStart", 0);
    c.startSpinVar = r.number("rotationStartVariance", 0);
    c.endSpin = r.number("rotationEnd", 0);
    c.endSpinVar = r.number("rotationEndVariance", 0);
    c.startColor = r.colour("startColor");
    c.startColorVar = r.colour("startColorVariance");
    c.endColor = r.colour("finishColor");
    c.endColorVar = r.colour("finishColorVariance");
    c.posVarX = r.nonNegative("sourcePositionVariancex", 0);
    c.posVarY = r.nonNegative("sourcePositionVariancey", 0);
    c.gravityX = r.number("gravityx", 0);
    c.gravityY = r.number("gravityy", 0);
    c.speed = r.number("speed", 0);
    c.speedVar = r.number("speedVariance", 0);
    c.radialAccel = r.number("radialAcceleration", 0);
    c.radialAccelVar = r.number("radialAccelVariance", 0);
    c.tangentialAccel = r.number("tangentialAcceleration", 0);
    c.tangentialAccelVar = r.number("tangentialAccelVariance", 0);
    c.startRadius = r.nonNegative("maxRadius", 0);
    c.startRadiusVar = r.nonNegative("maxRadiusVariance", 0);
    c.endRadius = r.number("minRadius", 0);
    if (c.endRadius < 0) c.endRadius = -1;
    c.endRadiusVar = r.nonNegative("minRadiusVariance", 0);
    c.rotatePerSecond = r.number("rotatePerSecond", 0);
    c.rotatePerSecondVar = r.number("rotatePerSecondVariance", 0);
    c.blendSource = static_cast<int>(r.number("blendFuncSource", 770));
    c.blendDestination = static_cast<int>(r.number("blendFuncDestination", 771));
    // Clamped so that the value fits one of the three position types: 7 becomes 2, -3 becomes 0.
    c.positionType = std::clamp(static_cast<int>(r.number("positionType", 0)), 0, 2);
    c.textureFileName = r.text("textureFileName");
    c.textureImageData = r.text("textureImageData");

    // Runs after all keys are read, so one bad number anywhere refuses the whole file. The
    // settings returned are filled in but valid stays false, as in the two checks below.
    if (!r.badKey().empty()) {
        log("particles: %s: \"%s\" is not a usable number; it draws nothing", nameForLog.c_str(),
            r.badKey().c_str());
        return c;
    }
    if (type != 0 && type != 1) {
        log("particles: %s: unknown emitter type %g; it draws nothing", nameForLog.c_str(), type);
        return c;
    }
    // Compared before the cast, as a float: 0.5 is refused, while 250.7 passes and becomes 250.
    if (wanted < 1 || wanted > MAX_PARTICLES) {
        log("particles: %s: %g particles asked for (1 to %d allowed); it draws nothing", nameForLog.c_str(), wanted,
            MAX_PARTICLES);
        return c;
    }
    c.mode = type == 1 ? EmitterMode::Radius : EmitterMode::Gravity;
    c.maxParticles = static_cast<int>(wanted);
    c.valid = true;
    return c;
}

Texture2D* ParticleConfig::loadTexture(const ParticleConfig& config, const std::string& plistName) {
    TextureCache* cache = Director::getInstance()->getTextureCache();
    FileUtils* files = FileUtils::getInstance();
    const std::string& name = config.textureFileName;
    if (!name.empty()) {
        for (const std::string& candidate : {folderOf(plistName) + name, name}) {
            if (files->isFileExist(candidate)) {
                // A candidate that exists but fails to load does not end the search; the next one,
                // then the embedded picture, still gets its turn.
                if (Texture2D* texture = cache->addImage(candidate)) return texture;
            }
        }
    }
    if (config.textureImageData.empty()) {
        log("particles: %s: texture \"%s\" not found and none embedded; it draws nothing", plistName.c_str(),
            name.c_str());
        return nullptr;
    }
    // The plist name is part of the key because two files may embed different pictures under the
    // same textureFileName.
    const std::string key = plistName + "#" + name;
    if (Texture2D* cached = cache->getTextureForKey(key)) return cached;
    Texture2D* texture = decodeEmbedded(config, plistName);
    if (!texture) {
        log("particles: %s: the embedded texture cannot be used; it draws nothing", plistName.c_str());
        return nullptr;
    }
    cache->addTexture(texture, key);
    return texture;
}

}  // namespace engine
