/*
 * Creates the tutorial reward, with its content built inside init, so create has nothing to add.
 */
#include "RewardTutorial.h"

RewardTutorial* RewardTutorial::create() {
    auto* popup = new RewardTutorial();
    if (!popup->init()) {
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

bool RewardTutorial::init() {
    if (!RewardPopup::init()) return false;
    CreateContent();
    return true;
}
