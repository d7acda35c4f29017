/*
 * Connects the platform's launch, background and foreground events to the engine and the game's
 * services. Launch registers the screen factories and popups before the splash runs, so they are
 * in place for whatever follows it. The other two events mirror each other around the frame loop
 * and the lives countdown, and both consult the same GameDataLocal flag before telling a level to
 * pause.
 */
#include "AppDelegate.h"

#include "AudioManager.h"
#include "BramblewayMap.h"
#include "EconomyPopups.h"
#include "FlashScene.h"
#include "GameDataLocal.h"
#include "LifeCountdown.h"
#include "ScreenFlow.h"
#include "World_1.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Director.h"
#include "engine/base/GLView.h"
#include "engine/base/Random48.h"
#include "engine/base/String.h"
#include "engine/events/NotificationCenter.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/TextureCrypto.h"

namespace {

constexpr float kDesignWidth = 2048.0f;
constexpr float kDesignHeight = 1536.0f;
constexpr double kFrameIntervalSeconds = 1.0 / 60.0;

const uint32_t kTextureKey[4] = {BRAMBLEWAY_TEXTURE_KEY_WORDS};

// Tells a level in play to pause itself; only the play scene listens.
void postPauseFromBackground() {
    engine::NotificationCenter::getInstance()->postNotification("PauseFromBackground", engine::String::create("5"));
}

}  // namespace

const uint32_t* AppDelegate::textureKey() { return kTextureKey; }

bool AppDelegate::applicationDidFinishLaunching() {
    // Set before anything else here, so that the key is in place when the first texture is loaded.
    engine::TextureCrypto::setKey(kTextureKey);

    engine::Director* director = engine::Director::getInstance();
    if (!director->getOpenGLView()) {
        director->setOpenGLView(engine::GLView::create("My Game"));
    }

    AudioManager::init();
    // A fixed seed: the sequence drawn from this generator starts the same at every launch.
    engine::srand48Engine(0);
    engine::FileUtils::getInstance()->setSearchPaths({"2048x1536", ""});
    // FIXED_HEIGHT keeps the 1536 and lets the width follow the display: 4:3 gives 2048, 16:9
    // about 2731.
    director->getOpenGLView()->setDesignResolutionSize(kDesignWidth, kDesignHeight,
                                                       engine::ResolutionPolicy::FIXED_HEIGHT);
    director->setDisplayStats(false);
    director->setAnimationInterval(kFrameIntervalSeconds);
    // Again: the switches are read once more and everything is preloaded again.
    AudioManager::init();

    // Where the end-of-level boards lead.
    ScreenFlow::SetScreen(ScreenFlow::Screen::WorldMap, [] { return BramblewayMap::createScene(); });
    // Stored as a factory: the scene is built when the function is called, not here at launch.
    ScreenFlow::SetScreen(ScreenFlow::Screen::LevelSelect, [] { return World_1::createScene(); });
    EconomyPopups::Register();

    director->runWithScene(FlashScene::scene());
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    GameDataLocal* data = GameDataLocal::sharedGameDataLocal();
    // Skipped when the flag says the pause scene is already up, so that level is not told to pause
    // again.
    if (!data->getIsShowPauseScene()) postPauseFromBackground();
    engine::Director::getInstance()->stopAnimation();
    LifeCountdown::SaveOnBackground();
    data->SetDidEnterForeground(false);
    AudioManager::pauseMusic();
}

void AppDelegate::applicationWillEnterForeground() {
    GameDataLocal* data = GameDataLocal::sharedGameDataLocal();
    engine::Director::getInstance()->startAnimation();
    LifeCountdown::CatchUpOnForeground();
    data->SetDidEnterForeground(true);
    // A level that was not paused on the way out is paused now.
    if (!data->getIsShowPauseScene()) postPauseFromBackground();
    engine::AudioEngine::getInstance()->resumeBackgroundMusic();
    // The resume above ignores the switch, so with music off the track is paused again at once.
    if (!AudioManager::isEnableMusic()) AudioManager::pauseMusic();
}
