#include "engine/tmx/TMXTiledMap.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/TextureCache.h"

namespace engine {

namespace {

std::string folderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? "" : path.substr(0, slash);
}

constexpr std::uintmax_t kMaxFileBytes = TMXTiledMap::kMaxFileBytes;

// The file FileUtils finds for the name (inside the resource root), opened,
// with its size taken from the opened file itself; -1 when it cannot be
// opened or is too large to be a map.
int openResource(const std::string& name, size_t& size) {
    const int fd = FileUtils::getInstance()->openForReading(name);
    if (fd < 0) return -1;
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        ::close(fd);
        return -1;
    }
    if (static_cast<std::uintmax_t>(info.st_size) > kMaxFileBytes) {
        engine::log("TMX: %s is too large to be a map (%ju bytes)", name.c_str(),
                    static_cast<std::uintmax_t>(info.st_size));
        ::close(fd);
        return -1;
    }
    size = static_cast<size_t>(info.st_size);
    return fd;
}

// Reads up to `size` bytes of the file into `into` and closes it; `done`
// counts the bytes read (fewer when the file became shorter meanwhile).
bool readAndClose(int fd, char* into, size_t size, size_t& done) {
    bool ok = true;
    done = 0;
    while (done < size) {
        const ssize_t got = ::read(fd, into + done, size - done);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) ok = false;
        if (got <= 0) break;  // an error, or the file became shorter
        done += static_cast<size_t>(got);
    }
    ::close(fd);
    return ok;
}

// A resource file read in one block (tileset files, and the reader that
// createWithXML hands on).
bool readResource(const std::string& name, std::string& contents) {
    contents.clear();
    size_t size = 0;
    const int fd = openResource(name, size);
    if (fd < 0) return false;
    contents.resize(size);
    size_t done = 0;
    const bool ok = readAndClose(fd, contents.data(), size, done);
    contents.resize(ok ? done : 0);
    return ok;
}

// A map file's text in a buffer the read fills without clearing it first:
// the loader reads it in place, so it is read into memory once.
struct MapText {
    std::unique_ptr<char[]> bytes;
    size_t size = 0;

    std::string_view view() const { return {bytes.get(), size}; }
};

bool readMapText(const std::string& name, MapText& text) {
    size_t size = 0;
    const int fd = openResource(name, size);
    if (fd < 0) return false;
    text.bytes.reset(new char[size == 0 ? 1 : size]);  // not value-initialised: the read fills it
    return readAndClose(fd, text.bytes.get(), size, text.size);
}

// The last clean map file parsed, with the text it was parsed from and the
// tileset files it read. Bounded: one map, and only a level-sized one.
struct LastMap {
    struct File {
        std::string name;
        std::string contents;
    };
    std::string name;
    std::string xml;
    std::vector<File> tilesets;
    std::shared_ptr<const TMXMapInfo> info;
};

constexpr size_t kMaxKeptMapBytes = 2u << 20;
constexpr size_t kMaxKeptTiles = 1u << 20;

bool isUnchanged(const LastMap& last, const std::string& name, std::string_view xml) {
    if (!last.info || last.name != name || std::string_view(last.xml) != xml) return false;
    std::string now;
    for (const LastMap::File& file : last.tilesets) {
        if (!readResource(file.name, now) || now != file.contents) return false;
    }
    return true;
}

bool isSmallEnoughToKeep(size_t xmlBytes, const TMXMapInfo& info) {
    size_t tiles = 0;
    for (const TMXLayerInfo& layer : info.getLayers()) tiles += layer.gids.size();
    return xmlBytes <= kMaxKeptMapBytes && tiles <= kMaxKeptTiles;
}

// The parsed form of a map file's text, shared with the last load of the same
// file when neither it nor its tileset files changed. A map whose reading
// logged problems is never kept, so every load of it logs them again.
std::shared_ptr<const TMXMapInfo> parseMapFile(const std::string& name, MapText text) {
    static std::mutex mutex;
    static LastMap last;
    std::lock_guard<std::mutex> lock(mutex);
    if (isUnchanged(last, name, text.view())) return last.info;

    // Reading the text overwrites it: what a later load is compared with is
    // copied first (one copy, in place of the XML reader's own).
    std::string kept;
    if (text.size <= kMaxKeptMapBytes) kept.assign(text.bytes.get(), text.size);
    std::vector<LastMap::File> tilesets;
    auto recordingReader = [&tilesets](const std::string& file, std::string& contents) {
        if (!readResource(file, contents)) return false;
        tilesets.push_back({file, contents});
        return true;
    };
    auto info = std::make_shared<TMXMapInfo>();
    info->parseXMLInPlace(text.bytes.get(), text.size, folderOf(name), recordingReader, name);
    if (info->getProblemCount() == 0 && isSmallEnoughToKeep(text.size, *info)) {
        last = LastMap{name, std::move(kept), std::move(tilesets), info};
    }
    return info;
}

// Which tilesets some layer shows a tile of.
std::vector<bool> tilesetsShown(const TMXMapInfo& info) {
    std::vector<bool> used(info.getTilesets().size(), false);
    // Neighbouring cells mostly share a set: the tiles of the last one found
    // (containsGID's test, on a copy of its range) are passed over first.
    uint64_t lastFirst = 0, lastCount = 0;
    auto note = [&](uint32_t gid) {
        const uint32_t tile = gid & ~TMX_TILE_FLAGS_MASK;
        if (tile == 0 || static_cast<uint64_t>(tile) - lastFirst < lastCount) return;
        const TMXTilesetInfo* found = info.getTilesetForGID(gid);
        if (!found) return;
        used[static_cast<size_t>(found - info.getTilesets().data())] = true;
        lastFirst = found->firstGid;
        lastCount = static_cast<uint64_t>(std::max(found->tileCount, 0));
    };
    for (const TMXLayerInfo& layer : info.getLayers()) {
        const uint32_t* gid = layer.gids.data();
        const uint32_t* const end = gid + layer.gids.size();
        // Most cells of a level are empty: eight of them are passed over at once.
        for (; end - gid >= 8; gid += 8) {
            if (((gid[0] | gid[1] | gid[2] | gid[3] | gid[4] | gid[5] | gid[6] | gid[7]) & ~TMX_TILE_FLAGS_MASK) == 0) {
                continue;
            }
            for (int i = 0; i < 8; ++i) note(gid[i]);
        }
        for (; gid != end; ++gid) note(*gid);
    }
    return used;
}

}  // namespace

TMXTiledMap* TMXTiledMap::create(const std::string& tmxFile) {
    MapText text;
    if (!readMapText(tmxFile, text)) {
        engine::log("TMX: cannot read map file %s", tmxFile.c_str());
        return nullptr;
    }
    auto* map = new TMXTiledMap();
    map->init();
    map->build(parseMapFile(tmxFile, std::move(text)));
    map->autorelease();
    return map;
}

TMXTiledMap* TMXTiledMap::createWithXML(const std::string& tmxString, const std::string& resourcePath) {
    auto info = std::make_shared<TMXMapInfo>();
    info->parseXML(tmxString, resourcePath, readResource, "");
    auto* map = new TMXTiledMap();
    map->init();
    map->build(std::move(info));
    map->autorelease();
    return map;
}

void TMXTiledMap::build(std::shared_ptr<const TMXMapInfo> info) {
    _map = info;
    setContentSize(Size(getMapSize().width * getTileSize().width, getMapSize().height * getTileSize().height));
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);

    // Only images that some layer shows are loaded.
    const std::vector<bool> used = tilesetsShown(*info);
    std::vector<Texture2D*> textures;
    TextureCache* cache = Director::getInstance()->getTextureCache();
    for (size_t i = 0; i < info->getTilesets().size(); ++i) {
        const std::string& image = info->getTilesets()[i].imageSource;
        textures.push_back(used[i] && !image.empty() && cache ? cache->addImage(image) : nullptr);
    }
    for (size_t i = 0; i < info->getLayers().size(); ++i) {
        TMXLayer* layer = TMXLayer::create(_map, i, textures);
        addChild(layer, static_cast<int>(i), info->getLayers()[i].name);
        _layers.pushBack(layer);
    }
}

const Value& TMXTiledMap::getProperty(const std::string& name) const {
    auto it = getProperties().find(name);
    return it == getProperties().end() ? Value::Null : it->second;
}

const TMXObjectGroup* TMXTiledMap::getObjectGroup(const std::string& groupName) const {
    for (TMXObjectGroup* group : getObjectGroups()) {
        if (group->getGroupName() == groupName) return group;
    }
    return nullptr;
}

TMXLayer* TMXTiledMap::getLayer(const std::string& layerName) const {
    for (TMXLayer* layer : _layers) {
        if (layer->getLayerName() == layerName) return layer;
    }
    return nullptr;
}

}  // namespace engine
