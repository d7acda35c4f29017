// The mapping between the design resolution the game lays out in (points)
// and the window (pixels). The game uses a design of 2048 x 1536 with
// FIXED_HEIGHT: the visible height is the design height and the visible
// width follows the window's aspect ratio (1024 x 768 -> 2048 x 1536,
// 1920 x 1080 -> about 2730.7 x 1536). FIXED_WIDTH is the same on the other
// axis. The visible origin is (0, 0) under both.
//
// Defaults: frame 1024 x 768 pixels, design size equal to the frame size.
// A zero or negative size is refused with a log line and changes nothing.
// A GLView draws nothing itself; backends own the window.
#pragma once

#include <string>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace engine {

enum class ResolutionPolicy { FIXED_HEIGHT, FIXED_WIDTH };

class GLView : public Ref {
public:
    static GLView* create(const std::string& name);

    const std::string& getName() const { return _name; }

    void setFrameSize(float widthPixels, float heightPixels);
    const Size& getFrameSize() const { return _frameSize; }

    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    // The design size after the policy has adjusted it to the window.
    const Size& getDesignResolutionSize() const { return _designSize; }
    ResolutionPolicy getResolutionPolicy() const { return _policy; }

    Size getVisibleSize() const { return _designSize; }
    Vec2 getVisibleOrigin() const { return Vec2::ZERO; }
    // Window pixels per design point.
    float getScaleX() const { return _scale; }
    float getScaleY() const { return _scale; }

private:
    GLView() = default;
    void applyPolicy();

    std::string _name;
    Size _frameSize{1024.0f, 768.0f};
    Size _requestedDesign{1024.0f, 768.0f};
    Size _designSize{1024.0f, 768.0f};
    ResolutionPolicy _policy = ResolutionPolicy::FIXED_HEIGHT;
    float _scale = 1.0f;
};

}  // namespace engine
