#include "engine/tmx/TMXTiledMap.h"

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

bool readResource(const std::string& name, std::string& contents) {
    FileUtils* files = FileUtils::getInstance();
    if (!files->isFileExist(name)) return false;
    contents = files->getStringFromFile(name);
    return true;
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
    for (const TMXLayerInfo& layer : info->getLayers()) {
        for (uint32_t gid : layer.gids) {
            const TMXTilesetInfo* tileset = info->getTilesetForGID(gid);
            if (tileset) used[static_cast<size_t>(tileset - info->getTilesets().data())] = true;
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
