// What a skeletal-animation file holds once it has been read: armatures made
// of bones, slots and movements (the format is tools/assets/SKELETAL.md).
//
// The data is immutable once built and shared (std::shared_ptr) between the
// cache and every armature node made from it, so unloading a file never
// pulls the data out from under a node that is still on screen.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/base/Types.h"

namespace engine {

// A bone's or slot's local placement: position, rotation in degrees
// clockwise, scale factors.
struct Placement {
    float x = 0.0f;
    float y = 0.0f;
    float rotation = 0.0f;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
};

struct BoneData {
    std::string name;
    int parent = -1;  // index of an earlier bone, -1 for a root
    Placement setup;
};

struct SlotData {
    std::string name;
    int bone = 0;
    std::string frame;  // sprite frame name from the file's atlases
    Placement placement;
};

// The five animated values of a bone; offsets add to the setup pose, scales
// multiply it.
enum class BoneChannel { X = 0, Y, Rotation, ScaleX, ScaleY };
constexpr int kBoneChannelCount = 5;

struct ChannelKey {
    float time = 0.0f;
    float value = 0.0f;
    bool step = false;  // holds its value until the next key
};

struct BoneTimeline {
    int bone = 0;
    std::vector<ChannelKey> channels[kBoneChannelCount];  // each in ascending time
};

struct MovementData {
    std::string name;
    float duration = 0.0f;
    bool loop = false;
    std::vector<BoneTimeline> timelines;
};

struct ArmatureData {
    std::string name;
    Rect bounds;                      // the armature's box in its own space
    std::vector<BoneData> bones;      // parents before children
    std::vector<SlotData> slots;      // in drawing order
    std::vector<MovementData> movements;
};

using ArmatureDataPtr = std::shared_ptr<const ArmatureData>;

}  // namespace engine
