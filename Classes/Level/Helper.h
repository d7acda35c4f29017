// Small rules shared by several screens: the lives rule, and the play
// scene's placement geometry for action icons.
//
// A Helper made for a play scene remembers the screen it was made for (W x H
// design pixels and the scale factors W / 1920, H / 1280); the placement
// rules measure with it. Positions are world-layer pixels; lists keep their
// placeholder at index 0, which the rules skip.
#pragma once

#include "engine/base/RefVector.h"
#include "engine/base/Types.h"

class ActionIcon;
class Platform;

class Helper {
public:
    // Reads the screen from the director's visible size.
    Helper();
    explicit Helper(const engine::Size& screenSize);

    // Takes n lives from "life". Nothing happens when "life" is 0 or less, and
    // "life" never goes below 0. Time owed since the saved countdown is
    // credited first, so the life is taken from the count the player had.
    void RemoveLife(int n);

    // The platform under a dragged icon: the first one (index 1 up) that
    // allows icons and whose span holds the icon's drag point, with the drag
    // point from 50 below to 100 above its top there (the top under the drag
    // point, on a slope or a falling piece as it is now). Null when none does.
    Platform* CountDistane(const engine::RefVector<Platform>& platforms, const ActionIcon* icon) const;

    // Whether `icon`, held at `point` (its position), may be dropped on
    // `platform`: no other placed icon within 0.7 icon widths across and 100
    // pixels up or down, a platform that allows icons, its bottom just on or
    // over the top under `point`, inside the platform's span, and a drill kept 40 pixels from either end of a piece
    // that can be drilled. Shows the green or the red column accordingly and,
    // when valid, remembers the platform as the icon's drop platform.
    bool CheckCollisonPlatformWithIcon(Platform* platform, ActionIcon* icon,
                                       const engine::RefVector<ActionIcon>& icons,
                                       const engine::Vec2& point) const;

    // The claw's measure: the Euclidean distance between two points.
    static float CountDistanceForClawAction(float x1, float y1, float x2, float y2);

    float W() const { return _screenSize.width; }
    float H() const { return _screenSize.height; }
    float ScaleWidth() const { return _scaleWidth; }
    float ScaleHeight() const { return _scaleHeight; }

private:
    engine::Size _screenSize;
    float _scaleWidth = 1;    // W / 1920
    float _scaleHeight = 1;   // H / 1280
};
