/*
 * Shows the frames of an Animation on a sprite by working out, at each update, which frame belongs
 * to the given time. create() takes the duration from the animation, startWithTarget() finds the
 * sprite and forgets what was shown, update() sets a frame only when the loop or index has
 * changed, and stop() puts back a saved frame. No time is summed between updates, so a late step
 * still lands on the right frame.
 */
#include "engine/actions/Animate.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"

namespace engine {

namespace {
// A frame due within a microsecond is shown in this step (as in ActionInterval).
constexpr double kToleranceSeconds = 1e-6;
}  // namespace

Animate* Animate::create(Animation* animation) {
    if (!animation) {
        log("Animate: no animation");
        return nullptr;
    }
    auto* animate = new Animate();
    animate->_animation.reset(animation);
    animate->initWithDuration(animation->getDuration() * static_cast<float>(animation->getLoops()));
    animate->autorelease();
    return animate;
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _sprite = dynamic_cast<Sprite*>(target);
    if (target && !_sprite) log("Animate: the target is not a sprite; nothing to animate");
    _originalFrame.reset(_sprite && _animation->getRestoreOriginalFrame() ? _sprite->getSpriteFrame() : nullptr);
    // -1 matches no loop or frame, so the first update after each start sets the sprite, even when
    // the action runs again.
    _shownLoop = -1;
    _shownFrame = -1;
}

void Animate::update(float t) {
    const RefVector<AnimationFrame>& frames = _animation->getFrames();
    if (!_sprite || !_target || frames.empty()) return;

    const double unit = _animation->getDelayPerUnit();
    const double loopSeconds = _animation->getTotalDelayUnits() * unit;
    const unsigned int loops = _animation->getLoops();
    if (loops == 0) return;
    long loop = static_cast<long>(loops) - 1;
    int index = static_cast<int>(frames.size()) - 1;
    // Otherwise the last frame of the last loop stands. Example: units 1, 2, 1 at 0.5 s make a 2 s
    // loop; with 2 loops, t = 0.625 gives now = 2.5, loop 1, within 0.5, so index 1.
    if (t < 1.0f && loopSeconds > 0.0) {
        const double now = t * loopSeconds * loops;
        loop = std::min(loop, static_cast<long>(std::floor((now + kToleranceSeconds) / loopSeconds)));
        const double within = now - loop * loopSeconds;
        // The last frame whose start time has come.
        double start = 0.0;
        index = 0;
        for (size_t i = 0; i < frames.size(); ++i) {
            if (start > within + kToleranceSeconds) break;
            index = static_cast<int>(i);
            start += frames.at(i)->getDelayUnits() * unit;
        }
    }
    if (loop == _shownLoop && index == _shownFrame) return;
    _shownLoop = loop;
    _shownFrame = index;
    _sprite->setSpriteFrame(frames.at(static_cast<size_t>(index))->getSpriteFrame());
}

void Animate::stop() {
    if (_sprite && _originalFrame) _sprite->setSpriteFrame(_originalFrame.get());
    _originalFrame.reset();
    _sprite = nullptr;
    ActionInterval::stop();
}

Animate* Animate::clone() const { return create(_animation->clone()); }

Animate* Animate::reverse() const { return create(_animation->reversed()); }

}  // namespace engine
