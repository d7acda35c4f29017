// The main menu's settings fan: help, sound, music and about fly out of the
// settings button to their rest points and back home, one after the other,
// while the gear turns. A press while the fan moves is ignored; while it is
// open the buttons pulse in turn every 5 seconds.
#include "MainScene.h"

#include "engine/actions/Actions.h"

using engine::Vec2;

namespace {

// Offsets from the settings button, per fan button (help, sound, music, about).
struct FanPath {
    Vec2 openFirst, openRest;
    Vec2 closeFirst;
};
const FanPath kFanPaths[4] = {
    {{-360, -10}, {-330, -10}, {-380, -10}},
    {{-290, 180}, {-260, 150}, {-310, 210}},
    {{-175, 305}, {-145, 275}, {-195, 325}},
    {{10, 365}, {10, 330}, {10, 385}},
};
constexpr float kGearSeconds = 0.7f;
constexpr float kStaggerSeconds = 0.1f;
constexpr float kSettleSeconds = 0.5f;
constexpr const char* kPulseKey = "MainScene::DynamicButton";

}  // namespace

engine::MenuItem* MainScene::fanItem(int index) const {
    switch (index) {
        case 0: return m_help;
        case 1: return m_sound;
        case 2: return m_music;
        default: return m_about;
    }
}

void MainScene::flyFanButton(int index, bool open, float delaySeconds) {
    engine::MenuItem* item = fanItem(index);
    const Vec2 home = m_setting->getPosition();
    const FanPath& path = kFanPaths[index];
    engine::FiniteTimeAction* flight;
    if (open) {
        flight = engine::Spawn::create(
            engine::Sequence::create(engine::MoveTo::create(0.2f, home + path.openFirst),
                                     engine::MoveTo::create(0.2f, home + path.openRest), nullptr),
            engine::RotateBy::create(0.4f, 720.0f), nullptr);
    } else {
        flight = engine::Spawn::create(
            engine::Sequence::create(engine::MoveTo::create(0.3f, home + path.closeFirst),
                                     engine::MoveTo::create(0.3f, home), nullptr),
            engine::RotateBy::create(0.6f, -360.0f), nullptr);
    }
    item->runAction(engine::Sequence::create(engine::DelayTime::create(delaySeconds), flight, nullptr));
}

void MainScene::ButtonSettingOpenAnimation() {
    m_fanReady = false;
    EnableSecondMenu();
    m_gear->runAction(engine::RotateBy::create(kGearSeconds, 360.0f));
    float delay = kGearSeconds;
    for (int i = 0; i < 4; ++i, delay += kStaggerSeconds) flyFanButton(i, true, delay);
    runAction(engine::Sequence::create(engine::DelayTime::create(delay - kStaggerSeconds + kSettleSeconds),
                                       engine::CallFunc::create([this] {
                                           m_fanOpen = true;
                                           m_fanReady = true;
                                       }),
                                       nullptr));
    schedule([this](float dt) { DynamicButton(dt); }, 5.0f, kPulseKey);
}

void MainScene::ButtonSettingCloseAnimation() {
    m_fanReady = false;
    m_gear->runAction(engine::RotateBy::create(kGearSeconds, -360.0f));
    float delay = kGearSeconds;
    for (int i = 3; i >= 0; --i, delay += kStaggerSeconds) flyFanButton(i, false, delay);
    // The flights home take 0.6 s; the fan folds away once the last is home.
    runAction(engine::Sequence::create(engine::DelayTime::create(delay - kStaggerSeconds + kSettleSeconds),
                                       engine::CallFunc::create([this] {
                                           m_fanOpen = false;
                                           m_fanReady = true;
                                           DisableSeconMenu();
                                       }),
                                       nullptr));
    unschedule(kPulseKey);
}

// Folded buttons sit under the settings button: shown and pressable only
// while the fan is out, so that a press on the settings button never lands
// on one of them.
void MainScene::EnableSecondMenu() {
    for (int i = 0; i < 4; ++i) {
        fanItem(i)->setVisible(true);
        fanItem(i)->setEnabled(true);
    }
}

void MainScene::DisableSeconMenu() {
    for (int i = 0; i < 4; ++i) {
        fanItem(i)->setVisible(false);
        fanItem(i)->setEnabled(false);
    }
}

void MainScene::DynamicButton(float) {
    if (!m_fanReady) return;
    static const int kEven[4] = {3, 2, 1, 0};  // about, music, sound, help
    static const int kOdd[4] = {0, 1, 2, 3};   // help, sound, music, about
    const int* order = m_pulseCount % 2 == 0 ? kEven : kOdd;
    for (int i = 0; i < 4; ++i) {
        fanItem(order[i])->runAction(engine::Sequence::create(
            engine::DelayTime::create(0.1f * (i + 1)), engine::ScaleTo::create(0.1f, 1.2f),
            engine::ScaleTo::create(0.1f, 1.0f), nullptr));
    }
    ++m_pulseCount;
}
