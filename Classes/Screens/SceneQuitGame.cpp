/*
 * Keeps one quit dialog alive for the whole run and moves it between screens. ShowOn asks
 * getInstance for the dialog, which builds it at the first call, replays the pop-in and detaches
 * it, and then adds it to the given screen. Both buttons report to menuCallBack, which tells them
 * apart by tag.
 */
#include "SceneQuitGame.h"

#include "AudioManager.h"
#include "CreateButton.h"
#include "ModalPopup.h"
#include "ScreenArt.h"
#include "engine/actions/Actions.h"
#include "engine/base/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Menu.h"

namespace {

constexpr float kPopInStartScale = 0.5f;
constexpr float kPopInSeconds = 1.0f;
constexpr float kElasticPeriod = 0.3f;
constexpr float kButtonGap = 30.0f;
constexpr int kPopInTag = 7001;

SceneQuitGame* instance = nullptr;

}  // namespace

SceneQuitGame* SceneQuitGame::getInstance() {
    if (!instance) {
        instance = new SceneQuitGame();
        // A failed init clears the pointer again, so the next call makes a fresh attempt instead
        // of returning a half-built dialog.
        if (!instance->init()) {
            delete instance;
            instance = nullptr;
            return nullptr;
        }
        // The one reference of `new` is kept for good: the dialog is never destroyed.
    }
    instance->PopIn();
    // A node can hang on one parent only, so the dialog must be free before the caller adds it.
    // Passing false leaves the pop-in started just above untouched.
    if (instance->getParent()) instance->removeFromParentAndCleanup(false);
    return instance;
}

void SceneQuitGame::purgeInstance() {
    if (!instance) return;
    if (instance->getParent()) instance->removeFromParentAndCleanup(true);
    // Gives back the reference kept since `new`; pointers to the dialog obtained earlier must not
    // be used after this.
    instance->release();
    instance = nullptr;
}

bool SceneQuitGame::ShowOn(engine::Node* screen) {
    // Checked before getInstance, because that call would detach the dialog already showing here
    // and restart its pop-in.
    if (!screen || screen->getChildByTag(kTag)) return false;
    SceneQuitGame* dialog = getInstance();
    if (!dialog) return false;
    screen->addChild(dialog, kZOrder, kTag);
    return true;
}

bool SceneQuitGame::init() {
    if (!engine::Layer::init()) return false;
    ModalPopup::AddDimmer(this, ModalPopup::kPopupDimAlpha);
    ModalPopup::SwallowTouches(this);

    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    const engine::Vec2 origin = engine::Director::getInstance()->getVisibleOrigin();
    m_board = ScreenArt::FrameSprite("Popup_Table.png");
    m_board->setScale(1.5f, 1.0f);
    // The content node takes the board's unstretched size and carries the pop-in scale. The
    // board's own 1.5 stretch therefore survives the animation and does not widen the title, label
    // or buttons.
    m_content = engine::Node::create();
    m_content->setContentSize(m_board->getContentSize());
    m_content->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    m_content->setPosition(origin.x + visible.width / 2, origin.y + visible.height / 2);
    addChild(m_content, 1);
    const engine::Size size = m_content->getContentSize();
    m_board->setPosition(size.width / 2, size.height / 2);
    m_content->addChild(m_board, 1);

    ScreenArt::FrameSpriteOn(m_content, "ConfirmTitle.png", engine::Vec2(0.5f, 0.82f), 1.0f, 5);
    ScreenArt::FrameSpriteOn(m_content, "label_quit.png", engine::Vec2(0.5f, 0.57f), 1.2f, 3);

    auto callback = [this](engine::Ref* sender) { menuCallBack(sender); };
    engine::MenuItemSprite* yes = CreateButton::createButtonTap("Popup_Yes.png", callback);
    yes->setTag(kTagYes);
    yes->setAnchorPoint(engine::Vec2(1, 0));
    // The anchors face each other across the middle: on a board 400 wide, yes ends at 170 and no
    // starts at 230, a gap of 60.
    yes->setPosition(0.5f * size.width - kButtonGap, yes->getContentSize().height);
    engine::MenuItemSprite* no = CreateButton::createButtonTap("Popup_No.png", callback);
    no->setTag(kTagNo);
    no->setAnchorPoint(engine::Vec2(0, 0));
    no->setPosition(0.5f * size.width + kButtonGap, no->getContentSize().height);
    engine::Menu* menu = engine::Menu::create(yes, no, nullptr);
    menu->setPosition(0, 0);
    m_content->addChild(menu, 5);
    return true;
}

void SceneQuitGame::PopIn() {
    // Stops a pop-in still under way so that two scale actions do not pull on the same node; the
    // scale is then reset because the old action may have stopped anywhere.
    m_content->stopActionByTag(kPopInTag);
    m_content->setScale(kPopInStartScale);
    engine::Action* popIn = engine::EaseElasticOut::create(engine::ScaleTo::create(kPopInSeconds, 1.0f), kElasticPeriod);
    popIn->setTag(kPopInTag);
    m_content->runAction(popIn);
}

void SceneQuitGame::menuCallBack(engine::Ref* sender) {
    auto* item = dynamic_cast<engine::Node*>(sender);
    if (!item) return;
    AudioManager::playSound("Sound/sound_btn_click.ogg");
    if (item->getTag() == kTagNo) {
        close();
    } else if (item->getTag() == kTagYes) {
        menuCloseCallback(sender);
    }
}

void SceneQuitGame::close() {
    // Safe to reach from the dialog's own button, since the instance's kept reference outlives the
    // parent's.
    if (getParent()) removeFromParentAndCleanup(false);
}

void SceneQuitGame::menuCloseCallback(engine::Ref*) { engine::Director::getInstance()->end(); }
