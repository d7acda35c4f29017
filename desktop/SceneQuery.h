// Looking into the running scene from the host program: the class of the
// running screen, the node tree as JSON for --dump-at, and the on-screen
// point of a sprite found by the picture it shows, for tap-node.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "engine/base/Types.h"

namespace engine {
class Node;
}

namespace host {

// The class name of a node as the program knows it ("HelloWorld",
// "engine::Sprite" shown as "Sprite").
std::string className(const engine::Node* node);

// The class of the running scene's screen layer: the first game-made node
// among the scene's children (two levels deep), else the scene's own class;
// "" without a running scene.
std::string runningSceneClass();

// The node and its descendants: type, class (when it differs), name, sprite
// frame or file, tag, z, position, scale, rotation, visible, opacity, a
// label's text, and the children in drawing order.
nlohmann::ordered_json dumpNodeTree(const engine::Node* node);

// The centre, in screen design points, of the visible sprite drawn on top
// that shows the frame or picture `name`. False when none is visible.
bool findSpriteOnTop(const std::string& name, engine::Vec2& screenPoint);
// The same for the nth (1 = the first drawn) of the visible sprites showing
// `name`, in drawing order: the fifth level button of a level select, say.
bool findNthSprite(const std::string& name, int nth, engine::Vec2& screenPoint);

// A node's centre in screen design points.
engine::Vec2 centreOnScreen(const engine::Node* node);

}  // namespace host
