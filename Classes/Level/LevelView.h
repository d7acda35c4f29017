// The view of a level on a screen of any shape: where the level lies in the
// world layer, how far the layer may move at a zoom, and where the start move
// goes. The play scene moves its world layer by these rules; the level checker
// uses them to tell a designer what a level's start view shows.
//
// The world layer's content size is the screen (W x H design points, H being
// 1536); it scales about its middle and its position is its bottom-left
// corner on the screen. The level is the 2048 x 1536 base area plus
// ExtendWidth to its right and ExtendHeight above it. On a screen wider than
// 2048 the base area is centred (the centring offset X0 is half the
// difference) and the margins beside it show the world's border art; on a
// narrower screen X0 is 0 and the view pans over the level instead. The view
// shows the level from its bottom to its top and from end to end, and of the
// margins beside it only as much as a view wider than the level must show
// (split evenly), never anything beyond.
//
// Header only and free of the scene, so that tools can use it.
#pragma once

#include <algorithm>

#include "engine/base/Types.h"

struct LevelView {
    static constexpr float kBaseWidth = 2048;
    static constexpr float kBaseHeight = 1536;
    static constexpr float kStartZoom = 2;
    // The dock hides the screen's bottom strip up to this fraction of H.
    static constexpr float kDockCover = 0.11f;

    float W = 2048;
    float H = 1536;
    float extendWidth = 0;
    float extendHeight = 0;

    static float CentringOffset(float screenWidth) {
        return screenWidth > kBaseWidth ? (screenWidth - kBaseWidth) / 2 : 0;
    }
    float X0() const { return CentringOffset(W); }
    float Top() const { return kBaseHeight + extendHeight; }
    // The level's own ends in the world layer (where its walls stand).
    float LevelLeft() const { return X0(); }
    float LevelRight() const { return X0() + kBaseWidth + extendWidth; }
    // How much of the margin beside each end a view at scale z must show:
    // none while the view is no wider than the level.
    float Margin(float z) const { return std::max(0.0f, (W / z - (LevelRight() - LevelLeft())) / 2); }
    // The world layer's extent a view at scale z may show.
    float ShownLeft(float z) const { return LevelLeft() - Margin(z); }
    float ShownRight(float z) const { return LevelRight() + Margin(z); }

    // Bounds of the world layer's position at scale z: at the upper x bound
    // the screen's left edge shows ShownLeft, at the lower one its right edge
    // shows ShownRight; the same upwards with 0 and Top().
    float XUpper(float z) const { return W / 2 * (z - 1) - z * ShownLeft(z); }
    float XLower(float z) const { return W / 2 * (1 + z) - z * ShownRight(z); }
    float YUpper(float z) const { return H / 2 * (z - 1); }
    float YLower(float z) const { return H / 2 * (1 + z) - z * Top(); }

    // Clamps in the order x upper, y upper, y lower, x lower (a later clamp
    // wins where two conflict); `yUpperShift` lowers the upper y bound.
    engine::Vec2 Clamp(const engine::Vec2& position, float z, float yUpperShift = 0) const {
        engine::Vec2 p = position;
        p.x = std::min(p.x, XUpper(z));
        p.y = std::min(p.y, YUpper(z) - yUpperShift);
        p.y = std::max(p.y, YLower(z));
        p.x = std::max(p.x, XLower(z));
        return p;
    }

    // The part of the world layer on the screen for a layer at `position`
    // and scale z.
    engine::Rect Shown(const engine::Vec2& position, float z) const {
        const float left = (W / 2 * (z - 1) - position.x) / z;
        const float bottom = (H / 2 * (z - 1) - position.y) / z;
        return engine::Rect(left, bottom, W / z, H / z);
    }

    // Where the start move takes the layer for a level's "STARTPOSITION", at
    // the start zoom: 1 left end top, 2 left end bottom, 3 left end middle,
    // 4 right end of the base area top, 5 the same at the bottom, any other
    // the unmoved middle. Inside the bounds.
    engine::Vec2 StartCorner(int startPosition) const {
        const float z = kStartZoom;
        const float left = XUpper(z);
        // The base area's right end at the screen's right edge.
        const float right = W / 2 * (1 + z) - z * (X0() + kBaseWidth + Margin(z));
        const float top = YLower(z);
        const float bottom = YUpper(z);
        engine::Vec2 target(0, 0);
        switch (startPosition) {
            case 1: target = engine::Vec2(left, top); break;
            case 2: target = engine::Vec2(left, bottom); break;
            case 3: target = engine::Vec2(left, 0); break;
            case 4: target = engine::Vec2(right, top); break;
            case 5: target = engine::Vec2(right, bottom); break;
            default: break;
        }
        return Clamp(target, z);
    }

    // Whether the view of a layer at `position`, zoom z, shows all of `box`
    // clear of the dock.
    bool Holds(const engine::Vec2& position, float z, const engine::Rect& box) const {
        engine::Rect shown = Shown(position, z);
        const float docked = kDockCover * H / z;
        return box.getMinX() >= shown.getMinX() && box.getMaxX() <= shown.getMaxX() &&
               box.getMinY() >= shown.getMinY() + docked && box.getMaxY() <= shown.getMaxY();
    }

    // `position` when its view shows `box` clear of the dock; otherwise the
    // view centred on `box` above the dock. Clamped into the bounds either
    // way (at a level's edge the bounds win).
    engine::Vec2 Showing(const engine::Vec2& position, float z, const engine::Rect& box) const {
        if (Holds(position, z, box)) return Clamp(position, z);
        const engine::Rect shown = Shown(position, z);
        const float docked = kDockCover * H / z;
        // The shown rectangle moves against the layer: a layer moved by d
        // shows the world d / z further left or down.
        const float dx = shown.getMidX() - box.getMidX();
        const float dy = (shown.getMinY() + docked + shown.getMaxY()) / 2 - box.getMidY();
        return Clamp(engine::Vec2(position.x + dx * z, position.y + dy * z), z);
    }
};
