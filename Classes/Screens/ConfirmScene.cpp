/*
 * Builds the yes/no prompt for one of three purchases and carries the answer to the node that
 * opened it. createScene hands the parent, kind and packet to InitWith before CreateContent runs,
 * because the pictures depend on the kind. Accepted chooses the receiver by the same kind; a
 * parent of another class makes the dynamic_cast null, and the yes then buys nothing.
 */
#include "ConfirmScene.h"

#include "BuyGoldScene.h"
#include "BuyLifeScene.h"
#include "GameDataLocal.h"
#include "NativeJava.h"
#include "ScreenFlow.h"
#include "World_1.h"
#include "engine/ui/MenuItemSprite.h"

namespace {

// In English the skip prompt's longer button texts sit further right.
constexpr float kEnglishYesShift = 30.0f;
constexpr float kEnglishNoShift = 35.0f;

}  // namespace

ConfirmScene* ConfirmScene::createScene(engine::Node* parent, int kind, int packet) {
    auto* prompt = new ConfirmScene();
    if (!prompt->InitWith(parent, kind, packet)) {
        // The prompt is not in the autorelease pool yet, so a failed InitWith has to free it
        // directly.
        delete prompt;
        return nullptr;
    }
    prompt->autorelease();
    prompt->CreateContent();
    return prompt;
}

void ConfirmScene::CreateContent() {
    const bool skip = m_buyType == kSkipLevel;
    const Buttons buttons = AddContent(0.9f, skip ? "Text_SkipLevel.png" : "TextConfirm.png",
                                       skip ? "Popup_Yes_SkipLevel.png" : "Popup_Yes.png");
    if (skip && NativeJava::getInstance()->getEN()) {
        buttons.yes->setPositionX(buttons.yes->getPositionX() + kEnglishYesShift);
        buttons.no->setPositionX(buttons.no->getPositionX() + kEnglishNoShift);
    }
}

void ConfirmScene::Accepted() {
    GameDataLocal* data = GameDataLocal::sharedGameDataLocal();
    switch (m_buyType) {
        case kBuyLife:
            // The packet passes through unchanged: packet 2 becomes PurchaseLife(2), 3 lives for
            // 250 gold.
            if (auto* shop = dynamic_cast<BuyLifeScene*>(m_parentScene)) shop->PurchaseLife(m_idPacket);
            break;
        case kBuyGold:
            if (auto* shop = dynamic_cast<BuyGoldScene*>(m_parentScene)) shop->PurchaseGold(m_idPacket);
            break;
        case kSkipLevel:
            // While the flag is set the parent is not asked at all. It is cleared here only when
            // the screen change fails, so that it cannot trigger a purchase on some later visit.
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
}

void ConfirmScene::Declined() {
    if (m_buyType == kSkipLevel) GameDataLocal::sharedGameDataLocal()->SetCallShopInGameResult(false);
}
