// Easing curves as pure functions of normalised time t in [0, 1].
//
// Every curve answers 0 at t = 0 and 1 at t = 1 (the elastic and back curves
// overshoot in between). The ease actions of ActionEase.h apply them to an
// inner action's time; they are also usable on their own.
#pragma once

namespace engine {
namespace tween {

// Polynomial: t^rate, and its mirror images.
float easeIn(float t, float rate);
float easeOut(float t, float rate);
float easeInOut(float t, float rate);

float sineIn(float t);
float sineOut(float t);
float sineInOut(float t);

float exponentialIn(float t);
float exponentialOut(float t);
float exponentialInOut(float t);

// Overshoots by the classic amount 1.70158 before (in) or after (out) moving.
float backIn(float t);
float backOut(float t);
float backInOut(float t);

// Out: four parabolic bounces that touch 1 at t = 1/2.75, 2/2.75, 2.5/2.75 and 1.
float bounceIn(float t);
float bounceOut(float t);
float bounceInOut(float t);

// A decaying sine wave with the given period (0.3 is the usual one).
float elasticIn(float t, float period);
float elasticOut(float t, float period);
float elasticInOut(float t, float period);

}  // namespace tween
}  // namespace engine
