/*
 * Feeds hand-built SDL events to the input translator and checks the touches, back key presses and
 * window notices that it appends to the caller's list. No window is opened: the translator gets a
 * window size when it is made and follows the size events after that. It remembers what came
 * before, such as a held button, the finger ids in use and whether the app is minimised, so the
 * order of the calls is part of each case and each case starts with a new translator. The modifier
 * keys come as an argument, so Ctrl needs no keyboard.
 */
#include "engine/backend/sdl/SdlInput.h"

#include <gtest/gtest.h>

#include <vector>

using engine::SdlInputEvent;
using engine::SdlInputTranslator;
using engine::TouchPhase;
using engine::Vec2;

namespace {

// A 1024 x 768 window: one window point is 2 design points (1536 / 768).
constexpr int kW = 1024, kH = 768;

// Positions are window points with y growing downwards. `which` is 0 for a real mouse;
// SDL_TOUCH_MOUSEID marks a mouse event that SDL made from a touch.
SDL_Event mouseButton(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    e.button.which = which;
    return e;
}

SDL_Event mouseMotion(int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.which = which;
    return e;
}

// Sets no position, so a test has to send a mouse motion first to place the pointer.
SDL_Event wheel(int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = y;
    e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    return e;
}

// SDL gives finger positions as fractions of the window from 0 to 1, with y downwards, unlike the
// window points of the mouse.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// The repeat count stays 0, which marks a first press. A test of held keys sets it by hand.
SDL_Event key(Uint32 type, SDL_Keycode sym) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    return e;
}

// For a size change the two numbers are the new width and height. The other window events used
// here leave them at 0.
SDL_Event window(Uint8 what, int a = 0, int b = 0) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    e.window.data1 = a;
    e.window.data2 = b;
    return e;
}

struct Finger {
    TouchPhase phase;
    int id;
    Vec2 at;
};

// Keeps the touches in the order they were sent and drops the other kinds, so the index of a
// finger counts touches only.
std::vector<Finger> fingers(const std::vector<SdlInputEvent>& events) {
    std::vector<Finger> out;
    for (const SdlInputEvent& e : events) {
        if (e.kind == SdlInputEvent::Kind::Touch) out.push_back({e.phase, e.id, e.location});
    }
    return out;
}

// Positions are compared with a small tolerance, since the scaling is done in floats.
void expectFinger(const Finger& f, TouchPhase phase, int id, Vec2 at) {
    EXPECT_EQ(f.phase, phase);
    EXPECT_EQ(f.id, id);
    EXPECT_NEAR(f.at.x, at.x, 1e-3);
    EXPECT_NEAR(f.at.y, at.y, 1e-3);
}

}  // namespace

TEST(SdlInput, WindowPointsMapToDesignPointsUnderTheFixedHeight) {
    struct Row {
        int w, h;
        float px, py;
        Vec2 design;
    };
    // The scale is 1536 divided by the window height, and y is turned over. In the 1536 x 768
    // window the scale is 2, so x 1536 becomes 3072. In the 768 x 1536 window it is 1, and y 1436
    // becomes 1536 - 1436 = 100.
    const Row rows[] = {
        {1024, 768, 0, 768, {0, 0}},         // bottom-left corner
        {1024, 768, 0, 0, {0, 1536}},        // top-left: the design height
        {1024, 768, 512, 384, {1024, 768}},  // centre
        {1536, 768, 1536, 768, {3072, 0}},   // a wide window shows more width
        {768, 1536, 100, 1436, {100, 100}},  // one point per design point
    };
    for (const Row& r : rows) {
        SdlInputTranslator t(r.w, r.h);
        Vec2 d = t.toDesign(r.px, r.py);
        EXPECT_NEAR(d.x, r.design.x, 1e-3) << r.w << "x" << r.h;
        EXPECT_NEAR(d.y, r.design.y, 1e-3) << r.w << "x" << r.h;
    }
}

TEST(SdlInput, TheLeftButtonIsOneFingerFromDownToUp) {
    SdlInputTranslator t(kW, kH);
    std::vector<SdlInputEvent> out;
    t.translate(mouseMotion(10, 10), 0, out);  // hovering is no touch
    t.translate(mouseButton(SDL_MOUSEBUTTONDOWN, 100, 700), 0, out);
    t.translate(mouseMotion(150, 650), 0, out);
    t.translate(mouseButton(SDL_MOUSEBUTTONUP, 160, 640), 0, out);
    t.translate(mouseMotion(170, 630), 0, out);  // after the release: nothing
    std::vector<Finger> f = fingers(out);
    ASSERT_EQ(f.size(), 3u);
    // Window point (100, 700) gives x = 100 * 2 = 200 and y = (768 - 700) * 2 = 136.
    expectFinger(f[0], TouchPhase::BEGAN, 0, {200, 136});
    expectFinger(f[1], TouchPhase::MOVED, 0, {300, 236});
    expectFinger(f[2], TouchPhase::ENDED, 0, {320, 256});
}

TEST(SdlInput, CtrlDragAddsASecondFingerMirroredAboutTheStartSoThatItPinches) {
    SdlInputTranslator t(kW, kH);
    std::vector<SdlInputEvent> out;
    t.translate(mouseButton(SDL_MOUSEBUTTONDOWN, 500, 400), KMOD_LCTRL, out);  // design (1000, 736)
    t.translate(mouseMotion(550, 380), KMOD_LCTRL, out);                       // design (1100, 776)
    // Ctrl is already released here, yet the second finger must still be lifted: whether there are
    // two fingers is decided when the button goes down.
    t.translate(mouseButton(SDL_MOUSEBUTTONUP, 600, 400), 0, out);             // design (1200, 736)
    std::vector<Finger> f = fingers(out);
    ASSERT_EQ(f.size(), 6u);
    // The mirror's centre is 100 points left of the start, (900, 736): the
    // fingers start 200 apart, never on one spot.
    expectFinger(f[0], TouchPhase::BEGAN, 0, {1000, 736});
    expectFinger(f[1], TouchPhase::BEGAN, 1, {800, 736});
    expectFinger(f[2], TouchPhase::MOVED, 0, {1100, 776});
    // The mirrored finger is twice the centre minus the first finger: (2 * 900 - 1100, 2 * 736 -
    // 776) = (700, 696).
    expectFinger(f[3], TouchPhase::MOVED, 1, {700, 696});
    expectFinger(f[4], TouchPhase::ENDED, 0, {1200, 736});
    expectFinger(f[5], TouchPhase::ENDED, 1, {600, 736});
    // Dragging away from the start spreads the fingers: 200 apart, then 600.
    EXPECT_NEAR(f[0].at.distance(f[1].at), 200.0f, 1e-3);
    EXPECT_NEAR(f[4].at.distance(f[5].at), 600.0f, 1e-3);
}

TEST(SdlInput, ADragWithoutCtrlIsOneFingerEvenIfCtrlComesLater) {
    SdlInputTranslator t(kW, kH);
    std::vector<SdlInputEvent> out;
    t.translate(mouseButton(SDL_MOUSEBUTTONDOWN, 500, 400), 0, out);
    t.translate(mouseMotion(550, 380), KMOD_LCTRL, out);
    t.translate(mouseButton(SDL_MOUSEBUTTONUP, 600, 400), KMOD_LCTRL, out);
    // The second finger would have id 1. Ctrl pressed in mid-drag must not add one, as that finger
    // would have had no BEGAN.
    for (const Finger& f : fingers(out)) EXPECT_EQ(f.id, 0);
    EXPECT_EQ(fingers(out).size(), 3u);
}

TEST(SdlInput, EachWheelNotchIsAShortPinchAroundThePointer) {
    struct Row {
        int notch;
        bool spreads;
    };
    for (Row r : {Row{1, true}, Row{-1, false}}) {
        SdlInputTranslator t(kW, kH);
        std::vector<SdlInputEvent> out;
        // The pinch has to be centred on the last known pointer position, so this motion must come
        // before the wheel event.
        t.translate(mouseMotion(256, 384), 0, out);  // design (512, 768)
        t.translate(wheel(r.notch), 0, out);
        std::vector<Finger> f = fingers(out);
        ASSERT_EQ(f.size(), 6u);
        EXPECT_EQ(f[0].phase, TouchPhase::BEGAN);
        EXPECT_EQ(f[1].phase, TouchPhase::BEGAN);
        // The two fingers need different ids, or they would be taken for one.
        EXPECT_NE(f[0].id, f[1].id);
        float before = f[0].at.distance(f[1].at);
        float after = f[4].at.distance(f[5].at);
        EXPECT_GT(before, 0.0f);
        EXPECT_EQ(after > before, r.spreads);
        // One notch changes the distance by the factor 1.1, up or down, so a notch back undoes a
        // notch forward.
        EXPECT_NEAR(after / before, r.spreads ? 1.1f : 1.0f / 1.1f, 1e-4);
        // Centred on the pointer, from down to lift.
        for (size_t i = 0; i < 6; i += 2) {
            // The events come in pairs, one for each finger, so the middle of a pair is the centre
            // of the pinch at that moment.
            Vec2 mid = f[i].at.getMidpoint(f[i + 1].at);
            EXPECT_NEAR(mid.x, 512.0f, 1e-3);
            EXPECT_NEAR(mid.y, 768.0f, 1e-3);
        }
        EXPECT_EQ(f[4].phase, TouchPhase::ENDED);
        EXPECT_EQ(f[5].phase, TouchPhase::ENDED);
    }
}

TEST(SdlInput, RealFingersPassThroughWithTheirIdsAndTheirMouseCopiesAreDropped) {
    SdlInputTranslator t(kW, kH);
    std::vector<SdlInputEvent> out;
    t.translate(finger(SDL_FINGERDOWN, 3, 0.5f, 0.5f), 0, out);
    // SDL's mouse copy of finger 3, at the same spot. Passed on, it would count as a further
    // touch.
    t.translate(mouseButton(SDL_MOUSEBUTTONDOWN, 512, 384, SDL_TOUCH_MOUSEID), 0, out);
    t.translate(finger(SDL_FINGERDOWN, 7, 0.25f, 1.0f), 0, out);
    t.translate(finger(SDL_FINGERMOTION, 3, 0.5f, 0.25f), 0, out);
    t.translate(mouseMotion(512, 200, SDL_TOUCH_MOUSEID), 0, out);
    t.translate(finger(SDL_FINGERUP, 3, 0.5f, 0.25f), 0, out);
    t.translate(finger(SDL_FINGERUP, 7, 0.25f, 1.0f), 0, out);
    t.translate(mouseButton(SDL_MOUSEBUTTONUP, 512, 200, SDL_TOUCH_MOUSEID), 0, out);
    std::vector<Finger> f = fingers(out);
    // Of the eight events, the three that carry the touch mouse id are dropped.
    ASSERT_EQ(f.size(), 5u);
    expectFinger(f[0], TouchPhase::BEGAN, 3, {1024, 768});
    expectFinger(f[1], TouchPhase::BEGAN, 7, {512, 0});
    // The fraction 0.25 from the top gives y = (1 - 0.25) * 1536 = 1152.
    expectFinger(f[2], TouchPhase::MOVED, 3, {1024, 1152});
    expectFinger(f[3], TouchPhase::ENDED, 3, {1024, 1152});
    expectFinger(f[4], TouchPhase::ENDED, 7, {512, 0});
}

TEST(SdlInput, HugeOrCollidingFingerIdsGetTheSmallestFreeId) {
    SdlInputTranslator t(kW, kH);
    std::vector<SdlInputEvent> out;
    t.translate(mouseButton(SDL_MOUSEBUTTONDOWN, 10, 10), 0, out);        // finger 0
    // A small id is kept only while it is free. Here the held mouse button already has 0, so this
    // finger gets 1.
    t.translate(finger(SDL_FINGERDOWN, 0, 0.1f, 0.1f), 0, out);          // 0 is the mouse's
    t.translate(finger(SDL_FINGERDOWN, 123456789, 0.2f, 0.2f), 0, out);  // too large
    // A motion without a touch before it is ignored, so it neither takes an id nor sends a MOVED.
    t.translate(finger(SDL_FINGERMOTION, 99, 0.2f, 0.2f), 0, out);       // never went down
    std::vector<Finger> f = fingers(out);
    ASSERT_EQ(f.size(), 3u);
    EXPECT_EQ(f[0].id, 0);
    EXPECT_EQ(f[1].id, 1);
    // The ids 0 and 1 are in use by now, so the finger with the large id gets 2.
    EXPECT_EQ(f[2].id, 2);
}

TEST(SdlInput, EscapeAndTheAndroidBackKeyAreTheBackKey) {
    SdlInputTranslator t(kW, kH);
    std::vector<SdlInputEvent> out;
    t.translate(key(SDL_KEYDOWN, SDLK_ESCAPE), 0, out);
    t.translate(key(SDL_KEYUP, SDLK_ESCAPE), 0, out);
    t.translate(key(SDL_KEYDOWN, SDLK_AC_BACK), 0, out);
    t.translate(key(SDL_KEYDOWN, SDLK_a), 0, out);
    SDL_Event repeat = key(SDL_KEYDOWN, SDLK_ESCAPE);
    // A held key repeats its key-down event. Only the first press may count, or one long press
    // would go back several times.
    repeat.key.repeat = 1;
    t.translate(repeat, 0, out);
    // Two of the five events give nothing: the ordinary letter and the repeat.
    ASSERT_EQ(out.size(), 3u);
    for (const SdlInputEvent& e : out) EXPECT_EQ(e.kind, SdlInputEvent::Kind::BackKey);
    EXPECT_TRUE(out[0].pressed);
    EXPECT_FALSE(out[1].pressed);
    EXPECT_TRUE(out[2].pressed);
}

TEST(SdlInput, MinimisingAndRestoringSendBackgroundAndForegroundOnce) {
    SdlInputTranslator t(kW, kH);
    std::vector<SdlInputEvent> out;
    t.translate(window(SDL_WINDOWEVENT_RESTORED), 0, out);  // not minimised: nothing
    t.translate(window(SDL_WINDOWEVENT_MINIMIZED), 0, out);
    // The second minimise sends nothing, because the translator already counts the app as in the
    // background.
    t.translate(window(SDL_WINDOWEVENT_MINIMIZED), 0, out);
    t.translate(window(SDL_WINDOWEVENT_RESTORED), 0, out);
    t.translate(window(SDL_WINDOWEVENT_CLOSE), 0, out);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0].kind, SdlInputEvent::Kind::Background);
    EXPECT_EQ(out[1].kind, SdlInputEvent::Kind::Foreground);
    EXPECT_EQ(out[2].kind, SdlInputEvent::Kind::Quit);
}

TEST(SdlInput, AResizedWindowChangesTheMapping) {
    SdlInputTranslator t(kW, kH);
    std::vector<SdlInputEvent> out;
    t.translate(window(SDL_WINDOWEVENT_SIZE_CHANGED, 2048, 1536), 0, out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].kind, SdlInputEvent::Kind::Resized);
    // At 2048 x 1536 the scale is 1, so the press lands on (100, 100). Under the old size it would
    // give (200, -1336), far below the design area.
    t.translate(mouseButton(SDL_MOUSEBUTTONDOWN, 100, 1436), 0, out);
    // at() throws if no touch was sent, where plain indexing would read past the end.
    expectFinger(fingers(out).at(0), TouchPhase::BEGAN, 0, {100, 100});
}

TEST(SdlInput, TheAppLifecycleEventsOfMobilePlatformsCountAsMinimiseAndRestore) {
    SdlInputTranslator t(kW, kH);
    std::vector<SdlInputEvent> out;
    SDL_Event e{};
    e.type = SDL_APP_DIDENTERBACKGROUND;
    t.translate(e, 0, out);
    // Both kinds of event share one background state, so a platform that sends both does not pause
    // the game twice.
    t.translate(window(SDL_WINDOWEVENT_MINIMIZED), 0, out);  // already in the background
    e.type = SDL_APP_WILLENTERFOREGROUND;
    t.translate(e, 0, out);
    t.translate(window(SDL_WINDOWEVENT_RESTORED), 0, out);  // already back
    // The same event object is used again with another type, as its type alone decides the outcome
    // here.
    e.type = SDL_APP_TERMINATING;
    t.translate(e, 0, out);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0].kind, SdlInputEvent::Kind::Background);
    EXPECT_EQ(out[1].kind, SdlInputEvent::Kind::Foreground);
    EXPECT_EQ(out[2].kind, SdlInputEvent::Kind::Quit);
}
