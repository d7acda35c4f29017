/*
 * Hands ScreenFlow one factory per popup, so that a screen can open a popup by its enum value
 * without knowing the class behind it.
 */
#include "EconomyPopups.h"

#include "BuyGoldScene.h"
#include "BuyLifeScene.h"
#include "ConfirmScene.h"
#include "RewardEach5Level.h"
#include "RewardTutorial.h"
#include "ScreenFlow.h"

namespace EconomyPopups {

void Register() {
    using ScreenFlow::Popup;
    ScreenFlow::SetPopup(Popup::LifeShop, [](engine::Node*) { return BuyLifeScene::create(); });
    ScreenFlow::SetPopup(Popup::GoldShop, [](engine::Node*) { return BuyGoldScene::create(); });
    // The only factory that uses its opener, which becomes the parent that receives the yes.
    // Accepted reads no packet for this kind, so the 1 has no effect.
    ScreenFlow::SetPopup(Popup::SkipLevelConfirm, [](engine::Node* opener) {
        return ConfirmScene::createScene(opener, ConfirmScene::kSkipLevel, 1);
    });
    ScreenFlow::SetPopup(Popup::RewardEach5Level, [](engine::Node*) { return RewardEach5Level::createScene(1); });
    ScreenFlow::SetPopup(Popup::RewardTutorial, [](engine::Node*) { return RewardTutorial::create(); });
}

}  // namespace EconomyPopups
