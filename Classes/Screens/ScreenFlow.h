// Where the end-of-level boards lead. The boards replace the running scene
// (without a transition) by a new play scene, the world map or a world's
// level select, and open popups over themselves (the life shop, the
// skip-level confirmation, the reward popups).
//
// The level select, the world map, the shops and the rewards register their
// factories here at start-up; until a screen is registered, going to it logs
// one line and the board stays as it is. Levels themselves need no
// registration: PlayLevel builds a new HelloWorld.
#pragma once

#include <functional>
#include <string>

namespace engine {
class Node;
class Scene;
}  // namespace engine

namespace ScreenFlow {

enum class Screen { WorldMap, LevelSelect };
enum class Popup { LifeShop, GoldShop, SkipLevelConfirm, RewardEach5Level, RewardTutorial };

using SceneFactory = std::function<engine::Scene*()>;
// Builds the popup for `opener` (the screen that shows it); the flow adds it.
using PopupFactory = std::function<engine::Node*(engine::Node* opener)>;

// An empty factory forgets the screen again.
void SetScreen(Screen screen, SceneFactory factory);
void SetPopup(Popup popup, PopupFactory factory);

// Whether the screen is registered (a board that charges for leaving checks
// this first, so that staying costs nothing).
bool IsAvailable(Screen screen);
// Replaces the running scene by the screen; false (with a log line) when it
// is not registered or could not be built.
bool GoTo(Screen screen);
// Adds the popup to `opener` at `zOrder`; null (with a log line) when it is
// not registered.
engine::Node* Show(Popup popup, engine::Node* opener, int zOrder);

// World 0 goes back to the world map, worlds 1 to 4 to their level select.
Screen LevelSceneOf(int worldID);
bool ReturnToLevelScene(int worldID);
// A new play scene for the level of the game state (current level, world and
// level ids), replacing the running scene. False when it could not be built.
bool PlayLevel();

// A name for log lines.
std::string Name(Screen screen);
std::string Name(Popup popup);

}  // namespace ScreenFlow
