#include "engine/tmx/TMXTiledMap.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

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

// Larger map or tileset files are refused before they are read: the biggest
// map the loader accepts fits in far less.
constexpr std::uintmax_t kMaxFileBytes = 128u << 20;

// The file FileUtils finds for the name (inside the resource root), read in
// one block. The size is checked on the opened file itself, before reading.
bool readResource(const std::string& name, std::string& contents) {
    std::string path = FileUtils::getInstance()->fullPathForFilename(name);
    if (path.empty()) return false;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info {};
    bool ok = ::fstat(fd, &info) == 0;
    if (ok && static_cast<std::uintmax_t>(info.st_size) > kMaxFileBytes) {
        engine::log("TMX: %s is too large to be a map (%ju bytes)", name.c_str(),
                    static_cast<std::uintmax_t>(info.st_size));
        ok = false;
    }
    if (ok) {
        contents.resize(static_cast<size_t>(info.st_size));
        size_t done = 0;
        while (ok && done < contents.size()) {
            const ssize_t got = ::read(fd, &contents[done], contents.size() - done);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) ok = false;
            if (got <= 0) break;  // an error, or the file became shorter
            done += static_cast<size_t>(got);
        }
        contents.resize(done);
    }
    ::close(fd);
    if (!ok) contents.clear();
    return ok;
}

}  // namespace

TMXTiledMap* TMXTiledMap::create(const std::string& tmxFile) {
    std::string xml;
    if (!readResource(tmxFile, xml)) {
        engine::log("TMX: cannot read map file %s", tmxFile.c_str());
        return nullptr;
    }
    auto* map = new TMXTiledMap();
    map->init();
    map->build(xml, folderOf(tmxFile), tmxFile);
    map->autorelease();
    return map;
}

TMXTiledMap* TMXTiledMap::createWithXML(const std::string& tmxString, const std::string& resourcePath) {
    auto* map = new TMXTiledMap();
    map->init();
    map->build(tmxString, resourcePath, "");
    map->autorelease();
    return map;
}

void TMXTiledMap::build(const std::string& xml, const std::string& resourcePath, const std::string& fileName) {
    auto info = std::make_shared<TMXMapInfo>();
    info->parseXML(xml, resourcePath, readResource, fileName);
    _map = info;
    setContentSize(Size(getMapSize().width * getTileSize().width, getMapSize().height * getTileSize().height));
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);

    // Only images that some layer shows are loaded.
    std::vector<bool> used(info->getTilesets().size(), false);
    const TMXTilesetInfo* last = nullptr;  // neighbouring cells mostly share a set
    for (const TMXLayerInfo& layer : info->getLayers()) {
        for (uint32_t gid : layer.gids) {
            if ((gid & ~TMX_TILE_FLAGS_MASK) == 0 || (last && last->containsGID(gid))) continue;
            last = info->getTilesetForGID(gid);
            if (last) used[static_cast<size_t>(last - info->getTilesets().data())] = true;
        }
    }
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

TMXObjectGroup* TMXTiledMap::getObjectGroup(const std::string& groupName) const {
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
