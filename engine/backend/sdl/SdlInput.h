// Turns SDL events into the engine's input: fingers in design points, the
// back key, background / foreground and quit.
//
// The mouse stands in for a touch screen:
//   - the left button is finger 0;
//   - Ctrl held when the left button goes down adds finger 1, mirrored about
//     the point where the drag started, so that dragging pinches. The centre
//     of the mirror sits kMirrorGap / 2 left of that point, so that the two
//     fingers start kMirrorGap apart: a pinch divides by their distance, and
//     fingers on one spot would make the first step a jump to full zoom;
//   - one wheel notch is a short pinch (fingers 20 and 21, kWheelSpan apart
//     at the pointer, spread or closed by kWheelStep, then lifted), outwards
//     for wheel up, inwards for wheel down.
// Real touch-screen fingers keep their SDL finger ids when those are small
// (0..999) and free; otherwise they get the smallest free id. Mouse events
// that SDL synthesises from touches are dropped, so no drag arrives twice
// (the backend also sets SDL's hints against such synthetic events).
// Escape and the Android back key (AC_BACK) are the back key; minimising the
// window (or SDL's app-did-enter-background) sends background, restoring it
// (or app-will-enter-foreground) foreground, once each; closing it quits.
//
// Positions map from window points to design points under the fixed-height
// design: scale = window height / design height, x = px / scale,
// y = (window height - py) / scale.
#pragma once

#include <SDL.h>

#include <map>
#include <vector>

#include "engine/base/Types.h"
#include "engine/events/Touch.h"

namespace engine {

struct SdlInputEvent {
    enum class Kind { Touch, BackKey, Background, Foreground, Resized, Quit };
    Kind kind = Kind::Touch;
    TouchPhase phase = TouchPhase::BEGAN;  // Touch
    int id = 0;                            // Touch
    Vec2 location;                         // Touch: design points
    bool pressed = false;                  // BackKey: down or up
    int width = 0, height = 0;             // Resized: window points
};

class SdlInputTranslator {
public:
    static constexpr int kMouseFinger = 0;
    static constexpr int kMirrorFinger = 1;
    static constexpr int kWheelFingerA = 20;
    static constexpr int kWheelFingerB = 21;
    static constexpr float kMirrorGap = 200.0f;  // design points between the Ctrl-drag fingers at the start
    static constexpr float kWheelSpan = 200.0f;  // design points between the wheel's fingers
    static constexpr float kWheelStep = 1.1f;    // spread factor of one notch

    SdlInputTranslator(int windowWidth, int windowHeight, float designHeight = 1536.0f);

    void setWindowSize(int width, int height);
    Vec2 toDesign(float windowX, float windowY) const;

    // Appends what the event means to `out`. modState is SDL_GetModState()
    // at the time of the event (KMOD_CTRL selects the mirrored finger).
    void translate(const SDL_Event& event, Uint16 modState, std::vector<SdlInputEvent>& out);

private:
    void touch(std::vector<SdlInputEvent>& out, TouchPhase phase, int id, Vec2 location);
    Vec2 mirrored() const;
    int fingerFor(SDL_FingerID finger, bool allocate);

    int _width, _height;
    float _designHeight;
    bool _mouseDown = false;
    bool _mirrored = false;
    Vec2 _mirrorCentre;
    Vec2 _pointer;  // last mouse position, design points
    bool _minimised = false;
    std::map<SDL_FingerID, int> _fingers;
};

}  // namespace engine
