// A frame animation: sprite frames, each shown for a number of delay units,
// with the length of one unit in seconds (delayPerUnit) and a loop count.
// Animate (Animate.h) plays it on a sprite.
//
// Defaults: delayPerUnit 0 (set it, or every frame lasts no time), loops 1,
// restoreOriginalFrame false (when true, the sprite shows the frame it had
// before the animation again once the animation ends or is stopped).
// Null frames are refused with a log line. An Animation may be shared by
// several Animate actions; changing it while one runs changes that one's
// frames, but not its duration.
#pragma once

#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/RefVector.h"
#include "engine/scene/SpriteFrame.h"

namespace engine {

class AnimationFrame : public Ref {
public:
    static AnimationFrame* create(SpriteFrame* frame, float delayUnits);
    SpriteFrame* getSpriteFrame() const { return _frame.get(); }
    float getDelayUnits() const { return _delayUnits; }
    void setDelayUnits(float units) { _delayUnits = units; }

private:
    AnimationFrame() = default;
    RefPtr<SpriteFrame> _frame;
    float _delayUnits = 1.0f;
};

class Animation : public Ref {
public:
    static Animation* create();
    // Each frame lasts one unit.
    static Animation* createWithSpriteFrames(const RefVector<SpriteFrame>& frames, float delayPerUnit = 0.0f,
                                             unsigned int loops = 1);
    static Animation* createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit = 0.0f,
                                             unsigned int loops = 1);
    static Animation* create(const RefVector<AnimationFrame>& frames, float delayPerUnit, unsigned int loops = 1);

    // Appends a frame lasting one unit.
    void addSpriteFrame(SpriteFrame* frame);
    // Appends the whole picture of an image file (through the texture cache);
    // a missing file adds nothing (the cache logs).
    void addSpriteFrameWithFile(const std::string& file);

    void setDelayPerUnit(float seconds) { _delayPerUnit = seconds; }
    float getDelayPerUnit() const { return _delayPerUnit; }
    void setLoops(unsigned int loops) { _loops = loops; }
    unsigned int getLoops() const { return _loops; }
    void setRestoreOriginalFrame(bool restore) { _restoreOriginalFrame = restore; }
    bool getRestoreOriginalFrame() const { return _restoreOriginalFrame; }

    const RefVector<AnimationFrame>& getFrames() const { return _frames; }
    float getTotalDelayUnits() const;
    // Seconds of one loop.
    float getDuration() const { return getTotalDelayUnits() * _delayPerUnit; }

    Animation* clone() const;
    // The frames in reverse order, everything else the same.
    Animation* reversed() const;

private:
    Animation() = default;
    RefVector<AnimationFrame> _frames;
    float _delayPerUnit = 0.0f;
    unsigned int _loops = 1;
    bool _restoreOriginalFrame = false;
};

}  // namespace engine
