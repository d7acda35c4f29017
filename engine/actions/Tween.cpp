/*
 * Computes easing curves, each from its arguments alone. The in-out forms run an in curve at half
 * height over the first half of the time and an out curve over the second, meeting at 0.5. Several
 * formulas do not land exactly on 0 or 1, so those functions answer the ends directly.
 */
#include "engine/actions/Tween.h"

#include <cmath>

namespace engine {
namespace tween {

namespace {
constexpr float kPi = 3.14159265358979323846f;
constexpr float kBackOvershoot = 1.70158f;
// The in-out back curve overshoots as far as the others in half the time.
constexpr float kBackInOutOvershoot = kBackOvershoot * 1.525f;
}  // namespace

float easeIn(float t, float rate) { return std::pow(t, rate); }

// The inverse of easeIn: at rate 2, 0.25 gives 0.5. The rate must not be 0.
float easeOut(float t, float rate) { return std::pow(t, 1.0f / rate); }

float easeInOut(float t, float rate) {
    // At rate 2, t = 0.25 becomes 0.5 and gives 0.125; t = 0.75 becomes 1.5 and gives 0.875.
    t *= 2.0f;
    if (t < 1.0f) return 0.5f * std::pow(t, rate);
    return 1.0f - 0.5f * std::pow(2.0f - t, rate);
}

float sineIn(float t) { return 1.0f - std::cos(t * kPi / 2.0f); }

float sineOut(float t) { return std::sin(t * kPi / 2.0f); }

float sineInOut(float t) { return 0.5f * (1.0f - std::cos(t * kPi)); }

// Without the test, t = 0 would give 2^-10, about 0.001, and the movement would begin with a small
// jump.
float exponentialIn(float t) { return t <= 0.0f ? 0.0f : std::pow(2.0f, 10.0f * (t - 1.0f)); }

float exponentialOut(float t) { return t >= 1.0f ? 1.0f : 1.0f - std::pow(2.0f, -10.0f * t); }

float exponentialInOut(float t) {
    if (t <= 0.0f || t >= 1.0f) return t <= 0.0f ? 0.0f : 1.0f;
    if (t < 0.5f) return 0.5f * std::pow(2.0f, 10.0f * (2.0f * t - 1.0f));
    return 1.0f - 0.5f * std::pow(2.0f, -10.0f * (2.0f * t - 1.0f));
}

// Negative until t passes about 0.63: t = 0.5 gives about -0.088.
float backIn(float t) { return t * t * ((kBackOvershoot + 1.0f) * t - kBackOvershoot); }

float backOut(float t) {
    t -= 1.0f;
    return t * t * ((kBackOvershoot + 1.0f) * t + kBackOvershoot) + 1.0f;
}

float backInOut(float t) {
    const float s = kBackInOutOvershoot;
    t *= 2.0f;
    if (t < 1.0f) return 0.5f * t * t * ((s + 1.0f) * t - s);
    t -= 2.0f;
    return 0.5f * (t * t * ((s + 1.0f) * t + s) + 2.0f);
}

float bounceOut(float t) {
    // Each bounce is 7.5625 (x - centre)^2 + floor, reaching 1 at its ends.
    constexpr float k = 7.5625f;
    // k is 2.75 squared, so this arc reaches 1 at t = 1/2.75. In the next one, t = 0.5 lies
    // 0.125/2.75 before the centre and gives 0.015625 + 0.75 = 0.765625.
    if (t < 1.0f / 2.75f) return k * t * t;
    if (t < 2.0f / 2.75f) {
        t -= 1.5f / 2.75f;
        return k * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return k * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return k * t * t + 0.984375f;
}

float bounceIn(float t) { return 1.0f - bounceOut(1.0f - t); }

float bounceInOut(float t) {
    if (t < 0.5f) return 0.5f * bounceIn(2.0f * t);
    return 0.5f * bounceOut(2.0f * t - 1.0f) + 0.5f;
}

// The period is a divisor and must not be 0. The quarter-period shift starts the sine at -1, so
// the curve leaves from 0.
float elasticOut(float t, float period) {
    if (t <= 0.0f || t >= 1.0f) return t <= 0.0f ? 0.0f : 1.0f;
    return std::pow(2.0f, -10.0f * t) * std::sin((t - period / 4.0f) * 2.0f * kPi / period) + 1.0f;
}

float elasticIn(float t, float period) {
    if (t <= 0.0f || t >= 1.0f) return t <= 0.0f ? 0.0f : 1.0f;
    t -= 1.0f;
    return -std::pow(2.0f, 10.0f * t) * std::sin((t - period / 4.0f) * 2.0f * kPi / period);
}

float elasticInOut(float t, float period) {
    if (t <= 0.0f || t >= 1.0f) return t <= 0.0f ? 0.0f : 1.0f;
    // Time now runs from -1 to 1: the wave grows up to 0 and dies away after it. Both branches
    // give 0.5 at 0.
    t = 2.0f * t - 1.0f;
    const float wave = std::sin((t - period / 4.0f) * 2.0f * kPi / period);
    if (t < 0.0f) return -0.5f * std::pow(2.0f, 10.0f * t) * wave;
    return 0.5f * std::pow(2.0f, -10.0f * t) * wave + 1.0f;
}

}  // namespace tween
}  // namespace engine
