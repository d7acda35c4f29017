// Building the level select: the cave background with its rock and light,
// the info borders with the lives, gold and diamonds, the buttons, the
// torches and the fifteen level buttons. Touches, the lives display and
// opening levels are in World_1Levels.cpp.
#include "World_1.h"

#include <algorithm>
#include <string>

#include "AudioManager.h"
#include "GameDataLocal.h"
#include "NativeJava.h"
#include "ScreenArt.h"
#include "engine/actions/Actions.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchAllAtOnce.h"
#include "engine/events/Touch.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/ui/Menu.h"

using engine::Vec2;

namespace {

constexpr const char* kAtlas = "UI_New/UI_1.plist";
constexpr const char* kMusic = "Sound/music_choosemapandlevel.ogg";
constexpr const char* kFont = "MyFont_2_World_1.fnt";
constexpr int kInfoZ = 3;
constexpr int kLevelBoxZ = 10;

// The title of each world (index: world ID - 1).
const char* const kWorldTitles[] = {"HangDong.png", "AiCap.png", "LauDai.png", "LauDai.png"};

// Positions as fractions of the window, top row first. Three rows of five columns hold exactly the
// fifteen levels; raising kLevelCount needs more entries here, since createLevelBoxes indexes both
// tables without a check.
const float kRowHeights[] = {0.72f, 0.49f, 0.26f};
const float kColumns[] = {0.2f, 0.35f, 0.5f, 0.65f, 0.8f};

GameDataLocal* data() { return GameDataLocal::sharedGameDataLocal(); }

}  // namespace

engine::Scene* World_1::createScene() {
    engine::Scene* scene = engine::Scene::create();
    // When the layer cannot be built the caller still receives a scene, only an empty one.
    if (World_1* layer = create()) scene->addChild(layer);
    return scene;
}

World_1* World_1::create() {
    // The atlas is loaded before init, which builds its sprites from frame names.
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kAtlas);
    World_1* layer = new World_1();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    layer->release();
    return nullptr;
}

bool World_1::init() {
    if (!engine::Layer::init()) return false;
    AudioManager::playMusic(kMusic, true);
    // The first call comes a second from now at the earliest, after init has returned, so the
    // labels exist by then although they are created further down.
    schedule([this](float dt) { UpdateLifeTitle(dt); }, 1.0f, "World_1::UpdateLifeTitle");
    m_winSize = engine::Director::getInstance()->getWinSize();
    // Keeps the ID within kWorldTitles, which createInfo indexes with m_worldID - 1: a stored 0
    // becomes world 1 and a stored 7 becomes world 4.
    m_worldID = std::clamp(data()->GetWorldID(), 1, 4);

    // The order of these calls matters. The saved progress is read before createLevelBoxes uses
    // it, and createInfo makes the borders that createButtons and createLabels place things
    // against, as well as the full sign that createLabels checks.
    ReadLevelData();
    ReadStarLevelData();
    createBackground();
    createInfo();
    createButtons();
    CreateTimeLocal();
    createLabels();
    schedule([this](float dt) { UpdateTimeLocal(dt); }, 1.0f, "World_1::UpdateTimeLocal");
    createLevelBoxes();

    // m_openedCount is clamped to kLevelCount, so this is true only when all fifteen levels are
    // open and there is none left to skip to.
    if (m_openedCount > kLevelCount - 1) m_skipLevel->setEnabled(false);
    if (data()->GetCallShopInGameResult()) {
        // The flag is cleared as it is consumed, so one shop result opens one level and the next
        // visit to this screen does not open another. This waits until the level boxes have been
        // made.
        data()->SetCallShopInGameResult(false);
        OpenNewLevel();
    }

    // From here on these labels and icons are the registered resource display, replacing whichever
    // was registered before; onExit takes them back.
    data()->setResourceTitleLife(m_lifeLabel);
    data()->setResourceIMGLife(m_lifeIcon);
    data()->setResourceTitleGold(m_goldLabel);
    data()->setResourceIMGGold(m_goldIcon);
    data()->setResourceTitleDiamond(m_diamondLabel);
    data()->setResourceIMGDiamond(m_diamondIcon);

    engine::EventListenerTouchAllAtOnce* touches = engine::EventListenerTouchAllAtOnce::create();
    auto points = [](const std::vector<engine::Touch*>& list) {
        std::vector<Vec2> out;
        for (engine::Touch* touch : list) out.push_back(touch->getLocation());
        return out;
    };
    // points is captured by copy because it is a local of init, while the listener goes on calling
    // this function long after init has returned.
    touches->onTouchesBegan = [this, points](const std::vector<engine::Touch*>& list, engine::Event*) {
        OnTouchesBegan(points(list));
    };
    touches->onTouchesEnded = [this, points](const std::vector<engine::Touch*>& list, engine::Event*) {
        OnTouchesEnded(points(list));
    };
    // Scene graph priority ties the listener to this layer, so it is dropped along with the layer
    // and needs no removal in onExit.
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touches, this);
    return true;
}

// Undoes the registration made in init, so that the game state offers no labels or icons of a
// screen that is leaving. The base class call comes last, after this layer's own clearing up.
void World_1::onExit() {
    data()->setResourceTitleLife(nullptr);
    data()->setResourceIMGLife(nullptr);
    data()->setResourceTitleGold(nullptr);
    data()->setResourceIMGGold(nullptr);
    data()->setResourceTitleDiamond(nullptr);
    data()->setResourceIMGDiamond(nullptr);
    m_levels.clear();
    engine::Layer::onExit();
}

// The saved value is a count of opened levels, not an index: 3 means levels 1 to 3 are open. The
// key carries the world number, such as level_data_world_2, so each world keeps its own progress.
void World_1::ReadLevelData() {
    const int saved = data()->GetDataInt("level_data_world_" + std::to_string(m_worldID));
    m_openedCount = std::clamp(saved, 0, kLevelCount);
}

void World_1::ReadStarLevelData() {
    const std::string prefix = "world_" + std::to_string(m_worldID) + "_";
    for (int i = 0; i < kLevelCount; ++i) {
        // Levels are numbered from 1 in the store but from 0 in m_stars: for world 2, m_stars[0]
        // comes from world_2_star_level_1. Clamping keeps a damaged value from asking a box for
        // more than kMaxStars.
        m_stars[i] = std::clamp(data()->GetDataInt(prefix + "star_level_" + std::to_string(i + 1)), 0, LevelBox::kMaxStars);
    }
}

engine::ParticleSystem* World_1::addParticle(const char* file, engine::Node* parent, Vec2 anchor, Vec2 at, int z) {
    engine::ParticleSystem* particles = engine::ParticleSystem::create(file);
    particles->setAnchorPoint(anchor);
    particles->setPosition(at);
    parent->addChild(particles, z);
    return particles;
}

void World_1::createBackground() {
    const float w = m_winSize.width;
    const float h = m_winSize.height;
    engine::Sprite* background = ScreenArt::FrameSprite("LevelSelect_bg.jpg");
    background->setPosition(w / 2, h / 2);
    // The rock and the light are children of this sprite, so their positions are in its unscaled
    // points and they appear at twice their size.
    background->setScale(2.0f);
    addChild(background, 1);

    engine::Sprite* rock = ScreenArt::FrameSprite("world_rock_0.png");
    rock->setPosition(160, 235);
    background->addChild(rock);
    // The animation can be null; the rock then simply stays on its first frame.
    if (engine::Action* glow = ScreenArt::FrameAnimationForever("world_rock_%i.png", 0, 1, 0.4f)) rock->runAction(glow);
    addParticle("Particle/particle_world_rock.plist", rock, Vec2(0.5f, 0), Vec2(rock->getContentSize().width / 2, 5), 0);

    engine::Sprite* light = ScreenArt::FrameSprite("world_light.png");
    light->setPosition(1198.5f, 363);
    background->addChild(light);
    // Two separate actions run side by side. Each cycle lasts 1.7 + 1.7 = 3.4 seconds, so the
    // light shrinks while it dims and grows while it brightens; changing one duration alone would
    // let them drift apart.
    light->runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::ScaleTo::create(1.7f, 0.5f), engine::ScaleTo::create(1.7f, 1.0f), nullptr)));
    light->runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::FadeTo::create(1.7f, 120), engine::FadeTo::create(1.7f, 255), nullptr)));

    engine::Sprite* tableUp = ScreenArt::FrameSprite("LevelSelect_TableUp.png");
    tableUp->setPosition(0.5f * w, 0.94f * h);
    tableUp->setScale(2.0f);
    addChild(tableUp, 2);
    engine::Sprite* tableDown = ScreenArt::FrameSprite("LevelSelect_TableDown.png");
    tableDown->setPosition(0.5f * w, 0.02f * h - 3);
    tableDown->setScale(2.0f);
    // Must follow setScale, which sets both axes: the plank ends up 4 times as wide but only 2
    // times as high.
    tableDown->setScaleX(4.0f);
    addChild(tableDown, 3);

    // Torches in front, one mirrored.
    for (int side : {-1, 1}) {
        // side is -1 for the left torch and 1 for the right, giving 450 points either side of the
        // middle. The flame's x is mirrored by hand to match the flipped picture: 0.48 and 0.52 of
        // the width lie equally far from the centre.
        engine::Sprite* torch = ScreenArt::FrameSprite("world_torch_0.png");
        torch->setScale(2.0f);
        torch->setPosition(0.5f * w + side * 450.0f, 222);
        torch->setFlippedX(side > 0);
        addChild(torch, 500);
        if (engine::Action* flame = ScreenArt::FrameAnimationForever("world_torch_%i.png", 0, 4, 0.1f)) {
            torch->runAction(flame);
        }
        const engine::Size size = torch->getContentSize();
        addParticle("Particle/particle_world_torch.plist", torch, Vec2(0.5f, 0.5f),
                    Vec2((side < 0 ? 0.48f : 0.52f) * size.width, 0.41f * size.height), 0);
    }
}

void World_1::createInfo() {
    const float w = m_winSize.width;
    const float h = m_winSize.height;
    auto border = [this](const char* frame, Vec2 at) {
        engine::Sprite* sprite = ScreenArt::FrameSprite(frame);
        sprite->setPosition(at);
        addChild(sprite, kInfoZ);
        return sprite;
    };
    m_lifeBorder = border("LevelSelect_InfoLifeBorder.png", Vec2(0.265f * w, 0.945f * h));
    m_goldBorder = border("LevelSelect_InfoBorder.png", Vec2(0.585f * w, 0.945f * h));
    m_diamondBorder = border("LevelSelect_InfoBorder.png", Vec2(0.86f * w, 0.945f * h));
    border("MC_Flag.png", Vec2(0.06f * w, 0.92f * h));

    // Each icon sits 70 points plus half its border left of the border's centre.
    auto icon = [this](const char* frame, engine::Sprite* of) {
        engine::Sprite* sprite = ScreenArt::FrameSprite(frame);
        sprite->setPosition(of->getPositionX() - 70 - of->getContentSize().width / 2, of->getPositionY());
        addChild(sprite, kInfoZ);
        return sprite;
    };
    m_lifeIcon = icon("LevelSelect_Life.png", m_lifeBorder);
    m_goldIcon = icon("UI_Gold.png", m_goldBorder);
    m_diamondIcon = icon("UI_Diamond.png", m_diamondBorder);

    m_fullSign = ScreenArt::FrameSprite("FullLife.png");
    const engine::Size lifeSize = m_lifeBorder->getContentSize();
    m_fullSign->setPosition(0.75f * lifeSize.width, 0.5f * lifeSize.height);
    // Equivalent to having at least kFullLives lives, so a count above the full number shows the
    // sign too.
    m_fullSign->setVisible(data()->GetDataInt("life") > LifeCountdown::kFullLives - 1);
    m_lifeBorder->addChild(m_fullSign, kInfoZ);

    engine::Sprite* leftPlank = ScreenArt::FrameSprite("LevelSelect_ButtonBorder.png");
    leftPlank->setFlippedX(true);
    // Corner anchors fix the planks to the window's left and right edges, whatever the width of
    // the window or the picture.
    leftPlank->setAnchorPoint({0, 0});
    leftPlank->setPosition(0, 12);
    addChild(leftPlank, kInfoZ);
    engine::Sprite* rightPlank = ScreenArt::FrameSprite("LevelSelect_ButtonBorder.png");
    rightPlank->setAnchorPoint({1, 0});
    rightPlank->setPosition(w, 12);
    addChild(rightPlank, kInfoZ);
    m_titleBorder = ScreenArt::FrameSprite("LevelSelect_TitleBorder.png");
    m_titleBorder->setAnchorPoint({0.5f, 0});
    m_titleBorder->setPosition(0.5f * w, 28);
    addChild(m_titleBorder, kInfoZ);

    engine::Sprite* title = ScreenArt::FrameSprite(kWorldTitles[m_worldID - 1]);
    const engine::Size titleSize = m_titleBorder->getContentSize();
    title->setPosition(titleSize.width / 2, titleSize.height / 2 - 8);
    m_titleBorder->addChild(title, kInfoZ);
}

void World_1::createButtons() {
    const float w = m_winSize.width;
    // The mirror image of the icon placement in createInfo: for a border 200 wide, the button's
    // centre is 70 + 100 = 170 points right of the border's centre.
    auto rightOf = [](engine::Sprite* border) {
        return Vec2(border->getPositionX() + 70 + border->getContentSize().width / 2, border->getPositionY());
    };
    engine::MenuItemSprite* addLife = ScreenArt::FrameButton(
        "LevelSelect_Button2.png", "LevelSelect_Button1.png", "", [this](engine::Ref* s) { AddLifeCallBack(s); });
    addLife->setPosition(rightOf(m_lifeBorder));
    m_skipLevel = ScreenArt::FrameButton("UI_SkipLevel.png", "UI_SkipLevel_Press.png", "UI_SkipLevel_Disable.png",
                                         [this](engine::Ref* s) { SkipLevelCallBack(s); });
    m_skipLevel->setAnchorPoint({1, 0});
    m_skipLevel->setPosition(w - 5, NativeJava::getInstance()->getEN() ? 29 : 33);
    engine::MenuItemSprite* addGold = ScreenArt::FrameButton(
        "LevelSelect_Button2.png", "LevelSelect_Button1.png", "", [this](engine::Ref* s) { AddGoldCallBack(s); });
    addGold->setPosition(rightOf(m_goldBorder));
    engine::MenuItemSprite* back = ScreenArt::FrameButton("LevelSelect_Back.png", "LevelSelect_Back2.png", "",
                                                          [this](engine::Ref* s) { BackCallBack(s); });
    back->setAnchorPoint({0, 0});
    back->setPosition(5, 33);
    // With the menu at the origin, the button positions above can be read as layer coordinates.
    engine::Menu* menu = engine::Menu::create(addLife, m_skipLevel, addGold, back, nullptr);
    menu->setPosition(0, 0);
    addChild(menu, 4);
}

void World_1::createLabels() {
    // x is a fraction of the border's width. Labels are children of their border, so they move
    // with it, and their positions start from its lower left corner.
    auto label = [](const std::string& text, engine::Sprite* border, float x) {
        engine::Label* l = engine::Label::createWithBMFont(kFont, text);
        l->setScale(0.8f);
        const engine::Size size = border->getContentSize();
        l->setPosition(x * size.width, 0.85f * size.height);
        border->addChild(l, 10);
        return l;
    };
    m_lifeLabel = label(m_lifeText, m_lifeBorder, 0.25f);
    m_countdownLabel = label(m_countdownText, m_lifeBorder, 0.75f);
    // The countdown and the full sign share the same place, 0.75 across the life border, so
    // exactly one of them is visible at the start.
    m_countdownLabel->setVisible(!m_fullSign->isVisible());
    // A negative saved amount is shown as 0; the stored value itself is not changed.
    m_goldLabel = label(std::to_string(std::max(0, data()->GetDataInt("gold"))), m_goldBorder, 0.5f);
    m_diamondLabel = label(std::to_string(std::max(0, data()->GetDataInt("diamond"))), m_diamondBorder, 0.5f);
}

void World_1::createLevelBoxes() {
    const float w = m_winSize.width;
    const float h = m_winSize.height;
    for (int i = 0; i < kLevelCount; ++i) {
        LevelBox* box = LevelBox::CreateWithSpriteFrameName("LevelSelect_LevelLock.png");
        if (!box) {
            engine::log("World_1: no level buttons can be drawn");
            // Gives up at the first failure instead of trying the rest, so m_levels may hold fewer
            // than kLevelCount boxes and code that indexes it should go by its size.
            return;
        }
        // Fills the grid row by row from the top left. Level 8 has i = 7, so column 7 % 5 = 2 and
        // row 7 / 5 = 1, which puts it at 0.5 of the width and 0.49 of the height.
        box->setPosition(kColumns[i % 5] * w, kRowHeights[i / 5] * h);
        addChild(box, kLevelBoxZ);
        m_levels.pushBack(box);
        box->SetLevelNumber(i + 1);
        box->AddLevelName(1);
        box->AddLockLevel();
        box->AddBorder();
        // i + 1 is the level number, so with m_openedCount at 3 the boxes for i = 0, 1 and 2 are
        // unlocked. Stars are handed over only here; a saved star count for a level that is not
        // open is ignored.
        if (m_openedCount >= i + 1) {
            box->SetLocked(false);
            box->UnlockLevel(1);
            box->SetStars(m_stars[i]);
        }
        box->AddStarLock();
    }
}
