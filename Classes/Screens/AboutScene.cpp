/*
 * Builds a popup board with a title, a clipped window and a close button, then rolls the credits
 * picture through that window. init starts an endless upward move and schedules update, which
 * watches the picture's position each frame and sends it back below the window. The two share
 * m_credits, and the move keeps running across each restart.
 */
#include "AboutScene.h"

#include "PopupBoard.h"
#include "ScreenArt.h"
#include "engine/actions/Actions.h"
#include "engine/base/Director.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemSprite.h"
#include "engine/ui/ScrollView.h"

using engine::Vec2;

namespace {
// The window starts 60 above the board's bottom and is 180 shorter than the board, which leaves
// 120 free above it for the title.
constexpr float kWindowBottom = 60;
constexpr float kWindowShortening = 180;
}  // namespace

AboutScene* AboutScene::create() {
    AboutScene* layer = new AboutScene();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    layer->release();
    return nullptr;
}

bool AboutScene::init() {
    if (!engine::Layer::init()) return false;
    m_winSize = engine::Director::getInstance()->getWinSize();
    m_board = PopupBoard::AddBoard(this, "bg_paper_note.png");
    const engine::Size board = m_board->getContentSize();

    engine::Sprite* title = ScreenArt::FrameSprite("title_about.png");
    title->setPosition(Vec2(0.5f * board.width, 0.9f * board.height));
    m_board->addChild(title);

    m_scrollView = engine::ScrollView::create(engine::Size(board.width, board.height - kWindowShortening));
    m_scrollView->setPosition(Vec2(0, kWindowBottom));
    m_board->addChild(m_scrollView);
    engine::Node* inner = m_scrollView->getInnerContainer();
    m_credits = ScreenArt::FrameSprite("content_about.png");
    // With the anchor at the top centre, the picture's y is its top edge, so y = 0 starts it just
    // below the window; update relies on this.
    m_credits->setAnchorPoint(Vec2(0.5f, 1));
    m_credits->setPosition(Vec2(inner->getContentSize().width / 2, 0));
    inner->addChild(m_credits);

    engine::Menu* menu = engine::Menu::create(
        PopupBoard::Button("btn_close.png", kTagClose, Vec2(0.5f * board.width, 0.07f * board.height),
                           [this](engine::Ref* sender) { ButtonCallBack(sender); }),
        nullptr);
    menu->setPosition(Vec2::ZERO);
    m_board->addChild(menu, 2);

    m_entry = PopupBoard::GrowIn(m_board);
    m_roll = m_credits->runAction(
        engine::RepeatForever::create(engine::MoveBy::create(kRollSeconds, Vec2(0, 0.5f * m_winSize.height))));
    scheduleUpdate();
    return true;
}

void AboutScene::update(float) {
    const float top = m_credits->getPositionY();
    // Top minus height is the bottom edge: a 1000 high picture in a 400 high window restarts once
    // its top passes 1400.
    if (top - m_credits->getContentSize().height > m_scrollView->getContentSize().height) {
        m_credits->setPosition(Vec2(m_scrollView->getInnerContainer()->getContentSize().width / 2, 0));
    }
}

void AboutScene::ButtonCallBack(engine::Ref* sender) {
    auto* item = dynamic_cast<engine::Node*>(sender);
    // Removal may destroy this popup, so nothing may touch its members afterwards.
    if (item && item->getTag() == kTagClose) removeFromParentAndCleanup(true);
}
