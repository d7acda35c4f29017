/*
 * Turns SDL events into the engine's own input events: touches in design coordinates, the back
 * key, background and foreground changes, resizes and quit. translate appends zero or more events
 * to the caller's list. The mouse acts as one finger, or as two mirrored ones with Ctrl held, and
 * a wheel step becomes a complete short pinch. What must last between calls is kept here: the
 * pointer, the drag, the ids of fingers that are down, and whether the window is minimised.
 */
#include "engine/backend/sdl/SdlInput.h"

namespace engine {

namespace {

// Finger ids below this may be used unchanged; larger ones, which might not fit an int, are
// replaced with small free ids.
constexpr SDL_FingerID kMaxPassedThroughId = 1000;

SdlInputEvent simple(SdlInputEvent::Kind kind) {
    SdlInputEvent e;
    e.kind = kind;
    return e;
}

}  // namespace

SdlInputTranslator::SdlInputTranslator(int windowWidth, int windowHeight, float designHeight)
    : _width(windowWidth), _height(windowHeight), _designHeight(designHeight) {}

void SdlInputTranslator::setWindowSize(int width, int height) {
    _width = width;
    _height = height;
}

Vec2 SdlInputTranslator::toDesign(float windowX, float windowY) const {
    // A window without height has no scale; the default point avoids dividing by zero below.
    if (_height <= 0) return {};
    // Only the height sets the scale, so a wider window shows more design width. With a window 768
    // high and a design height of 1536 the scale is 0.5, and window x 100 becomes 200.
    float scale = static_cast<float>(_height) / _designHeight;
    // SDL counts y downwards from the top, the design upwards from the bottom, hence the
    // subtraction.
    return {windowX / scale, (static_cast<float>(_height) - windowY) / scale};
}

// The pointer reflected through a fixed centre: when it moves 10 right and 5 up, the mirror moves
// 10 left and 5 down, so a drag can pinch or rotate.
Vec2 SdlInputTranslator::mirrored() const { return _mirrorCentre * 2.0f - _pointer; }

void SdlInputTranslator::touch(std::vector<SdlInputEvent>& out, TouchPhase phase, int id, Vec2 location) {
    SdlInputEvent e;
    e.kind = SdlInputEvent::Kind::Touch;
    e.phase = phase;
    e.id = id;
    e.location = location;
    out.push_back(e);
}

// Gives a finger the same id from press to lift. Only a press allocates; otherwise an unknown
// finger answers -1.
int SdlInputTranslator::fingerFor(SDL_FingerID finger, bool allocate) {
    auto found = _fingers.find(finger);
    if (found != _fingers.end()) return found->second;
    if (!allocate) return -1;
    // An id is in use while the mouse drag, its mirror or another finger holds it. Sharing one
    // would merge two touches into one.
    auto taken = [this](int id) {
        if (id == kMouseFinger && _mouseDown) return true;
        if (id == kMirrorFinger && _mirrored) return true;
        for (const auto& f : _fingers) {
            if (f.second == id) return true;
        }
        return false;
    };
    int id = 0;
    // Finger 7 keeps id 7 if that is free; finger 5000 gets the lowest free id.
    if (finger >= 0 && finger < kMaxPassedThroughId && !taken(static_cast<int>(finger))) {
        id = static_cast<int>(finger);
    } else {
        while (taken(id)) ++id;
    }
    _fingers[finger] = id;
    return id;
}

void SdlInputTranslator::translate(const SDL_Event& event, Uint16 modState, std::vector<SdlInputEvent>& out) {
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEMOTION:
        case SDL_MOUSEWHEEL: {
            // Touches arrive as finger events; their mouse copies would drag twice.
            Uint32 which = event.type == SDL_MOUSEMOTION ? event.motion.which
                           : event.type == SDL_MOUSEWHEEL ? event.wheel.which
                                                          : event.button.which;
            if (which == SDL_TOUCH_MOUSEID) return;
            break;
        }
        default: break;
    }

    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN: {
            // Only the left button drags, and a second press during a drag is ignored so that
            // BEGAN is not sent twice.
            if (event.button.button != SDL_BUTTON_LEFT || _mouseDown) return;
            _pointer = toDesign(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
            _mouseDown = true;
            // Decided at the press: pressing or releasing Ctrl during the drag changes nothing, so
            // both fingers begin and end together.
            _mirrored = (modState & KMOD_CTRL) != 0;
            // The centre lies half the gap to the left, so the mirrored finger starts a full
            // kMirrorGap left of the pointer.
            _mirrorCentre = _pointer - Vec2(kMirrorGap * 0.5f, 0.0f);
            touch(out, TouchPhase::BEGAN, kMouseFinger, _pointer);
            if (_mirrored) touch(out, TouchPhase::BEGAN, kMirrorFinger, mirrored());
            return;
        }
        case SDL_MOUSEMOTION: {
            // Updated without a button too, because the wheel pinches around the last pointer
            // position.
            _pointer = toDesign(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y));
            if (!_mouseDown) return;
            touch(out, TouchPhase::MOVED, kMouseFinger, _pointer);
            if (_mirrored) touch(out, TouchPhase::MOVED, kMirrorFinger, mirrored());
            return;
        }
        case SDL_MOUSEBUTTONUP: {
            if (event.button.button != SDL_BUTTON_LEFT || !_mouseDown) return;
            _pointer = toDesign(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
            // The touches end before the flags are cleared, as the flags say which fingers are
            // still down.
            touch(out, TouchPhase::ENDED, kMouseFinger, _pointer);
            if (_mirrored) touch(out, TouchPhase::ENDED, kMirrorFinger, mirrored());
            _mouseDown = false;
            _mirrored = false;
            return;
        }
        case SDL_MOUSEWHEEL: {
            // A pinch while a drag is down would mix fingers; the drag wins.
            if (event.wheel.y == 0 || _mouseDown) return;
            float factor = event.wheel.y > 0 ? kWheelStep : 1.0f / kWheelStep;
            // With reversed scrolling SDL flips the sign of y; inverting the factor undoes that,
            // so the same wheel motion zooms the same way.
            if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) factor = 1.0f / factor;
            Vec2 half(kWheelSpan * 0.5f, 0.0f);
            touch(out, TouchPhase::BEGAN, kWheelFingerA, _pointer - half);
            touch(out, TouchPhase::BEGAN, kWheelFingerB, _pointer + half);
            // Both fingers move by the same factor, so their midpoint stays on the pointer. If
            // half were 100 and the factor 1.2, each would go from 100 to 120 away.
            touch(out, TouchPhase::MOVED, kWheelFingerA, _pointer - half * factor);
            touch(out, TouchPhase::MOVED, kWheelFingerB, _pointer + half * factor);
            // Ended at once: a wheel step has no release event of its own, and the two fingers
            // would otherwise stay down.
            touch(out, TouchPhase::ENDED, kWheelFingerA, _pointer - half * factor);
            touch(out, TouchPhase::ENDED, kWheelFingerB, _pointer + half * factor);
            return;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            bool down = event.type == SDL_FINGERDOWN;
            int id = fingerFor(event.tfinger.fingerId, down);
            if (id < 0) return;  // a move or lift of a finger we never saw go down
            // SDL gives finger positions as fractions of the window, so 0.5 in a window 1024 wide
            // is pixel 512.
            Vec2 at = toDesign(event.tfinger.x * static_cast<float>(_width),
                               event.tfinger.y * static_cast<float>(_height));
            TouchPhase phase = down ? TouchPhase::BEGAN
                               : event.type == SDL_FINGERUP ? TouchPhase::ENDED
                                                            : TouchPhase::MOVED;
            touch(out, phase, id, at);
            // Erased only after the ENDED touch has used the id, which is then free for the next
            // finger.
            if (event.type == SDL_FINGERUP) _fingers.erase(event.tfinger.fingerId);
            return;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            SDL_Keycode key = event.key.keysym.sym;
            if (key != SDLK_ESCAPE && key != SDLK_AC_BACK) return;
            // A held key repeats its key-down; only the first counts, giving one press for each
            // release.
            if (event.type == SDL_KEYDOWN && event.key.repeat) return;
            SdlInputEvent e = simple(SdlInputEvent::Kind::BackKey);
            e.pressed = event.type == SDL_KEYDOWN;
            out.push_back(e);
            return;
        }
        case SDL_WINDOWEVENT: {
            switch (event.window.event) {
                case SDL_WINDOWEVENT_MINIMIZED:
                    // The flag lets a single Background through even if several events report the
                    // same change, and Foreground follows only after a Background.
                    if (!_minimised) out.push_back(simple(SdlInputEvent::Kind::Background));
                    _minimised = true;
                    return;
                case SDL_WINDOWEVENT_RESTORED:
                // A minimised window may come back maximised, so both count as a return; without a
                // prior minimise neither reports anything.
                case SDL_WINDOWEVENT_MAXIMIZED:
                    if (_minimised) out.push_back(simple(SdlInputEvent::Kind::Foreground));
                    _minimised = false;
                    return;
                case SDL_WINDOWEVENT_SIZE_CHANGED: {
                    // The scale changes here at once, so events translated after this one already
                    // use the new size.
                    setWindowSize(event.window.data1, event.window.data2);
                    SdlInputEvent e = simple(SdlInputEvent::Kind::Resized);
                    e.width = event.window.data1;
                    e.height = event.window.data2;
                    out.push_back(e);
                    return;
                }
                // SDL also sends SDL_QUIT when the last window closes, so the receiver may see
                // Quit twice.
                case SDL_WINDOWEVENT_CLOSE: out.push_back(simple(SdlInputEvent::Kind::Quit)); return;
#ifdef __EMSCRIPTEN__
                // The page hidden (another tab, the phone's home screen) or shown again.
                case SDL_WINDOWEVENT_HIDDEN:
                    if (!_minimised) out.push_back(simple(SdlInputEvent::Kind::Background));
                    _minimised = true;
                    return;
                case SDL_WINDOWEVENT_SHOWN:
                    if (_minimised) out.push_back(simple(SdlInputEvent::Kind::Foreground));
                    _minimised = false;
                    return;
#endif
                default: return;
            }
        }
        // The same on platforms where SDL reports the app's own lifecycle.
        case SDL_APP_DIDENTERBACKGROUND:
            // Shares the flag with the window events, so a platform that sends both kinds still
            // yields one Background.
            if (!_minimised) out.push_back(simple(SdlInputEvent::Kind::Background));
            _minimised = true;
            return;
        case SDL_APP_WILLENTERFOREGROUND:
            if (_minimised) out.push_back(simple(SdlInputEvent::Kind::Foreground));
            _minimised = false;
            return;
        case SDL_APP_TERMINATING:
        case SDL_QUIT: out.push_back(simple(SdlInputEvent::Kind::Quit)); return;
        default: return;
    }
}

}  // namespace engine
