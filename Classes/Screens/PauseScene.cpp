/*
 * Shows the pause board over a level and carries out the player's choice: resume, restart, go back
 * to the level screen, or switch music and sound. A shared flag in the game data says a pause
 * board exists; it is raised on construction and lowered when the board leaves the stage. Resuming
 * posts a notification for the game to act on and then removes the board. Restarting and leaving
 * may cost a life, which is settled before the screen changes.
 */
#include "PauseScene.h"

#include "AudioManager.h"
#include "CreateButton.h"
#include "GameDataLocal.h"
#include "Helper.h"
#include "LevelCaption.h"
#include "LevelFiles.h"
#include "ModalPopup.h"
#include "ScreenArt.h"
#include "ScreenFlow.h"
#include "ShowResource.h"
#include "engine/actions/Actions.h"
#include "engine/base/Director.h"
#include "engine/base/String.h"
#include "engine/events/NotificationCenter.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Menu.h"

using engine::Vec2;

namespace {

const char* const kClickSound = "Sound/sound_btn_click.ogg";
// Darker than the 150 that ModalPopup offers for ordinary popups.
constexpr uint8_t kDimAlpha = 200;
constexpr float kScaleInSeconds = 1.0f;
constexpr float kPressedScale = 0.95f;
// Restart outside the tutorial takes a life and leaves one to play with.
constexpr int kLivesToRestart = 2;
// The caption lies over the ribbon below the title.
const LevelCaption::Layout kCaption = {0.67f, 0.675f, 0.9f, 0.8f, 27, 2, 2, 0.57f, 12, 100};

// Read from the saved data on each call, so a count changed while the board is up, for instance in
// the life shop, is seen on the next press.
int savedLives() { return GameDataLocal::sharedGameDataLocal()->GetDataInt("life"); }

}  // namespace

// Raised before the board is on stage, so the flag already holds while the board is being built.
PauseScene::PauseScene() { GameDataLocal::sharedGameDataLocal()->setIsShowPauseScene(true); }

// After the board has entered, onExit does the clearing. Doing it again here could wipe the flag
// of a newer board built before this one is destroyed.
PauseScene::~PauseScene() {
    // A board that never reached the stage must not leave the flag set.
    if (!m_entered) GameDataLocal::sharedGameDataLocal()->setIsShowPauseScene(false);
}

// Deleting after a failed init runs the destructor, which lowers the flag the constructor raised.
PauseScene* PauseScene::create() {
    auto* layer = new PauseScene();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

// The layer remembers the scene made for it, so that UnPause can take both away. A layer from
// create() alone has no such scene.
engine::Scene* PauseScene::createScene() {
    engine::Scene* scene = engine::Scene::create();
    PauseScene* layer = create();
    if (!scene || !layer) return nullptr;
    scene->addChild(layer);
    layer->m_holder = scene;
    return scene;
}

bool PauseScene::init() {
    m_screenSize = engine::Director::getInstance()->getWinSize();
    if (!initWithColor(engine::Color4B(0, 0, 0, 0), m_screenSize.width, m_screenSize.height)) return false;
    // The layer itself is clear; its board and buttons must not take its opacity.
    setCascadeOpacityEnabled(false);
    setCascadeColorEnabled(false);
    m_worldID = GameDataLocal::sharedGameDataLocal()->GetWorldID();

    m_board = ScreenArt::FrameSprite("UI_Popup.png");
    m_board->setPosition(m_screenSize.width / 2, m_screenSize.height / 2);
    // Starts at nothing; the elastic action below grows it to kBoardScale, swinging past that size
    // before it settles.
    m_board->setScale(0);
    addChild(m_board, kZBoard);
    // The dimmer goes in at z-order 0, after the board, so kZBoard must stay above 0 for the board
    // to be drawn over it.
    ModalPopup::AddDimmer(this, kDimAlpha);
    CreateCaption();
    CreateButtons();
    m_board->runAction(engine::EaseElasticOut::create(engine::ScaleTo::create(kScaleInSeconds, kBoardScale)));
    if (ShowResource* bar = ShowResource::create()) addChild(bar, kZResourceBar);
    ModalPopup::SwallowTouches(this);
    return true;
}

void PauseScene::CreateCaption() {
    ScreenArt::FrameSpriteOn(m_board, "UI_Pause_Title.png", Vec2(0.5f, 0.82f), 0.9f, 1);
    ScreenArt::FrameSpriteOn(m_board, "TitleGach.png", Vec2(0.5f, 0.67f), 0.7f, 100);
    LevelCaption::AddTo(m_board, m_worldID, GameDataLocal::sharedGameDataLocal()->GetLevelID(), kCaption);
}

// The switches must show the saved audio state from the start, so their index is set here: 0 is on
// and 1 is off, as buttonCallBack reads it.
void PauseScene::CreateButtons() {
    // Both coordinates are fractions of the board's height.
    const float h = m_board->getContentSize().height;
    m_buttonMenu = engine::Menu::create();
    m_buttonMenu->setPosition(0, 0);
    m_board->addChild(m_buttonMenu, 3);
    struct ButtonRow {
        const char* frame;
        float x;
        void (PauseScene::*handler)(engine::Ref*);
    };
    // With h = 1000 the three buttons stand at x = 420, 700 and 980, all at y = 500.
    const ButtonRow rows[] = {
        {"PauseUI_Home.png", 0.42f, &PauseScene::HomeButtonCallBack},
        {"UI_Replay.png", 0.7f, &PauseScene::RestartButtonCallBack},
        {"PauseUI_Resume.png", 0.98f, &PauseScene::ResumeButtonCallBack},
    };
    for (const ButtonRow& row : rows) {
        // The lambda captures a copy, since the row belongs to a local array that is gone by the
        // time a button is pressed.
        auto handler = row.handler;
        engine::MenuItemSprite* item = CreateButton::createButtonTap(
            row.frame, [this, handler](engine::Ref* sender) { (this->*handler)(sender); }, kPressedScale);
        item->setScale(kButtonScale);
        item->setPosition(row.x * h, 0.5f * h);
        m_buttonMenu->addChild(item);
    }

    m_musicSwitch = CreateButton::createButtonToggle(this, "PauseUI_Music.png", "PauseUI_Music_Press.png",
                                                     &PauseScene::buttonCallBack);
    m_musicSwitch->setTag(kTagMusic);
    m_musicSwitch->setSelectedIndex(AudioManager::isEnableMusic() ? 0 : 1);
    m_musicSwitch->setScale(kButtonScale);
    m_musicSwitch->setPosition(0.55f * h, 0.3f * h);
    m_buttonMenu->addChild(m_musicSwitch, 10);
    m_soundSwitch = CreateButton::createButtonToggle(this, "PauseUI_Sound.png", "PauseUI_Sound_Press.png",
                                                     &PauseScene::buttonCallBack);
    m_soundSwitch->setTag(kTagSound);
    m_soundSwitch->setSelectedIndex(AudioManager::isEnableSound() ? 0 : 1);
    m_soundSwitch->setScale(kButtonScale);
    m_soundSwitch->setPosition(0.85f * h, 0.3f * h);
    m_buttonMenu->addChild(m_soundSwitch, 1);
}

// From here on onExit is responsible for the flag, and the destructor leaves it alone.
void PauseScene::onEnter() {
    engine::LayerColor::onEnter();
    m_entered = true;
}

// Runs for every way off the stage, so the flag falls whether the player resumes, restarts or goes
// home.
void PauseScene::onExit() {
    engine::LayerColor::onExit();
    GameDataLocal::sharedGameDataLocal()->setIsShowPauseScene(false);
    engine::NotificationCenter::getInstance()->removeAllObservers(this);
}

// ---- buttons ----------------------------------------------------------------

void PauseScene::buttonCallBack(engine::Ref* sender) {
    AudioManager::playSound(kClickSound);
    auto* toggle = dynamic_cast<engine::MenuItemToggle*>(sender);
    if (!toggle) return;
    // The index read here is taken as the new state, and the tag tells which of the two switches
    // sent it.
    const bool on = toggle->getSelectedIndex() == 0;
    if (toggle->getTag() == kTagSound) {
        AudioManager::setEnableSound(on);
    } else if (toggle->getTag() == kTagMusic) {
        AudioManager::setEnableMusic(on);
    }
}

void PauseScene::ResumeButtonCallBack(engine::Ref*) {
    AudioManager::playSound(kClickSound);
    UnPause();
}

// A board that has already been taken off its parent does nothing, so a second call doesn't post
// the notification again.
void PauseScene::UnPause() {
    if (!getParent()) return;
    // Sent while the board is still in place, because the removal below may destroy this object.
    engine::NotificationCenter::getInstance()->postNotification("UnPause", engine::String::create("1"));
    // The scene node this board came in goes too, so nothing of the pause is left behind.
    if (m_holder && getParent() == m_holder && m_holder->getParent()) {
        // The holder is copied to a local and the member cleared first, since removing the scene
        // can destroy this layer with it. That is also why the method returns at once.
        engine::Scene* holder = m_holder;
        m_holder = nullptr;
        holder->removeFromParentAndCleanup(true);
        return;
    }
    removeFromParentAndCleanup(true);
}

// Outside the tutorial, a player with 1 life gets the shop and the board stays; with 2, one is
// taken and the level starts with 1 left. The tutorial restarts at no cost. The shop branch must
// return before RemoveLife.
void PauseScene::RestartButtonCallBack(engine::Ref*) {
    AudioManager::playSound(kClickSound);
    if (m_worldID != LevelFiles::kTutorialWorld) {
        if (savedLives() < kLivesToRestart) {
            ScreenFlow::Show(ScreenFlow::Popup::LifeShop, this, kZLifeShop);
            return;
        }
        Helper().RemoveLife(1);
    }
    ScreenFlow::PlayLevel();
}

void PauseScene::HomeButtonCallBack(engine::Ref*) {
    AudioManager::playSound(kClickSound);
    // Staying on the board (its destination not in this build) costs nothing.
    if (!ScreenFlow::IsAvailable(ScreenFlow::LevelSceneOf(m_worldID))) {
        ReturnToLevelScene();
        return;
    }
    // Unlike a restart, leaving is allowed with no lives. The check above 0 keeps the count from
    // going negative: 1 becomes 0, and 0 stays 0.
    if (m_worldID != LevelFiles::kTutorialWorld && savedLives() > 0) Helper().RemoveLife(1);
    ReturnToLevelScene();
}

// The world read in init decides which level screen is shown.
void PauseScene::ReturnToLevelScene() { ScreenFlow::ReturnToLevelScene(m_worldID); }
