/*
 * Lays out the help board and keeps its dots and buttons in step with the page view. A button
 * press only asks the page view to scroll; the page view's turning event then runs PageTurned,
 * which sets the dots and hides the button that would lead past an end. Swipes come through the
 * same event, so both ways of turning share one update.
 */
#include "HelpScene.h"

#include "PopupBoard.h"
#include "ScreenArt.h"
#include "engine/actions/Action.h"
#include "engine/base/Director.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemSprite.h"
#include "engine/ui/PageView.h"

using engine::Vec2;

namespace {
constexpr const char* kHelpAtlas = "Help/spritesheet_help.plist";
constexpr const char* kDotNormal = "dot_normal.png";
constexpr const char* kDotPressed = "dot_press.png";
constexpr float kPageViewNarrowing = 220;
constexpr float kDotScale = 0.5f;
constexpr float kDotHeight = 0.19f;
constexpr float kDotStep = 50;
constexpr float kButtonHeight = 0.07f;
}  // namespace

HelpScene* HelpScene::create() {
    HelpScene* layer = new HelpScene();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    layer->release();
    return nullptr;
}

// Gives back the frames that init added, found by the same atlas path.
HelpScene::~HelpScene() { engine::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(kHelpAtlas); }

bool HelpScene::init() {
    if (!engine::Layer::init()) return false;
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kHelpAtlas);
    m_winSize = engine::Director::getInstance()->getWinSize();
    m_board = PopupBoard::AddBoard(this, "bg_paper_note.png");
    const engine::Size board = m_board->getContentSize();

    // The view is centred on the board, so the 220 points taken off its width leave a margin of
    // 110 on each side.
    const engine::Size viewSize(board.width - kPageViewNarrowing, board.height);
    m_pageView = engine::PageView::create(viewSize);
    m_pageView->setAnchorPoint(Vec2(0.5f, 0.5f));
    m_pageView->setPosition(Vec2(0.5f * board.width, 0.5f * board.height));
    for (int i = 0; i < kPageCount; ++i) {
        engine::Node* page = engine::Node::create();
        page->setContentSize(viewSize);
        engine::Sprite* picture = ScreenArt::FrameSprite(ScreenArt::FrameName("board_help_%i.png", i));
        picture->setPosition(Vec2(viewSize.width / 2, viewSize.height / 2));
        page->addChild(picture);
        m_pageView->addPage(page);
    }
    m_pageView->setTurningCallback([this](engine::PageView*) { PageTurned(); });
    m_board->addChild(m_pageView, 1);
    engine::Sprite* title = ScreenArt::FrameSprite("title_help.png");
    title->setPosition(Vec2(0.5f * viewSize.width, 0.915f * viewSize.height));
    m_pageView->addChild(title, 1);

    for (int i = 0; i < kPageCount; ++i) {
        engine::Sprite* dot = ScreenArt::FrameSprite(kDotNormal);
        dot->setScale(kDotScale);
        // The dots are centred on the middle page: i - 4 runs from -4 to 4, so dot 0 sits 200
        // points left of the centre, dot 4 on it and dot 8 200 points right.
        dot->setPosition(Vec2(0.5f * board.width + kDotStep * static_cast<float>(i - kPageCount / 2),
                              kDotHeight * board.height));
        m_board->addChild(dot, 1);
        m_dots.pushBack(dot);
    }

    auto callback = [this](engine::Ref* sender) { ButtonCallBack(sender); };
    const float buttonY = kButtonHeight * board.height;
    m_menu = engine::Menu::create(
        PopupBoard::Button("btn_close.png", kTagClose, Vec2(0.5f * board.width, buttonY), callback),
        PopupBoard::Button("btn_next_normal.png", kTagNext, Vec2(0.57f * board.width, buttonY), callback),
        PopupBoard::Button("btn_back_normal.png", kTagBack, Vec2(0.43f * board.width, buttonY), callback), nullptr);
    m_menu->setPosition(Vec2::ZERO);
    m_board->addChild(m_menu, 2);

    // The first page is shown without a turn, so its state is set by hand here and must agree with
    // what PageTurned would set for page 0.
    m_dots.at(0)->setSpriteFrame(kDotPressed);
    GetButton(kTagBack)->setVisible(false);
    m_entry = PopupBoard::GrowIn(m_board);
    return true;
}

// Answers null for a tag the menu does not hold. PageTurned uses the result unchecked, so the back
// and next items must keep their tags.
engine::MenuItem* HelpScene::GetButton(int tag) const {
    return dynamic_cast<engine::MenuItem*>(m_menu->getChildByTag(tag));
}

engine::Sprite* HelpScene::GetDot(int index) const {
    // An index outside 0 to 8 answers null and never reaches the vector.
    return index >= 0 && index < kPageCount ? m_dots.at(static_cast<size_t>(index)) : nullptr;
}

void HelpScene::ButtonCallBack(engine::Ref* sender) {
    auto* item = dynamic_cast<engine::Node*>(sender);
    if (!item) return;
    const long page = static_cast<long>(m_pageView->getCurrentPageIndex());
    switch (item->getTag()) {
        // Removal can destroy this layer, so no member may be used after it.
        case kTagClose: removeFromParentAndCleanup(true); break;
        // Nothing checks the target here: it stays within 0 to 8 because PageTurned hides next on
        // page 8 and back on page 0.
        case kTagNext: m_pageView->scrollToPage(page + 1); break;
        case kTagBack: m_pageView->scrollToPage(page - 1); break;
        default: break;
    }
}

void HelpScene::PageTurned() {
    const int page = static_cast<int>(m_pageView->getCurrentPageIndex());
    // All nine dots are set again, as a scroll need not come from a neighbouring page.
    for (int i = 0; i < kPageCount; ++i) m_dots.at(static_cast<size_t>(i))->setSpriteFrame(i == page ? kDotPressed : kDotNormal);
    GetButton(kTagBack)->setVisible(page > 0);
    GetButton(kTagNext)->setVisible(page < kPageCount - 1);
}
