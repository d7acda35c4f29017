// Small builders the menu screens share: sprites from atlas frames or files
// that stand in with an empty sprite when the art is missing (the caches log
// the name), so that what hangs on them still exists and the screen still
// runs; frame animations from a name pattern; and the two-picture buttons of
// the menus.
#pragma once

#include <string>
#include <vector>

#include "engine/actions/ActionInterval.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/MenuItem.h"
#include "engine/ui/MenuItemSprite.h"

namespace ScreenArt {

// A sprite of the atlas frame `frameName`; an empty sprite when it is missing.
engine::Sprite* FrameSprite(const std::string& frameName);
// A sprite of the picture file `file`; an empty sprite when it is missing.
engine::Sprite* FileSprite(const std::string& file);
// A FrameSprite at `scale`, added to `parent` with `zOrder` at the point
// (fraction.x × width, fraction.y × height) of the parent's content size.
engine::Sprite* FrameSpriteOn(engine::Node* parent, const std::string& frameName, const engine::Vec2& fraction,
                              float scale, int zOrder);

// "Water_1_%d.png" with 2 -> "Water_1_2.png" (%d or %i).
std::string FrameName(const std::string& format, int number);

// One run through the frames of `format` for each number, `secondsPerFrame`
// each; frames missing from the atlases are left out. Null when none exists.
engine::ActionInterval* FrameAnimation(const std::string& format, const std::vector<int>& numbers,
                                       float secondsPerFrame);
// The same for first..last.
engine::ActionInterval* FrameAnimation(const std::string& format, int first, int last, float secondsPerFrame);
// The run repeated forever; null when no frame exists.
engine::Action* FrameAnimationForever(const std::string& format, int first, int last, float secondsPerFrame);

// A button with distinct normal, pressed and (optional, "" for none)
// disabled frames; buttons of one frame are CreateButton's.
engine::MenuItemSprite* FrameButton(const std::string& normalFrame, const std::string& pressedFrame,
                                    const std::string& disabledFrame, const engine::MenuItem::Callback& callback);

}  // namespace ScreenArt
