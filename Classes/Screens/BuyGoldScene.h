// The gold shop: gold for diamonds. Packages 1 to 5: 8000 gold for 40
// diamonds, 18000 for 90, 40000 for 200, 90000 for 450, 200000 for 1000 (the
// prices are drawn in "TableGold.png"). Without the diamonds nothing changes
// and the shop stays open.
#pragma once

#include "ShopScene.h"

class BuyGoldScene : public ShopScene {
public:
    static BuyGoldScene* create();
    const char* getTypeName() const override { return "BuyGoldScene"; }

    void BuyGoldCallBack(engine::Ref* sender) { BuyCallBack(sender); }
    void PurchaseGold(int package) { Purchase(package); }

private:
    BuyGoldScene();
};
