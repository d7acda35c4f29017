// What every popup and end-of-level board does to own the screen while it is
// up: a dark layer over the whole window, and a one-by-one touch listener at
// the popup's own scene-graph priority that claims and swallows every touch,
// so nothing under it reacts (its own menus, drawn above it, still do).
#pragma once

#include <cstdint>

namespace engine {
class EventListenerTouchOneByOne;
class LayerColor;
class Node;
}  // namespace engine

namespace ModalPopup {

// The dark layer used by popups (alpha 150).
constexpr uint8_t kPopupDimAlpha = 150;

// A black colour layer of `alpha`, the size of the window, anchored at the
// origin, added to `popup` at z-order 0.
engine::LayerColor* AddDimmer(engine::Node* popup, uint8_t alpha);

// Installs the swallowing listener on `popup` (removed with it).
engine::EventListenerTouchOneByOne* SwallowTouches(engine::Node* popup);

}  // namespace ModalPopup
