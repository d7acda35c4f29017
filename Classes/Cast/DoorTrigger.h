// A door switch: a closed door stands elsewhere in the level as a solid
// body that turns the hero around (at most once per 0.1 s); when the hero
// reaches the switch (its box holds his position) the switch is thrown, the
// door body goes and the door opens, for the rest of the level.
//
// An invisible node of the world layer. The switch is the skeletal armature
// "TriggerDoor" of "InteractiveObject/TriggerDoor/TriggerDoor.ExportJson"
// (loaded into the skeletal cache for as long as the switch lives; when the
// file cannot be loaded, an empty node of the switch's size stands in, so the
// level still plays); the door is a sprite of the world layer, its y given
// measured from the top of the 1536-point design height.
//
// The door body is static and belongs to the physics world, which the play
// scene destroys before its nodes: the switch never touches the body after
// its level has left the stage. The body that turns the hero is found by
// identity.
#pragma once

#include <box2d/box2d.h>

#include "engine/base/Types.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

class MainCharacter;

class DoorTrigger : public engine::Node {
public:
    static constexpr const char* kSkeletonFile = "InteractiveObject/TriggerDoor/TriggerDoor.ExportJson";
    static constexpr float kBounceSpeed = 2.5f;   // metres per second
    static constexpr float kBouncePause = 0.1f;

    // `doorY` is the raw door y, top down.
    static DoorTrigger* create(engine::Node* worldLayer, float x, float y, float doorX, float doorY, b2World* world,
                               b2Body* heroBody);
    ~DoorTrigger() override;
    const char* getTypeName() const override { return "DoorTrigger"; }

    void CreateBodyForTheDoor();
    bool CheckContackWithTrigger(const engine::Vec2& hero) const;
    void OpenTheDoor();
    void TriggerUpdate(float dt);
    void ChangeContact(float dt);

    void setHero(MainCharacter* hero) { m_hero = hero; }
    engine::Node* getSwitch() const { return m_switch; }
    engine::Sprite* getDoor() const { return m_door; }
    b2Body* getDoorBody() const { return m_doorBody; }
    bool IsOpen() const { return m_open; }

protected:
    DoorTrigger() = default;

private:
    engine::Node* m_worldLayer = nullptr;
    engine::Node* m_switch = nullptr;
    engine::Sprite* m_door = nullptr;
    b2Body* m_doorBody = nullptr;
    b2World* m_world = nullptr;
    MainCharacter* m_hero = nullptr;
    b2Body* m_heroBody = nullptr;
    bool m_bounce = false;
    bool m_skeletonLoaded = false;
    bool m_open = false;
};
