// Plays an armature's movements: one at a time, by index or by name, with an
// optional blend from the pose on screen and a loop setting.
//
// A movement's timeline gives each bone, per value, keyframes in ascending
// time. Between two keys the value is interpolated linearly, unless the
// earlier key is a step key, which holds its value until the next one.
// Before the first key the first key's value applies, after the last key
// the last key's. Positions and the rotation are added to the bone's setup
// pose, scales multiply it; a value without keys leaves the setup pose.
//
// playWithIndex(index, blendSeconds, loop): loop < 0 uses the file's own
// setting, 0 plays once, > 0 repeats. The movement's first pose applies at
// once. With blendSeconds > 0 the bones move from the pose shown at the call
// to the movement's pose over that time (linearly), while the movement runs.
// A movement played once stops on its last pose and counts as complete; the
// complete callback, if any, runs then. An unknown index or name logs and
// changes nothing. A movement of duration 0 shows its pose at time 0.
//
// Sampling allocates nothing: the pose buffers are sized once.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/skeletal/ArmatureData.h"

namespace engine {

class ArmatureAnimation {
public:
    explicit ArmatureAnimation(ArmatureDataPtr data);

    void playWithIndex(int index, float blendSeconds = 0.0f, int loop = -1);
    void play(const std::string& name, float blendSeconds = 0.0f, int loop = -1);
    // Stops where it is; the pose stays.
    void stop();

    // Advances the playing movement.
    void update(float dt);

    bool isPlaying() const { return _playing; }
    bool isComplete() const { return _complete; }
    int getCurrentMovementIndex() const { return _movement; }
    float getCurrentTime() const { return _time; }
    int getMovementCount() const { return static_cast<int>(_data->movements.size()); }
    void setSpeedScale(float scale) { _speed = scale; }
    void setCompleteCallback(std::function<void()> callback) { _onComplete = std::move(callback); }

    // The animated change of every bone: x, y and rotation to add, scales to
    // multiply (identity for bones the movement leaves alone).
    const std::vector<Placement>& getBoneDeltas() const { return _deltas; }
    // Counts pose changes, so that the armature knows when to recompute its bones.
    unsigned getPoseRevision() const { return _poseRevision; }

    // The value of one keyframe channel at `time` (exposed for tests).
    static float sample(const std::vector<ChannelKey>& keys, float time, float neutral);

private:
    void applyPose();

    ArmatureDataPtr _data;
    int _movement = -1;
    float _time = 0.0f;
    float _speed = 1.0f;
    bool _loop = false;
    bool _playing = false;
    bool _complete = false;
    float _blendDuration = 0.0f;
    float _blendElapsed = 0.0f;
    unsigned _poseRevision = 0;
    std::vector<Placement> _deltas;
    std::vector<Placement> _blendFrom;
    std::function<void()> _onComplete;
};

}  // namespace engine
