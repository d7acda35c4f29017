/*
 * Sets up a ShopScene that sells lives for gold and adds its own reactions to the two outcomes of
 * a purchase. lifeShop() supplies the data at construction; NotEnough() puts a prompt over the
 * shop, and Bought() tells the rest of the game through a notification.
 */
#include "BuyLifeScene.h"

#include "AskChangeToBuyGold.h"
#include "ConfirmScene.h"
#include "GameDataLocal.h"
#include "engine/base/String.h"
#include "engine/events/NotificationCenter.h"

namespace {

ShopScene::Shop lifeShop() {
    ShopScene::Shop shop;
    shop.name = "BuyLifeScene";
    shop.boughtEvent = "Buy_Life_Package_%d";
    shop.confirmKind = ConfirmScene::kBuyLife;
    shop.payKey = "gold";
    shop.getKey = "life";
    // Price in gold, then lives. Larger packages are cheaper per life: 100, about 83 and 70 gold.
    shop.packages = {{100, 1}, {250, 3}, {350, 5}};
    shop.payLabel = &GameDataLocal::getResourceTitleGold;
    shop.payIcon = &GameDataLocal::getResourceIMGGold;
    shop.getLabel = &GameDataLocal::getResourceTitleLife;
    shop.getIcon = &GameDataLocal::getResourceIMGLife;
    shop.titleFrame = "LifeTitle.png";
    shop.tableFrame = "TableLife.png";
    shop.titleB = 0.85f;
    shop.tableB = 0.4675f;
    shop.pictureScaleX = 0.5f;
    shop.pictureScaleY = 0.7f;
    shop.cancelScaleX = 0.55f;
    shop.cancelScaleY = 0.7f;
    shop.cornerTop = 0.8f;
    shop.cornerBottom = 0.14f;
    shop.buyA = 0.725f;
    shop.buyTopB = 0.66f;
    shop.buyStep = 0.195f;
    shop.buyScaleX = 0.5f;
    shop.buyScaleY = 0.65f;
    shop.boardScaleX = 1.8f;
    shop.boardScaleY = 1.4f;
    return shop;
}

}  // namespace

BuyLifeScene::BuyLifeScene() : ShopScene(lifeShop()) {}

BuyLifeScene* BuyLifeScene::create() {
    auto* shop = new BuyLifeScene();
    if (!shop->init()) {
        delete shop;
        return nullptr;
    }
    shop->autorelease();
    return shop;
}

void BuyLifeScene::NotEnough() {
    // The prompt is given this shop and its kind. If it cannot be created, the shop stays as it
    // is.
    if (AskChangeToBuyGold* prompt = AskChangeToBuyGold::createScene(this, ConfirmScene::kBuyLife, 1)) {
        addChild(prompt, kZGoldPrompt);
    }
}

void BuyLifeScene::Bought() {
    // The payload is the same whichever package was bought, so observers cannot tell the amount
    // from it.
    engine::NotificationCenter::getInstance()->postNotification("UpdateLifeTitle", engine::String::create("6"));
}
