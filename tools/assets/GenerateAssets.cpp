// The asset generator: reads the catalogue and writes the whole stand-in pack
// (atlases, pictures, fonts, particles, skeletal files, sounds and music) into
// the resource folder. Independent jobs run on a few threads.
//
//   brambleway_assets --catalogue tools/assets/catalogue.json --out build/Resources
//                     --fonts /usr/share/fonts/truetype/dejavu
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Art.h"
#include "AtlasPacker.h"
#include "Catalogue.h"
#include "FontBaker.h"
#include "ImageIo.h"
#include "LevelBuilder.h"
#include "ParticleWriter.h"
#include "PlistWriter.h"
#include "SkeletonWriter.h"
#include "SoundSynth.h"
#include "Style.h"
#include "WorldMapWriter.h"
#include "engine/platform/TextureCrypto.h"

namespace {

using namespace assets;

// Held by fail while it prints, since jobs on several threads may fail at once.
std::mutex g_logMutex;

// Always answers false, so that a caller can report and give up in one expression: "return
// fail(...)", or "write(...) || fail(...)", which prints only when the write failed. In main the
// comma form "return fail(...), 1" drops the false and returns the exit code.
bool fail(const std::string& what) {
    std::lock_guard<std::mutex> lock(g_logMutex);
    std::fprintf(stderr, "brambleway_assets: %s\n", what.c_str());
    return false;
}

// Draws one catalogue item on a canvas of its own, so that several jobs can render at the same
// time. The size is checked before the canvas is made, and out is assigned only on success.
// Failures are reported here, so callers just pass the false on.
bool render(const Item& item, Rgba& out) {
    if (item.width <= 0 || item.height <= 0) return fail(item.name + ": no size in the catalogue");
    Canvas canvas(item.width, item.height);
    if (!drawArt(canvas.context(), item)) return fail(item.name + ": unknown art '" + item.art + "'");
    out = canvas.toRgba();
    return true;
}

// The fonts that the catalogue packs into an atlas ("atlas": its plist).
std::vector<const Item*> fontsPackedInto(const Catalogue& c, const Atlas& atlas) {
    // Holds pointers into the catalogue's own font list, which must stay unchanged for as long as
    // they are used.
    std::vector<const Item*> fonts;
    for (const Item& f : c.fonts)
        if (f.params.value("atlas", std::string()) == atlas.plist) fonts.push_back(&f);
    return fonts;
}

// An atlas page with its frames and the glyphs of the fonts packed into it;
// those fonts' descriptions name the page.
bool buildAtlas(const Atlas& atlas, const std::vector<const Item*>& fonts, const std::string& root) {
    // The order matters: first the atlas's own frames, then the drawn glyphs font by font. The
    // glyphs' places are read back by position further down.
    std::vector<PackedFrame> frames;
    for (const Item& item : atlas.frames) {
        PackedFrame f;
        f.name = item.name;
        if (!render(item, f.image)) return false;
        frames.push_back(std::move(f));
    }
    std::vector<BakedFont> baked;
    for (const Item* font : fonts) {
        baked.push_back(drawFontGlyphs(*font));
        for (const BakedGlyph& g : baked.back().glyphs) {
            if (g.image.width == 0) continue;
            PackedFrame f;
            f.name = font->name + " " + std::to_string(g.id);
            // Copied, not moved: writeFontDescription still needs the cell's width and height from
            // the baked glyph.
            f.image = g.image;
            f.listed = false;
            frames.push_back(std::move(f));
        }
    }
    AtlasPacker packer;
    int w = 0, h = 0;
    if (!packer.pack(frames, w, h)) return fail(atlas.plist + ": frames do not fit one page");
    if (!packer.write(frames, w, h, root + "/" + atlas.plist, root + "/" + atlas.page))
        return fail(atlas.plist + ": cannot write");
    // Index of the first glyph among the packed frames. With 40 atlas frames, the first font's "!"
    // is frames[40], as the space before it was never added. This relies on the packer keeping the
    // vector's order.
    size_t placed = atlas.frames.size();
    for (size_t i = 0; i < fonts.size(); ++i) {
        for (BakedGlyph& g : baked[i].glyphs) {
            // Must skip exactly the glyphs skipped when the frames were collected, or each later
            // glyph would take its neighbour's place.
            if (g.image.width == 0) continue;
            g.x = frames[placed].x;
            g.y = frames[placed].y;
            ++placed;
        }
        // The loader reads a page only inside the font's own folder.
        const std::string page = std::filesystem::path(atlas.page)
                                     .lexically_relative(std::filesystem::path(fonts[i]->name).parent_path())
                                     .generic_string();
        // For a font "ui/a.fnt", the page "ui/hud.png" becomes "hud.png" and is accepted. For
        // "fonts/a.fnt" it becomes "../ui/hud.png" and is refused. The result is empty when no
        // relative path exists, such as between an absolute and a relative name.
        if (page.empty() || page.rfind("..", 0) == 0)
            return fail(fonts[i]->name + ": its atlas " + atlas.plist + " lies outside the font's folder");
        if (!writeFontDescription(*fonts[i], baked[i], page, w, h, root)) return fail(fonts[i]->name);
    }
    return true;
}

// The name's extension picks PNG or JPEG. When render fails it has already printed the reason, so
// nothing is added here.
bool buildPicture(const Item& item, const std::string& root) {
    Rgba image;
    if (!render(item, image)) return false;
    return writePicture(root + "/" + item.name, image) || fail(item.name + ": cannot write");
}

// Lists the plist names of the atlases marked for preload, in catalogue order; with none marked,
// the array is empty.
bool writeAtlasList(const Catalogue& c, const std::string& root) {
    PlistWriter p;
    p.beginArray();
    for (const Atlas& a : c.atlases)
        if (a.preload) p.string(a.plist);
    p.endArray();
    return p.save(root + "/" + c.listOfAtlases) || fail("cannot write " + c.listOfAtlases);
}

// Builds every level source (*.json) of the folder into the map file it names.
bool buildLevelSource(const std::string& sourcePath, const std::string& root) {
    std::ifstream in(sourcePath);
    // Parsing with exceptions off gives a discarded value instead of a throw. A source that cannot
    // be opened ends up the same way and is reported as malformed.
    const nlohmann::json source = nlohmann::json::parse(in, nullptr, false);
    if (source.is_discarded()) return fail(sourcePath + ": malformed JSON");
    std::string tmx, error;
    // Has to come before the "file" lookups: buildLevel rejects anything but a JSON object, and
    // value() throws on other kinds.
    if (!buildLevel(source, tmx, error)) return fail(sourcePath + ": " + error);
    const std::string target = root + "/" + source.value("file", std::string());
    if (source.value("file", std::string()).empty()) return fail(sourcePath + ": no \"file\"");
    makeParentDirs(target);
    std::ofstream out(target);
    out << tmx;
    return static_cast<bool>(out) || fail("cannot write " + target);
}

bool copyTtf(const Item& item, const std::string& fontDir, const std::string& root) {
    const std::string source = fontDir + "/" + item.params.value("source", "DejaVuSans.ttf");
    const std::string target = root + "/" + item.name;
    std::error_code ec;
    makeParentDirs(target);
    // The error_code form turns a failed copy into a reported job failure instead of an exception,
    // and overwriting lets a rebuild replace the earlier copy.
    std::filesystem::copy_file(source, target, std::filesystem::copy_options::overwrite_existing, ec);
    return !ec || fail("cannot copy " + source + " to " + target);
}

// Encrypts every picture of the pack in place with the build's texture key,
// except the ones the catalogue marks "plain" (tilesets, which the Tiled
// editor must read as well). Files already in the container are left alone,
// so a pack written over an older one is never encrypted twice.
bool encryptPictures(const Catalogue& c, const std::string& root, const engine::TextureCrypto::Key& key) {
    // Names are kept as the catalogue writes them, relative to the root, and compared below with
    // the path of each file found.
    std::set<std::string> plain;
    for (const Item& p : c.pictures)
        if (p.params.value("plain", false)) plain.insert(p.name);
    for (const auto& e : std::filesystem::recursive_directory_iterator(root)) {
        const std::string ext = e.path().extension().string();
        if (!e.is_regular_file() || (ext != ".png" && ext != ".jpg")) continue;
        // The generic form uses forward slashes on every platform, so it can match the catalogue's
        // names.
        const std::string name = std::filesystem::relative(e.path(), root).generic_string();
        if (plain.count(name)) continue;
        std::ifstream in(e.path(), std::ios::binary);
        std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Closed before the same path is opened again for writing.
        in.close();
        if (engine::TextureCrypto::isEncrypted(data)) continue;
        std::vector<unsigned char> sealed;
        // Encrypted in memory before the file is truncated, so a failure here leaves the picture
        // on disk as it was.
        if (!engine::TextureCrypto::encrypt(data, sealed, key)) return fail("cannot encrypt " + name);
        std::ofstream out(e.path(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(sealed.data()), static_cast<std::streamsize>(sealed.size()));
        if (!out) return fail("cannot write " + name);
    }
    return true;
}

// Runs the jobs on up to `threads` threads; answers whether all succeeded.
bool runAll(std::vector<std::function<bool()>>& jobs, unsigned threads) {
    // The next job to hand out. Each fetch-and-add gives a different index, so no job runs twice
    // and the vector itself needs no lock while it stays unchanged.
    std::atomic<size_t> next{0};
    std::atomic<bool> ok{true};
    std::vector<std::thread> pool;
    for (unsigned i = 0; i < threads; ++i) {
        // A failed job only clears the flag, and the rest still run, so one run reports the
        // failures of all jobs. Each thread stops at its first index past the end: 100 jobs on 8
        // threads leave the counter at 108. An exception escaping a job would end the whole
        // process.
        pool.emplace_back([&] {
            for (size_t j; (j = next++) < jobs.size();)
                if (!jobs[j]()) ok = false;
        });
    }
    // The threads use this function's locals by reference, so all must finish before it returns.
    for (std::thread& t : pool) t.join();
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    std::string cataloguePath = "catalogue.json", root = "Resources",
                fontDir = "/usr/share/fonts/truetype/dejavu", levelDir, keyText;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        if (a == "--catalogue") cataloguePath = argv[i + 1];
        else if (a == "--out") root = argv[i + 1];
        else if (a == "--fonts") fontDir = argv[i + 1];
        else if (a == "--levels") levelDir = argv[i + 1];
        else if (a == "--key") keyText = argv[i + 1];
        else {
            std::fprintf(stderr, "usage: %s --catalogue FILE --out DIR [--fonts DIR] [--levels DIR] [--key W0,W1,W2,W3]\n", argv[0]);
            return 2;
        }
    }
    // Stays zeroed when no --key is given; it is not used then, because encryption depends on the
    // key text being present.
    engine::TextureCrypto::Key key{};
    if (!keyText.empty() && !engine::TextureCrypto::parseKey(keyText, key))
        return fail("--key wants four 32-bit words, W0,W1,W2,W3"), 2;
    const auto started = std::chrono::steady_clock::now();
    Catalogue catalogue;
    std::string error;
    if (!catalogue.load(cataloguePath, error)) return fail(error), 1;
    // Done before any thread starts, so the font is in place when the first glyph is drawn.
    if (!setFontFile(fontDir + "/DejaVuSans-Bold.ttf")) return fail("cannot load the font from " + fontDir), 1;

    // The jobs refer to catalogue entries, root and fontDir by reference, so none of these may
    // change or go away until runAll returns.
    std::vector<std::function<bool()>> jobs;
    // The longest jobs first: music, then the biggest atlases.
    for (const Item& m : catalogue.music)
        jobs.push_back([&m, &root] { return writeOgg(root + "/" + m.name, synthesiseMusic(m), 0.1f) || fail(m.name); });
    for (const Atlas& a : catalogue.atlases) {
        // The font list is a temporary and is therefore moved into the job itself; only the
        // entries it points at stay in the catalogue.
        jobs.push_back([&a, &root, fonts = fontsPackedInto(catalogue, a)] { return buildAtlas(a, fonts, root); });
    }
    for (const Item& p : catalogue.pictures) jobs.push_back([&p, &root] { return buildPicture(p, root); });
    for (const Item& f : catalogue.fonts) {
        // A font with an atlas gets no job here, because buildAtlas draws and describes it. The
        // atlas must exist, or the font would be left out without a word. No job has run yet, so
        // this exit leaves the output untouched.
        const std::string atlas = f.params.value("atlas", std::string());
        if (atlas.empty()) {
            jobs.push_back([&f, &root] { return bakeFont(f, root) || fail(f.name); });
        } else if (std::none_of(catalogue.atlases.begin(), catalogue.atlases.end(),
                                [&atlas](const Atlas& a) { return a.plist == atlas; })) {
            return fail(f.name + ": no atlas " + atlas), 1;
        }
    }
    for (const Item& s : catalogue.sounds)
        jobs.push_back([&s, &root] { return writeOgg(root + "/" + s.name, synthesiseEffect(s), 0.2f) || fail(s.name); });
    for (const Item& p : catalogue.particles) jobs.push_back([&p, &root] { return writeParticle(p, root) || fail(p.name); });
    for (const Item& s : catalogue.skeletons)
        jobs.push_back([&s, &root] { return writeSkeleton(s, root) || fail(s.name); });
    for (const Item& t : catalogue.ttfs) jobs.push_back([&t, &fontDir, &root] { return copyTtf(t, fontDir, root); });
    jobs.push_back([&catalogue, &root] { return writeAtlasList(catalogue, root); });
    // Takes render as its drawing function, so its pictures go through the same size and art
    // checks as the others.
    jobs.push_back([&catalogue, &root] {
        std::string why;
        return writeWorldMap(catalogue, render, root, why) || fail(why);
    });
    std::vector<std::string> levelSources;
    std::error_code ec;
    if (!levelDir.empty() && std::filesystem::is_directory(levelDir, ec))
        for (const auto& e : std::filesystem::directory_iterator(levelDir))
            if (e.path().extension() == ".json") levelSources.push_back(e.path().string());
    // Directory order is unspecified; sorting queues the levels in the same order on each run. The
    // list must be complete by now, as the jobs below refer to its elements and a later push_back
    // could move them.
    std::sort(levelSources.begin(), levelSources.end());
    for (const std::string& l : levelSources) jobs.push_back([&l, &root] { return buildLevelSource(l, root); });

    // hardware_concurrency may answer 0 when it does not know; the clamp makes that 1, and turns
    // 16 into 8.
    const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    bool ok = runAll(jobs, threads);
    // Walks the finished folder, so it must wait until every job has been joined, and is left out
    // if one failed.
    if (ok && !keyText.empty()) ok = encryptPictures(catalogue, root, key);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("brambleway_assets: %s %zu jobs in %.1f s on %u threads into %s\n", ok ? "wrote" : "FAILED",
                jobs.size(), seconds, threads, root.c_str());
    return ok ? 0 : 1;
}
