#include "engine/tmx/TMXObjectGroup.h"

namespace engine {

TMXObjectGroup* TMXObjectGroup::create() {
    auto* group = new TMXObjectGroup();
    group->autorelease();
    return group;
}

const Value& TMXObjectGroup::getProperty(const std::string& name) const {
    auto it = _properties.find(name);
    return it == _properties.end() ? Value::Null : it->second;
}

ValueMap TMXObjectGroup::getObject(const std::string& objectName) const {
    for (const Value& object : _objects) {
        const ValueMap& fields = object.asValueMap();
        auto it = fields.find("name");
        if (it != fields.end() && it->second.asString() == objectName) return fields;
    }
    return {};
}

}  // namespace engine
