// One link of the claw's chain, as the play scene keeps it (in creation
// order): the joint from the previous body of the chain (body A) to this
// link's body (body B), and the link's picture. The scene owns the bodies and
// joints through its physics world and the sprite through the world layer.
#pragma once

class b2Body;
class b2Joint;

namespace engine {
class Sprite;
}

struct Chain {
    b2Body* bodyA = nullptr;
    b2Body* bodyB = nullptr;
    engine::Sprite* sprite = nullptr;
    b2Joint* joint = nullptr;   // null once the reel has destroyed it
};
