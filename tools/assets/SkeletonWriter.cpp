/*
 * Builds one of two fixed rigs as a JSON document and writes it to the item's path. The parts of a
 * rig are tied together by name alone: a bone names its parent, a slot names its bone, and an
 * animation lists its keys under bone names. Renaming a bone therefore means changing it in all
 * these places.
 */
#include "SkeletonWriter.h"

#include <fstream>

#include "ImageIo.h"

namespace assets {

namespace {

using nlohmann::json;

// An empty parent marks the root bone. The scale is fixed at 1, so pictures are sized in their
// slots.
json bone(const char* name, const char* parent, double x, double y, double rotation = 0) {
    return {{"name", name}, {"parent", parent}, {"x", x}, {"y", y}, {"rotation", rotation}, {"scaleX", 1}, {"scaleY", 1}};
}

// One scale serves both axes, so a picture keeps its proportions.
json slot(const char* name, const char* boneName, const std::string& frame, int z, double x, double y, double scale,
          double rotation = 0) {
    return {{"name", name}, {"bone", boneName}, {"frame", frame}, {"z", z}, {"x", x}, {"y", y},
            {"rotation", rotation}, {"scaleX", scale}, {"scaleY", scale}};
}

// The door switch, drawn large: the game shows it at scale 0.06, where the
// 960 x 1400 box becomes about 58 x 84 points standing on the floor. Its one
// movement throws the lever from left to right.
json switchRig(const std::string& name) {
    json a;
    a["name"] = name;
    // The box runs from -480 to 480, centred on the root, with its bottom edge at the root's
    // height.
    a["bounds"] = {{"x", -480}, {"y", 0}, {"width", 960}, {"height", 1400}};
    // The knob is a child of the lever, so it needs no keys of its own when the lever turns.
    a["bones"] = json::array({bone("root", "", 0, 0), bone("lever", "root", 0, 400, -35),
                              bone("knob", "lever", 0, 760)});
    a["slots"] = json::array({slot("lever", "lever", "TriggerDoor_Lever.png", 0, 0, 380, 4),
                              slot("knob", "knob", "TriggerDoor_Knob.png", 1, 0, 0, 4),
                              slot("base", "root", "TriggerDoor_Base.png", 2, 0, 220, 4)});
    // The lever swings to 80 degrees at 0.45 s, then settles back to 70 at 0.6 s, where the clip
    // ends. json::array is spelled out because a bare brace list of name and value pairs would
    // become an object.
    a["animations"] = json::array({{{"name", "Open"}, {"duration", 0.6}, {"loop", false},
                                    {"bones", {{"lever", json::array({{{"time", 0}, {"rotation", 0}},
                                                                      {{"time", 0.45}, {"rotation", 80}},
                                                                      {{"time", 0.6}, {"rotation", 70}}})}}}}});
    return a;
}

// Three big leaves on a branch, swaying in a slow loop.
json leavesRig(const std::string& name) {
    json a;
    a["name"] = name;
    a["bounds"] = {{"x", 0}, {"y", -200}, {"width", 460}, {"height", 320}};
    a["bones"] = json::array({bone("root", "", 0, 0), bone("branch", "root", 210, 0),
                              bone("leaf1", "branch", -120, -20, 30), bone("leaf2", "branch", 20, -30, 60),
                              bone("leaf3", "branch", 160, -10, 20)});
    // Each leaf's picture sits 70 units from the origin of its bone, so it swings about that
    // point.
    a["slots"] = json::array({slot("branch", "branch", "LeafAnimation_Branch.png", 0, 0, 0, 1),
                              slot("leaf1", "leaf1", "LeafAnimation_Leaf_1.png", 1, 70, 0, 1),
                              slot("leaf2", "leaf2", "LeafAnimation_Leaf_2.png", 2, 70, 0, 1),
                              slot("leaf3", "leaf3", "LeafAnimation_Leaf_3.png", 3, 70, 0, 1)});
    // The first and last keys are equal, so the loop closes without a jump: sway(-12, 0) gives 0,
    // -12, 0.
    auto sway = [](double amount, double offset) {
        return json::array({{{"time", 0}, {"rotation", offset}},
                            {{"time", 1.5}, {"rotation", offset + amount}},
                            {{"time", 3.0}, {"rotation", offset}}});
    };
    // The duration has to match the last key of sway, 3.0. Neighbouring leaves get opposite signs
    // and so move against each other.
    a["animations"] = json::array({{{"name", "Sway"}, {"duration", 3.0}, {"loop", true},
                                    {"bones", {{"branch", sway(4, 0)}, {"leaf1", sway(-12, 0)},
                                               {"leaf2", sway(10, 0)}, {"leaf3", sway(-8, 0)}}}}});
    return a;
}

}  // namespace

bool writeSkeleton(const Item& item, const std::string& root) {
    // Any value other than "leaves" builds the switch, as a missing one does.
    const std::string rig = item.params.value("rig", "switch");
    const std::string armature = item.params.value("armature", "");
    json doc;
    doc["format"] = "brambleway-skeleton";
    doc["version"] = 1;
    doc["atlases"] = json::array({item.params.value("atlas", "")});
    doc["armatures"] = json::array({rig == "leaves" ? leavesRig(armature) : switchRig(armature)});
    const std::string path = root + "/" + item.name;
    // Opening the stream does not create folders, so they have to exist first.
    if (!makeParentDirs(path)) return false;
    std::ofstream out(path);
    // Indents by one space a level. The library's default object type sorts its keys, so the
    // file's order does not follow the order of assignment above.
    out << doc.dump(1) << "\n";
    return static_cast<bool>(out);
}

}  // namespace assets
