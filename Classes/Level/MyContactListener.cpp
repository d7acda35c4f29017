/*
 * Begin and end events keep _contacts in step with the world, in the order the touches began.
 */
#include "MyContactListener.h"

#include <algorithm>

void MyContactListener::BeginContact(b2Contact* contact) {
    _contacts.push_back({contact->GetFixtureA(), contact->GetFixtureB()});
}

void MyContactListener::EndContact(b2Contact* contact) {
    const MyContact ended{contact->GetFixtureA(), contact->GetFixtureB()};
    auto it = std::find(_contacts.begin(), _contacts.end(), ended);
    // An end with no recorded begin changes nothing; erasing shifts later entries down.
    if (it != _contacts.end()) _contacts.erase(it);
}

void MyContactListener::PreSolve(b2Contact*, const b2Manifold*) {}

void MyContactListener::PostSolve(b2Contact*, const b2ContactImpulse*) {}
