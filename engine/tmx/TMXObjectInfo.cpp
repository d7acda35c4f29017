/*
 * Turns an object and its custom properties from the loader's compact form into Value, ValueMap
 * and plain C++ types. The property conversions switch on the stored type. getField answers one
 * key and toValueMap builds the whole dictionary; both must give the same answer for a key, so a
 * field added to one belongs in the other too. Nothing is cached: each call builds its result anew
 * from lists that view the group's storage.
 */
#include "engine/tmx/TMXObjectInfo.h"

namespace engine {

namespace {

Value pointsValue(const TMXList<Vec2>& points) {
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

// Null means the shape has no outline. Both callers test for that before using the key, so such an
// object gets no points entry at all.
const char* pointsKey(TMXObjectInfo::Shape shape) {
    switch (shape) {
        case TMXObjectInfo::Shape::POLYGON: return "points";
        case TMXObjectInfo::Shape::POLYLINE: return "polylinePoints";
        default: return nullptr;
    }
}

}  // namespace

// A bool or an int reads as itself; the other types convert through Value's
// own rules (a float through a Value of its own: no heap for that).
bool TMXProperty::asBool() const {
    switch (_type) {
        case Value::Type::BOOLEAN:
        case Value::Type::INTEGER: return _integer != 0;
        case Value::Type::STRING: return Value::textAsBool(_text.data(), _text.size());
        case Value::Type::FLOAT: return toValue().asBool();
        default: return false;
    }
}

int TMXProperty::asInt() const {
    switch (_type) {
        case Value::Type::BOOLEAN:
        case Value::Type::INTEGER: return _integer;
        // Only the pointer is passed on, so the conversion relies on the NUL that text() requires
        // after the characters.
        case Value::Type::STRING: return Value::textAsInt(_text.data());
        case Value::Type::FLOAT: return toValue().asInt();
        default: return 0;
    }
}

float TMXProperty::asFloat() const {
    if (_type == Value::Type::STRING) return static_cast<float>(Value::textAsDouble(_text.data()));
    // A MAP is answered before toValue(), which would first build a Value from all of its members.
    return _type == Value::Type::MAP ? 0.0f : toValue().asFloat();
}

std::string TMXProperty::asString() const {
    if (_type == Value::Type::STRING) return std::string(_text);
    return _type == Value::Type::MAP ? std::string() : toValue().asString();
}

Value TMXProperty::toValue() const {
    switch (_type) {
        case Value::Type::BOOLEAN: return Value(_integer != 0);
        case Value::Type::INTEGER: return Value(_integer);
        case Value::Type::FLOAT: return Value(_number);
        case Value::Type::STRING: return Value(std::string(_text));
        // Without a member map the result is an empty map rather than a null Value.
        case Value::Type::MAP: return _members ? Value(*_members) : Value(ValueMap());
        default: return Value();
    }
}

// A linear search, the first match winning. The pointer leads into the group's storage.
const TMXProperty* TMXObjectInfo::findProperty(std::string_view key) const {
    for (const TMXProperty& property : properties) {
        if (property.getName() == key) return &property;
    }
    return nullptr;
}

Value TMXObjectInfo::getField(std::string_view key) const {
    if (key == "id") return Value(id);
    if (key == "name") return Value(name);
    if (key == "type") return Value(type);
    if (key == "x") return Value(x);
    if (key == "y") return Value(y);
    if (key == "width") return Value(width);
    if (key == "height") return Value(height);
    // The flag is tested along with the key: on an object without rotation, "rotation" falls
    // through to a custom property of that name. "gid" and the outline keys work the same way.
    if (hasRotation && key == "rotation") return Value(rotation);
    if (hasGid && key == "gid") return Value(static_cast<int>(gid));
    if (const char* outline = pointsKey(shape); outline && key == outline) return pointsValue(points);
    const TMXProperty* property = findProperty(key);
    return property ? property->toValue() : Value::Null;
}

ValueMap TMXObjectInfo::toValueMap() const {
    ValueMap fields;
    // emplace keeps the first of two equal names, as findProperty does. The fields then go in with
    // insert_or_assign, so they win over a property of the same name, matching the order of tests
    // in getField.
    for (const TMXProperty& property : properties) fields.emplace(std::string(property.getName()), property.toValue());
    fields.insert_or_assign("id", Value(id));
    fields.insert_or_assign("name", Value(name));
    fields.insert_or_assign("type", Value(type));
    fields.insert_or_assign("x", Value(x));
    fields.insert_or_assign("y", Value(y));
    fields.insert_or_assign("width", Value(width));
    fields.insert_or_assign("height", Value(height));
    if (hasRotation) fields.insert_or_assign("rotation", Value(rotation));
    // A gid with its top bit set turns negative: 0x80000001 becomes -2147483647. Casting back to
    // uint32_t restores the flags.
    if (hasGid) fields.insert_or_assign("gid", Value(static_cast<int>(gid)));
    if (const char* outline = pointsKey(shape)) fields.insert_or_assign(outline, pointsValue(points));
    return fields;
}

}  // namespace engine
