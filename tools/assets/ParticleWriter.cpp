#include "ParticleWriter.h"

#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <vector>

#include <zlib.h>

#include "ImageIo.h"
#include "PlistWriter.h"
#include "Style.h"

namespace assets {

namespace {

struct Effect {
    int emitterType = 0;
    int maxParticles = 60;
    double duration = 0.3;  // seconds; -1 emits forever
    double angle = 90, angleVar = 360;
    double speed = 150, speedVar = 60;
    double life = 0.6, lifeVar = 0.2;
    double gravityX = 0, gravityY = 0;
    double startSize = 40, startSizeVar = 10, endSize = 8, endSizeVar = 4;
    double posVarX = 4, posVarY = 4;
    double radialAccel = 0, tangentialAccel = 0;
    double maxRadius = 0, minRadius = 0, rotatePerSecond = 0;
    Rgb start{1, 1, 1}, finish{1, 1, 1};
    double startAlpha = 1, finishAlpha = 0;
    bool additive = true;
    const char* texture = "dot";
};

Effect effectFor(const Item& item) {
    const std::string e = item.params.value("effect", "burst");
    const Rgb tint = colour(item.params.value("colour", "orange"));
    Effect f;
    if (e == "burst") {
        f.maxParticles = 120;
        f.duration = 0.15;
        f.speed = 420;
        f.speedVar = 160;
        f.life = 0.55;
        f.startSize = 90;
        f.endSize = 20;
        f.start = lighter(tint, 0.4);
        f.finish = darker(tint, 0.3);
    } else if (e == "magicBolt") {
        f.duration = -1;
        f.maxParticles = 80;
        f.angle = item.params.value("direction", 180.0);
        f.angleVar = 15;
        f.speed = 260;
        f.life = 0.5;
        f.startSize = 140;
        f.endSize = 30;
        f.start = colour("poison");
        f.finish = colour("purple");
    } else if (e == "trail") {
        f.duration = -1;
        f.maxParticles = 40;
        f.angle = 180;
        f.angleVar = 10;
        f.speed = 40;
        f.life = 0.05;
        f.startSize = 50;
        f.endSize = 10;
        f.start = colour("yellow");
        f.finish = colour("red");
        f.texture = "smoke";
    } else if (e == "poison") {
        f.duration = 1.5;
        f.maxParticles = 90;
        f.angle = 90;
        f.angleVar = 35;
        f.speed = 220;
        f.speedVar = 80;
        f.life = 1.2;
        f.gravityY = -60;
        f.startSize = 160;
        f.endSize = 260;
        f.start = colour("poison");
        f.finish = colour("leafDark");
        f.startAlpha = 0.9;
        f.additive = false;
        f.texture = "smoke";
    } else if (e == "dust") {
        f.duration = -1;
        f.maxParticles = 30;
        f.angle = 90;
        f.angleVar = 30;
        f.speed = 30;
        f.life = 2.0;
        f.posVarX = 60;
        f.startSize = 14;
        f.endSize = 4;
        f.start = colour("yellow");
        f.finish = colour("cream");
    } else if (e == "flame") {
        f.duration = -1;
        f.maxParticles = 50;
        f.angle = 90;
        f.angleVar = 12;
        f.speed = 70;
        f.speedVar = 20;
        f.life = 0.7;
        f.posVarX = 8;
        f.startSize = 36;
        f.endSize = 6;
        f.start = colour("yellow");
        f.finish = colour("red");
    } else if (e == "sparkles") {
        f.duration = -1;
        f.maxParticles = 70;
        f.angle = 90;
        f.angleVar = 60;
        f.speed = 90;
        f.life = 1.0;
        f.posVarX = 70;
        f.startSize = 30;
        f.endSize = 6;
        f.start = colour("yellow");
        f.finish = colour("white");
        f.texture = "star";
    } else if (e == "starBurst") {
        f.emitterType = 1;
        f.duration = 0.3;
        f.maxParticles = 40;
        f.maxRadius = 120;
        f.minRadius = 10;
        f.rotatePerSecond = 90;
        f.life = 0.8;
        f.startSize = 30;
        f.endSize = 4;
        f.start = colour("yellow");
        f.finish = colour("orange");
        f.texture = "star";
    }
    return f;
}

Rgba texture(const std::string& kind) {
    const int size = kind == "smoke" ? 64 : 32;
    Canvas c(size, size);
    cairo_t* cr = c.context();
    if (kind == "star") {
        starPath(cr, size / 2.0, size / 2.0, size * 0.48, size * 0.2);
        setColour(cr, colour("white"));
        cairo_fill(cr);
    } else {
        cairo_pattern_t* p = cairo_pattern_create_radial(size / 2.0, size / 2.0, 0, size / 2.0, size / 2.0, size / 2.0);
        cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 1);
        cairo_pattern_add_color_stop_rgba(p, kind == "smoke" ? 0.5 : 0.3, 1, 1, 1, kind == "smoke" ? 0.6 : 0.8);
        cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 1, 0);
        cairo_set_source(cr, p);
        cairo_paint(cr);
        cairo_pattern_destroy(p);
    }
    return c.toRgba();
}

std::string base64(const std::vector<unsigned char>& data) {
    static const char* t = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t i = 0;
    for (; i + 2 < data.size(); i += 3) {
        const unsigned v = (data[i] << 16) | (data[i + 1] << 8) | data[i + 2];
        out += t[v >> 18];
        out += t[(v >> 12) & 63];
        out += t[(v >> 6) & 63];
        out += t[v & 63];
    }
    if (i < data.size()) {
        const unsigned v = (data[i] << 16) | (i + 1 < data.size() ? data[i + 1] << 8 : 0);
        out += t[v >> 18];
        out += t[(v >> 12) & 63];
        out += i + 1 < data.size() ? t[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

bool gzip(const std::vector<unsigned char>& in, std::vector<unsigned char>& out) {
    z_stream z{};
    if (deflateInit2(&z, 9, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) return false;
    out.resize(deflateBound(&z, in.size()) + 32);
    z.next_in = const_cast<unsigned char*>(in.data());
    z.avail_in = static_cast<uInt>(in.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    const int rc = deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return rc == Z_STREAM_END;
}

void colourKeys(PlistWriter& p, const char* prefix, Rgb c, double alpha) {
    const std::string s(prefix);
    p.key(s + "Red");
    p.real(c.r);
    p.key(s + "Green");
    p.real(c.g);
    p.key(s + "Blue");
    p.real(c.b);
    p.key(s + "Alpha");
    p.real(alpha);
}

}  // namespace

bool writeParticle(const Item& item, const std::string& root) {
    const Effect f = effectFor(item);
    const std::string stem = item.name.substr(0, item.name.rfind('.'));
    const std::string texName = stem + "_texture.png";
    const std::string texFile = root + "/" + texName;
    if (!writePng(texFile, texture(f.texture))) return false;
    std::ifstream in(texFile, std::ios::binary);
    std::vector<unsigned char> png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<unsigned char> packed;
    if (!gzip(png, packed)) return false;

    PlistWriter p;
    p.beginDict();
    auto num = [&](const char* k, double v) {
        p.key(k);
        p.real(v);
    };
    p.key("emitterType");
    p.integer(f.emitterType);
    p.key("maxParticles");
    p.integer(f.maxParticles);
    num("duration", f.duration);
    num("angle", f.angle);
    num("angleVariance", f.angleVar);
    num("speed", f.speed);
    num("speedVariance", f.speedVar);
    num("particleLifespan", f.life);
    num("particleLifespanVariance", f.lifeVar);
    num("gravityx", f.gravityX);
    num("gravityy", f.gravityY);
    num("radialAcceleration", f.radialAccel);
    num("radialAccelVariance", 0);
    num("tangentialAcceleration", f.tangentialAccel);
    num("tangentialAccelVariance", 0);
    num("sourcePositionx", 0);
    num("sourcePositiony", 0);
    num("sourcePositionVariancex", f.posVarX);
    num("sourcePositionVariancey", f.posVarY);
    num("startParticleSize", f.startSize);
    num("startParticleSizeVariance", f.startSizeVar);
    num("finishParticleSize", f.endSize);
    num("FinishParticleSizeVariance", f.endSizeVar);
    num("finishParticleSizeVariance", f.endSizeVar);
    num("maxRadius", f.maxRadius);
    num("maxRadiusVariance", 0);
    num("minRadius", f.minRadius);
    num("minRadiusVariance", 0);
    num("rotatePerSecond", f.rotatePerSecond);
    num("rotatePerSecondVariance", 0);
    num("rotationStart", 0);
    num("rotationStartVariance", 0);
    num("rotationEnd", 0);
    num("rotationEndVariance", 0);
    colourKeys(p, "startColor", f.start, f.startAlpha);
    colourKeys(p, "startColorVariance", {0.05, 0.05, 0.05}, 0);
    colourKeys(p, "finishColor", f.finish, f.finishAlpha);
    colourKeys(p, "finishColorVariance", {0, 0, 0}, 0);
    p.key("blendFuncSource");
    p.integer(770);
    p.key("blendFuncDestination");
    p.integer(f.additive ? 1 : 771);
    p.key("textureFileName");
    p.string(texName.substr(texName.find_last_of('/') + 1));
    p.key("textureImageData");
    p.string(base64(packed));
    p.endDict();
    return p.save(root + "/" + item.name);
}

}  // namespace assets
