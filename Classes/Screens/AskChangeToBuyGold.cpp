/*
 * Sets up the prompt's text and yes button on top of YesNoPrompt, and answers yes by opening the
 * gold shop.
 */
#include "AskChangeToBuyGold.h"

#include "BuyGoldScene.h"

AskChangeToBuyGold* AskChangeToBuyGold::createScene(engine::Node* parent, int kind, int packet) {
    auto* prompt = new AskChangeToBuyGold();
    if (!prompt->InitWith(parent, kind, packet)) {
        delete prompt;
        return nullptr;
    }
    prompt->autorelease();
    return prompt;
}

bool AskChangeToBuyGold::init() {
    if (!YesNoPrompt::init()) return false;
    AddContent(1.0f, "GoldText.png", "Popup_Yes.png");
    return true;
}

void AskChangeToBuyGold::Accepted() {
    if (!m_parentScene) return;
    // The shop becomes a child of the parent, not of this prompt, so it outlasts the prompt.
    if (BuyGoldScene* shop = BuyGoldScene::create()) m_parentScene->addChild(shop, kZGoldShop);
}
