/*
 * Builds the parts a popup is assembled from: the shade with its hidden centred board, the board's
 * entry animation and the buttons. A popup calls AddBoard first, fills the returned sprite with
 * content, then calls GrowIn, which makes board and content appear together. The functions keep no
 * state, so the popup holds whatever it needs later.
 */
#include "PopupBoard.h"

#include "AudioManager.h"
#include "CreateButton.h"
#include "ModalPopup.h"
#include "ScreenArt.h"
#include "engine/actions/Actions.h"
#include "engine/base/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"

namespace {
constexpr const char* kClickSound = "Sound/sound_btn_click.ogg";
constexpr float kEntrySeconds = 1.0f;
constexpr float kEntryScale = 2.0f;
constexpr float kButtonScale = 0.5f;
}  // namespace

namespace PopupBoard {

engine::Sprite* AddBoard(engine::Layer* popup, const std::string& boardFrame) {
    ModalPopup::AddDimmer(popup, ModalPopup::kPopupDimAlpha);
    ModalPopup::SwallowTouches(popup);
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    const engine::Vec2 origin = engine::Director::getInstance()->getVisibleOrigin();
    engine::Sprite* board = ScreenArt::FrameSprite(boardFrame);
    // The visible area may not start at (0, 0), hence the origin: origin (0, 40) with a visible
    // size of 720 by 1200 gives (360, 640).
    board->setPosition(origin.x + visible.width / 2, origin.y + visible.height / 2);
    board->setVisible(false);
    popup->addChild(board, 1);
    return board;
}

engine::Action* GrowIn(engine::Sprite* board) {
    board->setScale(1.0f);
    board->setVisible(true);
    return board->runAction(engine::EaseElasticOut::create(engine::ScaleTo::create(kEntrySeconds, kEntryScale)));
}

engine::MenuItemSprite* Button(const std::string& frame, int tag, engine::Vec2 at,
                               const std::function<void(engine::Ref*)>& callback) {
    // The callback is captured by value because the item outlives this call and the caller's
    // reference.
    engine::MenuItemSprite* item = CreateButton::createButtonTap(frame, [callback](engine::Ref* sender) {
        AudioManager::playSound(kClickSound);
        callback(sender);
    });
    item->setScale(kButtonScale);
    item->setTag(tag);
    item->setPosition(at);
    return item;
}

}  // namespace PopupBoard
