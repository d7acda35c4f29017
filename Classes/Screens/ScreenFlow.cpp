/*
 * Maps screens and popups to registered factories and carries out the changes of screen. GoTo
 * looks up a factory and PlayLevel builds its scene directly, but both hand the result to
 * replaceWith, which alone touches the director. Show works differently: it adds the built popup
 * to its opener and leaves the running scene in place. Failures are reported through the return
 * value, so the caller can stay where it is.
 */
#include "ScreenFlow.h"

#include <map>

#include "HelloWorld.h"
#include "LevelFiles.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace ScreenFlow {

namespace {

// Being a local static, the map is created at its first use, so factories can be registered even
// during static initialisation.
std::map<Screen, SceneFactory>& screens() {
    static std::map<Screen, SceneFactory> registry;
    return registry;
}

std::map<Popup, PopupFactory>& popups() {
    static std::map<Popup, PopupFactory> registry;
    return registry;
}

bool replaceWith(engine::Scene* scene, const std::string& what) {
    // Checked before anything else, so a scene that failed to build leaves the running one, and
    // the store, untouched.
    if (!scene) {
        engine::log("ScreenFlow: %s could not be built; staying here", what.c_str());
        return false;
    }
    // A change of screen is a chance to write what a failed save kept in memory.
    engine::UserDefault::getInstance()->flush();
    engine::Director* director = engine::Director::getInstance();
    // At start-up there is no scene to replace yet, so the first one has to be run instead.
    if (director->getRunningScene()) {
        director->replaceScene(scene);
    } else {
        director->runWithScene(scene);
    }
    return true;
}

}  // namespace

void SetScreen(Screen screen, SceneFactory factory) {
    // An empty std::function must not be stored: the screen would count as available, and calling
    // it would throw std::bad_function_call.
    if (factory) {
        screens()[screen] = std::move(factory);
    } else {
        screens().erase(screen);
    }
}

void SetPopup(Popup popup, PopupFactory factory) {
    if (factory) {
        popups()[popup] = std::move(factory);
    } else {
        popups().erase(popup);
    }
}

bool IsAvailable(Screen screen) { return screens().count(screen) > 0; }

bool GoTo(Screen screen) {
    const auto it = screens().find(screen);
    if (it == screens().end()) {
        engine::log("ScreenFlow: the %s is not part of this build yet; staying here", Name(screen).c_str());
        return false;
    }
    // The new scene is built here while the old one is still running; a factory that returns null
    // ends in replaceWith's log line and false.
    return replaceWith(it->second(), "the " + Name(screen));
}

engine::Node* Show(Popup popup, engine::Node* opener, int zOrder) {
    if (!opener) return nullptr;
    const auto it = popups().find(popup);
    if (it == popups().end()) {
        engine::log("ScreenFlow: the %s is not part of this build yet", Name(popup).c_str());
        return nullptr;
    }
    engine::Node* node = it->second(opener);
    // A factory may return null; nothing is added then, and the caller gets the null without a log
    // line from here.
    if (node) opener->addChild(node, zOrder);
    return node;
}

Screen LevelSceneOf(int worldID) {
    return worldID == LevelFiles::kTutorialWorld ? Screen::WorldMap : Screen::LevelSelect;
}

bool ReturnToLevelScene(int worldID) { return GoTo(LevelSceneOf(worldID)); }

bool PlayLevel() { return replaceWith(HelloWorld::createScene(), "the level"); }

std::string Name(Screen screen) {
    switch (screen) {
        case Screen::WorldMap: return "world map";
        case Screen::LevelSelect: return "level select";
    }
    // Reached only by a value outside the enumerators. With no default case, compilers can warn
    // when a new enumerator lacks a name.
    return "screen";
}

std::string Name(Popup popup) {
    switch (popup) {
        case Popup::LifeShop: return "life shop";
        case Popup::GoldShop: return "gold shop";
        case Popup::SkipLevelConfirm: return "skip-level confirmation";
        case Popup::RewardEach5Level: return "five-level reward";
        case Popup::RewardTutorial: return "tutorial reward";
    }
    return "popup";
}

}  // namespace ScreenFlow
