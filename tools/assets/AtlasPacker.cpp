/*
 * Arranges pictures on one page and writes it as a PNG with a matching property list. pack tries
 * several page widths through shelfPack, which stores positions in the frames themselves; write
 * then reads those positions to copy pixels and fill in the plist. So pack has to run first, and
 * the vector must reach write with its order unchanged.
 */
#include "AtlasPacker.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "PlistWriter.h"

namespace assets {

namespace {

const char* const kWhitePatchName = "white patch";

// Fills a row from left to right and starts the next below its tallest cell once a cell would
// cross the page edge. At width 64, three 30x20 pictures take 32x22 cells at (0,0), (32,0) and
// (0,22), and usedHeight becomes 44. A call that fails may already have moved some frames.
bool shelfPack(std::vector<PackedFrame*>& order, int width, int& usedHeight) {
    int x = 0, y = 0, shelf = 0;
    for (PackedFrame* f : order) {
        const int w = f->image.width + AtlasPacker::kPadding, h = f->image.height + AtlasPacker::kPadding;
        if (w > width) return false;
        if (x + w > width) {
            y += shelf;
            x = 0;
            shelf = 0;
        }
        f->x = x;
        f->y = y;
        x += w;
        shelf = std::max(shelf, h);
    }
    usedHeight = y + shelf;
    return usedHeight <= AtlasPacker::kMaxSide;
}

std::string rect(int x, int y, int w, int h) {
    return "{{" + std::to_string(x) + "," + std::to_string(y) + "},{" + std::to_string(w) + "," + std::to_string(h) +
           "}}";
}

}  // namespace

bool AtlasPacker::pack(std::vector<PackedFrame>& frames, int& pageWidth, int& pageHeight) {
    PackedFrame white;
    white.name = kWhitePatchName;
    white.listed = false;
    white.image.width = white.image.height = kWhitePatchSide;
    white.image.pixels.assign(kWhitePatchSide * kWhitePatchSide * 4, 255);
    // Appended before the pointers below are taken, since growing the vector can move its elements
    // and leave order dangling.
    frames.push_back(std::move(white));
    std::vector<PackedFrame*> order;
    int widest = 0;
    for (PackedFrame& f : frames) {
        order.push_back(&f);
        widest = std::max(widest, f.image.width + kPadding);
    }
    // Stable, so pictures of equal height keep the caller's order and the layout is repeatable.
    std::stable_sort(order.begin(), order.end(), [](const PackedFrame* a, const PackedFrame* b) {
        return a->image.height > b->image.height;
    });
    // The page width (a power of two) that gives the smallest page wins, so a
    // set of tall pictures does not end up on one wide, mostly empty page.
    int bestWidth = 0, bestHeight = 0;
    for (int width = 64; width <= kMaxSide; width *= 2) {
        if (width < widest) continue;
        int used = 0;
        if (!shelfPack(order, width, used)) continue;
        // Rounds up to a multiple of 4: 45 becomes 48, 44 stays 44.
        const int height = std::max(4, (used + 3) / 4 * 4);
        // On equal areas the earlier, narrower width stays.
        if (bestWidth == 0 || static_cast<long long>(width) * height < static_cast<long long>(bestWidth) * bestHeight) {
            bestWidth = width;
            bestHeight = height;
        }
    }
    if (bestWidth == 0) return false;
    int used = 0;
    // The loop left behind positions from the last width it tried, so the winner is laid out
    // again.
    shelfPack(order, bestWidth, used);
    pageWidth = bestWidth;
    pageHeight = bestHeight;
    return true;
}

bool AtlasPacker::write(const std::vector<PackedFrame>& frames, int pageWidth, int pageHeight,
                        const std::string& plistPath, const std::string& pagePath) {
    Rgba page;
    page.width = pageWidth;
    page.height = pageHeight;
    page.pixels.assign(static_cast<size_t>(pageWidth) * pageHeight * 4, 0);
    for (const PackedFrame& f : frames) {
        for (int row = 0; row < f.image.height; ++row) {
            // Row 1 of a picture at (32,22) on a 64-pixel-wide page starts at byte ((22 + 1) * 64
            // + 32) * 4 = 6016.
            std::memcpy(&page.pixels[(static_cast<size_t>(f.y + row) * pageWidth + f.x) * 4],
                        &f.image.pixels[static_cast<size_t>(row) * f.image.width * 4],
                        static_cast<size_t>(f.image.width) * 4);
        }
    }
    if (!writePng(pagePath, page)) return false;

    // Without a slash, npos + 1 wraps to 0 and the whole path is kept.
    const std::string texture = pagePath.substr(pagePath.find_last_of('/') + 1);
    PlistWriter plist;
    plist.beginDict();
    plist.key("frames");
    plist.beginDict();
    for (const PackedFrame& f : frames) {
        if (!f.listed) continue;
        const int w = f.image.width, h = f.image.height;
        plist.key(f.name);
        plist.beginDict();
        plist.key("frame");
        plist.string(rect(f.x, f.y, w, h));
        plist.key("offset");
        plist.string("{0,0}");
        plist.key("rotated");
        plist.boolean(false);
        plist.key("sourceColorRect");
        plist.string(rect(0, 0, w, h));
        plist.key("sourceSize");
        plist.string("{" + std::to_string(w) + "," + std::to_string(h) + "}");
        plist.endDict();
    }
    plist.endDict();
    plist.key("metadata");
    plist.beginDict();
    plist.key("format");
    plist.integer(2);
    plist.key("realTextureFileName");
    plist.string(texture);
    plist.key("size");
    plist.string("{" + std::to_string(pageWidth) + "," + std::to_string(pageHeight) + "}");
    plist.key("textureFileName");
    plist.string(texture);
    // Found by position as well as name, so nothing may be appended after pack.
    if (!frames.empty() && frames.back().name == kWhitePatchName) {
        const PackedFrame& white = frames.back();
        plist.key("whiteTexel");
        // A patch at (10,20) gives {12,22}.
        plist.string("{" + std::to_string(white.x + kWhitePatchSide / 2) + "," +
                     std::to_string(white.y + kWhitePatchSide / 2) + "}");
    }
    plist.endDict();
    plist.endDict();
    return plist.save(plistPath);
}

}  // namespace assets
