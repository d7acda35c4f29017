/*
 * Inspects the running scene for the host: names node classes, dumps a node tree as JSON, and
 * finds the screen point of a sprite by its picture. Class names come from the run-time type, and
 * the engine namespace prefix is what tells engine nodes from the game's own. Both sprite searches
 * flatten the scene with inDrawingOrder, then walk that list from opposite ends. Nothing is
 * cached, so each call sees the scene as it is at that moment.
 */
#include "SceneQuery.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>
#include <vector>

#include "engine/base/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/text/LabelProtocol.h"

namespace host {

namespace {

constexpr const char* kEnginePrefix = "engine::";

bool isEngineClass(const std::string& name) { return name.rfind(kEnginePrefix, 0) == 0; }

// typeid on the dereferenced node gives its dynamic class; the node must not be null. The
// demangler allocates its text with malloc, hence std::free as the deleter. If demangling fails,
// the mangled name is returned.
std::string demangled(const engine::Node* node) {
    const char* mangled = typeid(*node).name();
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(mangled);
}

// A node's own flag is not enough: one hidden ancestor hides everything below it.
bool visibleOnScreen(const engine::Node* node) {
    for (const engine::Node* n = node; n; n = n->getParent()) {
        if (!n->isVisible()) return false;
    }
    return true;
}

// Nodes in the order they are drawn: children below z 0, the node, the rest.
void inDrawingOrder(engine::Node* node, std::vector<engine::Node*>& out) {
    // Relies on the children being sorted by z, as the first loop stops at the first one not below
    // 0. Children at z -1, 0 and 2 give: the -1 child, the node, then the 0 and 2 children.
    const auto& children = node->getChildren();
    size_t i = 0;
    for (; i < children.size() && children.at(i)->getLocalZOrder() < 0; ++i) inDrawingOrder(children.at(i), out);
    out.push_back(node);
    for (; i < children.size(); ++i) inDrawingOrder(children.at(i), out);
}

engine::Node* runningScene() { return engine::Director::getInstance()->getRunningScene(); }

}  // namespace

std::string className(const engine::Node* node) {
    std::string name = demangled(node);
    return isEngineClass(name) ? name.substr(std::char_traits<char>::length(kEnginePrefix)) : name;
}

std::string runningSceneClass() {
    engine::Node* scene = runningScene();
    if (!scene) return "";
    // Each child's own children are looked at before the next child, so a game node under the
    // first child wins over a game node that is the second child.
    for (engine::Node* child : scene->getChildren()) {
        if (!isEngineClass(demangled(child))) return className(child);
        for (engine::Node* grandchild : child->getChildren()) {
            if (!isEngineClass(demangled(grandchild))) return className(grandchild);
        }
    }
    return className(scene);
}

engine::Vec2 centreOnScreen(const engine::Node* node) {
    // The middle is taken in the node's own space, (20, 10) for a 40 by 20 node, and then
    // transformed, so the scale, rotation and position of the node and its ancestors all count.
    const engine::Size& size = node->getContentSize();
    return node->getNodeToWorldTransform().apply({size.width * 0.5f, size.height * 0.5f});
}

nlohmann::ordered_json dumpNodeTree(const engine::Node* node) {
    nlohmann::ordered_json j;
    j["type"] = node->getTypeName();
    std::string cls = className(node);
    if (cls != node->getTypeName()) j["class"] = cls;
    if (!node->getName().empty()) j["name"] = node->getName();
    if (auto sprite = dynamic_cast<const engine::Sprite*>(node)) j["frame"] = sprite->getResourceName();
    j["tag"] = node->getTag();
    j["z"] = node->getLocalZOrder();
    j["x"] = node->getPositionX();
    j["y"] = node->getPositionY();
    j["scale_x"] = node->getScaleX();
    j["scale_y"] = node->getScaleY();
    j["rotation"] = node->getRotation();
    j["visible"] = node->isVisible();
    j["opacity"] = node->getOpacity();
    if (auto label = dynamic_cast<const engine::LabelProtocol*>(node)) j["text"] = label->getString();
    nlohmann::ordered_json children = nlohmann::ordered_json::array();
    for (engine::Node* child : node->getChildren()) children.push_back(dumpNodeTree(child));
    if (!children.empty()) j["children"] = children;
    return j;
}

bool findSpriteOnTop(const std::string& name, engine::Vec2& screenPoint) {
    engine::Node* scene = runningScene();
    // An empty name is refused, since it would match a sprite whose resource name is empty.
    if (!scene || name.empty()) return false;
    std::vector<engine::Node*> order;
    inDrawingOrder(scene, order);
    // Walks backwards, so the first match is the one drawn last. On failure screenPoint is left
    // untouched.
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        auto sprite = dynamic_cast<engine::Sprite*>(*it);
        if (sprite && sprite->getResourceName() == name && visibleOnScreen(sprite)) {
            screenPoint = centreOnScreen(sprite);
            return true;
        }
    }
    return false;
}

bool findNthSprite(const std::string& name, int nth, engine::Vec2& screenPoint) {
    engine::Node* scene = runningScene();
    if (!scene || name.empty() || nth < 1) return false;
    std::vector<engine::Node*> order;
    inDrawingOrder(scene, order);
    int seen = 0;
    for (engine::Node* node : order) {
        auto sprite = dynamic_cast<engine::Sprite*>(node);
        // The counter comes last in the condition, so hidden sprites and other pictures do not use
        // up a number.
        if (sprite && sprite->getResourceName() == name && visibleOnScreen(sprite) && ++seen == nth) {
            screenPoint = centreOnScreen(sprite);
            return true;
        }
    }
    return false;
}

}  // namespace host
