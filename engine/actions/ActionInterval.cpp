/*
 * Turns a time t, 0 at the start and 1 at the end, into a property value on the target. Each
 * create() stores the goal and hands the new action to autorelease. startWithTarget() then reads
 * the state to start from, and update(t) computes the value from start, goal and t, keeping no
 * running sum except the position correction in placeAt(). startWithTarget() must therefore run
 * before update(), and subclasses call the base version first because they build on the start
 * values it reads. Clones are made from the creation arguments, so a clone of a running action
 * starts afresh.
 */
#include "engine/actions/ActionInterval.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace engine {

namespace {

// Finishes a create(): sets the duration and gives up the creator's reference through
// autorelease(). Whoever wants to keep the action beyond that must retain it, as the action
// manager does. The template keeps the concrete type for the caller.
template <class T>
T* autoreleased(T* action, float seconds) {
    action->initWithDuration(seconds);
    action->autorelease();
    return action;
}

// Eased times may leave [0, 1] (elastic and back curves overshoot), so only
// t == 1 exactly is taken as the end; it lands on the end value without
// rounding.
bool atEnd(float t) { return t == 1.0f; }

// Not clamped: from 1 to 2 at t = 1.2 gives 2.2, which is how an overshooting curve shows up in a
// scale.
float lerp(float from, float to, float t) { return atEnd(t) ? to : from + (to - from) * t; }

// Takes int ends so that callers can pass a sum outside 0..255, as TintBy does. The clamp comes
// after rounding and before the cast, since a cast alone would wrap: 0 to 255 at t = 1.1 gives
// 281, stored as 255 and not 25.
uint8_t lerpByte(int from, int to, float t) {
    const float value = atEnd(t) ? static_cast<float>(to) : static_cast<float>(from) + (to - from) * t;
    return static_cast<uint8_t>(std::clamp(std::lround(value), 0L, 255L));
}

Vec2 cubicBezier(const Vec2& p1, const Vec2& p2, const Vec2& end, float t) {
    // The start point is (0, 0): the curve is an offset from the start.
    const float u = 1.0f - t;
    // The weight u * u * u of the start point is left out because that point is zero. At t = 0.5
    // the weights are 0.375, 0.375 and 0.125; the missing 0.125 belongs to the start.
    const float b1 = 3.0f * u * u * t, b2 = 3.0f * u * t * t, b3 = t * t * t;
    return p1 * b1 + p2 * b2 + end * b3;
}

}  // namespace

// ---- DelayTime

DelayTime* DelayTime::create(float seconds) { return autoreleased(new DelayTime(), seconds); }
// Leaves the target alone; the action only takes up its duration, for example between two steps of
// a Sequence.
void DelayTime::update(float) {}
DelayTime* DelayTime::clone() const { return create(_duration); }
DelayTime* DelayTime::reverse() const { return create(_duration); }

// ---- PathAction

void PathAction::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Both positions begin equal, so the first placeAt() finds no outside change unless something
    // moves the target in between.
    _startPosition = _previousPosition = target ? target->getPosition() : Vec2::ZERO;
}

// Start 10, offset 5: the target goes to 15. If the game then pushes it to 18, the next step finds
// a difference of 3 and moves the start to 13, so offset 6 places it at 19. The end of the path
// shifts by the same 3, for the "To" actions as well.
void PathAction::placeAt(const Vec2& offset) {
    if (!_target) return;
    // Whatever moved the target since our last step (another move, the
    // game) shifts our path by as much.
    _startPosition += _target->getPosition() - _previousPosition;
    const Vec2 position = _startPosition + offset;
    _target->setPosition(position);
    // Must be the position just set; otherwise the next step would take our own movement for an
    // outside change and add it twice.
    _previousPosition = position;
}

// ---- MoveBy / MoveTo

MoveBy* MoveBy::create(float seconds, const Vec2& delta) {
    auto* move = new MoveBy();
    move->_delta = delta;
    return autoreleased(move, seconds);
}

// Also serves MoveTo, which differs only in working out _delta at start.
void MoveBy::update(float t) { placeAt(atEnd(t) ? _delta : _delta * t); }
MoveBy* MoveBy::clone() const { return create(_duration, _delta); }
MoveBy* MoveBy::reverse() const { return create(_duration, -_delta); }

MoveTo* MoveTo::create(float seconds, const Vec2& position) {
    auto* move = new MoveTo();
    move->_endPosition = position;
    return autoreleased(move, seconds);
}

void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    // Needs the _startPosition that the base call has just read. The delta is worked out anew at
    // each start, so the same action can run again from another place.
    _delta = _endPosition - _startPosition;
}

// Built from _endPosition and not from _delta, which depends on where this action was started.
MoveTo* MoveTo::clone() const { return create(_duration, _endPosition); }

// ---- JumpBy / JumpTo

JumpBy* JumpBy::create(float seconds, const Vec2& delta, float height, int jumps) {
    auto* jump = new JumpBy();
    jump->_delta = delta;
    jump->_height = height;
    // At least one hop: with 0 jumps the fraction in update() would stay 0 and the height would
    // have no effect.
    jump->_jumps = std::max(jumps, 1);
    return autoreleased(jump, seconds);
}

void JumpBy::update(float t) {
    // Ends on the delta itself, with no lift.
    if (atEnd(t)) {
        placeAt(_delta);
        return;
    }
    // Each hop is a parabola: 0 at its ends, `height` in its middle.
    const float hop = std::fmod(t * static_cast<float>(_jumps), 1.0f);
    // hop * (1 - hop) peaks at 0.25, so the factor 4 brings the peak to _height. With 2 jumps, t =
    // 0.25 gives hop 0.5 and the full height; t = 0.5 gives hop 0 and the target is back on the
    // line.
    const float lift = _height * 4.0f * hop * (1.0f - hop);
    placeAt({_delta.x * t, _delta.y * t + lift});
}

JumpBy* JumpBy::clone() const { return create(_duration, _delta, _height, _jumps); }
// Only the delta is negated; the height keeps its sign, so the way back hops upwards too.
JumpBy* JumpBy::reverse() const { return create(_duration, -_delta, _height, _jumps); }

JumpTo* JumpTo::create(float seconds, const Vec2& position, float height, int jumps) {
    auto* jump = new JumpTo();
    jump->_endPosition = position;
    jump->_height = height;
    jump->_jumps = std::max(jumps, 1);
    return autoreleased(jump, seconds);
}

void JumpTo::startWithTarget(Node* target) {
    JumpBy::startWithTarget(target);
    // As in MoveTo, the absolute end becomes an offset once the start is known; JumpBy::update()
    // does the rest.
    _delta = _endPosition - _startPosition;
}

JumpTo* JumpTo::clone() const { return create(_duration, _endPosition, _height, _jumps); }

// ---- BezierBy / BezierTo

BezierBy* BezierBy::create(float seconds, const BezierConfig& config) {
    auto* bezier = new BezierBy();
    bezier->_config = config;
    return autoreleased(bezier, seconds);
}

void BezierBy::update(float t) {
    placeAt(atEnd(t) ? _config.endPosition
                      : cubicBezier(_config.controlPoint1, _config.controlPoint2, _config.endPosition, t));
}

BezierBy* BezierBy::clone() const { return create(_duration, _config); }

BezierBy* BezierBy::reverse() const {
    // The same curve walked from its end, as offsets from that end.
    const Vec2 end = _config.endPosition;
    // The control points swap places, because the one nearest the end comes first on the way back.
    // With end (10, 0) and controls (2, 5) and (8, 5), the result is end (-10, 0) and controls
    // (-2, 5) and (-8, 5).
    return create(_duration, {-end, _config.controlPoint2 - end, _config.controlPoint1 - end});
}

BezierTo* BezierTo::create(float seconds, const BezierConfig& config) {
    auto* bezier = new BezierTo();
    bezier->_absolute = config;
    return autoreleased(bezier, seconds);
}

void BezierTo::startWithTarget(Node* target) {
    BezierBy::startWithTarget(target);
    // _absolute stays untouched, so that clones and later starts can convert it again from their
    // own start position.
    _config = {_absolute.endPosition - _startPosition, _absolute.controlPoint1 - _startPosition,
               _absolute.controlPoint2 - _startPosition};
}

BezierTo* BezierTo::clone() const { return create(_duration, _absolute); }

// ---- ScaleTo / ScaleBy

bool ScaleTo::initScale(float seconds, float scaleX, float scaleY) {
    _endScaleX = scaleX;
    _endScaleY = scaleY;
    return initWithDuration(seconds);
}

ScaleTo* ScaleTo::create(float seconds, float scale) { return create(seconds, scale, scale); }

ScaleTo* ScaleTo::create(float seconds, float scaleX, float scaleY) {
    auto* scale = new ScaleTo();
    scale->initScale(seconds, scaleX, scaleY);
    scale->autorelease();
    return scale;
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (!target) return;
    _startScaleX = target->getScaleX();
    _startScaleY = target->getScaleY();
}

void ScaleTo::update(float t) {
    if (_target) _target->setScale(lerp(_startScaleX, _endScaleX, t), lerp(_startScaleY, _endScaleY, t));
}

ScaleTo* ScaleTo::clone() const { return create(_duration, _endScaleX, _endScaleY); }

ScaleBy* ScaleBy::create(float seconds, float factor) { return create(seconds, factor, factor); }

ScaleBy* ScaleBy::create(float seconds, float factorX, float factorY) {
    auto* scale = new ScaleBy();
    scale->_factorX = factorX;
    scale->_factorY = factorY;
    // The factors serve as end scales only until startWithTarget() replaces them with start times
    // factor.
    scale->initScale(seconds, factorX, factorY);
    scale->autorelease();
    return scale;
}

void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    // Overwrites the end scales that ScaleTo::update() reads, so no update() of its own is needed.
    // A start scale of 2 with factor 1.5 ends at 3.
    _endScaleX = _startScaleX * _factorX;
    _endScaleY = _startScaleY * _factorY;
}

ScaleBy* ScaleBy::clone() const { return create(_duration, _factorX, _factorY); }

// Inverts each factor: 4 becomes 0.25. Callers must be ready for null, which they get when either
// factor is 0.
ScaleBy* ScaleBy::reverse() const {
    if (_factorX == 0.0f || _factorY == 0.0f) {
        log("ScaleBy: a scale by 0 has no reverse");
        return nullptr;
    }
    return create(_duration, 1.0f / _factorX, 1.0f / _factorY);
}

// ---- RotateBy / RotateTo

RotateBy* RotateBy::create(float seconds, float degrees) {
    auto* rotate = new RotateBy();
    rotate->_degrees = degrees;
    return autoreleased(rotate, seconds);
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _startRotation = target ? target->getRotation() : 0.0f;
}

// The angle isn't reduced to one revolution, so 720 degrees makes two full turns.
void RotateBy::update(float t) {
    if (_target) _target->setRotation(atEnd(t) ? _startRotation + _degrees : _startRotation + _degrees * t);
}

RotateBy* RotateBy::clone() const { return create(_duration, _degrees); }
RotateBy* RotateBy::reverse() const { return create(_duration, -_degrees); }

RotateTo* RotateTo::create(float seconds, float degrees) {
    auto* rotate = new RotateTo();
    rotate->_endRotation = degrees;
    return autoreleased(rotate, seconds);
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _startRotation = target ? target->getRotation() : 0.0f;
    // The turn that reaches the same heading in at most half a revolution.
    float turn = std::fmod(_endRotation - _startRotation, 360.0f);
    // fmod keeps the sign of the difference, so the turn lies between -360 and 360 before these
    // two corrections. From 350 to 10 the difference is -340, which becomes +20. Exactly 180 or
    // -180 is left as it is.
    if (turn > 180.0f) turn -= 360.0f;
    if (turn < -180.0f) turn += 360.0f;
    _turn = turn;
}

void RotateTo::update(float t) {
    // The last step sets the requested angle, which may differ from the running one by whole
    // revolutions: going from 350 to 10 the angle climbs towards 370, then is set to 10 with the
    // same heading.
    if (_target) _target->setRotation(atEnd(t) ? _endRotation : _startRotation + _turn * t);
}

RotateTo* RotateTo::clone() const { return create(_duration, _endRotation); }

// ---- FadeTo / FadeIn / FadeOut

bool FadeTo::initFade(float seconds, uint8_t opacity) {
    _endOpacity = opacity;
    return initWithDuration(seconds);
}

FadeTo* FadeTo::create(float seconds, uint8_t opacity) {
    auto* fade = new FadeTo();
    fade->initFade(seconds, opacity);
    fade->autorelease();
    return fade;
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // The fade begins at the opacity the target has now. This holds for FadeIn too: it doesn't set
    // 0 first, so on a fully opaque target it changes nothing.
    _startOpacity = target ? target->getOpacity() : 255;
}

void FadeTo::update(float t) {
    if (_target) _target->setOpacity(lerpByte(_startOpacity, _endOpacity, t));
}

FadeTo* FadeTo::clone() const { return create(_duration, _endOpacity); }

FadeIn* FadeIn::create(float seconds) {
    auto* fade = new FadeIn();
    fade->initFade(seconds, 255);
    fade->autorelease();
    return fade;
}

FadeIn* FadeIn::clone() const { return create(_duration); }
// FadeIn and FadeOut are siblings under FadeTo, hence the common return type.
FadeTo* FadeIn::reverse() const { return FadeOut::create(_duration); }

FadeOut* FadeOut::create(float seconds) {
    auto* fade = new FadeOut();
    fade->initFade(seconds, 0);
    fade->autorelease();
    return fade;
}

FadeOut* FadeOut::clone() const { return create(_duration); }
FadeTo* FadeOut::reverse() const { return FadeIn::create(_duration); }

// ---- TintTo / TintBy

TintTo* TintTo::create(float seconds, uint8_t red, uint8_t green, uint8_t blue) {
    return create(seconds, Color3B(red, green, blue));
}

TintTo* TintTo::create(float seconds, const Color3B& color) {
    auto* tint = new TintTo();
    tint->_endColor = color;
    return autoreleased(tint, seconds);
}

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _startColor = target ? target->getColor() : Color3B::WHITE;
}

void TintTo::update(float t) {
    if (!_target) return;
    _target->setColor({lerpByte(_startColor.r, _endColor.r, t), lerpByte(_startColor.g, _endColor.g, t),
                       lerpByte(_startColor.b, _endColor.b, t)});
}

TintTo* TintTo::clone() const { return create(_duration, _endColor); }

TintBy* TintBy::create(float seconds, int16_t deltaRed, int16_t deltaGreen, int16_t deltaBlue) {
    auto* tint = new TintBy();
    tint->_delta[0] = deltaRed;
    tint->_delta[1] = deltaGreen;
    tint->_delta[2] = deltaBlue;
    return autoreleased(tint, seconds);
}

void TintBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    const Color3B color = target ? target->getColor() : Color3B::WHITE;
    _start[0] = color.r;
    _start[1] = color.g;
    _start[2] = color.b;
}

void TintBy::update(float t) {
    if (!_target) return;
    uint8_t channel[3];
    // The end is start plus delta, unclamped, and lerpByte() clamps each step. From 200 with delta
    // 100, t = 0.5 gives 250 and the end gives 300, stored as 255.
    for (int i = 0; i < 3; ++i) channel[i] = lerpByte(_start[i], _start[i] + _delta[i], t);
    _target->setColor({channel[0], channel[1], channel[2]});
}

TintBy* TintBy::clone() const { return create(_duration, _delta[0], _delta[1], _delta[2]); }

// Negates the deltas. It leads back to the old colour only if no channel was clamped: 200 + 100
// stops at 255, and taking off 100 leaves 155.
TintBy* TintBy::reverse() const {
    return create(_duration, static_cast<int16_t>(-_delta[0]), static_cast<int16_t>(-_delta[1]),
                  static_cast<int16_t>(-_delta[2]));
}

// ---- Blink

Blink* Blink::create(float seconds, int times) {
    auto* blink = new Blink();
    blink->_times = std::max(times, 1);
    return autoreleased(blink, seconds);
}

void Blink::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _originalVisible = target ? target->isVisible() : true;
}

void Blink::update(float t) {
    if (!_target) return;
    // Tests >= and not atEnd(), so that a time eased past 1 also shows the original visibility
    // instead of starting another blink.
    if (t >= 1.0f) {
        _target->setVisible(_originalVisible);
        return;
    }
    // Each blink is hidden in its first half and shown in its second.
    const float phase = std::fmod(t * static_cast<float>(_times), 1.0f);
    // With 2 blinks the target is hidden for t in 0..0.25, shown until 0.5, hidden until 0.75 and
    // then shown. A target that was hidden at start is shown in these phases as well.
    _target->setVisible(phase >= 0.5f);
}

void Blink::stop() {
    // Restores first, while _target is still at hand. Without this, an action removed in a hidden
    // phase would leave the target invisible.
    if (_target) _target->setVisible(_originalVisible);
    ActionInterval::stop();
}

Blink* Blink::clone() const { return create(_duration, _times); }
Blink* Blink::reverse() const { return create(_duration, _times); }

}  // namespace engine
