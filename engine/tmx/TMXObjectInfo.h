// One object of a TMX object group in the form the map loader reads it: the
// fields every object has as plain members, its outline as a list of points
// and its custom properties as a short list in file order. A level holds
// hundreds of objects with a handful of properties each; this form costs a
// few allocations an object where a dictionary per object and per point cost
// dozens.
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
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Types.h"
#include "engine/base/Value.h"

namespace engine {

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
    std::vector<Vec2> points;   // the outline of a POLYGON or POLYLINE
    std::vector<std::pair<std::string, Value>> properties;

    // A custom property by name, null when absent.
    const Value* findProperty(const std::string& key) const;
    // The key as the object's dictionary form answers it: a field the object
    // has, else a custom property, else Value::Null. Points come as a
    // ValueVector of ValueMaps {"x", "y"}; "gid" as the int of its bit pattern.
    Value getField(const std::string& key) const;
    // The dictionary form: every custom property and every field the object has.
    ValueMap toValueMap() const;
};

}  // namespace engine
