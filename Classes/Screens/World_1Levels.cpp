// The level select at work: the lives display and its countdown, touches on
// the level buttons, starting a level, opening the next level for diamonds,
// and the buttons along the edges.
#include <algorithm>
#include <cstdio>
#include <string>

#include "AudioManager.h"
#include "BramblewayMap.h"
#include "GameDataLocal.h"
#include "HelloWorld.h"
#include "LevelFiles.h"
#include "NativeJava.h"
#include "ScreenFlow.h"
#include "World_1.h"
#include "engine/actions/Actions.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/TransitionFade.h"

using engine::Vec2;

namespace {

constexpr const char* kClickSound = "Sound/sound_btn_click.ogg";
// One above kPopupZ, so the lives, gold and diamond borders and icons, raised to 2002 by
// SetAllInfoForward, are drawn over a shop shown at 2001.
constexpr int kInfoForwardZ = 2002;
constexpr int kInfoZ = 3;
constexpr int kPopupZ = 2001;
constexpr int kLifeShopFromLevelZ = 100;
constexpr int kRewardZ = 1500;

GameDataLocal* data() { return GameDataLocal::sharedGameDataLocal(); }

}  // namespace

// ---- lives -----------------------------------------------------------------

void World_1::showLives(const LifeDisplay& shown) {
    // The raw count is kept, since UpdateTimeLocal compares it with the full number and hands it
    // to Tick. The clamp is for the text: a count of -1 reads as 0.
    m_lifeCount = shown.life;
    m_lifeText = std::to_string(std::max(0, shown.life));
    m_countdownText = shown.countdownText;
    if (m_lifeLabel) m_lifeLabel->setString(m_lifeText);
    if (m_countdownLabel) {
        m_countdownLabel->setString(m_countdownText);
        // The full sign wins: when both flags are set, the countdown stays hidden.
        m_countdownLabel->setVisible(shown.showCountdown && !shown.showFullSign);
    }
    m_fullSign->setVisible(shown.showFullSign);
}

void World_1::CreateTimeLocal() { showLives(LifeCountdown::CatchUpOnLevelSelect()); }

void World_1::UpdateTimeLocal(float) {
    // True from kFullLives upwards: no tick is asked for then, and the display stays as the last
    // showLives left it.
    if (m_lifeCount > LifeCountdown::kFullLives - 1) return;
    showLives(LifeCountdown::Tick(m_lifeCount));
}

void World_1::SaveTimeLocal() { LifeCountdown::SaveOnLeavingLevelSelect(); }

// Reads the saved count straight from GameDataLocal and changes the number alone; m_lifeCount and
// the countdown keep their values until the next showLives.
void World_1::UpdateLifeTitle(float) {
    if (m_lifeLabel) m_lifeLabel->setString(std::to_string(std::max(0, data()->GetDataInt("life"))));
}

// ---- touches -----------------------------------------------------------------

void World_1::OnTouchesBegan(const std::vector<Vec2>& points) {
    for (const Vec2& point : points) {
        for (int n = 1; n <= m_openedCount; ++n) {
            LevelBox* box = GetLevelBox(n);
            if (box && !box->IsLocked() && box->getBoundingBox().containsPoint(point)) {
                box->setTag(kPressedTag);
                box->setScale(0.9f);
            }
        }
    }
}

void World_1::OnTouchesEnded(const std::vector<Vec2>& points) {
    for (const Vec2& point : points) {
        int chosen = 0;
        // The loop runs on after a hit, because the other opened buttons must get their tag and
        // scale back too, even when the finger has slid off them.
        for (int n = 1; n <= m_openedCount; ++n) {
            LevelBox* box = GetLevelBox(n);
            if (!box) continue;
            // Tested before the reset below, so the box is measured at its pressed scale of 0.9.
            // The tag rules out a finger that came down elsewhere and slid onto the button; chosen
            // == 0 keeps the lowest number if several boxes match.
            if (box->getTag() == kPressedTag && box->getBoundingBox().containsPoint(point) && chosen == 0) {
                chosen = n;
            }
            box->setTag(0);
            box->setScale(1.0f);
        }
        // One level per release; the scene is on its way out after it.
        if (chosen) {
            LoadLevelScene(chosen);
            return;
        }
    }
}

// ---- levels ----------------------------------------------------------------

void World_1::LoadLevelScene(int n) {
    if (n < 1 || n > kLevelCount) return;
    GameDataLocal* game = data();
    // Path and number are stored before the life check, so the choice stays set when the life shop
    // opens instead. They also have to precede HelloWorld::createScene, which is not passed the
    // level.
    game->SetCurrentLevel(LevelFiles::LevelPath(m_worldID, n));
    game->SetLevelID(n);
    if (game->GetDataInt("life") < 1) {
        SetAllInfoBack();
        SetAllInfoForward();
        ScreenFlow::Show(ScreenFlow::Popup::LifeShop, this, kLifeShopFromLevelZ);
        return;
    }
    char label[64];
    std::snprintf(label, sizeof label, "Click_World_%i_Level_%i", m_worldID, n);
    // World 2, level 7 is sent as Click_World_2_Level_7. It goes out before the scene is built, so
    // a level that turns out unplayable is counted as well.
    NativeJava::analytics("Level", label);

    // A level whose map is not in the pack builds nothing (the play scene
    // says why): the level select stays as it is, still touchable.
    engine::Scene* level = HelloWorld::createScene();
    if (!level) {
        engine::log("World_1: level %d of world %d cannot be played; the level select stays", n, m_worldID);
        return;
    }
    engine::EventDispatcher* events = engine::Director::getInstance()->getEventDispatcher();
    // Comes after the null check: removed any earlier, the listeners would be missing from a level
    // select that has to stay. With them gone, a second tap during the one-second fade cannot
    // start another level here.
    events->removeEventListenersForType(engine::EventListener::Type::TOUCH_ONE_BY_ONE);
    events->removeEventListenersForType(engine::EventListener::Type::TOUCH_ALL_AT_ONCE);
    SaveTimeLocal();
    engine::Director::getInstance()->replaceScene(engine::TransitionFade::create(1.0f, level));
}

void World_1::OpenNewLevel() {
    GameDataLocal* game = data();
    const int diamonds = game->GetDataInt("diamond");
    // The confirmation comes later than the button press, so the price is tested again, together
    // with the limit, before anything is written. With 12 diamonds and 6 levels open, n is 7 and 7
    // diamonds are left; with 4 diamonds, or all 15 open, nothing changes.
    if (diamonds < kSkipLevelPrice || m_openedCount >= kLevelCount) return;
    const int n = m_openedCount + 1;
    {
        // The diamonds and the level they open are saved as one.
        engine::UserDefault::Transaction oneWrite;
        game->SaveDataInt("diamond", diamonds - kSkipLevelPrice);
        game->SaveDataInt("level_data_world_" + std::to_string(m_worldID), n);
    }
    m_diamondLabel->setString(std::to_string(diamonds - kSkipLevelPrice));
    m_openedCount = n;
    if (LevelBox* box = GetLevelBox(n)) {
        box->SetLocked(false);
        box->UnlockLevel(1);
        ReadStarLevelData();
        // Levels count from 1 and m_stars from 0, so level 7 reads m_stars[6].
        box->SetStars(m_stars[n - 1]);
        box->AddStarUnclock();
    }
    if (game->GetCallShopInGameResult()) game->SetCallShopInGameResult(false);
    // Met by levels 5, 10 and 15.
    if (n % 5 == 0) ScreenFlow::Show(ScreenFlow::Popup::RewardEach5Level, this, kRewardZ);
    // Finds its button through m_openedCount, so it must run after the count has moved to n.
    OpenNewLevelParticle();
    if (m_openedCount == kLevelCount) m_skipLevel->setEnabled(false);
}

void World_1::OpenNewLevelParticle() {
    AudioManager::playSound("Sound/sfx_win.ogg");
    LevelBox* box = GetLevelBox(m_openedCount);
    if (!box) return;
    const float height = box->getContentSize().height;
    // The sparks start half a height below the box's position and climb one full height: for a box
    // 200 high at y = 500, from 400 to 600 in a second. Their order of 1400 lies under the reward
    // popup's 1500.
    engine::ParticleSystem* sparks = addParticle("UI_New/OpenLevelParticle.plist", this, Vec2(0.5f, 0.5f),
                                                 box->getPosition() - Vec2(0, height / 2), 1400);
    // Up over the button, then no more sparks: the last ones run out and it goes.
    sparks->setAutoRemoveOnFinish(true);
    sparks->runAction(engine::Sequence::create(
        engine::MoveBy::create(1.0f, Vec2(0, height)),
        engine::CallFunc::create([sparks] { sparks->stopSystem(); }), nullptr));
}

// ---- buttons ---------------------------------------------------------------

void World_1::BackCallBack(engine::Ref*) {
    AudioManager::playSound(kClickSound);
    // Saved before the map is built, so the lives are stored even if createScene returns null and
    // this screen stays.
    SaveTimeLocal();
    if (engine::Scene* map = BramblewayMap::createScene()) engine::Director::getInstance()->replaceScene(map);
}

void World_1::AddLifeCallBack(engine::Ref*) {
    AudioManager::playSound(kClickSound);
    SetAllInfoBack();
    SetAllInfoForward();
    ScreenFlow::Show(ScreenFlow::Popup::LifeShop, this, kPopupZ);
}

void World_1::AddGoldCallBack(engine::Ref*) {
    AudioManager::playSound(kClickSound);
    SetAllInfoBack();
    SetAllInfoForward();
    ScreenFlow::Show(ScreenFlow::Popup::GoldShop, this, kPopupZ);
}

void World_1::SkipLevelCallBack(engine::Ref*) {
    AudioManager::playSound(kClickSound);
    // Too few diamonds end it after the click sound, with no prompt. Nothing is spent here;
    // OpenNewLevel takes the diamonds.
    if (data()->GetDataInt("diamond") < kSkipLevelPrice) return;
    // Confirmed, the confirmation calls OpenNewLevel on this screen.
    ScreenFlow::Show(ScreenFlow::Popup::SkipLevelConfirm, this, kPopupZ);
    NativeJava::analytics("Level", "Click_SkipLevel_sceneLevel");
}

// The shop callers run SetAllInfoBack first and this second, so the six nodes finish at 2002
// whatever order they had.
void World_1::SetAllInfoForward() {
    for (engine::Node* node : {static_cast<engine::Node*>(m_lifeBorder), static_cast<engine::Node*>(m_goldBorder),
                               static_cast<engine::Node*>(m_diamondBorder), static_cast<engine::Node*>(m_lifeIcon),
                               static_cast<engine::Node*>(m_goldIcon), static_cast<engine::Node*>(m_diamondIcon)}) {
        reorderChild(node, kInfoForwardZ);
    }
}

void World_1::SetAllInfoBack() {
    for (engine::Node* node : {static_cast<engine::Node*>(m_lifeBorder), static_cast<engine::Node*>(m_goldBorder),
                               static_cast<engine::Node*>(m_diamondBorder), static_cast<engine::Node*>(m_lifeIcon),
                               static_cast<engine::Node*>(m_goldIcon), static_cast<engine::Node*>(m_diamondIcon)}) {
        reorderChild(node, kInfoZ);
    }
}
