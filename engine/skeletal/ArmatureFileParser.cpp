/*
 * Builds armature data from JSON text in one top-down pass. parseArmatureFile checks size and
 * nesting on the raw text, parses it, checks the header fields, then runs readArmature on each
 * list entry. Bones are read first there, because slots and movements name bones and are stored
 * with the index boneIndex finds. One Reader serves the whole call: it gives typed field access,
 * names the source in log lines and carries the running keyframe count. A false result passes
 * straight up, and the caller's output is filled only after the last armature succeeds.
 */
#include "engine/skeletal/ArmatureFileParser.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"

namespace engine {

namespace {

using nlohmann::json;
namespace L = skeletal_limits;

constexpr const char* kFormat = "brambleway-skeleton";
// Highest version accepted; the lower bound is 1, so the integer 1 passes while 0, 2, 1.0 and "1"
// are refused.
constexpr int kVersion = 1;

// Deepest bracket nesting outside strings; stops counting past `limit`.
int nestingDepth(const std::string& text, int limit) {
    int depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        // Brackets inside a string are data and must not count: {"a":"[["} has depth 1.
        if (inString) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') inString = true;
        else if (c == '[' || c == '{') {
            if (++depth > deepest) deepest = depth;
            // limit + 1 is enough for the caller to refuse, so the rest of the text is not
            // scanned.
            if (deepest > limit) return deepest;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

// Typed access to JSON fields, with defaults where a key is missing or of the wrong type. It keeps
// a reference to the source name and must not outlive that string.
class Reader {
public:
    explicit Reader(const std::string& source) : _source(source) {}

    // A missing key and a value of another type both give "", so callers treat empty as absent.
    std::string text(const json& object, const char* key) const {
        auto it = object.find(key);
        return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
    }

    // A finite number within range, else `fallback` (a log line when the key was there).
    float number(const json& object, const char* key, float fallback, const std::string& where) const {
        auto it = object.find(key);
        if (it == object.end()) return fallback;
        if (!it->is_number()) {
            log("Skeleton %s: %s: \"%s\" is not a number, ignored", _source.c_str(), where.c_str(), key);
            return fallback;
        }
        // The range is tested on the double, before narrowing to float. Later code, such as the
        // sort by z, relies on getting finite values.
        const double v = it->get<double>();
        if (!std::isfinite(v) || std::fabs(v) > L::kMaxMagnitude) {
            log("Skeleton %s: %s: \"%s\" out of range, ignored", _source.c_str(), where.c_str(), key);
            return fallback;
        }
        return static_cast<float>(v);
    }

    // Tells an absent key from one that holds the default, which number cannot; readTimeline needs
    // this to leave unnamed channels without a key.
    bool has(const json& object, const char* key) const { return object.find(key) != object.end(); }

    // Missing fields give a neutral placement: no offset, no rotation, scale 1.
    Placement placement(const json& object, const std::string& where) const {
        Placement p;
        p.x = number(object, "x", 0, where);
        p.y = number(object, "y", 0, where);
        p.rotation = number(object, "rotation", 0, where);
        p.scaleX = number(object, "scaleX", 1, where);
        p.scaleY = number(object, "scaleY", 1, where);
        return p;
    }

    // The result is false every time, so a reader can log and fail in one return statement.
    bool refuse(const std::string& why) const {
        log("Skeleton %s: %s; nothing loaded", _source.c_str(), why.c_str());
        return false;
    }

    const std::string& source() const { return _source; }
    // Keyframes counted so far over all armatures of the file. readTimeline adds to it, which is
    // why it and its callers take a non-const Reader.
    size_t keys = 0;

private:
    const std::string& _source;
};

// Keeps bones in file order. A parent must already be in index, so its number is lower than the
// bone's own and a single forward pass over the list meets parents first. For root, arm on root
// and hand on arm, the stored parents are the default, 0 and 1.
bool readBones(const Reader& r, const json& list, ArmatureData& a) {
    if (!list.is_array()) return r.refuse("armature \"" + a.name + "\" has no bone list");
    if (list.size() > L::kMaxBones) return r.refuse("armature \"" + a.name + "\" has too many bones");
    std::unordered_map<std::string, int> index;
    for (const json& b : list) {
        if (!b.is_object()) return r.refuse("a bone of \"" + a.name + "\" is not an object");
        BoneData bone;
        bone.name = r.text(b, "name");
        if (bone.name.empty() || index.count(bone.name))
            return r.refuse("armature \"" + a.name + "\" has a bone without a name or two bones \"" + bone.name + "\"");
        const std::string parent = r.text(b, "parent");
        if (!parent.empty()) {
            auto it = index.find(parent);
            if (it == index.end())
                return r.refuse("bone \"" + bone.name + "\" comes before its parent \"" + parent + "\"");
            bone.parent = it->second;
        }
        bone.setup = r.placement(b, "bone " + bone.name);
        // Registered only after the parent lookup, so a bone that names itself as parent is
        // refused. size() is read before push_back, when it equals the position the bone is about
        // to get.
        index[bone.name] = static_cast<int>(a.bones.size());
        a.bones.push_back(std::move(bone));
    }
    return true;
}

// Returns -1 for an empty name too, because readBones admits no bone without a name.
int boneIndex(const ArmatureData& a, const std::string& name) {
    for (size_t i = 0; i < a.bones.size(); ++i)
        if (a.bones[i].name == name) return static_cast<int>(i);
    return -1;
}

// Needs a.bones complete. The z value is used only for sorting and is not stored, so the order of
// a.slots is what carries it onward.
bool readSlots(const Reader& r, const json& list, ArmatureData& a) {
    if (!list.is_array()) return r.refuse("armature \"" + a.name + "\" has no slot list");
    if (list.size() > L::kMaxSlots) return r.refuse("armature \"" + a.name + "\" has too many slots");
    std::vector<std::pair<float, SlotData>> byZ;
    for (const json& s : list) {
        if (!s.is_object()) return r.refuse("a slot of \"" + a.name + "\" is not an object");
        SlotData slot;
        slot.name = r.text(s, "name");
        const std::string bone = r.text(s, "bone");
        slot.bone = boneIndex(a, bone);
        if (slot.bone < 0) return r.refuse("slot \"" + slot.name + "\" is on an unknown bone \"" + bone + "\"");
        slot.frame = r.text(s, "frame");
        slot.placement = r.placement(s, "slot " + slot.name);
        // std::move is only a cast here; the slot is emptied inside emplace_back, after number has
        // used slot.name.
        byZ.emplace_back(r.number(s, "z", 0, "slot " + slot.name), std::move(slot));
    }
    // Stability keeps file order among equal z: A at 2, B at 0 and C at 2 come out as B, A, C.
    std::stable_sort(byZ.begin(), byZ.end(), [](const auto& l, const auto& rr) { return l.first < rr.first; });
    for (auto& entry : byZ) a.slots.push_back(std::move(entry.second));
    return true;
}

// A name's position is its index in BoneTimeline::channels, so the order must match BoneChannel,
// with the scale channels last for the default chosen in readTimeline.
constexpr const char* kChannelKeys[kBoneChannelCount] = {"x", "y", "rotation", "scaleX", "scaleY"};

// Splits each keyframe into separate keys per channel, so channels may end up with different
// numbers of keys. Only the file-wide keyframe limit makes it return false; other faults drop the
// entry or use a default.
bool readTimeline(Reader& r, const json& keys, const std::string& where, BoneTimeline& out) {
    if (!keys.is_array()) {
        log("Skeleton %s: %s is not a list of keyframes, ignored", r.source().c_str(), where.c_str());
        return true;
    }
    // The whole list is added before an entry is read, so keyframes dropped below count towards
    // the limit too.
    r.keys += keys.size();
    if (r.keys > L::kMaxKeysPerFile) return r.refuse("too many keyframes");
    float last = -1.0f;
    for (const json& k : keys) {
        if (!k.is_object()) continue;
        // With -1 as fallback, a missing, non-numeric or out-of-range time is caught by the next
        // test. Equal times pass: of 0, 0.5, 0.5, 0.3 only 0.3 is dropped.
        const float time = r.number(k, "time", -1, where);
        if (time < 0 || time < last) {
            log("Skeleton %s: %s: a keyframe without a time or earlier than the one before it, ignored",
                r.source().c_str(), where.c_str());
            continue;
        }
        last = time;
        const bool step = r.text(k, "curve") == "step";
        for (int c = 0; c < kBoneChannelCount; ++c) {
            if (!r.has(k, kChannelKeys[c])) continue;
            // Used when the key is there but its number is rejected; the channel still gets a
            // keyframe, at 1 for scale and 0 otherwise.
            const float fallback = c >= static_cast<int>(BoneChannel::ScaleX) ? 1.0f : 0.0f;
            out.channels[c].push_back({time, r.number(k, kChannelKeys[c], fallback, where), step});
        }
    }
    return true;
}

bool readMovements(Reader& r, const json& list, ArmatureData& a) {
    if (!list.is_array()) return true;  // an armature may have no movement
    if (list.size() > L::kMaxMovements) return r.refuse("armature \"" + a.name + "\" has too many movements");
    for (const json& m : list) {
        if (!m.is_object()) continue;
        MovementData movement;
        movement.name = r.text(m, "name");
        const std::string where = "movement " + movement.name;
        movement.duration = r.number(m, "duration", 0, where);
        if (movement.duration < 0) {
            log("Skeleton %s: %s has a negative duration, 0 used", r.source().c_str(), where.c_str());
            movement.duration = 0;
        }
        auto loop = m.find("loop");
        // Only a JSON true loops; a missing key, 1 or "true" gives false.
        movement.loop = loop != m.end() && loop->is_boolean() && loop->get<bool>();
        auto bones = m.find("bones");
        if (bones != m.end() && bones->is_object()) {
            // nlohmann::json keeps object members sorted by key, so timelines come out in order of
            // bone name, not in file order.
            for (auto it = bones->begin(); it != bones->end(); ++it) {
                const int bone = boneIndex(a, it.key());
                if (bone < 0) {
                    log("Skeleton %s: %s animates an unknown bone \"%s\", ignored", r.source().c_str(),
                        where.c_str(), it.key().c_str());
                    continue;
                }
                BoneTimeline timeline;
                timeline.bone = bone;
                if (!readTimeline(r, it.value(), where + " bone " + it.key(), timeline)) return false;
                movement.timelines.push_back(std::move(timeline));
            }
        }
        a.movements.push_back(std::move(movement));
    }
    return true;
}

bool readArmature(Reader& r, const json& node, ArmatureFile& out) {
    if (!node.is_object()) return r.refuse("an armature is not an object");
    auto data = std::make_shared<ArmatureData>();
    data->name = r.text(node, "name");
    if (data->name.empty()) return r.refuse("an armature has no name");
    auto bounds = node.find("bounds");
    if (bounds != node.end() && bounds->is_object()) {
        const std::string where = "armature " + data->name + " bounds";
        data->bounds = Rect(r.number(*bounds, "x", 0, where), r.number(*bounds, "y", 0, where),
                            std::fmax(0.0f, r.number(*bounds, "width", 0, where)),
                            std::fmax(0.0f, r.number(*bounds, "height", 0, where)));
    }
    // Static because the lambda returns a reference to it. Being null it is not an array, so
    // missing bones or slots refuse the armature, while missing animations are accepted.
    static const json kNone;
    auto field = [&](const char* key) -> const json& {
        auto it = node.find(key);
        return it != node.end() ? *it : kNone;
    };
    if (!readBones(r, field("bones"), *data) || !readSlots(r, field("slots"), *data) ||
        !readMovements(r, field("animations"), *data))
        return false;
    out.armatures.push_back(std::move(data));
    return true;
}

}  // namespace

bool parseArmatureFile(const std::string& text, const std::string& source, ArmatureFile& out) {
    // Cleared first, so that each refusal below leaves it empty.
    out = {};
    Reader r(source);
    if (text.size() > L::kMaxFileBytes) return r.refuse("the file is too large");
    // Must come before the parse, which would otherwise build the nested values first; depth 32
    // passes and 33 is refused.
    if (nestingDepth(text, L::kMaxNesting) > L::kMaxNesting) return r.refuse("the file nests too deeply");
    // The false argument turns parse exceptions off: bad input yields a discarded value, tested on
    // the next line.
    const json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return r.refuse("not a JSON document");
    if (r.text(doc, "format") != kFormat) return r.refuse("unknown format");
    auto version = doc.find("version");
    if (version == doc.end() || !version->is_number_integer() || version->get<long long>() < 1 ||
        version->get<long long>() > kVersion)
        return r.refuse("unknown version");
    auto armatures = doc.find("armatures");
    if (armatures == doc.end() || !armatures->is_array()) return r.refuse("no armature list");
    if (armatures->size() > L::kMaxArmatures) return r.refuse("too many armatures");

    ArmatureFile file;
    auto atlases = doc.find("atlases");
    if (atlases != doc.end() && atlases->is_array()) {
        // The limit applies to the raw list. Entries that are not strings, or are empty, are then
        // dropped, so positions may differ from the file's.
        if (atlases->size() > L::kMaxAtlases) return r.refuse("too many atlases");
        for (const json& a : *atlases)
            if (a.is_string() && !a.get<std::string>().empty()) file.atlases.push_back(a.get<std::string>());
    }
    for (const json& a : *armatures)
        if (!readArmature(r, a, file)) return false;
    // Built in a local and handed over only now, so a failure in a late armature does not leave
    // the earlier ones in out.
    out = std::move(file);
    return true;
}

}  // namespace engine
