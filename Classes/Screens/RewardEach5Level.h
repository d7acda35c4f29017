// The reward for opening level 5, 10 or 15 of a world (by a win or a skip):
// 2000 gold.
#pragma once

#include "RewardPopup.h"

class RewardEach5Level : public RewardPopup {
public:
    static constexpr int kGold = 2000;

    // Every caller passes 1.
    static RewardEach5Level* createScene(int kind);
    const char* getTypeName() const override { return "RewardEach5Level"; }

private:
    RewardEach5Level() : RewardPopup(kGold, "RewardText.png", "Reward_2000_Gold.png", ScaleIn::ElasticOut) {}
};
