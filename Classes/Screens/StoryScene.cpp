/*
 * Plays a timed slide show and then replaces the running scene with the map. init lays out the
 * picture, a hidden overlay and the skip button, and starts a repeating timer; each tick of
 * updateBackGround advances m_counter and swaps the frame. The timer running out and the skip
 * button both end in changeScene, where m_leaving lets only the first of them through.
 */
#include "StoryScene.h"

#include "AudioManager.h"
#include "BramblewayMap.h"
#include "CreateButton.h"
#include "NativeJava.h"
#include "ScreenArt.h"
#include "engine/base/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TransitionFade.h"
#include "engine/ui/Menu.h"

using engine::Vec2;

namespace {
constexpr const char* kClickSound = "Sound/sound_btn_click.ogg";
constexpr float kPictureScale = 2.0f;
constexpr float kFadeSeconds = 1.0f;
constexpr int kOverlayPicture = 2;
// Removed by the story when it ends (the frames it shows come from the
// StoryBoard atlases the main menu loads).
const char* const kStoryAtlases[] = {"Help/spritesheet_bg_story_0.plist", "Help/spritesheet_bg_story_1.plist"};
}  // namespace

engine::Scene* StoryScene::scene() {
    engine::Scene* scene = engine::Scene::create();
    if (StoryScene* layer = create()) scene->addChild(layer);
    return scene;
}

StoryScene* StoryScene::create() {
    StoryScene* layer = new StoryScene();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    // A new object holds one reference, so this release destroys it; the destructor then runs for
    // a failed init as well.
    layer->release();
    return nullptr;
}

StoryScene::~StoryScene() {
    for (const char* atlas : kStoryAtlases) engine::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(atlas);
}

bool StoryScene::init() {
    if (!engine::Layer::init()) return false;
    m_winSize = engine::Director::getInstance()->getWinSize();
    const Vec2 centre(m_winSize.width / 2, m_winSize.height / 2);
    m_picture = ScreenArt::FrameSprite("story_0.png");
    m_picture->setPosition(centre);
    m_picture->setScale(kPictureScale);
    addChild(m_picture, 0);

    m_overlay = ScreenArt::FrameSprite("story_2.png");
    m_overlay->setPosition(centre);
    m_overlay->setScale(kPictureScale);
    m_overlay->setVisible(false);
    // Same z-order as the picture but added later, so the overlay is drawn on top of it.
    addChild(m_overlay, 0);
    engine::Sprite* text = ScreenArt::FrameSprite("letters_story2.png");
    text->setAnchorPoint(Vec2(0.5f, 0));
    text->setPosition(Vec2(m_overlay->getContentSize().width / 2, 0));
    // As a child of the overlay the text shows and hides with it and shares its doubled scale,
    // which is why its position uses the overlay's unscaled content size.
    m_overlay->addChild(text);

    engine::MenuItemSprite* skip =
        CreateButton::createButtonTap("btn_ignore_story.png", [this](engine::Ref* sender) { selectButtonSkip(sender); });
    skip->setPosition(Vec2(0.9f * m_winSize.width, 0.94f * m_winSize.height));
    engine::Menu* menu = engine::Menu::create(skip, nullptr);
    menu->setPosition(Vec2::ZERO);
    addChild(menu, 1);

    // The key must stay identical to the one changeScene passes to unschedule, or the timer would
    // not be stopped.
    schedule([this](float dt) { updateBackGround(dt); }, kSecondsPerPicture, "StoryScene::updateBackGround");
    return true;
}

void StoryScene::updateBackGround(float) {
    ++m_counter;
    // Ticks 1, 2 and 3 show story_1 to story_3; tick 4 exceeds kLastPicture and leaves, before a
    // frame name for a fifth picture is formed.
    if (m_counter > kLastPicture) {
        changeScene();
        return;
    }
    m_picture->setSpriteFrame(ScreenArt::FrameName("story_%i.png", m_counter));
    m_overlay->setVisible(m_counter == kOverlayPicture);
}

void StoryScene::selectButtonSkip(engine::Ref*) {
    // Separate from m_leaving: this flag limits the click sound and the analytics event to one,
    // while m_leaving also covers the timer.
    if (m_skipPressed) return;
    m_skipPressed = true;
    AudioManager::playSound(kClickSound);
    NativeJava::analytics("Story", "Click_Skip_Story");
    changeScene();
}

void StoryScene::changeScene() {
    // The timer may still fire during the fade; the map is asked for once.
    if (m_leaving) return;
    m_leaving = true;
    unschedule("StoryScene::updateBackGround");
    engine::Scene* next = BramblewayMap::createScene();
    if (next) engine::Director::getInstance()->replaceScene(engine::TransitionFade::create(kFadeSeconds, next));
}
