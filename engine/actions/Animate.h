// Plays an Animation on a Sprite: each frame is shown for its delay units
// times the animation's delayPerUnit, the whole repeated `loops` times. The
// duration is fixed when the action is made. At the end the last frame stays,
// unless the animation restores the original frame, which then comes back
// when the action ends or is stopped.
//
// On a target that is not a Sprite the action runs its time and shows nothing
// (with a log line).
#pragma once

#include "engine/actions/Action.h"
#include "engine/actions/Animation.h"

namespace engine {

class Sprite;

class Animate : public ActionInterval {
public:
    // Null for a null animation (with a log line).
    static Animate* create(Animation* animation);

    Animation* getAnimation() const { return _animation.get(); }
    // The index of the frame shown last, or -1 before the first.
    int getCurrentFrameIndex() const { return _shownFrame; }

    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    Animate* clone() const override;
    // The frames backwards.
    Animate* reverse() const override;

private:
    RefPtr<Animation> _animation;
    Sprite* _sprite = nullptr;  // the target as a sprite, or null
    RefPtr<SpriteFrame> _originalFrame;
    long _shownLoop = -1;
    int _shownFrame = -1;
};

}  // namespace engine
