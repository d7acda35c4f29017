// The frame the help, about and more-games popups share: the dark layer and
// the swallowing listener of ModalPopup, a board picture centred on the
// window at z-order 1 that waits hidden until GrowIn shows it at scale 1 and
// grows it to scale 2 with an elastic ease-out over a second, and their
// close/next/back buttons: one frame, pressed at 0.9, the item at scale 0.5,
// the click sound before the callback. Positions on the board are in the
// board's own (unscaled) content size.
#pragma once

#include <functional>
#include <string>

#include "engine/base/Types.h"

namespace engine {
class Action;
class Layer;
class MenuItemSprite;
class Node;
class Ref;
class Sprite;
}  // namespace engine

namespace PopupBoard {

constexpr int kZOrder = 2001;

// Dims the window, swallows touches and adds the hidden board.
engine::Sprite* AddBoard(engine::Layer* popup, const std::string& boardFrame);

// Shows the board and runs its entry; the action is returned so the popup
// can keep it.
engine::Action* GrowIn(engine::Sprite* board);

engine::MenuItemSprite* Button(const std::string& frame, int tag, engine::Vec2 at,
                               const std::function<void(engine::Ref*)>& callback);

}  // namespace PopupBoard
