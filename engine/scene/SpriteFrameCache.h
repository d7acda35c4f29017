// Named sprite frames, loaded from atlas property lists.
//
// An atlas is a dictionary with
//   "frames":   name -> { "frame": "{{x,y},{w,h}}", "offset": "{x,y}",
//                         "rotated": bool, "sourceSize": "{w,h}" }
//               (also accepted: "textureRect", "spriteOffset",
//               "spriteSourceSize", "textureRotated");
//   "metadata": { "textureFileName" or "realTextureFileName": name of the
//               texture, relative to the atlas's folder; optionally
//               "whiteTexel": "{x,y}", the centre of an opaque white patch,
//               given to the texture (Texture2D::setWhiteTexel) }.
// Without metadata the texture is the atlas's name with ".png".
//
// Atlases are untrusted: a file that is missing, not a dictionary, or has no
// "frames" dictionary loads nothing; an entry with a missing or malformed
// rectangle, or a negative size, is skipped; each with a log line. A missing
// texture keeps the frames (sizes intact) with a log line.
//
// A frame name loaded twice takes the later definition; removing the
// earlier atlas then leaves it in place.
//
// The change count moves on with every frame added, replaced or removed
// (an atlas loaded again replaces all of its frames), and never goes back:
// a caller that found the frames it shows current at one count may go on
// trusting them while the count is the same, without looking each name up.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Value.h"
#include "engine/scene/SpriteFrame.h"

namespace engine {

class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();

    // Answers false when nothing could be loaded.
    bool addSpriteFramesWithFile(const std::string& plist);
    // The same from an already read dictionary; texturePath as for the file.
    bool addSpriteFramesWithDictionary(const ValueMap& dictionary, const std::string& texturePath,
                                       const std::string& sourceForLog);
    bool isSpriteFramesWithFileLoaded(const std::string& plist) const;
    void removeSpriteFramesFromFile(const std::string& plist);

    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    // Null, with the log line "Invalid spriteFrameName: <name>", when unknown.
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    // The same without the log line (for callers that probe).
    SpriteFrame* findSpriteFrame(const std::string& name) const;
    void removeSpriteFrameByName(const std::string& name);
    void removeSpriteFrames();
    size_t getSpriteFrameCount() const { return _frames.size(); }
    uint64_t getChangeCount() const { return _changeCount; }

    // Parses "{{x,y},{w,h}}", "{x,y}" and "{w,h}"; false on any other text.
    static bool parseRect(const std::string& text, Rect& out);
    static bool parseVec2(const std::string& text, Vec2& out);
    static bool parseSize(const std::string& text, Size& out);

    ~SpriteFrameCache();

private:
    SpriteFrameCache() = default;
    bool loadFrames(const ValueMap& dictionary, const std::string& texturePath, const std::string& sourceForLog,
                    std::vector<std::string>* namesAdded);

    std::unordered_map<std::string, SpriteFrame*> _frames;  // retained
    std::unordered_map<std::string, std::vector<std::string>> _framesByFile;
    std::unordered_map<std::string, std::string> _fileOfFrame;  // frame name -> atlas that defined it last
    uint64_t _changeCount = 0;
};

}  // namespace engine
