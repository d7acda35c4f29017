// An action icon: the picture the player drags from the dock onto a platform
// top, and the copy that lies there until the hero walks into it.
//
// The same class plays two roles. A dock icon (on the HUD layer) counts how
// many of its kind are left (capacity), greys out with the used-up overlay
// when none are, and shows its count in a small frame beside it. A placed
// icon (on the world layer, scale 0.5) remembers where it was taken (home),
// the last finger position (drag point), the platform it was last found
// valid over, and carries the green and red placement columns as children.
//
// Codes: the twelve kinds of Kinds(); code 1 marks the lists' placeholder.
// State: 0 in the dock or just taken, -1 dragged over the map, 1 lying on a
// platform. The node's tag is 1 while a finger holds the icon, 0 otherwise.
//
// The factories answer null when the frame or file is missing (the engine's
// caches log it); every method copes with the optional parts (overlay, frame,
// label, covers) being absent because their art was missing.
#pragma once

#include <array>
#include <string>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/scene/Sprite.h"

namespace engine {
class Label;
class Node;
}  // namespace engine

class Platform;

// One icon kind. The dock shows the kinds in table order; `dockSpacing` is k
// in the dock's x = X0 + k x H.
struct ActionIconKind {
    int code;
    const char* name;
    const char* frameName;     // dock and placed picture
    const char* capacityKey;   // "GlobalProperties" key of the level's count
    float dockSpacing;
    // Taking it interrupts the stop action's countdown.
    bool interruptsStop;
};

class ActionIcon : public engine::Sprite {
public:
    static constexpr int kPlaceholderCode = 1;
    static constexpr int kStateInDock = 0;
    static constexpr int kStateDragged = -1;
    static constexpr int kStateLying = 1;
    static constexpr int kTagHeld = 1;
    static constexpr int kTagFree = 0;
    static constexpr int kDrillCode = 80;
    static constexpr int kDefenceCode = 120;

    // The twelve kinds, in dock order.
    static const std::array<ActionIconKind, 12>& Kinds();
    // The kind of `code`, null for codes that are not icons.
    static const ActionIconKind* FindKind(int code);
    // The picture of `code`; "" for an unknown code.
    static std::string FrameNameForCode(int code);

    static ActionIcon* CreateWithSpriteFrameName(const std::string& name);
    static ActionIcon* Create(const std::string& file);
    // An icon without a picture (the lists' placeholder when its art is missing).
    static ActionIcon* Create();

    bool init() override;
    const char* getTypeName() const override { return "ActionIcon"; }

    // ---- dock icon
    // The pictures of every dock icon's decorations, looked up once for the
    // whole dock as the frame cache holds them now (the cache logs a missing
    // one; that decoration is then left out).
    struct DockArt {
        engine::SpriteFrame* usedUp = nullptr;         // "IconOut.png"
        engine::SpriteFrame* capacityFrame = nullptr;  // "CapacityBorder.png"
    };
    static DockArt FindDockArt();
    // Used up: available = 0 and the overlay shows.
    void EnableOutOfCapacity();
    // Available again: available = 1 and the overlay hides.
    void DisableOutOfCapacity();
    // The capacity label shows the capacity.
    void UpdateLabelCap();
    // The used-up overlay (art.usedUp) on `layer`, shown when the capacity is below 1.
    void CreateIconWhenOutOfCap(engine::Node* layer, const DockArt& art);
    // The capacity frame (art.capacityFrame) on `layer`, up and right of the icon.
    void CreateBorder(engine::Node* layer, const DockArt& art);
    // The capacity label inside the capacity frame (needs CreateBorder first).
    void CreateLabelCap(engine::Node* layer);

    // ---- placed icon
    // The two placement columns, children of the icon, hidden.
    void GreenCover();
    void RedCover();
    void EnableGreen();
    void DisableGreen();
    void EnableRed();
    void DisableRed();
    // Hides both columns.
    void RemoveCover();
    bool IsGreenShown() const;
    bool IsRedShown() const;

    // Fields, in the order the game describes them.
    int code = kPlaceholderCode;
    int state = kStateInDock;
    int capacity = 0;
    int available = 1;
    engine::Vec2 dragPoint;
    engine::Vec2 home;
    engine::RefPtr<engine::Sprite> greenCover;
    engine::RefPtr<engine::Sprite> redCover;
    engine::RefPtr<engine::Sprite> usedUpOverlay;
    engine::RefPtr<engine::Sprite> capacityFrame;
    engine::RefPtr<Platform> dropPlatform;
    engine::RefPtr<engine::Label> capacityLabel;
    // Dropped right onto the hero: its next trigger check reaches half its
    // width. Each icon keeps its own, so one icon's check never spends
    // another's.
    bool wideTrigger = false;

protected:
    ActionIcon() = default;

private:
    engine::Sprite* AddCover(const std::string& frameName);
};
