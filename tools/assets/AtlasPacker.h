// Packs pictures into one PNG page and writes the property-list atlas the
// sprite-frame cache reads: a "frames" dictionary (frame "{{x,y},{w,h}}",
// offset "{0,0}", rotated false, sourceSize "{w,h}") and a "metadata"
// dictionary naming the page (format 2). Frames are neither trimmed nor
// rotated, so a frame's rectangle is exactly its picture. Unlisted frames lie
// on the page without a plist entry (a bitmap font's glyphs, which their
// .fnt describes). Every page also holds an unlisted patch of opaque white,
// kWhitePatchSide pixels square, whose centre the metadata names
// ("whiteTexel" "{x,y}"), so that the engine draws colour layers from it in
// the batches of the page's frames.
#pragma once

#include <string>
#include <vector>

#include "ImageIo.h"

namespace assets {

struct PackedFrame {
    std::string name;
    Rgba image;
    int x = 0, y = 0;  // top-left in the page, pixels
    bool listed = true;
};

class AtlasPacker {
public:
    // Largest page side accepted; bigger sets are an error in the catalogue.
    static constexpr int kMaxSide = 4096;
    static constexpr int kPadding = 2;

    static constexpr int kWhitePatchSide = 4;

    // Adds the white patch (last), then places the frames (shelf packing,
    // tallest first); false when they do not fit a kMaxSide page.
    bool pack(std::vector<PackedFrame>& frames, int& pageWidth, int& pageHeight);

    // Writes the page (PNG) and the plist; texture is the page's file name
    // relative to the plist's folder.
    bool write(const std::vector<PackedFrame>& frames, int pageWidth, int pageHeight, const std::string& plistPath,
               const std::string& pagePath);
};

}  // namespace assets
