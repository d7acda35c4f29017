// The three phases of a level: the start board with its countdown, the timed
// play with its ten-minute limit, and the end (won or lost) recorded in the
// game state. Also pausing and resuming, the life label, and the hero's
// shield.
#include <cstdio>

#include "AudioManager.h"
#include "GameDataLocal.h"
#include "HelloWorld.h"
#include "MainCharacter.h"
#include "NativeJava.h"
#include "PauseScene.h"
#include "ResultScene.h"
#include "engine/scene/Scene.h"
#include "engine/actions/Actions.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/base/String.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchAllAtOnce.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"
#include "engine/text/Label.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemSprite.h"

using engine::Vec2;

namespace {

// Compared with m_totalSeconds, which grows by one per clock tick, so the tick that brings the
// total to 600 is the one that ends play.
constexpr int kTimeLimitSeconds = 600;
constexpr float kResumeDelaySeconds = 0.5f;
constexpr float kGameOverDelaySeconds = 0.7f;
constexpr float kResultDelaySeconds = 1.0f;
// Equal to 9 × 0.05, the last two numbers given to the "Broken" animation, so the picture is taken
// away as its frames run out. Change the two together.
constexpr float kShieldRemoveDelaySeconds = 0.45f;
constexpr int kDefenceCode = 12;

// Notification values the handlers act on.
constexpr int kUnPauseValue = 1;
constexpr int kBackgroundValue = 5;
constexpr int kLifeValue = 6;

const char* const kClickSound = "Sound/sound_btn_click.ogg";

// The format must hold exactly one int conversion. The buffer has room for 31 characters and the
// terminator, and snprintf cuts longer text instead of running over.
std::string formatInt(const char* format, int value) {
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// Gives -1 for a null object or one that is not an engine String. No handler acts on -1, so such a
// notification is ignored.
int notificationValue(engine::Ref* object) {
    auto* text = dynamic_cast<engine::String*>(object);
    return text ? text->intValue() : -1;
}

// A missing frame yields an empty sprite, so callers can scale, place and add the result without a
// null check.
engine::Sprite* frameSprite(const std::string& frameName) {
    engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(frameName);
    return sprite ? sprite : engine::Sprite::create();
}

}  // namespace

// ---- start board ---------------------------------------------------------

void HelloWorld::AutoPause(float) {
    // Only the world layer's children are paused here. The scene itself must keep running, because
    // the countdown scheduled below is one of its timers.
    for (engine::Node* child : m_worldLayer->getChildren()) child->pause();

    m_startBoard = frameSprite("board_ready.png");
    m_startBoard->setPosition(m_screenSize.width / 2, m_screenSize.height / 2);
    m_startBoard->setScale(2);
    m_hudLayer->addChild(m_startBoard, 1);
    CreateStartButton();

    const engine::Size board = m_startBoard->getContentSize();
    engine::Sprite* text = frameSprite("text_ready.png");
    text->setScale(0.5f);
    text->setPosition(0.5f * board.width, 0.75f * board.height);
    m_startBoard->addChild(text, 2);

    // The first number is shown at once and the first tick comes a second later. Starting from 3,
    // the board shows 03, 02, 01; the third tick reaches 0 and play begins half a second after it,
    // 3.5 seconds in all.
    CreateCountDownNumber(m_boardCountDown);
    schedule([this](float dt) { CountDownReview(dt); }, 1.0f, "CountDownReview");
}

void HelloWorld::CreateStartButton() {
    engine::Sprite* pressed = frameSprite("but_ready.png");
    pressed->setScale(0.95f);
    engine::MenuItemSprite* button = engine::MenuItemSprite::create(
        frameSprite("but_ready.png"), pressed, [this](engine::Ref* sender) { ButtonStartCallBack(sender); });
    button->setScale(0.5f);
    button->setTag(kTagStartButton);
    const engine::Size board = m_startBoard->getContentSize();
    button->setPosition(0.5f * board.width, 0.3f * board.height);
    // The menu sits at the board's origin, so the button's position, computed from the board's
    // size, holds unchanged in board coordinates.
    engine::Menu* menu = engine::Menu::create(button, nullptr);
    menu->setPosition(0, 0);
    m_startBoard->addChild(menu, kZHud);
    m_startButton = button;
}

// The label is a child of the start board: its position is a share of the board's size, and it
// disappears with the board in AutoResume. The precision in the format pads to two digits, so 5
// reads 05.
void HelloWorld::CreateCountDownNumber(int number) {
    const engine::Size board = m_startBoard->getContentSize();
    m_countDownLabel = engine::Label::createWithBMFont("MyFont_5.fnt", formatInt("%0.2d", number));
    m_countDownLabel->setScale(0.5f);
    // The English board's text is wider and pushes the number left.
    const float shift = NativeJava::getInstance()->getEN() ? 25.0f : 0.0f;
    m_countDownLabel->setPosition(0.67f * board.width - shift, 0.8f * board.height);
    m_startBoard->addChild(m_countDownLabel, 12);
}

// Zero is never drawn. The tick that reaches it stops the countdown and leaves the start of play
// to AutoResume.
void HelloWorld::CountDownReview(float) {
    --m_boardCountDown;
    if (m_boardCountDown > 0) {
        m_countDownLabel->setString(formatInt("%0.2d", m_boardCountDown));
        return;
    }
    unschedule("CountDownReview");
    scheduleOnce([this](float dt) { AutoResume(dt); }, kResumeDelaySeconds, "AutoResume");
}

void HelloWorld::ButtonStartCallBack(engine::Ref* sender) {
    auto* button = dynamic_cast<engine::MenuItem*>(sender);
    // A disabled button cannot be pressed again during the half second before the board goes.
    if (button && button->getTag() == kTagStartButton) button->setEnabled(false);
    AudioManager::playSound(kClickSound);
    ViewLevelName();
    scheduleOnce([this](float dt) { AutoResume(dt); }, kResumeDelaySeconds, "AutoResume");
    // Without this the countdown would go on ticking during the delay and could ask for AutoResume
    // a second time.
    unschedule("CountDownReview");
}

// Both ways off the start board, the countdown and the button, end here. It takes the board down,
// wakes the world and starts touch input, frame updates and the play clock, in that order.
void HelloWorld::AutoResume(float) {
    MoveBackgroundToMCPosition();
    if (m_startBoard) {
        // The button and the countdown label hang under the board and go with it, so their
        // pointers are cleared along with the board's.
        m_startBoard->removeFromParent();
        m_startBoard = nullptr;
        m_startButton = nullptr;
        m_countDownLabel = nullptr;
    }
    for (engine::Node* child : m_worldLayer->getChildren()) child->resume();
    // Created once and kept in the member, so another pass through here does not register the
    // handlers twice.
    if (!m_touchListener) {
        m_touchListener = engine::EventListenerTouchAllAtOnce::create();
        using Touches = const std::vector<engine::Touch*>&;
        m_touchListener->onTouchesBegan = [this](Touches touches, engine::Event* e) { onTouchesBegan(touches, e); };
        m_touchListener->onTouchesMoved = [this](Touches touches, engine::Event* e) { onTouchesMoved(touches, e); };
        m_touchListener->onTouchesEnded = [this](Touches touches, engine::Event* e) { onTouchesEnded(touches, e); };
        m_touchListener->onTouchesCancelled = [this](Touches touches, engine::Event* e) {
            onTouchesCancelled(touches, e);
        };
        engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(m_touchListener,
                                                                                                      this);
    }
    scheduleUpdate();
    // The clock starts only now, so time spent on the start board does not count towards the
    // limit.
    schedule([this](float dt) { CountTimeInGame(dt); }, 1.0f, "CountTimeInGame");
}

// ---- clock ----------------------------------------------------------------

void HelloWorld::CountTimeInGame(float) {
    // m_seconds is the part shown after the minutes, and ShowTime sets it back to 0 each minute.
    // m_totalSeconds keeps growing; it is what gets stored and what the limit is tested against.
    ++m_seconds;
    ++m_totalSeconds;
    GameDataLocal::sharedGameDataLocal()->SetTimeSecond(m_totalSeconds);
    ShowTime();
}

void HelloWorld::ShowTime() {
    if (m_totalSeconds < kTimeLimitSeconds) {
        // At the 60th tick m_seconds is 60: it turns to 0, the minute label becomes 01: and the
        // second label 00. At the 600th tick this branch is skipped, so the labels stay at 09:59.
        if (m_seconds > 59) {
            m_seconds = 0;
            ++m_minutes;
            m_minuteLabel->setString(formatInt("%.2d:", m_minutes));
        }
        m_secondLabel->setString(formatInt("%.2d", m_seconds));
        return;
    }
    // Ten minutes of play end every level, whatever its own time limit.
    PauseWorld();
    m_hero->ClearAllStackAction();
    ScheduleCheckGameOver(kGameOverDelaySeconds);
}

// ---- win and loss --------------------------------------------------------

void HelloWorld::WinGame() {
    // The hero's running actions are dropped before the freeze; otherwise they would continue
    // beside the win animation once he is resumed.
    m_hero->stopAllActions();
    PauseWorld();
    // The hero alone plays on: his win dance is the one thing still moving.
    m_hero->resume();
    m_hero->MCWinAnimation();
    // Removes the scene's timers, the play clock among them, so the time limit cannot strike
    // during the win dance.
    EndGame();
    ScheduleCheckResult(kResultDelaySeconds);
}

// The timer belongs to the HUD layer because the scene is no use here: PauseWorld halts its timers
// and EndGame deletes them.
void HelloWorld::ScheduleCheckResult(float delaySeconds) {
    m_hudLayer->scheduleOnce([this](float dt) { CheckResult(dt); }, delaySeconds, "CheckResult");
}

// On the HUD layer for the same reason as the win check: on time-out the scene is already paused
// when this is called.
void HelloWorld::ScheduleCheckGameOver(float delaySeconds) {
    m_hudLayer->scheduleOnce([this](float dt) { CheckGameOver(dt); }, delaySeconds, "CheckGameOver");
}

void HelloWorld::CheckResult(float) {
    // A level ends once: a loss already written is not turned into a win.
    if (m_outcomeRecorded) return;
    // Set before anything else, so when a win check and a loss check are both waiting, the first
    // to fire decides and the other returns at once.
    m_outcomeRecorded = true;
    GameDataLocal* data = GameDataLocal::sharedGameDataLocal();
    data->setIsGameEnd(true);
    engine::LayerColor* dimmer =
        engine::LayerColor::create(engine::Color4B(0, 0, 0, 200), m_screenSize.width, m_screenSize.height);
    dimmer->setAnchorPoint(Vec2(0, 0));
    dimmer->setPosition(0, 0);
    addChild(dimmer, kZEndDimmer);
    data->SetFinished(true);
    data->SetUsedActions(CountUsedActions());
    ShowResultScreen();
}

void HelloWorld::CheckGameOver(float) {
    if (m_outcomeRecorded) return;
    m_outcomeRecorded = true;
    GameDataLocal* data = GameDataLocal::sharedGameDataLocal();
    data->setIsGameEnd(true);
    engine::LayerColor* dimmer =
        engine::LayerColor::create(engine::Color4B(0, 0, 0, 180), m_screenSize.width, m_screenSize.height);
    dimmer->setAnchorPoint(Vec2(0, 0));
    dimmer->setPosition(0, 0);
    addChild(dimmer, kZEndDimmer);
    // The loss stops and freezes the level itself, so whoever schedules this check need not have
    // done so. After a time-out the world is already paused and PauseWorld merely repeats it.
    EndGame();
    PauseWorld();
    data->SetGameOver(true);
    ShowResultScreen();
}

// Final, unlike a pause: update and callbacks are removed, not suspended, so ResumeWorld does not
// bring them back. Timers on the HUD layer are untouched, which keeps a scheduled outcome check
// alive.
void HelloWorld::EndGame() {
    if (m_hero) m_hero->canTakeIcon = false;
    stopAllActions();
    unscheduleUpdate();
    unscheduleAllCallbacks();
}

void HelloWorld::ShowResultScreen() {
    if (ResultScene* board = ResultScene::CreateScene()) addChild(board, kZOverlay, kTagOverlay);
}

void HelloWorld::ShowPauseScreen(bool fromButton) {
    // The pause button brings the board in a scene node; the way back from
    // the background brings the bare board.
    engine::Node* board = fromButton ? static_cast<engine::Node*>(PauseScene::createScene())
                                     : static_cast<engine::Node*>(PauseScene::create());
    if (board) addChild(board, kZOverlay, kTagOverlay);
}

// ---- pause -------------------------------------------------------------

void HelloWorld::PauseWorld() {
    // Pauses the scene node and the direct children of the world layer, nothing deeper. The HUD
    // layer is not paused here, and the delayed outcome checks depend on that.
    pause();
    for (engine::Node* child : m_worldLayer->getChildren()) child->pause();
}

// Wakes every child of the world layer without regard to why it was paused, so UnPause has to
// freeze the world again when a tutorial step is open.
void HelloWorld::ResumeWorld() {
    resume();
    for (engine::Node* child : m_worldLayer->getChildren()) child->resume();
}

void HelloWorld::ButtonPausePress(engine::Ref*) {
    AudioManager::playSound(kClickSound);
    NativeJava::analytics("MainGame", "Click_Pause");
    // Tells PauseGameFromBackground that a board is already up, so leaving the app now does not
    // stack a second one.
    m_paused = true;
    PauseWorld();
    // The tutorial freezes its hands and hints on the scene layer too.
    if (m_worldID == 0) {
        for (engine::Node* child : getChildren()) child->pause();
    }
    ShowPauseScreen(true);
}

void HelloWorld::PauseGameFromBackground(engine::Ref* object) {
    if (notificationValue(object) != kBackgroundValue) return;
    // No second board over an open pause, and no pause board once the outcome is recorded.
    if (m_paused || GameDataLocal::sharedGameDataLocal()->getIsGameEnd()) return;
    m_paused = true;
    PauseWorld();
    ShowPauseScreen(false);
}

void HelloWorld::UnPause(engine::Ref* object) {
    if (notificationValue(object) != kUnPauseValue) return;
    ResumeWorld();
    if (m_worldID == 0) {
        // Undoes the extra freeze ButtonPausePress applies in world 0. It must come before the
        // help-mode check below, which freezes part of this again.
        for (engine::Node* child : getChildren()) child->resume();
    }
    // Back into a tutorial step: the world stays frozen until it is done.
    if (m_helpMode) FreezeWorldForHelp();
    m_paused = false;
}

void HelloWorld::UpdateLifeTitle(engine::Ref* object) {
    if (notificationValue(object) != kLifeValue) return;
    m_lifeLabel->setString(formatInt("x%d", GameDataLocal::sharedGameDataLocal()->GetDataInt("life")));
}

// ---- shield ----------------------------------------------------------------

void HelloWorld::ShieldAction() {
    // Refused for a dead hero, and while the defence action is already reported for him, so
    // shields do not pile up.
    if (m_hero->isDead || m_hero->CheckActionAvailable(kDefenceCode)) return;
    AudioManager::playSound("Sound/kick_hoat_khien.ogg");
    // A removal still pending from the last shield would stop the new shield's per-frame check and
    // take away its picture.
    unschedule("RemoveShield");
    // A broken shield still waiting to be taken away goes now, so that the
    // new one is the only one on the map.
    if (m_shieldPicture) m_shieldPicture->removeFromParent();
    if (m_shieldLight) m_shieldLight->removeFromParent();
    m_shieldPicture = nullptr;
    m_shieldLight = nullptr;
    m_shieldUp = false;
    m_hero->PushAction(kDefenceCode);
    // The hero counts as shielded from this moment; the sprites follow when RunAndCheckShield
    // first finds the defence action available.
    m_hero->isShielded = true;
    schedule([this](float dt) { RunAndCheckShield(dt); }, "RunAndCheckShield");
}

void HelloWorld::RunAndCheckShield(float) {
    // Runs each frame, but m_shieldUp lets the sprites be built only once per shield.
    if (m_hero->CheckActionAvailable(kDefenceCode) && !m_shieldUp) {
        m_shieldUp = true;
        m_shieldPicture = engine::Sprite::create("Shield1.png");
        if (!m_shieldPicture) m_shieldPicture = engine::Sprite::create();
        m_shieldPicture->setScale(0.2f);
        m_shieldPicture->setPosition(m_hero->getPosition());
        m_worldLayer->addChild(m_shieldPicture, kZShieldBack);
        // Starts empty; its pictures come from the glow animation started below.
        m_shieldLight = engine::Sprite::create();
        m_shieldLight->setScale(0.2f);
        m_shieldLight->setPosition(m_hero->getPosition());
        m_worldLayer->addChild(m_shieldLight, kZShieldFront);
        ShieldLightActivedAnimation(m_shieldLight);
    }
    if (m_shieldUp) {
        // The sprites are children of the world layer, not of the hero, so they must be moved to
        // him every frame.
        m_shieldPicture->setPosition(m_hero->getPosition());
        m_shieldLight->setPosition(m_hero->getPosition());
    }
}

void HelloWorld::ShieldLightActivedAnimation(engine::Sprite* sprite) {
    engine::Animate* glow = MainCharacter::CreateFrameAnimation("Shield%d.png", 2, 6, 0.1f);
    if (!glow) return;
    // Plays the glow, rests two seconds and starts over. Nothing ends it but the removal of the
    // sprite.
    sprite->runAction(engine::RepeatForever::create(
        engine::Sequence::create(glow, engine::DelayTime::create(2.0f), nullptr)));
}

void HelloWorld::CheckAndTakeDownShield(float) {
    AudioManager::playSound("Sound/khien_bi_pha.ogg");
    // Clearing the flag stops the per-frame following, so the broken picture stays where the
    // shield broke. The light goes at once, while the picture waits for RemoveShield.
    m_shieldUp = false;
    if (m_shieldPicture) BrokenShieldAnimation(m_shieldPicture);
    if (m_shieldLight) m_shieldLight->removeFromParent();
    m_shieldLight = nullptr;
    scheduleOnce([this](float dt) { RemoveShield(dt); }, kShieldRemoveDelaySeconds, "RemoveShield");
}

void HelloWorld::BrokenShieldAnimation(engine::Sprite* sprite) {
    if (engine::Animate* breaking = MainCharacter::CreateFrameAnimation("Broken%d.png", 1, 9, 0.05f)) {
        sprite->runAction(breaking);
    }
}

// Ends the per-frame check and drops the picture. ShieldAction cancels this timer when a new
// shield is raised first.
void HelloWorld::RemoveShield(float) {
    unschedule("RunAndCheckShield");
    if (m_shieldPicture) m_shieldPicture->removeFromParent();
    m_shieldPicture = nullptr;
}
