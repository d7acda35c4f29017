/*
 * Builds the popup in two steps, init then content, returning null when init fails.
 */
#include "RewardEach5Level.h"

RewardEach5Level* RewardEach5Level::createScene(int) {
    auto* popup = new RewardEach5Level();
    if (!popup->init()) {
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    popup->CreateContent();
    return popup;
}
