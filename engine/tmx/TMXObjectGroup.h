// One object group of a TMX map: its name, its own properties and its objects
// in file order.
//
// Each object is a ValueMap of its custom properties plus the fields the
// loader fills in: "id" (int), "name", "type" (the Tiled type or class),
// "x", "y", "width", "height" (floats, pixels), and for shaped objects
// "points" (polygon) or "polylinePoints" (polyline): a ValueVector of
// ValueMaps {"x", "y"} relative to the object, y growing downward as stored
// in the file. "x"/"y" are bottom-up: y = map pixel height - file y - height,
// with the height taken as 0 for point, polygon, polyline and tile objects.
// Tile objects also carry "gid"; rotated objects "rotation" (degrees clockwise).
// A custom property never overrides one of these fields.
//
// Groups are built by the map loader; callers read them and must not expect
// changes to a group to reach the map file.
#pragma once

#include <string>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/base/Value.h"

namespace engine {

class TMXObjectGroup : public Ref {
public:
    static TMXObjectGroup* create();

    const std::string& getGroupName() const { return _groupName; }
    void setGroupName(const std::string& name) { _groupName = name; }

    const ValueMap& getProperties() const { return _properties; }
    ValueMap& getProperties() { return _properties; }
    void setProperties(ValueMap properties) { _properties = std::move(properties); }
    // Value::Null when the group has no such property.
    const Value& getProperty(const std::string& name) const;

    // The first object with this name in file order; an empty map when none.
    ValueMap getObject(const std::string& objectName) const;
    const ValueVector& getObjects() const { return _objects; }
    ValueVector& getObjects() { return _objects; }

    // The group's drawing offset in pixels, y up (a file offset of 10 pixels
    // down reads -10). Object positions do not include it.
    const Vec2& getPositionOffset() const { return _positionOffset; }
    void setPositionOffset(const Vec2& offset) { _positionOffset = offset; }

private:
    TMXObjectGroup() = default;

    std::string _groupName;
    ValueMap _properties;
    ValueVector _objects;
    Vec2 _positionOffset;
};

}  // namespace engine
