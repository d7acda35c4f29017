// One object group of a TMX map: its name, its own properties and its objects
// in file order.
//
// Each object is a TMXObjectInfo (its fields, outline and custom properties;
// see there); the group keeps the points, properties and texts of all of its
// objects, so an object is read only while its group lives. getObjects() gives the same objects in dictionary form, each a
// ValueMap of its custom properties plus its fields, the outline a ValueVector
// of ValueMaps {"x", "y"}; that form is built on first ask and kept.
//
// Groups are built by the map loader; callers read them and must not expect
// changes to a group to reach the map file.
#pragma once

#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/base/Value.h"
#include "engine/tmx/TMXObjectInfo.h"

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

    const std::vector<TMXObjectInfo>& getObjectInfos() const { return _objects; }
    // The first object with this name in file order, null when none.
    const TMXObjectInfo* findObjectInfo(const std::string& objectName) const;

    // The first object with this name in file order; an empty map when none.
    ValueMap getObject(const std::string& objectName) const;
    // Every object in dictionary form, in file order.
    const ValueVector& getObjects() const;

    // The group's drawing offset in pixels, y up (a file offset of 10 pixels
    // down reads -10). Object positions do not include it.
    const Vec2& getPositionOffset() const { return _positionOffset; }
    void setPositionOffset(const Vec2& offset) { _positionOffset = offset; }

private:
    friend class TMXMapParser;  // reads the objects into the group's storage

    // What the objects' lists point into. Texts go into blocks that never
    // move; the lists are bound to their vectors once the last object is read.
    struct Storage {
        std::vector<TMXProperty> properties;
        std::vector<Vec2> points;
        std::vector<std::unique_ptr<ValueMap>> members;  // of class properties
        std::vector<std::unique_ptr<char[]>> textBlocks;
        char* freeText = nullptr;
        size_t freeTextSize = 0;

        // A copy of the text, NUL-terminated, kept as long as the group.
        std::string_view keepText(const char* text, size_t size) {
            if (size >= freeTextSize) addTextBlock(size);
            std::memcpy(freeText, text, size);
            freeText[size] = '\0';
            const std::string_view kept(freeText, size);
            freeText += size + 1;
            freeTextSize -= size + 1;
            return kept;
        }
        // Makes room for a text of `size` characters and its NUL.
        void addTextBlock(size_t size);
    };

    TMXObjectGroup() = default;

    std::string _groupName;
    ValueMap _properties;
    std::vector<TMXObjectInfo> _objects;
    Storage _storage;
    mutable ValueVector _objectValues;  // the dictionary form, once asked for
    mutable bool _hasObjectValues = false;
    Vec2 _positionOffset;
};

}  // namespace engine
