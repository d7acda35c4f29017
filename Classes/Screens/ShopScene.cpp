/*
 * Runs a shop popup from the description in m_shop, which supplies the pictures, layout, packages,
 * purse keys and label getters. Init lays out the board with one buy button per package, and a
 * button's tag is its package number. BuyCallBack only opens a confirmation for that number; the
 * trade itself happens in Purchase, which exchanges the amounts in the purse before it animates
 * the resource bar and reports the sale.
 */
#include "ShopScene.h"

#include <cstdio>

#include "AudioManager.h"
#include "ConfirmScene.h"
#include "CreateButton.h"
#include "GameDataLocal.h"
#include "NativeJava.h"
#include "Purse.h"
#include "ScreenArt.h"
#include "engine/actions/Actions.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemSprite.h"

namespace {

constexpr const char* kClickSound = "Sound/sound_btn_click.ogg";
constexpr const char* kBoughtSound = "Sound/sfx_buy_successful.ogg";
// Both are multiplied by the board height, the horizontal one too: with a height of 400 the cancel
// button sits at (280, 28).
constexpr float kCancelA = 0.7f, kCancelB = 0.07f;
constexpr float kCornerScale = 0.5f;
constexpr float kCornerLeftA = 0.17f, kCornerRightA = 1.23f;
constexpr float kScaleInSeconds = 1.0f;

}  // namespace

bool ShopScene::init() {
    if (!PopupLayer::init()) return false;
    // The shops sit on the whole window, not only its visible part.
    m_visibleSize = engine::Director::getInstance()->getWinSize();
    m_board = ScreenArt::FrameSprite("Popup_Table.png");
    m_board->setPosition(m_visibleSize.width / 2, m_visibleSize.height / 2);
    addChild(m_board, kZBoardInShop);
    const float h = BoardHeight();
    const float w = m_board->getContentSize().width;

    engine::MenuItemSprite* cancel = CreateButton::createButtonTap(
        "Popup_Cancel.png", [this](engine::Ref* s) { CancelCallBack(s); }, kPressedScale);
    cancel->setScale(m_shop.cancelScaleX, m_shop.cancelScaleY);
    cancel->setPosition(kCancelA * h, kCancelB * h);
    m_cancelMenu = engine::Menu::create(cancel, nullptr);
    m_cancelMenu->setPosition(0, 0);
    m_board->addChild(m_cancelMenu, kZMenu);

    CreateCorners();
    Place(m_shop.titleFrame, kCancelA, m_shop.titleB, m_shop.pictureScaleX, m_shop.pictureScaleY);
    engine::Sprite* table = Place(m_shop.tableFrame, 0, m_shop.tableB, m_shop.pictureScaleX, m_shop.pictureScaleY);
    // Centres the table on the board's real width, overriding the 0 passed to Place for the
    // horizontal position.
    table->setPositionX(0.5f * w);

    m_buyMenu = engine::Menu::create();
    m_buyMenu->setPosition(0, 0);
    m_board->addChild(m_buyMenu, kZMenu);
    for (size_t k = 0; k < m_shop.packages.size(); ++k) {
        engine::MenuItemSprite* buy = CreateButton::createButtonTap(
            "Popup_Buy.png", [this](engine::Ref* s) { BuyCallBack(s); }, kPressedScale);
        // Tags start at 1 to match Purchase, which accepts 1 up to the number of packages; the
        // third package has k = 2 and tag 3.
        buy->setTag(static_cast<int>(k) + 1);
        buy->setScale(m_shop.buyScaleX, m_shop.buyScaleY);
        // Each row lies buyStep board heights below the one before. With buyTopB 0.6, buyStep 0.2
        // and a height of 400, the rows sit at 240, 160 and 80.
        buy->setPosition(m_shop.buyA * w, (m_shop.buyTopB - m_shop.buyStep * static_cast<float>(k)) * h);
        m_buyMenu->addChild(buy);
    }

    // The board grows from nothing to its final scale; the children were placed in its unscaled
    // coordinates, so they grow along with it.
    m_board->setScale(0);
    m_board->runAction(engine::EaseElasticOut::create(
        engine::ScaleTo::create(kScaleInSeconds, m_shop.boardScaleX, m_shop.boardScaleY)));
    return true;
}

void ShopScene::CreateCorners() {
    struct Corner {
        float a;
        bool top, right;
    };
    for (const Corner c : {Corner{kCornerLeftA, true, false}, Corner{kCornerRightA, true, true},
                           Corner{kCornerLeftA, false, false}, Corner{kCornerRightA, false, true}}) {
        engine::Sprite* corner =
            Place("Corner.png", c.a, c.top ? m_shop.cornerTop : m_shop.cornerBottom, kCornerScale, kCornerScale);
        // One picture serves all four corners. The anchor puts its outer corner on the given point
        // and the flips mirror it to match: bottom right gets anchor (1, 0) and both flips.
        corner->setAnchorPoint(engine::Vec2(c.right ? 1.0f : 0.0f, c.top ? 1.0f : 0.0f));
        corner->setFlippedX(c.right);
        corner->setFlippedY(!c.top);
    }
}

engine::MenuItemSprite* ShopScene::GetBuyButton(int package) const {
    // Null before init has made the menu and for a number without a button, since casting a null
    // pointer just gives null.
    return dynamic_cast<engine::MenuItemSprite*>(m_buyMenu ? m_buyMenu->getChildByTag(package) : nullptr);
}

void ShopScene::BuyCallBack(engine::Ref* sender) {
    auto* button = dynamic_cast<engine::Node*>(sender);
    if (!button) return;
    AudioManager::playSound(kClickSound);
    // Nothing is paid here; the prompt receives this shop and the package number from the tag.
    if (ConfirmScene* prompt = ConfirmScene::createScene(this, m_shop.confirmKind, button->getTag())) {
        addChild(prompt, kZConfirm);
    }
}

bool ShopScene::Purchase(int package) {
    // The number is checked before it is used as an index, because package 0 would read in front
    // of the list.
    if (package < 1 || package > static_cast<int>(m_shop.packages.size())) {
        engine::log("%s: there is no package %d", m_shop.name, package);
        return false;
    }
    // Set before the trade is tried, so both members describe the requested package even when the
    // purchase is refused.
    m_price = m_shop.packages[package - 1].price;
    m_amount = m_shop.packages[package - 1].amount;
    // Both counts are read before the exchange, since the labels must start from the old values.
    // Paying 10 out of 30 for 500 on top of 200 counts 30 down to 20 and 200 up to 700.
    const int paid = Purse::Count(m_shop.payKey);
    const int had = Purse::Count(m_shop.getKey);
    switch (Purse::Exchange(m_shop.payKey, m_price, m_shop.getKey, m_amount)) {
        case Purse::Trade::NotEnough:
            NotEnough();
            return false;
        case Purse::Trade::TooMuch:
            engine::log("%s: %d more %s would pass the most a purse holds; nothing bought", m_shop.name, m_amount,
                        m_shop.getKey);
            return false;
        case Purse::Trade::Made:
            break;
    }
    GameDataLocal* data = GameDataLocal::sharedGameDataLocal();
    // The description holds pointers to getter methods, so this one method serves whichever
    // currencies the shop trades, and the handles are looked up at the time of the purchase.
    engine::Node* payLabel = (data->*m_shop.payLabel)();
    engine::Node* payIcon = (data->*m_shop.payIcon)();
    engine::Node* getLabel = (data->*m_shop.getLabel)();
    engine::Node* getIcon = (data->*m_shop.getIcon)();
    // A bar that has left the stage has null handles: then the saved values
    // simply show the next time a bar is built.
    if (payLabel && payIcon && getLabel && getIcon) {
        Purse::CountOn(getLabel, had, had + m_amount);
        Purse::CountOn(payLabel, paid, paid - m_price);
        Purse::Bounce(getIcon);
        Purse::Bounce(payIcon);
    }
    char label[64];
    // boughtEvent is the format string itself, so it must contain a single int conversion for the
    // package number; a result longer than 63 characters is cut.
    std::snprintf(label, sizeof label, m_shop.boughtEvent, package);
    NativeJava::analytics("Shop", label);
    Bought();
    AudioManager::playSound(kBoughtSound);
    return true;
}

void ShopScene::CancelCallBack(engine::Ref*) {
    AudioManager::playSound(kClickSound);
    Close();
}
