/*
 * Describes a gold shop as data and hands it to ShopScene, which does the buying. goldShop() fills
 * in the currencies, packages, texts and layout once, in the constructor, before create() calls
 * init().
 */
#include "BuyGoldScene.h"

#include "ConfirmScene.h"
#include "GameDataLocal.h"

namespace {

ShopScene::Shop goldShop() {
    ShopScene::Shop shop;
    shop.name = "BuyGoldScene";
    shop.boughtEvent = "Buy_Gold_Package_%d";
    shop.confirmKind = ConfirmScene::kBuyGold;
    shop.payKey = "diamond";
    shop.getKey = "gold";
    // Each pair is the price in diamonds, then the gold. Every package gives 200 gold per diamond,
    // for example 18000 / 90.
    shop.packages = {{40, 8000}, {90, 18000}, {200, 40000}, {450, 90000}, {1000, 200000}};
    shop.payLabel = &GameDataLocal::getResourceTitleDiamond;
    shop.payIcon = &GameDataLocal::getResourceIMGDiamond;
    shop.getLabel = &GameDataLocal::getResourceTitleGold;
    shop.getIcon = &GameDataLocal::getResourceIMGGold;
    shop.titleFrame = "GoldTitle.png";
    shop.tableFrame = "TableGold.png";
    shop.titleB = 0.925f;
    shop.tableB = 0.5f;
    shop.pictureScaleX = 0.5f;
    shop.pictureScaleY = 0.5f;
    shop.cancelScaleX = 0.5f;
    shop.cancelScaleY = 0.5f;
    shop.cornerTop = 0.9f;
    shop.cornerBottom = 0.08f;
    shop.buyA = 0.75f;
    shop.buyTopB = 0.78f;
    shop.buyStep = 0.14f;
    shop.buyScaleX = 0.5f;
    shop.buyScaleY = 0.5f;
    shop.boardScaleX = 1.8f;
    shop.boardScaleY = 1.8f;
    return shop;
}

}  // namespace

BuyGoldScene::BuyGoldScene() : ShopScene(goldShop()) {}

BuyGoldScene* BuyGoldScene::create() {
    auto* shop = new BuyGoldScene();
    if (!shop->init()) {
        // Plain delete is right here because the object has not been handed to the autorelease
        // pool yet.
        delete shop;
        return nullptr;
    }
    shop->autorelease();
    return shop;
}
