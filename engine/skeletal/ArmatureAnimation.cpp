/*
 * Samples the current movement's keyframes into one delta per bone. Starting a movement, and each
 * update while it plays, sets the time and rebuilds the deltas from neutral, mixes in the pose
 * saved at the start while the blend lasts, and raises the revision by which the armature notices
 * the change. Stopping leaves the deltas as they are.
 */
#include "engine/skeletal/ArmatureAnimation.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"

namespace engine {

namespace {

float lerp(float from, float to, float t) { return from + (to - from) * t; }

float* channelOf(Placement& p, int channel) {
    switch (static_cast<BoneChannel>(channel)) {
        case BoneChannel::X: return &p.x;
        case BoneChannel::Y: return &p.y;
        case BoneChannel::Rotation: return &p.rotation;
        case BoneChannel::ScaleX: return &p.scaleX;
        case BoneChannel::ScaleY: return &p.scaleY;
    }
    return &p.x;
}

}  // namespace

ArmatureAnimation::ArmatureAnimation(ArmatureDataPtr data)
    : _data(std::move(data)), _deltas(_data->bones.size()), _blendFrom(_data->bones.size()) {}

float ArmatureAnimation::sample(const std::vector<ChannelKey>& keys, float time, float neutral) {
    if (keys.empty()) return neutral;
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // Finds the first key later than time, so a time exactly on a key starts from that key. The
    // end checks above ensure there is a key on both sides. Keys at 1 and 3 with values 10 and 20
    // give 12.5 at time 1.5.
    auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                 [](float t, const ChannelKey& k) { return t < k.time; });
    const ChannelKey& b = *next;
    const ChannelKey& a = *(next - 1);
    if (a.step || b.time <= a.time) return a.value;
    return lerp(a.value, b.value, (time - a.time) / (b.time - a.time));
}

void ArmatureAnimation::playWithIndex(int index, float blendSeconds, int loop) {
    if (index < 0 || index >= getMovementCount()) {
        log("Armature \"%s\": no movement %d", _data->name.c_str(), index);
        return;
    }
    const MovementData& m = _data->movements[static_cast<size_t>(index)];
    // Must happen before applyPose overwrites the deltas. They may themselves be halfway through a
    // blend, so interrupting one continues from the mixed pose without a jump.
    _blendFrom = _deltas;
    _blendDuration = blendSeconds > 0.0f && std::isfinite(blendSeconds) ? blendSeconds : 0.0f;
    _blendElapsed = 0.0f;
    _movement = index;
    _time = 0.0f;
    _loop = loop < 0 ? m.loop : loop > 0;
    _playing = true;
    _complete = false;
    applyPose();
}

void ArmatureAnimation::play(const std::string& name, float blendSeconds, int loop) {
    for (size_t i = 0; i < _data->movements.size(); ++i)
        if (_data->movements[i].name == name) return playWithIndex(static_cast<int>(i), blendSeconds, loop);
    log("Armature \"%s\": no movement \"%s\"", _data->name.c_str(), name.c_str());
}

void ArmatureAnimation::stop() { _playing = false; }

void ArmatureAnimation::update(float dt) {
    if (!_playing) return;
    const MovementData& m = _data->movements[static_cast<size_t>(_movement)];
    _time += dt * _speed;
    // The blend runs on unscaled time, so the speed scale does not change its length.
    _blendElapsed += dt;
    bool finished = false;
    if (_time >= m.duration) {
        if (_loop && m.duration > 0.0f) {
            // With a duration of 2, time 4.5 wraps to 0.5. A looping movement of duration 0 takes
            // the other branch, since fmod by zero gives no usable time.
            _time = std::fmod(_time, m.duration);
        } else {
            _time = m.duration;
            finished = true;
        }
    }
    applyPose();
    if (finished) {
        _playing = false;
        _complete = true;
        // Runs last, so that a callback which starts another movement does not have its playing
        // state overwritten here.
        if (_onComplete) _onComplete();
    }
}

void ArmatureAnimation::applyPose() {
    ++_poseRevision;
    const MovementData& m = _data->movements[static_cast<size_t>(_movement)];
    // The reset returns bones without a timeline to the setup pose and supplies the neutral value
    // passed to sample below.
    std::fill(_deltas.begin(), _deltas.end(), Placement{});
    for (const BoneTimeline& timeline : m.timelines) {
        Placement& d = _deltas[static_cast<size_t>(timeline.bone)];
        for (int c = 0; c < kBoneChannelCount; ++c) {
            float* value = channelOf(d, c);
            *value = sample(timeline.channels[c], _time, *value);
        }
    }
    // Also catches a blend duration of 0 before the division.
    if (_blendElapsed >= _blendDuration) return;
    const float t = _blendElapsed / _blendDuration;
    for (size_t i = 0; i < _deltas.size(); ++i) {
        for (int c = 0; c < kBoneChannelCount; ++c) {
            float* to = channelOf(_deltas[i], c);
            *to = lerp(*channelOf(_blendFrom[i], c), *to, t);
        }
    }
}

}  // namespace engine
