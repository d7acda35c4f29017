/*
 * Builds a board with a scrolling list of games and opens a game's page when its row is chosen.
 * The list file is read first, and one button is made per entry, so a row's index in the list
 * view, in the buttons and in the entries is the same number. Selection events pass that index on,
 * first to swap the button's frame and then, when the selection ends, to open the address. The
 * index and the address are both checked before anything leaves the game.
 */
#include "MoreScene.h"

#include "NativeJava.h"
#include "PopupBoard.h"
#include "ScreenArt.h"
#include "engine/actions/Action.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/platform/HostServices.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemSprite.h"

using engine::Vec2;

namespace {

// Where one corner ornament goes and how the shared picture is mirrored for it.
struct Corner {
    Vec2 anchor;
    Vec2 at;  // fractions of the board
    bool flipX, flipY;
};
// Each anchor is the ornament's own outer corner, so the picture reaches inward from its point. On
// a 1000 x 800 board the first one has its top left corner at (116, 656).
const Corner kCorners[] = {
    {{0, 1}, {0.116f, 0.82f}, false, false},
    {{1, 1}, {0.867f, 0.82f}, true, false},
    {{0, 0}, {0.116f, 0.147f}, false, true},
    {{1, 0}, {0.867f, 0.147f}, true, true},
};
constexpr float kCornerScale = 0.5f;

}  // namespace

// A new layer starts with one reference. Success hands it to the autorelease pool, so the caller
// must add the layer to a parent to keep it; failure gives it up and returns null.
MoreScene* MoreScene::create(const std::string& listFile) {
    MoreScene* layer = new MoreScene();
    if (layer->initWithList(listFile)) {
        layer->autorelease();
        return layer;
    }
    layer->release();
    return nullptr;
}

bool MoreScene::initWithList(const std::string& listFile) {
    if (!engine::Layer::init()) return false;
    m_winSize = engine::Director::getInstance()->getWinSize();
    m_entries = MoreGamesList::Load(listFile);
    m_board = PopupBoard::AddBoard(this, "Popup_Table.png");
    const engine::Size board = m_board->getContentSize();

    for (const Corner& corner : kCorners) {
        engine::Sprite* ornament = ScreenArt::FrameSprite("Corner.png");
        ornament->setScale(kCornerScale);
        ornament->setAnchorPoint(corner.anchor);
        ornament->setFlippedX(corner.flipX);
        ornament->setFlippedY(corner.flipY);
        ornament->setPosition(Vec2(corner.at.x * board.width, corner.at.y * board.height));
        m_board->addChild(ornament, 3);
    }
    engine::Sprite* title = ScreenArt::FrameSprite("title_moregame.png");
    title->setPosition(Vec2(0.5f * board.width, 0.9f * board.height));
    m_board->addChild(title);

    m_list = engine::ListView::create(engine::Size(kListWidth, kListHeight));
    m_list->setAnchorPoint(Vec2(0.5f, 0.5f));
    m_list->setPosition(Vec2(0.5f * board.width, 0.481f * board.height));
    m_list->setBounceEnabled(true);
    m_list->setItemsMargin(kItemsMargin);
    // The wrapper node takes the button's size and holds the button at its centre, because a
    // sprite is placed by its middle.
    for (const MoreGamesEntry& entry : m_entries) {
        engine::Sprite* button = ScreenArt::FrameSprite(entry.normal);
        engine::Node* item = engine::Node::create();
        item->setContentSize(button->getContentSize());
        button->setPosition(Vec2(item->getContentSize().width / 2, item->getContentSize().height / 2));
        item->addChild(button);
        m_list->pushBackItem(item);
        // Pushed for every entry without exception, which keeps m_buttons[i] in step with
        // m_entries[i]. The pointers don't own the sprites; the node tree does.
        m_buttons.push_back(button);
    }
    // The normal frame is put back before the page opens, so the button isn't left pressed when
    // the player returns. A cancelled selection restores the frame and opens nothing.
    m_list->setSelectionCallback([this](engine::ListView* list, engine::ListView::EventType type) {
        const long index = list->getCurSelectedIndex();
        switch (type) {
            case engine::ListView::EventType::SELECTION_START:
                engine::log("select child start index = %ld", index);
                ShowPressed(index, true);
                break;
            case engine::ListView::EventType::SELECTION_END:
                engine::log("select child end index = %ld", index);
                ShowPressed(index, false);
                reviewGame(index);
                break;
            case engine::ListView::EventType::SELECTION_CANCELLED: ShowPressed(index, false); break;
        }
    });
    m_board->addChild(m_list, 0);

    engine::Menu* menu = engine::Menu::create(
        PopupBoard::Button("btn_close.png", kTagClose, Vec2(0.5f * board.width, 0.07f * board.height),
                           [this](engine::Ref* sender) { ButtonCallBack(sender); }),
        nullptr);
    menu->setPosition(Vec2::ZERO);
    m_board->addChild(menu, 1);

    // Holds a reference to the entry action, so the pointer stays valid after the action has
    // finished.
    m_entry = PopupBoard::GrowIn(m_board);
    return true;
}

// An index outside the list, such as -1, is ignored. The size is cast to long because comparing a
// negative index with an unsigned size would turn it into a huge number.
void MoreScene::ShowPressed(long index, bool pressed) {
    if (index < 0 || index >= static_cast<long>(m_buttons.size())) return;
    const MoreGamesEntry& entry = m_entries[static_cast<size_t>(index)];
    m_buttons[static_cast<size_t>(index)]->setSpriteFrame(pressed ? entry.pressed : entry.normal);
}

// The index is checked before it is cast to an unsigned type. True means the address was passed
// on, not that a page has opened.
bool MoreScene::reviewGame(long index) {
    if (index < 0 || index >= static_cast<long>(m_entries.size())) {
        engine::log("MoreScene: no game at index %ld of %zu; nothing opened", index, m_entries.size());
        return false;
    }
    const std::string& url = m_entries[static_cast<size_t>(index)].url;
    // The phone's host opens whatever it is given, so the address is checked here.
    if (!engine::DesktopHostServices::isOpenableAddress(url)) {
        engine::log("MoreScene: game %ld has an address that is not a plain http or https one; nothing opened",
                    index);
        return false;
    }
    NativeJava::getInstance()->openURL(url.c_str());
    return true;
}

void MoreScene::ButtonCallBack(engine::Ref* sender) {
    auto* item = dynamic_cast<engine::Node*>(sender);
    // Removal may destroy this layer, so nothing may touch its members afterwards.
    if (item && item->getTag() == kTagClose) removeFromParentAndCleanup(true);
}
