/*
 * Fills and serves a table of named frames. addSpriteFramesWithFile reads a plist, works out the
 * texture path and passes the dictionary to loadFrames, which parses each entry and stores it
 * through addSpriteFrame. The table holds one reference to each stored frame, given up on
 * replacement or removal. Two more maps tie frames to files: one lists the names a plist added,
 * the other says which plist owns a name now, and removal by file needs both to agree.
 */
#include "engine/scene/SpriteFrameCache.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/render/TextureCache.h"
#include "engine/platform/FileUtils.h"

namespace engine {

namespace {

// Reads the numbers of a "{a,b}" or "{{a,b},{c,d}}" string: braces, commas
// and blanks are the only other characters allowed, and every number must be
// finite. Answers how many were read (at most `capacity`), -1 on bad text.
int readNumbers(const std::string& text, float* out, int capacity) {
    int count = 0;
    // Counts open braces: "{{1,2},{3,4}}" ends at 0 and answers 4, "{1,2" ends at 1 and is
    // refused, and a closing brace with none open is refused at once.
    int depth = 0;
    const char* p = text.c_str();
    while (*p) {
        char c = *p;
        if (c == '{') {
            ++depth;
            ++p;
        } else if (c == '}') {
            if (--depth < 0) return -1;
            ++p;
        } else if (c == ',' || std::isspace(static_cast<unsigned char>(c))) {
            ++p;
        } else {
            char* end = nullptr;
            double value = std::strtod(p, &end);
            // Refusing once count has reached capacity makes a text with too many numbers fail
            // instead of being cut short: five numbers never pass as a rectangle.
            if (end == p || !std::isfinite(value) || count == capacity) return -1;
            out[count++] = static_cast<float>(value);
            p = end;
        }
    }
    return depth == 0 ? count : -1;
}

std::string folderOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The first of `keys` present in `entry` as a string.
const Value* stringEntry(const ValueMap& entry, std::initializer_list<const char*> keys) {
    for (const char* key : keys) {
        auto it = entry.find(key);
        if (it != entry.end() && it->second.getType() == Value::Type::STRING) return &it->second;
    }
    return nullptr;
}

}  // namespace

SpriteFrameCache* SpriteFrameCache::getInstance() {
    static SpriteFrameCache* instance = new SpriteFrameCache();
    return instance;
}

SpriteFrameCache::~SpriteFrameCache() { removeSpriteFrames(); }

bool SpriteFrameCache::parseRect(const std::string& text, Rect& out) {
    float n[4];
    if (readNumbers(text, n, 4) != 4) return false;
    out = Rect(n[0], n[1], n[2], n[3]);
    return true;
}

bool SpriteFrameCache::parseVec2(const std::string& text, Vec2& out) {
    float n[2];
    if (readNumbers(text, n, 2) != 2) return false;
    out = Vec2(n[0], n[1]);
    return true;
}

bool SpriteFrameCache::parseSize(const std::string& text, Size& out) {
    float n[2];
    if (readNumbers(text, n, 2) != 2) return false;
    out = Size(n[0], n[1]);
    return true;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    // A plist already on record is not read again, even if some of its frames were since removed
    // by name; removeSpriteFramesFromFile clears the record.
    if (isSpriteFramesWithFileLoaded(plist)) return true;
    ValueMap dictionary = FileUtils::getInstance()->getValueMapFromFile(plist);
    if (dictionary.empty()) {
        log("SpriteFrameCache: \"%s\" is missing, empty or not a dictionary", plist.c_str());
        return false;
    }
    std::string textureName;
    auto meta = dictionary.find("metadata");
    if (meta != dictionary.end()) {
        const ValueMap& metadata = meta->second.asValueMap();
        if (const Value* name = stringEntry(metadata, {"realTextureFileName", "textureFileName"})) {
            textureName = name->asString();
        }
    }
    std::string texturePath;
    if (!textureName.empty()) {
        texturePath = folderOf(plist) + textureName;
    } else {
        size_t dot = plist.find_last_of('.');
        size_t slash = plist.find_last_of('/');
        // Only a dot after the last slash starts an extension: "ui/hero.plist" gives
        // "ui/hero.png", while "ui.v2/hero" keeps its folder whole and gives "ui.v2/hero.png".
        bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
        texturePath = (hasExtension ? plist.substr(0, dot) : plist) + ".png";
    }
    std::vector<std::string> names;
    // A failed load returns before the plist is recorded, so a later call tries it again.
    if (!loadFrames(dictionary, texturePath, plist, &names)) return false;
    // The page's white patch, where the packer left one: colour layers batch with its frames.
    Vec2 white;
    if (meta != dictionary.end() && meta->second.getType() == Value::Type::MAP) {
        if (const Value* text = stringEntry(meta->second.asValueMap(), {"whiteTexel"})) {
            // Runs after loadFrames because that is where the texture is requested from the cache.
            // A missing texture or bad text skips the patch, and the load still succeeds.
            Texture2D* texture = Director::getInstance()->getTextureCache()->getTextureForKey(texturePath);
            if (texture && parseVec2(text->asString(), white)) texture->setWhiteTexel(white);
        }
    }
    _framesByFile[plist] = std::move(names);
    return true;
}

// With no name list, loadFrames records no owner, so these frames are beyond the reach of
// removeSpriteFramesFromFile and must be removed by name or with all the rest.
bool SpriteFrameCache::addSpriteFramesWithDictionary(const ValueMap& dictionary, const std::string& texturePath,
                                                     const std::string& sourceForLog) {
    return loadFrames(dictionary, texturePath, sourceForLog, nullptr);
}

bool SpriteFrameCache::loadFrames(const ValueMap& dictionary, const std::string& texturePath,
                                  const std::string& source, std::vector<std::string>* namesAdded) {
    auto framesIt = dictionary.find("frames");
    if (framesIt == dictionary.end() || framesIt->second.getType() != Value::Type::MAP) {
        log("SpriteFrameCache: \"%s\" has no frames dictionary", source.c_str());
        return false;
    }
    const ValueMap& frames = framesIt->second.asValueMap();
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(texturePath);
    if (!texture) log("SpriteFrameCache: \"%s\": texture \"%s\" missing; its frames draw nothing", source.c_str(), texturePath.c_str());
    size_t added = 0;
    for (const auto& item : frames) {
        const std::string& name = item.first;
        if (item.second.getType() != Value::Type::MAP) {
            log("SpriteFrameCache: \"%s\": frame \"%s\" is not a dictionary", source.c_str(), name.c_str());
            continue;
        }
        const ValueMap& entry = item.second.asValueMap();
        Rect rect;
        const Value* rectText = stringEntry(entry, {"frame", "textureRect"});
        if (!rectText || !parseRect(rectText->asString(), rect) || rect.size.width < 0 || rect.size.height < 0) {
            log("SpriteFrameCache: \"%s\": frame \"%s\" has no valid rectangle", source.c_str(), name.c_str());
            continue;
        }
        // From here on bad text costs the frame only its trimming: a bad offset becomes zero and a
        // bad source size becomes the rectangle's size, whereas a bad rectangle drops the entry.
        Vec2 offset;
        if (const Value* text = stringEntry(entry, {"offset", "spriteOffset"})) {
            if (!parseVec2(text->asString(), offset)) {
                log("SpriteFrameCache: \"%s\": frame \"%s\" has a bad offset", source.c_str(), name.c_str());
                offset = Vec2::ZERO;
            }
        }
        Size original = rect.size;
        if (const Value* text = stringEntry(entry, {"sourceSize", "spriteSourceSize"})) {
            if (!parseSize(text->asString(), original) || original.width < 0 || original.height < 0) {
                log("SpriteFrameCache: \"%s\": frame \"%s\" has a bad source size", source.c_str(), name.c_str());
                // Needed because a negative size parses well and has by then overwritten original.
                original = rect.size;
            }
        }
        bool rotated = false;
        for (const char* key : {"rotated", "textureRotated"}) {
            auto it = entry.find(key);
            // With both keys present the later one, textureRotated, wins, unlike stringEntry,
            // where the first does.
            if (it != entry.end()) rotated = it->second.asBool();
        }
        SpriteFrame* frame = SpriteFrame::createWithTexture(texture, rect, rotated, offset, original);
        frame->_texturePath = texturePath;
        addSpriteFrame(frame, name);
        if (namesAdded) {
            namesAdded->push_back(name);
            // Must follow addSpriteFrame, which erases the owner of the name.
            _fileOfFrame[name] = source;
        }
        ++added;
    }
    if (added == 0) log("SpriteFrameCache: \"%s\" holds no usable frame", source.c_str());
    return added > 0;
}

bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& plist) const {
    return _framesByFile.count(plist) > 0;
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
    auto it = _framesByFile.find(plist);
    if (it == _framesByFile.end()) return;
    std::vector<std::string> names = std::move(it->second);
    _framesByFile.erase(it);
    // A name now owned elsewhere is left alone: if a.plist and then b.plist both add "hero",
    // unloading a.plist keeps b.plist's frame.
    for (const std::string& name : names) {
        auto owner = _fileOfFrame.find(name);
        if (owner != _fileOfFrame.end() && owner->second == plist) removeSpriteFrameByName(name);
    }
}

// Replaces whatever holds the name. retain comes before the release because the same frame may
// already be stored under this name, and releasing it first could destroy it. Erasing the owner
// detaches the name from the plist that added it.
void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame) return;
    ++_changeCount;
    frame->retain();
    frame->setName(name);
    _fileOfFrame.erase(name);
    auto it = _frames.find(name);
    if (it != _frames.end()) {
        it->second->release();
        it->second = frame;
    } else {
        _frames.emplace(name, frame);
    }
}

// Logs a miss, which findSpriteFrame does not. The caller gets no reference of its own, so it must
// retain a frame it keeps beyond a removal.
SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    SpriteFrame* frame = findSpriteFrame(name);
    if (!frame) log("Invalid spriteFrameName: %s", name.c_str());
    return frame;
}

SpriteFrame* SpriteFrameCache::findSpriteFrame(const std::string& name) const {
    auto it = _frames.find(name);
    return it == _frames.end() ? nullptr : it->second;
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    auto it = _frames.find(name);
    if (it == _frames.end()) return;
    SpriteFrame* frame = it->second;
    ++_changeCount;
    _frames.erase(it);
    _fileOfFrame.erase(name);
    // Released last because name may be a reference to the frame's own name, which both erasures
    // still need.
    frame->release();
}

void SpriteFrameCache::removeSpriteFrames() {
    std::unordered_map<std::string, SpriteFrame*> old;
    // The maps are emptied before the first release, so code that runs while a frame is destroyed
    // does not find it here. Frames still retained by sprites survive.
    old.swap(_frames);
    ++_changeCount;
    _framesByFile.clear();
    _fileOfFrame.clear();
    for (auto& entry : old) entry.second->release();
}

}  // namespace engine
