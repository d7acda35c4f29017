/*
 * Builds the reward board and pays its gold when the button is pressed. Amount, pictures and
 * easing come from the subclass's constructor, and both subclasses call CreateContent only after
 * init has succeeded. Either answer has to pass TakeAnswer first, so a second press pays nothing.
 */
#include "RewardPopup.h"

#include "AudioManager.h"
#include "GameDataLocal.h"
#include "Purse.h"
#include "engine/actions/Actions.h"
#include "engine/scene/Sprite.h"

namespace {

constexpr const char* kClickSound = "Sound/sound_btn_click.ogg";
constexpr float kScaleInSeconds = 1.0f;
constexpr float kBoardScaleX = 1.5f, kBoardScaleY = 1.0f;

}  // namespace

void RewardPopup::CreateContent() {
    AddBoard(1.0f, 1.0f, kZBoard);
    Place("Reward_Title.png", 0.7f, 0.85f, 0.6f, 1.0f);
    Place(m_messageFrame, 0.7f, 0.6f, 0.6f, 0.8f);
    AddButton(m_buttonFrame, 0.7f, 0.3f, 0.7f, 1.0f, [this](engine::Ref* s) { ConfirmYesCallBack(s); });
    engine::ActionInterval* grow = engine::ScaleTo::create(kScaleInSeconds, kBoardScaleX, kBoardScaleY);
    if (m_scaleIn == ScaleIn::ElasticOut) {
        m_board->runAction(engine::EaseElasticOut::create(grow));
    } else {
        m_board->runAction(engine::EaseElasticInOut::create(grow));
    }
}

void RewardPopup::ConfirmYesCallBack(engine::Ref*) {
    if (!TakeAnswer()) return;
    AudioManager::playSound(kClickSound);
    // Read before Give so the label has a start to count from; after is what Give returns, so near
    // the cap it counts only to the capped total.
    const int before = Purse::Count("gold");
    const int after = Purse::Give("gold", m_gold);
    GameDataLocal* data = GameDataLocal::sharedGameDataLocal();
    Purse::CountOn(data->getResourceTitleGold(), before, after);
    Purse::Bounce(data->getResourceIMGGold());
    Close();
}

void RewardPopup::ConfirmNoCallBack(engine::Ref*) {
    if (!TakeAnswer()) return;
    Close();
}
