// Building the title screen, its buttons, Play and the back key. The
// settings fan is in MainSceneFan.cpp, the plane's title and the scenery
// animations in MainSceneTitle.cpp.
#include "MainScene.h"

#include <cmath>

#include "AboutScene.h"
#include "AudioManager.h"
#include "BramblewayMap.h"
#include "GameDataLocal.h"
#include "GlobalState.h"
#include "HelpScene.h"
#include "MoreScene.h"
#include "PopupBoard.h"
#include "SceneQuitGame.h"
#include "ScreenArt.h"
#include "StoryScene.h"
#include "CreateButton.h"
#include "engine/actions/Actions.h"
#include "engine/base/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerKeyboard.h"
#include "engine/events/EventListenerTouchAllAtOnce.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TransitionFade.h"
#include "engine/skeletal/ArmatureDataManager.h"

using engine::Vec2;

namespace {

// Loaded in this order by every visit; the later screens rely on them.
const char* const kMenuAtlases[] = {
    "MainMenu_New/Animation/MainScene.plist", "Idle/Idle.plist",
    "UI_New/UI.plist", "UI_New/Payment.plist",
    "StoryBoard/spritesheet_bg_story_0.plist", "StoryBoard/spritesheet_bg_story_1.plist",
    "shield_broken/BrokenPack0.plist", "shield_broken/BrokenPack1.plist",
    "shield/Shield.plist", "Animation/MC/MCAnimation.plist",
    "Animation/MC/Smoke.plist", "Animation/Enemy_World_1/World_1_EnemyAnimation.plist",
};
// Loaded only when Play is pressed before the first tutorial level is finished.
constexpr const char* kTutorialAtlas = "Tutorial/Tutorial.plist";
constexpr const char* kMenuMusic = "Sound/music_menu.ogg";
constexpr const char* kClickSound = "Sound/sound_btn_click.ogg";

}  // namespace

// The scene is returned even when the layer could not be made, in which case it is empty.
engine::Scene* MainScene::createScene() {
    engine::Scene* scene = engine::Scene::create();
    if (MainScene* layer = create()) scene->addChild(layer);
    return scene;
}

MainScene* MainScene::create() {
    MainScene* layer = new MainScene();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    layer->release();
    return nullptr;
}

MainScene::MainScene() {
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    // The constructor runs before init, so the frames are in the cache by the time createScenery
    // and createButtons look them up by name.
    for (const char* atlas : kMenuAtlases) frames->addSpriteFramesWithFile(atlas);
    // First-run values, then the two flags cleared on every visit.
    GameDataLocal::sharedGameDataLocal()->PrepareForMainMenu();
}

bool MainScene::init() {
    if (!engine::Layer::init()) return false;
    engine::EventListenerKeyboard* keys = engine::EventListenerKeyboard::create();
    keys->onKeyReleased = [this](engine::EventKeyboard::KeyCode code, engine::Event*) {
        // The key acts on release, so holding it down does not repeat the action.
        if (code == engine::EventKeyboard::KeyCode::KEY_BACK) OnBackKey();
    };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
    AudioManager::playMusic(kMenuMusic, true);
    m_winSize = engine::Director::getInstance()->getWinSize();
    // Half the difference between the width and 2048, positive either way: a width of 1536 gives
    // 256, and 2732 gives 342. The scenery and the Play button are shifted by it.
    m_offset = std::fabs(2048.0f - m_winSize.width) / 2;

    createScenery();
    createButtons();

    // The plane crosses the sky and the letters follow it.
    m_plane = ScreenArt::FrameSprite("Plane.png");
    // Starts left of the screen, so that the plane flies into view.
    m_plane->setPosition(-100, 0.85f * m_winSize.height);
    addChild(m_plane, 10);
    // The title pieces are made before the CheckPlane timer below starts.
    CreateGameTile(1);
    CreateAlphabet();
    schedule([this](float dt) { CheckPlane(dt); }, 0.2f, "MainScene::CheckPlane");

    // Buttons are menu items; the layer's own touches do nothing.
    engine::EventListenerTouchAllAtOnce* touches = engine::EventListenerTouchAllAtOnce::create();
    touches->onTouchesBegan = [](const std::vector<engine::Touch*>&, engine::Event*) {};
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touches, this);
    return true;
}

// Undoes what the visit set up, while the armature manager still holds the leaf file. The file is
// removed only if this layer loaded it, and clearing the flag keeps a second exit from removing it
// again.
void MainScene::onExit() {
    // Dropped before the base class's exit, so that no letter is kept in the list once the layer
    // has left the stage.
    m_letters.clear();
    engine::Layer::onExit();
    if (m_leafFileLoaded) engine::ArmatureDataManager::getInstance()->removeArmatureFileInfo(kLeafFile);
    m_leafFileLoaded = false;
}

void MainScene::createScenery() {
    const float w = m_winSize.width;
    const float h = m_winSize.height;
    const float e = m_offset;

    engine::Sprite* background = ScreenArt::FrameSprite("Main_bg.jpg");
    background->setPosition(w / 2, h / 2);
    background->setScale(2.0f);
    addChild(background, 1);
    engine::Sprite* leftBorder = ScreenArt::FileSprite("MainMenu_Border_Bg_1.jpg");
    leftBorder->setAnchorPoint({1, 0});
    // The anchor is the bottom right corner, so this edge picture grows leftwards from just inside
    // the offset. At a width of 1536 the offset is 256: the left border ends at x 258, and the
    // right one starts at 1270.
    leftBorder->setPosition(e + 2, 0);
    addChild(leftBorder, 1);
    engine::Sprite* rightBorder = ScreenArt::FileSprite("MainMenu_Border_Bg_2.jpg");
    rightBorder->setAnchorPoint({0, 0});
    rightBorder->setPosition(w - e - 10, 0);
    addChild(rightBorder, 2);

    engine::Sprite* tree = ScreenArt::FrameSprite("TreeBody.png");
    tree->setPosition(0.09f * w, 0.3f * h);
    tree->setScale(1.5f);
    addChild(tree, 1);

    m_hero = ScreenArt::FrameSprite("Idle1.png");
    // The hero, water, bridge and stone take x as the offset plus a fraction of the height, not of
    // the width. Their distances from one another therefore stay the same at any width, and only
    // the group moves. At a height of 1536 the hero stands 490 points right of the offset. The
    // tree and the grass use the width and move apart on a wider screen.
    m_hero->setPosition(e + 0.319f * h, 0.36f * h);
    m_hero->setScale(1.9f);
    addChild(m_hero, 3);
    // Needs m_hero, so it follows the sprite's creation; the water below follows the same order.
    IdleAnimation();

    schedule([this](float dt) { CreateFlyingLeafs(dt); }, 1.0f, "MainScene::CreateFlyingLeafs");

    m_water = ScreenArt::FrameSprite("Main_Water_1.png");
    m_water->setPosition(e + 0.73f * h, 0.335f * h);
    m_water->setScale(2.0f);
    addChild(m_water, 1);
    WaterAnimation();

    engine::Sprite* bridge = ScreenArt::FrameSprite("Bridge.png");
    bridge->setPosition(e + 0.648f * h, 0.368f * h);
    addChild(bridge, 2);
    engine::Sprite* stone = ScreenArt::FrameSprite("Stone.png");
    stone->setPosition(e + 0.96f * h, 0.365f * h);
    addChild(stone, 2);

    CreateLeafs();

    engine::Sprite* grass1 = ScreenArt::FrameSprite("Grass1.png");
    grass1->setPosition(0.15f * w, 0.09f * h);
    addChild(grass1, 3);
    engine::Sprite* grass2 = ScreenArt::FrameSprite("Grass2.png");
    grass2->setPosition(0.85f * w, 0.09f * h);
    addChild(grass2, 2);
}

void MainScene::createButtons() {
    const float w = m_winSize.width;
    const float h = m_winSize.height;
    // Every button of this screen leads to ButtonPlayCallBack, which tells them apart by tag, so
    // each item needs its own tag.
    auto handler = [this](engine::Ref* sender) { ButtonPlayCallBack(sender); };

    engine::MenuItemSprite* play = ScreenArt::FrameButton("Play.png", "PlayTouched.png", "", handler);
    // Follows the scenery's rule, offset plus a fraction of the height, so Play keeps its place
    // beside the bridge; the settings and more buttons follow the width and stay near the corners.
    play->setPosition(m_offset + 0.64f * h, 0.18f * h);
    play->setTag(kTagPlay);
    engine::Menu* playMenu = engine::Menu::create(play, nullptr);
    playMenu->setPosition(0, 0);
    addChild(playMenu, 3);

    const Vec2 settingAt(0.94f * w, 0.078f * h);
    m_setting = CreateButton::createButtonTap("SettingButton_1.png", handler);
    m_setting->setPosition(settingAt);
    m_setting->setTag(kTagSetting);
    // This menu is kept in a member because the fan's items join it later, at z 2, below the
    // settings button at z 3.
    m_settingMenu = engine::Menu::create();
    m_settingMenu->setPosition(0, 0);
    m_settingMenu->addChild(m_setting, 3);
    addChild(m_settingMenu, 3);
    // The gear is a separate sprite over the button at the same point, so it can be animated
    // without moving the button that takes the touch.
    m_gear = ScreenArt::FrameSprite("SettingButton_2.png");
    m_gear->setPosition(settingAt);
    addChild(m_gear, 3);

    engine::MenuItemSprite* more = CreateButton::createButtonTap("MoreGame.png", handler);
    more->setPosition(0.058f * w, 0.078f * h);
    more->setTag(kTagMoreGames);
    engine::Menu* moreMenu = engine::Menu::create(more, nullptr);
    moreMenu->setPosition(0, 0);
    addChild(moreMenu, 3);

    // The fan waits folded under the settings button.
    m_help = fanButton("DemoButton.png", kTagHelp);
    // The toggles start from the stored audio settings, so that the pictures agree with what is
    // playing.
    m_sound = fanToggle("SoundButton.png", "SoundButton_Press.png", kTagSound, AudioManager::isEnableSound());
    m_music = fanToggle("MusicButton.png", "MusicButton_Press.png", kTagMusic, AudioManager::isEnableMusic());
    m_about = fanButton("AboutButton.png", kTagAbout);
    // Comes last, when all four fan items exist.
    DisableSeconMenu();
}

// Makes a fan item at the settings button's own position, so m_setting and m_settingMenu must
// already exist.
engine::MenuItemSprite* MainScene::fanButton(const char* frame, int tag) {
    engine::MenuItemSprite* item =
        CreateButton::createButtonTap(frame, [this](engine::Ref* sender) { ButtonPlayCallBack(sender); });
    item->setPosition(m_setting->getPosition());
    item->setTag(tag);
    m_settingMenu->addChild(item, 2);
    return item;
}

engine::MenuItemToggle* MainScene::fanToggle(const char* onFrame, const char* offFrame, int tag, bool on) {
    engine::MenuItemToggle* toggle = CreateButton::createButtonToggle(this, onFrame, offFrame, &MainScene::ButtonPlayCallBack);
    // Index 0 is on and 1 is off; ButtonPlayCallBack reads the index back by the same rule.
    toggle->setSelectedIndex(on ? 0 : 1);
    toggle->setPosition(m_setting->getPosition());
    toggle->setTag(tag);
    m_settingMenu->addChild(toggle, 2);
    return toggle;
}

// The one handler of the screen's buttons. A sender that is not a node is dropped before the click
// sound, and an unknown tag only clicks.
void MainScene::ButtonPlayCallBack(engine::Ref* sender) {
    auto* item = dynamic_cast<engine::Node*>(sender);
    if (!item) return;
    AudioManager::playSound(kClickSound);
    switch (item->getTag()) {
        case kTagPlay: {
            // Takes the touch listeners of both kinds out of the whole dispatcher, not just this
            // layer's, so that no button answers during the delay and the fade. Without this a
            // second press of Play could schedule another change. The next screen has to register
            // its own listeners after this point.
            engine::Director::getInstance()->getEventDispatcher()->removeEventListenersForType(
                engine::EventListener::Type::TOUCH_ONE_BY_ONE);
            engine::Director::getInstance()->getEventDispatcher()->removeEventListenersForType(
                engine::EventListener::Type::TOUCH_ALL_AT_ONCE);
            // A stored 0 means the first tutorial level is still to be played, so its frames are
            // loaded now, ahead of the screens that follow.
            if (GameDataLocal::sharedGameDataLocal()->GetDataInt("did_finish_tutorial_level_1") == 0) {
                engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kTutorialAtlas);
            }
            // The short delay lets this callback return before the scene is replaced, so the menu
            // is not torn down while it is still handling the press.
            scheduleOnce([this](float dt) { ChangeToLoadingScene(dt); }, 0.01f, "MainScene::ChangeToLoadingScene");
            break;
        }
        case kTagSetting:
            // While the fan is not ready a press is ignored, so one fold or unfold cannot start on
            // top of another.
            if (!m_fanReady) break;
            if (m_fanOpen) {
                ButtonSettingCloseAnimation();
            } else {
                ButtonSettingOpenAnimation();
            }
            break;
        // The toggle has already moved to its new index when the callback runs, so index 0 means
        // the player has just switched the sound on.
        case kTagSound: AudioManager::setEnableSound(m_sound->getSelectedIndex() == 0); break;
        case kTagMusic: AudioManager::setEnableMusic(m_music->getSelectedIndex() == 0); break;
        case kTagHelp: ShowPopup(HelpScene::create()); break;
        case kTagAbout: ShowPopup(AboutScene::create()); break;
        case kTagMoreGames: ShowPopup(MoreScene::create()); break;
        default: break;
    }
}

// Lays a popup over the menu, which stays alive beneath it. A popup that could not be created
// arrives as null and is skipped.
void MainScene::ShowPopup(engine::Layer* popup) {
    if (popup) addChild(popup, PopupBoard::kZOrder);
}

// The second half of Play, run once by the timer. _gFistTime lives outside the layer and so
// outlasts it: the first Play leads to the story, and a Play after coming back to the menu leads
// straight to the map.
void MainScene::ChangeToLoadingScene(float) {
    engine::Scene* next = nullptr;
    if (_gFistTime) {
        // The story is shown once a run, on its first Play.
        _gFistTime = false;
        next = StoryScene::scene();
    } else {
        next = BramblewayMap::createScene();
    }
    // If the next scene could not be made, the current one keeps running and no fade starts.
    if (next) engine::Director::getInstance()->replaceScene(engine::TransitionFade::create(1.0f, next));
}

void MainScene::OnBackKey() { SceneQuitGame::ShowOn(this); }
