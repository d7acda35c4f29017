/*
 * Turns one catalogue item into a particle plist and the texture picture that lies beside it.
 * writeParticle takes a row of the effect table, settles its colours and angle from the item's
 * parameters, draws the texture and writes it as a PNG. It then reads that file back, gzips it and
 * embeds it as base64 in the plist, so the picture has to be on disk before the plist is put
 * together. A failure at one of these steps ends the work before a plist is saved.
 */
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

// What the effects differ in, one row each; what every effect shares is the
// writer's (see writeParticle). Angles in degrees, speeds in points per
// second, times in seconds, sizes in points.
struct Effect {
    const char* name;
    int emitterType;       // 0 gravity, 1 radial
    double duration;       // -1 emits forever
    int maxParticles;
    double angle, angleVar;
    bool aimed;            // the item's "direction" replaces the angle
    double speed, speedVar;
    double life;
    double posVarX;        // how far across the source spreads
    double gravityY;
    double startSize, endSize;
    double maxRadius, minRadius, rotatePerSecond;  // radial emitters only
    const char* start;     // palette names; null: the item's "colour" (lighter, then darker)
    const char* finish;
    double startAlpha;
    bool additive;
    const char* texture;   // "dot", "smoke" or "star"
};

// The rows are filled by position, so their columns must keep the order of Effect's fields; a
// field added in the middle shifts the values after it in every row.
const Effect kEffects[] = {
    // name       type dur   max  angle var  aimed  speed var  life  posX grav size end  maxR minR rot start     finish      alpha add    texture
    {"burst",     0,   0.15, 120, 90,   360, false, 420,  160, 0.55, 4,   0,   90,  20,  0,   0,   0,  nullptr,  nullptr,    1,    true,  "dot"},
    {"magicBolt", 0,   -1,   80,  180,  15,  true,  260,  60,  0.5,  4,   0,   140, 30,  0,   0,   0,  "poison", "purple",   1,    true,  "dot"},
    {"trail",     0,   -1,   40,  180,  10,  false, 40,   60,  0.05, 4,   0,   50,  10,  0,   0,   0,  "yellow", "red",      1,    true,  "smoke"},
    {"poison",    0,   1.5,  90,  90,   35,  false, 220,  80,  1.2,  4,   -60, 160, 260, 0,   0,   0,  "poison", "leafDark", 0.9,  false, "smoke"},
    {"dust",      0,   -1,   30,  90,   30,  false, 30,   60,  2.0,  60,  0,   14,  4,   0,   0,   0,  "yellow", "cream",    1,    true,  "dot"},
    {"flame",     0,   -1,   50,  90,   12,  false, 70,   20,  0.7,  8,   0,   36,  6,   0,   0,   0,  "yellow", "red",      1,    true,  "dot"},
    {"sparkles",  0,   -1,   70,  90,   60,  false, 90,   60,  1.0,  70,  0,   30,  6,   0,   0,   0,  "yellow", "white",    1,    true,  "star"},
    {"starBurst", 1,   0.3,  40,  90,   360, false, 150,  60,  0.8,  4,   0,   30,  4,   120, 10,  90, "yellow", "orange",   1,    true,  "star"},
};

// A name the table does not know: a plain white puff.
const Effect kPlainEffect = {"", 0, 0.3, 60, 90, 360, false, 150, 60, 0.6, 4, 0, 40, 8, 0, 0, 0, "white", "white", 1, true, "dot"};

// A missing "effect" gives "burst", while a name that matches no row gives the plain puff. The
// reference points into constant tables, so it stays valid for the whole run.
const Effect& effectFor(const Item& item) {
    const std::string name = item.params.value("effect", "burst");
    for (const Effect& e : kEffects) {
        if (name == e.name) return e;
    }
    return kPlainEffect;
}

// Dot and smoke are pure white and hold their shape in the alpha alone, which leaves the tint to
// the particle colours in the plist.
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
        // The middle stop shapes the falloff. Smoke still has alpha 0.6 at half its 32 px radius,
        // while a dot is down to 0.8 at 4.8 px of its 16.
        cairo_pattern_add_color_stop_rgba(p, kind == "smoke" ? 0.5 : 0.3, 1, 1, 1, kind == "smoke" ? 0.6 : 0.8);
        cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 1, 0);
        cairo_set_source(cr, p);
        cairo_paint(cr);
        // The context holds its own reference to the pattern, so this gives up only ours.
        cairo_pattern_destroy(p);
    }
    return c.toRgba();
}

// Three bytes form a 24-bit number that is read as four 6-bit indexes into the alphabet: 77, 97,
// 110 make 5071214, whose indexes 19, 22, 5, 46 spell "TWFu". The result is one line without
// breaks.
std::string base64(const std::vector<unsigned char>& data) {
    static const char* t = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t i = 0;
    // Written as i + 2 < size because size - 2 would wrap round for an input shorter than two
    // bytes.
    for (; i + 2 < data.size(); i += 3) {
        const unsigned v = (data[i] << 16) | (data[i + 1] << 8) | data[i + 2];
        out += t[v >> 18];
        out += t[(v >> 12) & 63];
        out += t[(v >> 6) & 63];
        out += t[v & 63];
    }
    // One or two bytes are left over. The missing ones count as zero and "=" fills the group to
    // four characters: the single byte 77 becomes "TQ==".
    if (i < data.size()) {
        const unsigned v = (data[i] << 16) | (i + 1 < data.size() ? data[i + 1] << 8 : 0);
        out += t[v >> 18];
        out += t[(v >> 12) & 63];
        out += i + 1 < data.size() ? t[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

// Compresses the whole input in one call; anything but a finished stream counts as failure.
bool gzip(const std::vector<unsigned char>& in, std::vector<unsigned char>& out) {
    z_stream z{};
    // 15 is the largest window, and adding 16 makes zlib write a gzip header and trailer instead
    // of its own.
    if (deflateInit2(&z, 9, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) return false;
    // The bound depends on the settings made by deflateInit2, so it is asked for afterwards. Room
    // for the worst case is what lets a single deflate call finish.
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

// Writes four keys from one prefix: "startColor" gives "startColorRed", "startColorGreen",
// "startColorBlue" and "startColorAlpha".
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
    const Effect& f = effectFor(item);
    // Only "burst" leaves its colours to the item, so "colour" tints no other row.
    const Rgb tint = colour(item.params.value("colour", "orange"));
    const Rgb start = f.start ? colour(f.start) : lighter(tint, 0.4);
    const Rgb finish = f.finish ? colour(f.finish) : darker(tint, 0.3);
    // Only "magicBolt" is aimed; without a "direction" it keeps the 180 degrees of its row.
    const double angle = f.aimed ? item.params.value("direction", f.angle) : f.angle;
    // A name without a dot is kept whole, since rfind then returns npos. "Fx/Dust.plist" leads to
    // "Fx/Dust_texture.png".
    const std::string stem = item.name.substr(0, item.name.rfind('.'));
    const std::string texName = stem + "_texture.png";
    const std::string texFile = root + "/" + texName;
    if (!writePng(texFile, texture(f.texture))) return false;
    std::ifstream in(texFile, std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration. Reading the
    // file back makes the embedded picture the same bytes as the one beside the plist.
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
    num("angle", angle);
    num("angleVariance", f.angleVar);
    num("speed", f.speed);
    num("speedVariance", f.speedVar);
    num("particleLifespan", f.life);
    // Every effect shares the variances, the accelerations and the fade to clear.
    num("particleLifespanVariance", 0.2);
    num("gravityx", 0);
    num("gravityy", f.gravityY);
    num("radialAcceleration", 0);
    num("radialAccelVariance", 0);
    num("tangentialAcceleration", 0);
    num("tangentialAccelVariance", 0);
    num("sourcePositionx", 0);
    num("sourcePositiony", 0);
    num("sourcePositionVariancex", f.posVarX);
    num("sourcePositionVariancey", 4);
    num("startParticleSize", f.startSize);
    num("startParticleSizeVariance", 10);
    num("finishParticleSize", f.endSize);
    // Plist keys are case-sensitive, so the value is written under both spellings; change the two
    // together.
    num("FinishParticleSizeVariance", 4);
    num("finishParticleSizeVariance", 4);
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
    colourKeys(p, "startColor", start, f.startAlpha);
    colourKeys(p, "startColorVariance", {0.05, 0.05, 0.05}, 0);
    colourKeys(p, "finishColor", finish, 0);
    colourKeys(p, "finishColorVariance", {0, 0, 0}, 0);
    p.key("blendFuncSource");
    p.integer(770);
    p.key("blendFuncDestination");
    // Only "poison" is not additive and gets 771; the other rows and the plain puff get 1.
    p.integer(f.additive ? 1 : 771);
    p.key("textureFileName");
    // The plist names the picture without its folder because both lie in the same one. With no
    // slash, npos + 1 is 0 and the whole name stays.
    p.string(texName.substr(texName.find_last_of('/') + 1));
    p.key("textureImageData");
    p.string(base64(packed));
    p.endDict();
    return p.save(root + "/" + item.name);
}

}  // namespace assets
