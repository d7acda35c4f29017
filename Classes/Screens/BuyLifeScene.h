// The life shop: lives for gold. Package 1 is 1 life for 100 gold, 2 is 3
// for 250, 3 is 5 for 350 (the prices are drawn in "TableLife.png"). Lives
// bought may pass the 10 that time gives back. Without the gold, the shop
// offers the gold shop (AskChangeToBuyGold) and changes nothing. After a
// purchase it posts "UpdateLifeTitle" ("6"), so that the play scene and the
// level select show the new count.
#pragma once

#include "ShopScene.h"

class BuyLifeScene : public ShopScene {
public:
    static constexpr int kZGoldPrompt = 10;

    static BuyLifeScene* create();
    const char* getTypeName() const override { return "BuyLifeScene"; }

    void BuyLifeCallBack(engine::Ref* sender) { BuyCallBack(sender); }
    void PurchaseLife(int package) { Purchase(package); }

private:
    BuyLifeScene();
    void NotEnough() override;
    void Bought() override;
};
