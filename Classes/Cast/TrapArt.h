// The pictures and effects that traps and devices put into the world layer.
//
// FrameSprite: a sprite of the frame, or an empty sprite standing in for
// missing art (the sprite-frame cache logs the name), so that a level with a
// missing picture still plays.
// Effects are the engine's particle systems read from the pack's particle
// files; CreateEffect never answers null (a missing file draws nothing).
#pragma once

#include <string>

#include "engine/base/Types.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

namespace TrapArt {

engine::Sprite* FrameSprite(const std::string& frameName);

// A particle system of `file`, removing itself once it has finished when
// `removeWhenFinished` is set.
engine::Node* CreateEffect(const std::string& file, bool removeWhenFinished);
// Starts a kept effect again from its beginning.
void RestartEffect(engine::Node* effect);
// A particle system of `file` with its emission angle (degrees), gravity
// (points per second squared) and particle life (seconds) set as given.
engine::Node* CreateTrail(const std::string& file, bool removeWhenFinished, float angle, const engine::Vec2& gravity,
                          float life);

}  // namespace TrapArt
