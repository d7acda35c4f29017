// Reads a skeletal-animation document (tools/assets/SKELETAL.md) into
// armature data.
//
// The text comes from outside the program and is treated as untrusted. The
// whole file is refused (a log line naming it, nothing built) when it is not
// JSON, is larger than kMaxFileBytes, nests deeper than kMaxNesting, has an
// unknown "format" or a newer "version", lacks its "armatures" list, holds
// more than the limits below, or when an armature has a bone whose parent is
// not defined before it (this is what makes a cycle impossible), two bones of
// one name, or a slot on an unknown bone. Smaller faults are logged and
// dropped while the rest is kept: a number that is not finite or lies beyond
// ±kMaxMagnitude (the default is used), a negative duration (0), a keyframe
// earlier than the one before it, a timeline of an unknown bone.
//
// Parsing never throws.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/skeletal/ArmatureData.h"

namespace engine {

struct ArmatureFile {
    std::vector<std::string> atlases;
    std::vector<ArmatureDataPtr> armatures;
};

namespace skeletal_limits {
constexpr size_t kMaxFileBytes = 4u << 20;
constexpr int kMaxNesting = 32;
constexpr size_t kMaxAtlases = 16;
constexpr size_t kMaxArmatures = 64;
constexpr size_t kMaxBones = 512;
constexpr size_t kMaxSlots = 512;
constexpr size_t kMaxMovements = 128;
constexpr size_t kMaxKeysPerFile = 100000;
constexpr double kMaxMagnitude = 1e6;
}  // namespace skeletal_limits

// False when the file builds nothing; `out` is then empty.
bool parseArmatureFile(const std::string& text, const std::string& source, ArmatureFile& out);

}  // namespace engine
