// One object of a TMX object group in the form the map loader reads it: the
// fields every object has as plain members, its outline as a list of points
// and its custom properties as a short list in file order. A level holds
// hundreds of objects with a handful of properties each; the lists are views
// into storage their group keeps for all of its objects, and a property
// holds its bool, int or float in place, so that reading an object costs no
// allocation of its own and no Value until one is asked for.
//
// Fields: "id", "name", "type" (the Tiled type or class), "x", "y", "width",
// "height" (pixels); "x"/"y" are bottom-up: y = map pixel height - file y -
// height, with the height taken as 0 for point, polygon, polyline and tile
// objects. Tile objects also carry "gid", rotated objects "rotation" (degrees
// clockwise), outlined ones "points" (polygon) or "polylinePoints" (polyline):
// offsets from the object, y growing downward as stored in the file.
//
// A custom property never overrides one of these fields: the loader drops a
// custom property named like a field the object has. A property written
// twice keeps its first place and its last value.
//
// The points, the properties and their names and texts belong to the object's
// TMXObjectGroup: an object (or a copy of it) may be read only while its
// group lives.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/base/Types.h"
#include "engine/base/Value.h"

namespace engine {

// `size` items kept by an object's group, read in place.
template <typename T>
class TMXList {
public:
    TMXList() = default;
    TMXList(const T* data, size_t size) : _data(data), _size(size) {}

    size_t size() const { return _size; }
    bool empty() const { return _size == 0; }
    const T& operator[](size_t i) const { return _data[i]; }
    const T& front() const { return _data[0]; }
    const T& back() const { return _data[_size - 1]; }
    const T* data() const { return _data; }
    const T* begin() const { return _data; }
    const T* end() const { return _data + _size; }

private:
    const T* _data = nullptr;
    size_t _size = 0;
};

// A custom property as the loader typed it: BOOLEAN, INTEGER or FLOAT held in
// place; STRING (strings, colours, file names and values of an unknown type)
// as its text, NUL-terminated; MAP (a class) as its members. It converts by
// the rules of Value and answers the Value it stands for when asked.
class TMXProperty {
public:
    static TMXProperty boolean(bool value) { return TMXProperty(Value::Type::BOOLEAN, value ? 1 : 0, 0.0f); }
    static TMXProperty integer(int value) { return TMXProperty(Value::Type::INTEGER, value, 0.0f); }
    static TMXProperty number(float value) { return TMXProperty(Value::Type::FLOAT, 0, value); }
    // `text` must stay readable, with a NUL after it, as long as the property.
    static TMXProperty text(std::string_view text) {
        TMXProperty property(Value::Type::STRING, 0, 0.0f);
        property._text = text;
        return property;
    }
    // `members` must outlive the property.
    static TMXProperty members(const ValueMap* members) {
        TMXProperty property(Value::Type::MAP, 0, 0.0f);
        property._members = members;
        return property;
    }

    std::string_view getName() const { return _name; }
    void setName(std::string_view name) { _name = name; }  // the same lifetime rule as a text
    Value::Type getType() const { return _type; }
    // The text of a STRING, "" for the other types.
    std::string_view getText() const { return _text; }

    bool asBool() const;
    int asInt() const;
    float asFloat() const;
    std::string asString() const;
    Value toValue() const;

private:
    TMXProperty(Value::Type type, int integer, float number) : _type(type), _integer(integer), _number(number) {}

    std::string_view _name;
    Value::Type _type = Value::Type::NONE;
    int _integer = 0;     // BOOLEAN (0 or 1), INTEGER
    float _number = 0;    // FLOAT
    std::string_view _text;
    const ValueMap* _members = nullptr;
};

struct TMXObjectInfo {
    enum class Shape { NONE, POLYGON, POLYLINE };

    int id = 0;
    std::string name;
    std::string type;
    float x = 0, y = 0, width = 0, height = 0;
    bool hasRotation = false;
    float rotation = 0;
    bool hasGid = false;
    uint32_t gid = 0;         // as written, flip flags kept
    Shape shape = Shape::NONE;  // NONE too when the outline could not be read
    TMXList<Vec2> points;       // the outline of a POLYGON or POLYLINE
    TMXList<TMXProperty> properties;

    // A custom property by name, null when absent.
    const TMXProperty* findProperty(std::string_view key) const;
    // The key as the object's dictionary form answers it: a field the object
    // has, else a custom property, else Value::Null. Points come as a
    // ValueVector of ValueMaps {"x", "y"}; "gid" as the int of its bit pattern.
    Value getField(std::string_view key) const;
    // The dictionary form: every custom property and every field the object has.
    ValueMap toValueMap() const;
};

}  // namespace engine
