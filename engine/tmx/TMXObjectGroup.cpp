/*
 * Looks up a group's properties and objects, turning the compact object records into value maps
 * only on request: one afresh for a name, or the whole list once.
 */
#include "engine/tmx/TMXObjectGroup.h"

#include <algorithm>

namespace engine {

TMXObjectGroup* TMXObjectGroup::create() {
    auto* group = new TMXObjectGroup();
    group->autorelease();
    return group;
}

void TMXObjectGroup::Storage::addTextBlock(size_t size) {
    // Most texts are a property's name or a short value: a block holds a few hundred.
    constexpr size_t kBlockSize = 4096;
    // A text of 100 bytes gets a 4096-byte block, one of 5000 gets 5001. Earlier blocks stay in
    // textBlocks, so texts already stored there keep their addresses.
    const size_t blockSize = std::max(kBlockSize, size + 1);
    textBlocks.emplace_back(new char[blockSize]);
    freeText = textBlocks.back().get();
    freeTextSize = blockSize;
}

const Value& TMXObjectGroup::getProperty(const std::string& name) const {
    auto it = _properties.find(name);
    return it == _properties.end() ? Value::Null : it->second;
}

const TMXObjectInfo* TMXObjectGroup::findObjectInfo(const std::string& objectName) const {
    // With duplicate names the first object in order wins.
    for (const TMXObjectInfo& object : _objects) {
        if (object.name == objectName) return &object;
    }
    return nullptr;
}

ValueMap TMXObjectGroup::getObject(const std::string& objectName) const {
    const TMXObjectInfo* object = findObjectInfo(objectName);
    return object ? object->toValueMap() : ValueMap();
}

const ValueVector& TMXObjectGroup::getObjects() const {
    // Later calls return this same list without converting again, even when it is empty.
    if (!_hasObjectValues) {
        _objectValues.reserve(_objects.size());
        for (const TMXObjectInfo& object : _objects) _objectValues.emplace_back(object.toValueMap());
        _hasObjectValues = true;
    }
    return _objectValues;
}

}  // namespace engine
