// The prompt of the life shop when the player lacks gold for a package: yes
// opens the gold shop on the life shop (so cancelling it returns there), no
// only closes. Nothing is bought here. Only the first press acts. Of its
// parent, kind and packet only the parent (the life shop) is used.
#pragma once

#include "YesNoPrompt.h"

class AskChangeToBuyGold : public YesNoPrompt {
public:
    static constexpr int kZGoldShop = 100;

    static AskChangeToBuyGold* createScene(engine::Node* parent, int kind, int packet);
    bool init() override;
    const char* getTypeName() const override { return "AskChangeToBuyGold"; }

private:
    AskChangeToBuyGold() = default;
    void Accepted() override;
};
