// The play scene's Box2D contact listener: it keeps the list of fixture
// pairs currently touching, which the per-frame update and the enemies read
// after each step. BeginContact appends the new pair; EndContact removes the
// first equal pair (same fixtures in the same order). PreSolve and PostSolve
// do nothing. Callers must not create or destroy bodies from inside these
// callbacks (Box2D forbids it); read the list after the step instead.
#pragma once

#include <box2d/box2d.h>

#include <vector>

struct MyContact {
    b2Fixture* fixtureA = nullptr;
    b2Fixture* fixtureB = nullptr;
    bool operator==(const MyContact& other) const {
        return fixtureA == other.fixtureA && fixtureB == other.fixtureB;
    }
};

class MyContactListener : public b2ContactListener {
public:
    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;
    void PreSolve(b2Contact* contact, const b2Manifold* oldManifold) override;
    void PostSolve(b2Contact* contact, const b2ContactImpulse* impulse) override;

    std::vector<MyContact> _contacts;
};
