// Interval actions that change one property of their target over time.
//
//   MoveBy / MoveTo     position (points)      JumpBy / JumpTo  hops along a line
//   ScaleBy / ScaleTo   scale x and y          BezierBy / BezierTo  cubic curve
//   RotateBy / RotateTo degrees clockwise      Blink            visibility
//   FadeIn / FadeOut / FadeTo  opacity 0..255  DelayTime        nothing
//   TintBy / TintTo     colour
//
// "By" actions are relative to the state at start and have a reverse; "To"
// actions aim at an absolute value (RotateTo takes the short way round) and
// have none, except that FadeIn and FadeOut reverse into each other.
// Position actions stack: each step moves the target by the change since the
// previous step, so two moves in a Spawn add up and a position set from
// outside while a move runs is kept.
//
// Durations are seconds; a zero duration jumps to the end state in the first
// step. Composite actions (Sequence, Spawn, Repeat) are in ActionComposite.h,
// included here.
#pragma once

#include <vector>

#include "engine/actions/Action.h"
#include "engine/actions/ActionComposite.h"
#include "engine/base/Types.h"

namespace engine {

class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float seconds);
    void update(float t) override;
    DelayTime* clone() const override;
    DelayTime* reverse() const override;
};

// Base of the actions that move their target along a path given as an
// offset from the start position at time t.
class PathAction : public ActionInterval {
public:
    void startWithTarget(Node* target) override;

protected:
    // Moves the target to start + offset, keeping any outside change made
    // since the previous step.
    void placeAt(const Vec2& offset);
    Vec2 _startPosition;
    Vec2 _previousPosition;
};

class MoveBy : public PathAction {
public:
    static MoveBy* create(float seconds, const Vec2& delta);
    void update(float t) override;
    MoveBy* clone() const override;
    MoveBy* reverse() const override;
    const Vec2& getDelta() const { return _delta; }

protected:
    Vec2 _delta;
};

class MoveTo : public MoveBy {
public:
    static MoveTo* create(float seconds, const Vec2& position);
    void startWithTarget(Node* target) override;
    MoveTo* clone() const override;
    MoveTo* reverse() const override { return nullptr; }

private:
    Vec2 _endPosition;
};

// Hops `jumps` times, each `height` points high, while moving by `delta`.
class JumpBy : public PathAction {
public:
    static JumpBy* create(float seconds, const Vec2& delta, float height, int jumps);
    void update(float t) override;
    JumpBy* clone() const override;
    JumpBy* reverse() const override;

protected:
    Vec2 _delta;
    float _height = 0.0f;
    int _jumps = 1;
};

class JumpTo : public JumpBy {
public:
    static JumpTo* create(float seconds, const Vec2& position, float height, int jumps);
    void startWithTarget(Node* target) override;
    JumpTo* clone() const override;
    JumpTo* reverse() const override { return nullptr; }

private:
    Vec2 _endPosition;
};

// A cubic Bezier curve from the start through two control points to the end.
struct BezierConfig {
    Vec2 endPosition;
    Vec2 controlPoint1;
    Vec2 controlPoint2;
};

// The points of the config are offsets from the start position.
class BezierBy : public PathAction {
public:
    static BezierBy* create(float seconds, const BezierConfig& config);
    void update(float t) override;
    BezierBy* clone() const override;
    BezierBy* reverse() const override;

protected:
    BezierConfig _config;
};

// The points of the config are absolute positions.
class BezierTo : public BezierBy {
public:
    static BezierTo* create(float seconds, const BezierConfig& config);
    void startWithTarget(Node* target) override;
    BezierTo* clone() const override;
    BezierTo* reverse() const override { return nullptr; }

private:
    BezierConfig _absolute;
};

class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float seconds, float scale);
    static ScaleTo* create(float seconds, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    ScaleTo* clone() const override;
    ScaleTo* reverse() const override { return nullptr; }

protected:
    bool initScale(float seconds, float scaleX, float scaleY);
    float _endScaleX = 1.0f, _endScaleY = 1.0f;
    float _startScaleX = 1.0f, _startScaleY = 1.0f;
};

// Multiplies the scale at start by the factors.
class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(float seconds, float factor);
    static ScaleBy* create(float seconds, float factorX, float factorY);
    void startWithTarget(Node* target) override;
    ScaleBy* clone() const override;
    // Null when a factor is 0 (there is no way back from scale 0).
    ScaleBy* reverse() const override;

private:
    float _factorX = 1.0f, _factorY = 1.0f;
};

class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float seconds, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RotateBy* clone() const override;
    RotateBy* reverse() const override;

private:
    float _degrees = 0.0f;
    float _startRotation = 0.0f;
};

// Turns the short way (at most 180 degrees) and ends on exactly `degrees`.
class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float seconds, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RotateTo* clone() const override;
    RotateTo* reverse() const override { return nullptr; }

private:
    float _endRotation = 0.0f;
    float _startRotation = 0.0f;
    float _turn = 0.0f;
};

class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float seconds, uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    FadeTo* clone() const override;
    FadeTo* reverse() const override { return nullptr; }

protected:
    bool initFade(float seconds, uint8_t opacity);
    uint8_t _endOpacity = 255;
    uint8_t _startOpacity = 255;
};

// Fades to opacity 255.
class FadeIn : public FadeTo {
public:
    static FadeIn* create(float seconds);
    FadeIn* clone() const override;
    FadeTo* reverse() const override;
};

// Fades to opacity 0.
class FadeOut : public FadeTo {
public:
    static FadeOut* create(float seconds);
    FadeOut* clone() const override;
    FadeTo* reverse() const override;
};

class TintTo : public ActionInterval {
public:
    static TintTo* create(float seconds, uint8_t red, uint8_t green, uint8_t blue);
    static TintTo* create(float seconds, const Color3B& color);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    TintTo* clone() const override;
    TintTo* reverse() const override { return nullptr; }

private:
    Color3B _endColor;
    Color3B _startColor;
};

// Adds the deltas to each channel of the colour at start (clamped to 0..255).
class TintBy : public ActionInterval {
public:
    static TintBy* create(float seconds, int16_t deltaRed, int16_t deltaGreen, int16_t deltaBlue);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    TintBy* clone() const override;
    TintBy* reverse() const override;

private:
    int16_t _delta[3] = {0, 0, 0};
    int16_t _start[3] = {255, 255, 255};
};

// Hides and shows the target `times` times; the visibility it had at start
// comes back at the end and when the action is stopped.
class Blink : public ActionInterval {
public:
    static Blink* create(float seconds, int times);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    Blink* clone() const override;
    Blink* reverse() const override;

private:
    int _times = 1;
    bool _originalVisible = true;
};

}  // namespace engine
