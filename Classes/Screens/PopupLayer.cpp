/*
 * Lays out a popup on a board sprite and makes sure it is answered once. init must succeed before
 * AddBoard, which reads m_visibleSize, and AddBoard must come before Place and AddButton, which
 * attach to m_board. Buttons share one menu, made when the first is added.
 */
#include "PopupLayer.h"

#include "CreateButton.h"
#include "ModalPopup.h"
#include "ScreenArt.h"
#include "engine/base/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemSprite.h"

bool PopupLayer::init() {
    if (!engine::Layer::init()) return false;
    ModalPopup::AddDimmer(this, ModalPopup::kPopupDimAlpha);
    ModalPopup::SwallowTouches(this);
    m_visibleSize = engine::Director::getInstance()->getVisibleSize();
    return true;
}

void PopupLayer::Close() {
    // Nothing follows the removal, as it may drop the last reference to this popup.
    if (getParent()) removeFromParent();
}

engine::Sprite* PopupLayer::AddBoard(float scaleX, float scaleY, int zOrder) {
    const engine::Vec2 origin = engine::Director::getInstance()->getVisibleOrigin();
    m_board = ScreenArt::FrameSprite("Popup_Table.png");
    m_board->setScale(scaleX, scaleY);
    m_board->setPosition(origin.x + m_visibleSize.width / 2, origin.y + m_visibleSize.height / 2);
    addChild(m_board, zOrder);
    return m_board;
}

// The content height ignores the board's scale, so fractions stay valid whatever scale AddBoard
// was given. Without a board it is 0.
float PopupLayer::BoardHeight() const { return m_board ? m_board->getContentSize().height : 0.0f; }

engine::Sprite* PopupLayer::Place(const std::string& frame, float a, float b, float scaleX, float scaleY,
                                  int zOrder) {
    engine::Sprite* picture = ScreenArt::FrameSprite(frame);
    picture->setScale(scaleX, scaleY);
    // Both coordinates use the height: on a board 600 high, (0.5, 0.25) lands at (300, 150)
    // whatever the width.
    picture->setPosition(a * BoardHeight(), b * BoardHeight());
    m_board->addChild(picture, zOrder);
    return picture;
}

engine::MenuItemSprite* PopupLayer::AddButton(const std::string& frame, float a, float b, float scaleX,
                                              float scaleY, const engine::MenuItem::Callback& callback) {
    engine::MenuItemSprite* item = CreateButton::createButtonTap(frame, callback, kPressedScale);
    item->setScale(scaleX, scaleY);
    item->setPosition(a * BoardHeight(), b * BoardHeight());
    if (!m_menu) {
        m_menu = engine::Menu::create();
        m_menu->setPosition(0, 0);
        m_board->addChild(m_menu, kZMenu);
    }
    m_menu->addChild(item);
    return item;
}

bool PopupLayer::TakeAnswer() {
    if (m_answered) return false;
    // The flag is not cleared again, so a popup that should ask twice has to be a new one.
    m_answered = true;
    return true;
}
