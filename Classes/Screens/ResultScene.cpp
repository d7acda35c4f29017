/*
 * Builds the board shown when a level ends, scores a win and saves what it earned. init reads the
 * game state and goes to CreateWinResult for a finished level or CreateGameOverResult for a lost
 * one. The win path draws the board, works out stars, gold and the next level, collects the
 * changes in m_winWrites through PlanWrite, and SaveWin stores them in one transaction. The loss
 * path takes a life outside the tutorial and offers a level skip. Both hang their content on
 * m_board, so CreateBoard has to run first, and the button callbacks leave through ScreenFlow.
 */
#include "ResultScene.h"

#include <cstdio>
#include <string>

#include "AudioManager.h"
#include "CreateButton.h"
#include "GameDataLocal.h"
#include "Helper.h"
#include "LevelCaption.h"
#include "LevelFiles.h"
#include "ModalPopup.h"
#include "NativeJava.h"
#include "ScreenArt.h"
#include "ScreenFlow.h"
#include "ShowResource.h"
#include "engine/actions/Actions.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Sprite.h"
#include "engine/text/Label.h"
#include "engine/ui/Menu.h"

using engine::Vec2;

namespace {

const char* const kClickSound = "Sound/sound_btn_click.ogg";
constexpr int kOpensRewardEvery = 5;       // opening level 5, 10 or 15 pays a reward
constexpr float kScaleInSeconds = 1.0f;
constexpr float kStarGrowSeconds = 1.0f;
constexpr float kSideStarScale = 0.51f;
constexpr float kMiddleStarScale = 0.65f;
// The win board's caption lies over its ribbon.
const LevelCaption::Layout kWinCaption = {0.8f, 0.805f, 0.7f, 0.65f, 25, 0, 5, 0.55f, 10, 100};
const LevelCaption::Layout kGameOverCaption = {0.745f, 0.75f, 0.7f, 0.65f, 25, 0, 5, 0.55f, 10, 1};

// Gold per star count: base + per-level step times the level's index.
struct GoldRow {
    int base;
    int perLevel;
};
constexpr GoldRow kGoldByStars[] = {{10, 5}, {30, 10}, {60, 15}};

// Key of a level's saved star count, so world 3, level 7 gives "world_3_star_level_7". Changing
// the format would orphan the results players have already saved.
std::string starKey(int world, int level) {
    return "world_" + std::to_string(world) + "_star_level_" + std::to_string(level);
}

// The value under this key is the number of the highest opened level in the world, not a count of
// wins; below 1 the world is still locked.
std::string openedKey(int world) { return "level_data_world_" + std::to_string(world); }

}  // namespace

// ---- the rules ------------------------------------------------------------

int ResultScene::StarsFor(int usedActions, int limitAction, int seconds, int limitTime) {
    // Finishing earns one star, and staying within each limit earns another; meeting a limit
    // exactly counts. With 12 actions against a limit of 10 and 60 seconds against 60, the result
    // is 1 + 0 + 1 = 2.
    return 1 + (usedActions <= limitAction ? 1 : 0) + (seconds <= limitTime ? 1 : 0);
}

// Gold grows with the level's place in the whole game, counted in play order rather than by world
// number. In the first world played, level 4 has index 3, so two stars pay 30 + 10 * 3 = 60. The
// tutorial pays the bare base, and a star count, world or level out of range pays 0.
int ResultScene::GoldFor(int worldID, int levelID, int stars) {
    if (stars < 1 || stars > 3) return 0;
    const GoldRow& row = kGoldByStars[stars - 1];
    if (worldID == LevelFiles::kTutorialWorld) return row.base;
    const int order = LevelFiles::PlayOrder(worldID);
    if (order < 1 || levelID < 1 || levelID > LevelFiles::kLevelsPerWorld) return 0;
    const int index = LevelFiles::kLevelsPerWorld * (order - 1) + (levelID - 1);
    return row.base + row.perLevel * index;
}

// ---- building -------------------------------------------------------------

ResultScene* ResultScene::CreateScene() {
    auto* layer = new ResultScene();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    // The caller gets an autoreleased layer and has to add it to a parent or retain it to keep it.
    layer->autorelease();
    return layer;
}

bool ResultScene::init() {
    m_screenSize = engine::Director::getInstance()->getWinSize();
    if (!initWithColor(engine::Color4B(0, 0, 0, 0), m_screenSize.width, m_screenSize.height)) return false;
    // The layer itself is clear; its board and buttons must not take its opacity.
    setCascadeOpacityEnabled(false);
    setCascadeColorEnabled(false);
    GameDataLocal* data = GameDataLocal::sharedGameDataLocal();
    m_worldID = data->GetWorldID();
    m_levelID = data->GetLevelID();
    // Finished is tested first, so a level marked both finished and over counts as a win. With
    // neither mark there is no board and m_board stays null, yet touches are still swallowed.
    if (data->GetFinished()) {
        CreateWinResult();
    } else if (data->IsGameOver()) {
        CreateGameOverResult();
    }
    ModalPopup::SwallowTouches(this);
    return true;
}

void ResultScene::CreateBoard() {
    m_board = ScreenArt::FrameSprite("UI_Popup.png");
    m_board->setPosition(m_screenSize.width / 2, m_screenSize.height / 2);
    addChild(m_board, kZBoard);
}

// Adds a button at fractions of the board's content size, so (0.35, 0.2) on a 400 by 300 board is
// (140, 60). Unlike PopupLayer, x is taken from the width. The first call also creates the menu
// that later buttons join.
engine::MenuItemSprite* ResultScene::CreateBoardButton(const char* frame, float scale, const Vec2& position,
                                                       void (ResultScene::*handler)(engine::Ref*)) {
    engine::MenuItemSprite* item = CreateButton::createButtonTap(
        frame, [this, handler](engine::Ref* sender) { (this->*handler)(sender); }, kButtonPressedScale);
    item->setScale(scale);
    const engine::Size board = m_board->getContentSize();
    item->setPosition(position.x * board.width, position.y * board.height);
    if (!m_buttonMenu) {
        m_buttonMenu = engine::Menu::create();
        m_buttonMenu->setPosition(0, 0);
        m_board->addChild(m_buttonMenu, 3);
    }
    m_buttonMenu->addChild(item);
    return item;
}

void ResultScene::ScaleInBoardAndAddResourceBar() {
    // Content is placed in the board's unscaled coordinates and grows with it as its children. The
    // resource bar is a child of the layer instead, so it keeps its own size and does not take
    // part in the animation.
    m_board->setScale(0);
    m_board->runAction(engine::EaseElasticOut::create(engine::ScaleTo::create(kScaleInSeconds, kBoardScale)));
    if (ShowResource* bar = ShowResource::create()) addChild(bar, kZResourceBar);
}

// The order matters: the gold label must exist before CountGoldResult fills it in, the stars must
// be counted before gold is worked out from them, and all planning must be done before SaveWin,
// because a write planned later would not be stored.
void ResultScene::CreateWinResult() {
    m_kind = Kind::Win;
    AudioManager::pauseMusic();
    AudioManager::playSound("Sound/sfx_win.ogg");
    m_starCount = 1;

    CreateBoard();
    ScreenArt::FrameSpriteOn(m_board, "UI_BramblewayCleared.png", Vec2(0.5f, 0.9f), 1.0f, 3);
    ScreenArt::FrameSpriteOn(m_board, "TitleGach.png", Vec2(0.5f, 0.8f), 0.5f, 100);
    LevelCaption::AddTo(m_board, m_worldID, m_levelID, kWinCaption);
    for (const Vec2& at : {Vec2(0.32f, 0.57f), Vec2(0.5f, 0.65f), Vec2(0.69f, 0.57f)}) {
        ScreenArt::FrameSpriteOn(m_board, "UI_Star_Black.png", at, 0.5f, 2);
    }
    CreateHomeButton();
    CreateRestartButton();
    CreateNextButton();
    CreateGoldLabel();
    CreateTimeLabel();

    // Scoring plans the writes (gold first, then the stars, then the next
    // level: see the header); SaveWin makes them.
    CountStar();
    CountGoldResult();
    // A replay with fewer stars leaves the better result alone: with 3 saved, a run worth 2 plans
    // no write.
    if (CheckCurrentStarWithPreviousStar(m_levelID)) SaveStarResult(m_starCount, m_levelID);
    // The stars wait for kStarDelaySeconds while the board grows. Saving does not wait for them,
    // so leaving during the animation loses nothing.
    switch (m_starCount) {
        case 1: scheduleOnce([this](float dt) { Create1Star(dt); }, kStarDelaySeconds, "CreateStar"); break;
        case 2: scheduleOnce([this](float dt) { Create2Star(dt); }, kStarDelaySeconds, "CreateStar"); break;
        default: scheduleOnce([this](float dt) { Create3Star(dt); }, kStarDelaySeconds, "CreateStar"); break;
    }
    CheckAndOpenNextLevel();
    SaveWin();
    ScaleInBoardAndAddResourceBar();
}

void ResultScene::CreateGoldLabel() {
    m_goldIcon = ScreenArt::FrameSpriteOn(m_board, "UI_Gold.png", Vec2(0.45f, 0.335f), 0.5f, 3);
    m_goldLabel = engine::Label::createWithBMFont("MyFont_2.fnt", "x0", engine::TextHAlignment::LEFT);
    m_goldLabel->setScale(0.4f);
    m_goldLabel->setAnchorPoint(Vec2(0, 0.5f));
    m_goldLabel->setPosition(m_goldIcon->getPosition() + Vec2(30, 5));
    m_board->addChild(m_goldLabel, 3);
}

void ResultScene::CreateTimeLabel() {
    const int seconds = GameDataLocal::sharedGameDataLocal()->GetTimeSecond();
    char text[32];
    // Both parts are padded to two digits, so 125 seconds reads "02:05". Minutes are not folded
    // into hours.
    std::snprintf(text, sizeof text, "%.2d:%.2d", seconds / 60, seconds % 60);
    engine::Label* label =
        engine::Label::createWithBMFont("MyFont_1.fnt", text, engine::TextHAlignment::LEFT, 300);
    label->setScale(0.5f);
    const engine::Size board = m_board->getContentSize();
    label->setPosition(0.5f * board.width, 0.45f * board.height);
    m_board->addChild(label, 3);
}

void ResultScene::CreateHomeButton() {
    CreateBoardButton("UI_Select.png", 0.5f, Vec2(0.35f, 0.2f), &ResultScene::HomeButtonCallBack);
}

void ResultScene::CreateRestartButton() {
    CreateBoardButton("UI_Replay.png", 0.5f, Vec2(0.5f, 0.2f), &ResultScene::RestartButtonCallBack);
}

void ResultScene::CreateNextButton() {
    CreateBoardButton("UI_Next.png", 0.5f, Vec2(0.65f, 0.2f), &ResultScene::NextButtonCallBack);
}

void ResultScene::CreateGameOverResult() {
    m_kind = Kind::GameOver;
    AudioManager::pauseMusic();
    AudioManager::playSound("Sound/sfx_lose.ogg");
    m_starCount = 0;

    CreateBoard();
    ScreenArt::FrameSpriteOn(m_board, "UI_GameOver.png", Vec2(0.5f, 0.85f), 1.0f, 2);
    ScreenArt::FrameSpriteOn(m_board, "board_ready.png", Vec2(0.5f, 0.535f), 0.9f, 1);
    ScreenArt::FrameSpriteOn(m_board, "Lose_Text.png", Vec2(0.5f, 0.59f), 1.0f, 1);
    ScreenArt::FrameSpriteOn(m_board, "TitleGach.png", Vec2(0.5f, 0.74f), 0.5f, 3);
    LevelCaption::AddTo(m_board, m_worldID, m_levelID, kGameOverCaption);

    CreateBoardButton("UI_Select.png", 0.6f, Vec2(0.4f, 0.3f), &ResultScene::HomeButtonCallBack);
    CreateBoardButton("UI_Replay.png", 0.6f, Vec2(0.6f, 0.3f), &ResultScene::RestartButtonCallBack);
    m_skipButton = CreateBoardButton("UI_SkipLevel_Over.png", 0.5f, Vec2(0.5f, 0.495f),
                                     &ResultScene::SkipLevelButtonCallBack);
    engine::Sprite* disabled = ScreenArt::FrameSprite("UI_SkipLevel_Disable_Game_Result.png");
    disabled->setAnchorPoint(Vec2(0.5f, 0.5f));
    disabled->setPosition(m_skipButton->getContentSize().width / 2, m_skipButton->getContentSize().height / 2);
    m_skipButton->setDisabledImage(disabled);

    GameDataLocal* data = GameDataLocal::sharedGameDataLocal();
    // The life is paid as the board is built, not when a button is pressed, so the restart check
    // and the resource bar created below come after the charge.
    if (m_worldID != LevelFiles::kTutorialWorld) Helper().RemoveLife(1);
    // Skipping opens a further level, so the button is disabled when the last level of the world
    // is already open, and in the tutorial.
    if (m_worldID == LevelFiles::kTutorialWorld ||
        data->GetDataInt(openedKey(m_worldID)) > LevelFiles::kLevelsPerWorld - 1) {
        m_skipButton->setEnabled(false);
    }
    ScaleInBoardAndAddResourceBar();
}

// ---- scoring ----------------------------------------------------------------

void ResultScene::CountStar() {
    GameDataLocal* data = GameDataLocal::sharedGameDataLocal();
    m_starCount = StarsFor(data->GetUsedActions(), data->GetLimitAction(), data->GetTimeSecond(),
                           data->GetLimitTime());
}

void ResultScene::CountGoldResult() {
    GameDataLocal* data = GameDataLocal::sharedGameDataLocal();
    m_goldWon = 0;
    bool firstTutorialWin = false;
    if (m_worldID == LevelFiles::kTutorialWorld) {
        // Only the newest opened tutorial level pays, read before this win opens the next.
        if (m_levelID == data->GetDataInt(openedKey(LevelFiles::kTutorialWorld))) {
            m_goldWon = GoldFor(m_worldID, m_levelID, m_starCount);
            firstTutorialWin = m_levelID == 1;
        }
    } else {
        m_goldWon = GoldFor(m_worldID, m_levelID, m_starCount);
    }
    // The saved value is a new total, not an increment: holding 200 and winning 60 plans "gold" as
    // 260.
    if (m_goldWon > 0) PlanWrite("gold", data->GetDataInt("gold") + m_goldWon);
    // The first tutorial win also opens level 1 of world 3, the world played first, and records
    // that the tutorial level is done. Both go into the same plan as the gold, so they are stored
    // together with it.
    if (firstTutorialWin) {
        PlanWrite(openedKey(3), 1);
        PlanWrite("did_finish_tutorial_level_1", 1);
        ScreenFlow::Show(ScreenFlow::Popup::RewardTutorial, this, kZRewardTutorial);
    }
    if (m_goldLabel) m_goldLabel->setString("x" + std::to_string(m_goldWon));
}

// An equal count passes too and simply writes the same value again. A level without a saved result
// is expected to read below the one star that a win gives at least.
bool ResultScene::CheckCurrentStarWithPreviousStar(int level) {
    return m_starCount >= GameDataLocal::sharedGameDataLocal()->GetDataInt(starKey(m_worldID, level));
}

void ResultScene::SaveStarResult(int stars, int level) { PlanWrite(starKey(m_worldID, level), stars); }

// Opens the level after the one just won. Winning level 4 with 4 as the highest opened plans 5
// and, as 5 is a multiple of kOpensRewardEvery, shows the reward. Replaying level 4 later finds 5
// already open and returns early, so neither the write nor the reward is repeated.
void ResultScene::CheckAndOpenNextLevel() {
    const int next = m_levelID + 1;
    if (next > LevelFiles::kLevelsPerWorld) return;
    GameDataLocal* data = GameDataLocal::sharedGameDataLocal();
    if (data->GetDataInt(openedKey(m_worldID)) >= next) return;
    PlanWrite(openedKey(m_worldID), next);
    if (m_worldID != LevelFiles::kTutorialWorld && next % kOpensRewardEvery == 0) {
        ScreenFlow::Show(ScreenFlow::Popup::RewardEach5Level, this, kZRewardEach5Level);
    }
}

// Entries are kept in call order and hold final values computed at planning time. A direct save to
// the same key between planning and SaveWin would therefore be overwritten.
void ResultScene::PlanWrite(const std::string& key, int value) { m_winWrites.emplace_back(key, value); }

void ResultScene::SaveWin() {
    GameDataLocal* data = GameDataLocal::sharedGameDataLocal();
    engine::UserDefault* store = engine::UserDefault::getInstance();
    store->beginTransaction();
    for (const auto& [key, value] : m_winWrites) data->SaveDataInt(key, value);
    // A failed commit is logged and not reported to the caller, so the win board goes on being
    // built as usual.
    if (store->commitTransaction()) return;
    engine::log("ResultScene: the save folder cannot be written; this win is kept and saved at the next chance");
}

// ---- stars ------------------------------------------------------------------

engine::Sprite* ResultScene::CreateEachStar(const Vec2& position, float scale, float delaySeconds) {
    // The star starts at scale 0, which keeps it unseen through any delay until the elastic growth
    // begins. At z-order 13 it covers the black placeholder, which lies at 2.
    engine::Sprite* star = ScreenArt::FrameSpriteOn(m_board, "UI_Star.png", position, 0, 13);
    engine::ActionInterval* grow = engine::EaseElasticOut::create(engine::ScaleTo::create(kStarGrowSeconds, scale));
    if (delaySeconds > 0) {
        star->runAction(engine::Sequence::create(engine::DelayTime::create(delaySeconds), grow, nullptr));
    } else {
        star->runAction(grow);
    }
    CreateParticleStar(star);
    return star;
}

// The burst takes the star's position in board coordinates, so both must share m_board as parent.
// It removes itself when it has finished, and no pointer to it is kept.
void ResultScene::CreateParticleStar(engine::Sprite* star) {
    if (!star || !m_board) return;
    engine::ParticleSystem* burst = engine::ParticleSystem::create("UI_New/particle_star.plist");
    burst->setAutoRemoveOnFinish(true);
    burst->setScale(2);
    burst->setPosition(star->getPosition());
    m_board->addChild(burst, 5);
}

void ResultScene::Create1Star(float) { CreateEachStar(Vec2(0.315f, 0.565f), kSideStarScale, 0); }

void ResultScene::Create2Star(float) {
    CreateEachStar(Vec2(0.315f, 0.565f), kSideStarScale, 0);
    CreateEachStar(Vec2(0.5f, 0.635f), kMiddleStarScale, 0.2f);
}

// The sides start at 0 and 0.2 seconds and the middle at 0.4, so with a growth of one second the
// last star settles after 1.4 seconds.
void ResultScene::Create3Star(float) {
    CreateEachStar(Vec2(0.315f, 0.565f), kSideStarScale, 0);
    CreateEachStar(Vec2(0.685f, 0.565f), kSideStarScale, 0.2f);
    engine::Sprite* middle = CreateEachStar(Vec2(0.5f, 0.635f), kMiddleStarScale, 0.4f);
    engine::Sprite* glow = ScreenArt::FrameSprite("UI_Light.png");
    glow->setScale(1.5f);
    glow->setPosition(middle->getPosition() + Vec2(10, 0));
    // Z-order 1 puts the glow behind the black placeholders at 2 and the gold stars at 13.
    m_board->addChild(glow, 1);
}

// ---- buttons ----------------------------------------------------------------

void ResultScene::HomeButtonCallBack(engine::Ref*) {
    AudioManager::playSound(kClickSound);
    ReturnToLevelScene();
}

void ResultScene::ReturnToLevelScene() { ScreenFlow::ReturnToLevelScene(m_worldID); }

void ResultScene::RestartButtonCallBack(engine::Ref*) {
    AudioManager::playSound(kClickSound);
    // The tutorial costs no life to play, so it restarts with none left.
    if (m_worldID != LevelFiles::kTutorialWorld && GameDataLocal::sharedGameDataLocal()->GetDataInt("life") < 1) {
        ScreenFlow::Show(ScreenFlow::Popup::LifeShop, this, kZLifeShop);
        return;
    }
    ScreenFlow::PlayLevel();
}

void ResultScene::NextButtonCallBack(engine::Ref*) {
    AudioManager::playSound(kClickSound);
    if (m_worldID == LevelFiles::kTutorialWorld) {
        ScreenFlow::GoTo(ScreenFlow::Screen::WorldMap);
        return;
    }
    // Within a world the next level starts directly; only its last level falls through to the
    // world map below.
    if (m_levelID <= LevelFiles::kLevelsPerWorld - 1) {
        NextLevel(m_levelID + 1);
        return;
    }
    // The last level of a world opens the world numbered one below it
    // (worlds 3, 2 and 1 are played in that order), if it is still locked.
    GameDataLocal* data = GameDataLocal::sharedGameDataLocal();
    const std::string key = openedKey(m_worldID - 1);
    // The test protects progress: a world already opened up to level 6 would otherwise be set back
    // to 1. This saves directly because SaveWin has already run by the time the button can be
    // pressed.
    if (data->GetDataInt(key) < 1) data->SaveDataInt(key, 1);
    ScreenFlow::GoTo(ScreenFlow::Screen::WorldMap);
}

// Selects a level of the current world and plays it. Path and level number are set together, as
// they must describe the same level when PlayLevel runs. A number outside the range changes
// neither, so the level already selected is played.
void ResultScene::NextLevel(int level) {
    if (level >= 1 && level <= LevelFiles::kLevelsPerWorld) {
        const std::string path = LevelFiles::LevelPath(m_worldID, level);
        // A level whose map is not in the pack would drop the hero into an
        // empty world, to a death that costs a life: back to the levels instead.
        if (engine::FileUtils::getInstance()->fullPathForFilename(path).empty()) {
            engine::log("ResultScene: no map \"%s\" for the next level", path.c_str());
            ReturnToLevelScene();
            return;
        }
        GameDataLocal* data = GameDataLocal::sharedGameDataLocal();
        data->SetCurrentLevel(path);
        data->SetLevelID(level);
    }
    ScreenFlow::PlayLevel();
}

void ResultScene::SkipLevelButtonCallBack(engine::Ref*) {
    AudioManager::playSound(kClickSound);
    GameDataLocal* data = GameDataLocal::sharedGameDataLocal();
    // Too few diamonds ends the call after the click sound, with no flag set and no prompt.
    // Nothing is deducted here in any case.
    if (data->GetDataInt("diamond") < kSkipLevelDiamonds) return;
    // The level select spends the diamonds when it sees the flag; without a
    // confirmation to ask, nothing is set.
    data->SetCallShopInGameResult(true);
    if (!ScreenFlow::Show(ScreenFlow::Popup::SkipLevelConfirm, this, kZSkipConfirm)) {
        data->SetCallShopInGameResult(false);
        return;
    }
    // Reached when the confirmation is on screen, so the event counts prompts shown, not skips
    // bought.
    NativeJava::analytics("GameOver", "Click_SkipLevel_scene_GameOver");
}
