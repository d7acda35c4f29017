#include "ConfirmScene.h"

#include "AudioManager.h"
#include "BuyGoldScene.h"
#include "BuyLifeScene.h"
#include "GameDataLocal.h"
#include "NativeJava.h"
#include "ScreenFlow.h"
#include "World_1.h"
#include "engine/ui/MenuItemSprite.h"

namespace {

constexpr const char* kClickSound = "Sound/sound_btn_click.ogg";
// In English the skip prompt's longer button texts sit further right.
constexpr float kEnglishYesShift = 30.0f;
constexpr float kEnglishNoShift = 35.0f;

}  // namespace

ConfirmScene* ConfirmScene::createScene(engine::Node* parent, int kind, int packet) {
    auto* prompt = new ConfirmScene();
    if (!prompt->init()) {
        delete prompt;
        return nullptr;
    }
    prompt->autorelease();
    prompt->setParentScene(parent);
    prompt->setBuyType(kind);
    prompt->setIDPacket(packet);
    prompt->CreateContent();
    return prompt;
}

void ConfirmScene::CreateContent() {
    AddBoard(1.5f, 1.0f, kZBoard);
    Place("ConfirmTitle.png", 0.7f, 0.85f, 0.6f, 0.9f);
    const bool skip = m_buyType == kSkipLevel;
    Place(skip ? "Text_SkipLevel.png" : "TextConfirm.png", 0.7f, 0.6f, 0.6f, 0.8f);
    engine::MenuItemSprite* yes = AddButton(skip ? "Popup_Yes_SkipLevel.png" : "Popup_Yes.png", 0.48f, 0.3f, 0.7f,
                                            1.0f, [this](engine::Ref* s) { ConfirmYesCallBack(s); });
    engine::MenuItemSprite* no =
        AddButton("Popup_No.png", 0.88f, 0.3f, 0.7f, 1.0f, [this](engine::Ref* s) { ConfirmNoCallBack(s); });
    if (skip && NativeJava::getInstance()->getEN()) {
        yes->setPositionX(yes->getPositionX() + kEnglishYesShift);
        no->setPositionX(no->getPositionX() + kEnglishNoShift);
    }
}

void ConfirmScene::ConfirmYesCallBack(engine::Ref*) {
    if (!TakeAnswer()) return;
    AudioManager::playSound(kClickSound);
    // The prompt may be the last reference the parent holds on it.
    retain();
    GameDataLocal* data = GameDataLocal::sharedGameDataLocal();
    switch (m_buyType) {
        case kBuyLife:
            if (auto* shop = dynamic_cast<BuyLifeScene*>(m_parentScene)) shop->PurchaseLife(m_idPacket);
            break;
        case kBuyGold:
            if (auto* shop = dynamic_cast<BuyGoldScene*>(m_parentScene)) shop->PurchaseGold(m_idPacket);
            break;
        case kSkipLevel:
            if (data->GetCallShopInGameResult()) {
                // The level select consumes the flag and opens the level.
                if (!ScreenFlow::GoTo(ScreenFlow::Screen::LevelSelect)) data->SetCallShopInGameResult(false);
            } else if (auto* select = dynamic_cast<World_1*>(m_parentScene)) {
                select->OpenNewLevel();
            }
            break;
        default:
            break;
    }
    Close();
    release();
}

void ConfirmScene::ConfirmNoCallBack(engine::Ref*) {
    if (!TakeAnswer()) return;
    AudioManager::playSound(kClickSound);
    if (m_buyType == kSkipLevel) GameDataLocal::sharedGameDataLocal()->SetCallShopInGameResult(false);
    Close();
}
