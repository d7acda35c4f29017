// The reward for the first win of the tutorial level: 200 gold.
#pragma once

#include "RewardPopup.h"

class RewardTutorial : public RewardPopup {
public:
    static constexpr int kGold = 200;

    static RewardTutorial* create();
    bool init() override;
    const char* getTypeName() const override { return "RewardTutorial"; }

private:
    RewardTutorial() : RewardPopup(kGold, "Reward_Tu_Text.png", "Reward_200_Gold.png", ScaleIn::ElasticInOut) {}
};
