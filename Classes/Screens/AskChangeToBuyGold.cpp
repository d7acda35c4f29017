#include "AskChangeToBuyGold.h"

#include "AudioManager.h"
#include "BuyGoldScene.h"

namespace {
constexpr const char* kClickSound = "Sound/sound_btn_click.ogg";
}  // namespace

AskChangeToBuyGold* AskChangeToBuyGold::createScene(engine::Node* parent, int kind, int packet) {
    auto* prompt = new AskChangeToBuyGold();
    if (!prompt->init()) {
        delete prompt;
        return nullptr;
    }
    prompt->autorelease();
    prompt->setParentScene(parent);
    prompt->setBuyType(kind);
    prompt->setIDPacket(packet);
    return prompt;
}

bool AskChangeToBuyGold::init() {
    if (!PopupLayer::init()) return false;
    AddBoard(1.5f, 1.0f, kZBoard);
    Place("ConfirmTitle.png", 0.7f, 0.85f, 0.6f, 1.0f);
    Place("GoldText.png", 0.7f, 0.6f, 0.6f, 0.8f);
    AddButton("Popup_Yes.png", 0.48f, 0.3f, 0.7f, 1.0f, [this](engine::Ref* s) { ConfirmYesCallBack(s); });
    AddButton("Popup_No.png", 0.88f, 0.3f, 0.7f, 1.0f, [this](engine::Ref* s) { ConfirmNoCallBack(s); });
    return true;
}

void AskChangeToBuyGold::ConfirmYesCallBack(engine::Ref*) {
    if (!TakeAnswer()) return;
    AudioManager::playSound(kClickSound);
    if (m_parentScene) {
        if (BuyGoldScene* shop = BuyGoldScene::create()) m_parentScene->addChild(shop, kZGoldShop);
    }
    Close();
}

void AskChangeToBuyGold::ConfirmNoCallBack(engine::Ref*) {
    if (!TakeAnswer()) return;
    AudioManager::playSound(kClickSound);
    Close();
}
