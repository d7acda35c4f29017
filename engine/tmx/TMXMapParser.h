// The reading of map text into a TMXMapInfo, for TMXMapInfo::parseXML and
// parseXMLInPlace (which document what is read and what is refused). Not for use elsewhere.
#pragma once

#include <cstddef>
#include <string>

#include "engine/tmx/TMXMapInfo.h"

namespace engine {

class TMXMapParser {
public:
    // Fills an empty `map`; false when the text holds no usable map.
    static bool parse(TMXMapInfo& map, const std::string& xml, const std::string& resourcePath,
                      const TMXMapInfo::FileReader& reader, const std::string& fileName);
    // The same, decoding `xml` in place (its bytes are overwritten).
    static bool parseInPlace(TMXMapInfo& map, char* xml, size_t size, const std::string& resourcePath,
                             const TMXMapInfo::FileReader& reader, const std::string& fileName);

private:
    class Walker;
};

}  // namespace engine
