#include "engine/tmx/TMXObjectInfo.h"

namespace engine {

namespace {

Value pointsValue(const std::vector<Vec2>& points) {
    ValueVector list;
    list.reserve(points.size());
    for (const Vec2& p : points) {
        ValueMap point;
        point.emplace("x", Value(p.x));
        point.emplace("y", Value(p.y));
        list.emplace_back(std::move(point));
    }
    return Value(std::move(list));
}

const char* pointsKey(TMXObjectInfo::Shape shape) {
    switch (shape) {
        case TMXObjectInfo::Shape::POLYGON: return "points";
        case TMXObjectInfo::Shape::POLYLINE: return "polylinePoints";
        default: return nullptr;
    }
}

}  // namespace

const Value* TMXObjectInfo::findProperty(const std::string& key) const {
    for (const auto& [name, value] : properties) {
        if (name == key) return &value;
    }
    return nullptr;
}

Value TMXObjectInfo::getField(const std::string& key) const {
    if (key == "id") return Value(id);
    if (key == "name") return Value(name);
    if (key == "type") return Value(type);
    if (key == "x") return Value(x);
    if (key == "y") return Value(y);
    if (key == "width") return Value(width);
    if (key == "height") return Value(height);
    if (hasRotation && key == "rotation") return Value(rotation);
    if (hasGid && key == "gid") return Value(static_cast<int>(gid));
    if (const char* outline = pointsKey(shape); outline && key == outline) return pointsValue(points);
    const Value* property = findProperty(key);
    return property ? *property : Value::Null;
}

ValueMap TMXObjectInfo::toValueMap() const {
    ValueMap fields(properties.begin(), properties.end());
    fields.insert_or_assign("id", Value(id));
    fields.insert_or_assign("name", Value(name));
    fields.insert_or_assign("type", Value(type));
    fields.insert_or_assign("x", Value(x));
    fields.insert_or_assign("y", Value(y));
    fields.insert_or_assign("width", Value(width));
    fields.insert_or_assign("height", Value(height));
    if (hasRotation) fields.insert_or_assign("rotation", Value(rotation));
    if (hasGid) fields.insert_or_assign("gid", Value(static_cast<int>(gid)));
    if (const char* outline = pointsKey(shape)) fields.insert_or_assign(outline, pointsValue(points));
    return fields;
}

}  // namespace engine
