#include "HostRun.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <thread>
#include <vector>

#include "AppDelegate.h"
#include "GameClock.h"
#include "HeadlessHostServices.h"
#include "LevelHooks.h"
#include "RunState.h"
#include "SavedData.h"
#include "Scenario.h"
#include "SceneQuery.h"
#include "StateJson.h"
#include "engine/audio/AudioEngine.h"
#include "engine/backend/headless/HeadlessRunner.h"
#include "engine/base/Director.h"
#include "engine/base/GLView.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/text/SystemFontRasterizer.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <cstdlib>
#endif

#ifdef BRAMBLEWAY_HAVE_SDL
#include "engine/backend/sdl/SdlAudioEngine.h"
#include "engine/backend/sdl/SdlFontRasterizer.h"
#include "engine/backend/sdl/SdlWindow.h"
#endif

#ifndef BRAMBLEWAY_DEFAULT_RESOURCES
#define BRAMBLEWAY_DEFAULT_RESOURCES "Resources"
#endif

namespace host {

namespace {

namespace fs = std::filesystem;

// The touch id of taps, tap-node, tap-start and place.
constexpr int kScriptFinger = 0;
// Without --frames a headless level run stops when its outcome is decided;
// the level's own ten-minute clock bounds it, this only guards a game that
// never decides (ten minutes and a half at 60 frames a second).
constexpr long kLevelFrameCap = 37800;
// The atlases a normal start has loaded by the time a level opens, in the
// order the screens load them: the loading screen (its own picture, then its
// list), the main menu, the tutorial's (loaded by Play until the tutorial is
// done), the world map's lasting one and the level select's. The map's
// animation atlas is left out: the map drops it again when it closes.
constexpr const char* kAtlasList = "Data/ListOfAtlases.plist";
constexpr const char* kLoadingAtlas = "StoryBoard/spritesheet_bg_story_1.plist";
constexpr const char* kAtlasesAfterTheList[] = {
    "MainMenu_New/Animation/MainScene.plist", "Idle/Idle.plist",
    "UI_New/UI.plist", "UI_New/Payment.plist",
    "StoryBoard/spritesheet_bg_story_0.plist", "StoryBoard/spritesheet_bg_story_1.plist",
    "shield_broken/BrokenPack0.plist", "shield_broken/BrokenPack1.plist",
    "shield/Shield.plist", "Animation/MC/MCAnimation.plist",
    "Animation/MC/Smoke.plist", "Animation/Enemy_World_1/World_1_EnemyAnimation.plist",
    "Tutorial/Tutorial.plist", "UI_New/UI_1.plist",
};

struct Failure {
    int status = 0;
    std::string message;
};

// A scenario is a short text; the cap stops a device or a huge file given by
// mistake (--script /dev/zero) from filling the memory.
constexpr std::streamsize kMaxScenarioBytes = 4 * 1024 * 1024;

// Answers "" or why the file cannot be a scenario.
std::string readScenarioFile(const std::string& path, std::string& text) {
    std::error_code ec;
    if (fs::is_directory(path, ec)) return "'" + path + "' is a folder, not a scenario file";
    std::ifstream in(path, std::ios::binary);
    if (!in) return "cannot read '" + path + "'";
    text.assign(static_cast<size_t>(kMaxScenarioBytes) + 1, '\0');
    in.read(&text[0], kMaxScenarioBytes + 1);
    if (in.bad()) return "cannot read '" + path + "'";
    text.resize(static_cast<size_t>(in.gcount()));
    if (in.gcount() > kMaxScenarioBytes) {
        return "'" + path + "' is larger than " + std::to_string(kMaxScenarioBytes / (1024 * 1024)) +
               " MB, too large for a scenario";
    }
    return "";
}

// The game's clock stays far from the ends of a 64-bit count of seconds, so
// that nothing computed from it overflows: 2^62 s is 146 billion years.
constexpr double kClockLimitSeconds = 4611686018427387904.0;

long long clampedSeconds(double seconds) {
    if (!(seconds > -kClockLimitSeconds)) return -static_cast<long long>(kClockLimitSeconds);
    if (seconds >= kClockLimitSeconds) return static_cast<long long>(kClockLimitSeconds);
    return static_cast<long long>(std::floor(seconds));
}

long long clampedSum(long long a, long long b) {
    long long sum = 0;
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    return b > 0 ? LLONG_MAX : LLONG_MIN;
}

void printJsonLine(std::FILE* out, const nlohmann::ordered_json& j) {
    std::string line = j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    std::fprintf(out, "%s\n", line.c_str());
    std::fflush(out);
}

class GameRun {
public:
    GameRun(const RunOptions& options, std::FILE* out, std::FILE* err) : _o(options), _out(out), _err(err) {}

    int run() {
        Failure f = prepare();
        if (f.status == 0) f = play();
        finish();
        if (!f.message.empty()) std::fprintf(_err, "brambleway: %s\n", f.message.c_str());
        return f.status;
    }

private:
    // ---- set-up ---------------------------------------------------------

    Failure prepare() {
        if (!_o.scriptPath.empty()) {
            std::string text;
            const std::string problem = readScenarioFile(_o.scriptPath, text);
            if (!problem.empty()) return {2, "--script: " + problem};
            const fs::path folder = fs::path(_o.scriptPath).parent_path();
            ScenarioParseResult parsed = parseScenario(text, [&folder](const std::string& name, std::string& out) {
                return readScenarioFile((folder / name).string(), out).empty();
            });
            if (!parsed.ok()) return {2, "scenario " + _o.scriptPath + " " + parsed.error};
            _scenario = parsed.scenario;
        }
        std::string resources = _o.resources.empty() ? BRAMBLEWAY_DEFAULT_RESOURCES : _o.resources;
        std::error_code ec;
        if (!fs::is_directory(resources, ec)) {
            return {2, std::string(_o.resources.empty() ? "the built asset pack" : "--resources") + ": no folder '" +
                           resources + "'"};
        }
        engine::FileUtils::getInstance()->setResourceRoot(fs::absolute(resources, ec).lexically_normal().string());

        std::string saveDir = _o.saveDir.empty() ? defaultSaveDirectory() : _o.saveDir;
        std::string error;
        if (!makeDirectories(saveDir, error)) return {2, "--save-dir: " + error};
        engine::UserDefault::getInstance()->setStorageDirectory(saveDir);

        if (!_o.levelPath.empty()) {
            Failure f = resolveLevel();
            if (f.status) return f;
        }

        bool wantsScreenshots = !_o.screenshots.empty();
        for (const ScenarioCommand& c : _scenario.commands) wantsScreenshots |= c.op == ScenarioOp::Screenshot;
        bool needWindow = !_o.headless || wantsScreenshots;
#ifdef BRAMBLEWAY_HAVE_SDL
        if (needWindow) {
            _window = std::make_unique<engine::SdlWindow>();
            engine::SdlWindow::Options wo;
            wo.width = _o.windowWidth;
            wo.height = _o.windowHeight;
            wo.hidden = _o.headless;
            if (!_window->open(wo)) return {3, "cannot open a window or a renderer here"};
            if (!_window->isAccelerated()) engine::log("host: drawing with SDL's software renderer");
        }
        if (!_o.headless) {
            // Opening the device can take longer than a frame (no sound card: SDL
            // waits for its device watcher); the splash must not wait for it.
            _sdlAudio = std::make_unique<engine::SdlAudioEngine>();
            _sdlAudio->openInBackground();
        }
        // Headless too, so that labels measure the same with and without a window.
        _fonts = std::make_unique<engine::SdlFontRasterizer>();
        engine::SystemFontRasterizer::install(_fonts.get());
#else
        if (needWindow) return {3, "this build has no SDL backend: no window and no screenshots"};
#endif
        // Headless runs stay silent and deterministic: the recording engine.
        engine::AudioEngine::setInstance(_sdlAudio ? static_cast<engine::AudioEngine*>(_sdlAudio.get()) : &_silentAudio);
        if (_o.headless) {
            _hostServices = std::make_unique<HeadlessHostServices>(saveDir);
        } else {
            _hostServices = std::make_unique<engine::DesktopHostServices>(saveDir);
        }
        // Analytics lines carry the game's clock, so that --clock runs write the same lines.
        _hostServices->setClock([] { return GameClock::now(); });
        engine::HostServices::setInstance(_hostServices.get());
        installClock();
        return {};
    }

    Failure resolveLevel() {
        engine::FileUtils* files = engine::FileUtils::getInstance();
        std::error_code ec;
        // A relative name in the asset pack first, then a file path of the user's.
        if (fs::path(_o.levelPath).is_relative() && !files->fullPathForFilename(_o.levelPath).empty()) {
            _levelMap = _o.levelPath;
            return {};
        }
        if (fs::is_regular_file(_o.levelPath, ec)) {
            fs::path full = fs::absolute(_o.levelPath, ec).lexically_normal();
            files->addAllowedRoot(full.parent_path().string());
            _levelMap = full.string();
            return {};
        }
        return {2, "--level: no map '" + _o.levelPath + "' in the asset pack or on disk"};
    }

    void installClock() {
        double interval = 1.0 / 60.0;
        if (_o.clockEpoch) {
            long long epoch = *_o.clockEpoch;
            GameClock::setSource([this, epoch, interval] {
                return clampedSum(epoch, clampedSeconds(static_cast<double>(_frame) * interval + _advanced));
            });
        } else {
            GameClock::setSource([this] {
                return clampedSum(static_cast<long long>(std::time(nullptr)), clampedSeconds(_advanced));
            });
        }
    }

    // ---- the run --------------------------------------------------------

    Failure play() {
        _runner = std::make_unique<engine::HeadlessRunner>(
            _app, engine::Size(static_cast<float>(_o.windowWidth), static_cast<float>(_o.windowHeight)));
        engine::Director* director = engine::Director::getInstance();
        if (!_runner->launch()) return {3, "the game refused to launch"};
        // The runner draws into a counting device; a window draws for real
        // (headless: only the frames whose pixels are asked for, see drawsFrame).
#ifdef BRAMBLEWAY_HAVE_SDL
        if (_window) {
            if (!_o.headless) director->setRenderDevice(_window->getDevice());
            resize();  // the window may have more pixels than asked for (high density screens)
        }
#endif
        if (!_levelMap.empty()) {
            Failure f = startLevel();
            if (f.status) return f;
        }

        _nextDue = std::chrono::steady_clock::now();
#ifdef __EMSCRIPTEN__
        // The page's frame loop calls us back; this never returns.
        if (!_o.headless) runInBrowser();
#endif
        Failure f;
        while (runFrame(f)) {
            if (!_o.headless) pace();
        }
        if (f.status) return f;
        return checkExpectation();
    }

    // Runs frame _frame and counts it; false when the run is over, with the
    // failure that ended it in `f`, if any.
    bool runFrame(Failure& f) {
        if (_o.frames && _frame >= *_o.frames) return false;
        if (!pumpWindow()) return false;
        f = applyCommands();
        if (f.status) return false;
        chooseDevice();
        _runner->stepFrame();
        if (_o.frameDone) _o.frameDone(_frame);
        f = afterFrame();
        if (f.status) return false;
        long ran = _frame++;
        if (engine::Director::getInstance()->hasEnded()) return false;
        return _o.frames || !_o.headless || !headlessRunIsOver(ran);
    }

#ifdef __EMSCRIPTEN__
    // In the browser the display's refresh calls frame() (no ASYNCIFY: the
    // stack unwinds between frames). Each call runs as many of the game's
    // fixed 1/60 s frames as the time since the last call holds, so a 120 Hz
    // screen plays at the same speed; a refresh within a tenth of the frame
    // interval counts as exactly one frame, and after a stall (a hidden tab)
    // the game goes on instead of rushing to catch up. The level's outcome is
    // printed when it changes, for the page and its tests.
    [[noreturn]] void runInBrowser() {
        pageRun() = this;
        _lastCall = emscripten_get_now();
        emscripten_set_main_loop_arg([](void* run) { static_cast<GameRun*>(run)->browserFrame(); }, this, 0, true);
        std::abort();  // not reached: the call above unwinds to the page
    }

    void browserFrame() {
        double now = emscripten_get_now();
        double interval = engine::Director::getInstance()->getAnimationInterval() * 1000.0;
        double elapsed = now - _lastCall;
        _lastCall = now;
        if (std::abs(elapsed - interval) < interval * 0.1) elapsed = interval;
        _behind += elapsed;
        if (_behind > 4 * interval) _behind = interval;
        Failure f;
        while (_behind >= interval) {
            _behind -= interval;
            bool goesOn = runFrame(f);
            reportOutcome();
            if (goesOn) continue;
            emscripten_cancel_main_loop();
            if (f.status == 0) f = checkExpectation();
            finish();
            if (!f.message.empty()) std::fprintf(_err, "brambleway: %s\n", f.message.c_str());
            std::fprintf(_err, "brambleway: the run ended with status %d\n", f.status);
            return;
        }
    }

public:
    // The run the page's frame loop drives.
    static GameRun*& pageRun() {
        static GameRun* run = nullptr;
        return run;
    }
    long framesRun() const { return _frame; }

private:
    void reportOutcome() {
        LevelOutcome outcome;
        if (!runningLevelOutcome(outcome)) return;
        std::string name = outcomeName(outcome);
        if (name == _reportedOutcome) return;
        _reportedOutcome = name;
        nlohmann::ordered_json j;
        j["frame"] = _frame;
        j["outcome"] = name;
        printJsonLine(_out, j);
    }
#endif

    Failure startLevel() {
        LevelHooks& hooks = levelHooks();
        if (!hooks.createLevelScene) return {2, "--level: this build has no level-play scene"};
        // The atlases a normal start has loaded by the time a level opens.
        engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
        frames->addSpriteFramesWithFile(kLoadingAtlas);
        for (const engine::Value& v : engine::FileUtils::getInstance()->getValueVectorFromFile(kAtlasList)) {
            if (v.getType() == engine::Value::Type::STRING) frames->addSpriteFramesWithFile(v.asString());
        }
        for (const char* atlas : kAtlasesAfterTheList) {
            if (!frames->isSpriteFramesWithFileLoaded(atlas)) frames->addSpriteFramesWithFile(atlas);
        }
        engine::Scene* scene = hooks.createLevelScene(_levelMap, _o.world.value_or(-1), _o.levelId.value_or(-1));
        if (!scene) {
            const std::string why = hooks.refusal ? hooks.refusal() : std::string();
            return {2, "--level: the map '" + _o.levelPath + "' cannot be played" + (why.empty() ? "" : ": " + why)};
        }
        engine::Director::getInstance()->replaceScene(scene);
        // The switch happens inside this frame; the level's own frames start next.
        _runner->stepFrame();
        return {};
    }

    // A headless run draws a frame in its hidden window only when a
    // screenshot of it is due (it is fully drawn anew each frame): the other
    // frames go to the runner's counting device, which reports the same
    // render figures, so the software rasteriser does no work for nothing.
    void chooseDevice() {
#ifdef BRAMBLEWAY_HAVE_SDL
        if (!_window || !_o.headless) return;
        bool shot = false;
        for (const ScreenshotRequest& s : _o.screenshots) shot |= s.frame == _frame;
        for (const ScenarioCommand& c : _afterFrame) shot |= c.op == ScenarioOp::Screenshot;
        engine::RenderDevice* device = shot ? static_cast<engine::RenderDevice*>(_window->getDevice())
                                            : &_runner->renderDevice();
        engine::Director::getInstance()->setRenderDevice(device);
#endif
    }

    bool pumpWindow() {
#ifdef BRAMBLEWAY_HAVE_SDL
        if (!_window || _o.headless) return true;
        std::vector<engine::SdlInputEvent> events;
        _window->pollEvents(events);
        for (const engine::SdlInputEvent& e : events) {
            switch (e.kind) {
                case engine::SdlInputEvent::Kind::Touch: touch(e.phase, e.id, e.location); break;
                case engine::SdlInputEvent::Kind::BackKey:
                    if (e.pressed) _runner->keyBack();
                    break;
                case engine::SdlInputEvent::Kind::Background: background(); break;
                case engine::SdlInputEvent::Kind::Foreground: foreground(); break;
                case engine::SdlInputEvent::Kind::Resized: resize(); break;
                case engine::SdlInputEvent::Kind::Quit:
                    // A phone sends an app to the background before it is closed,
                    // and the game saves its lives countdown there: so do we.
                    background();
                    return false;
            }
        }
#endif
        return true;
    }

    void background() {
        if (_inBackground) return;
        _inBackground = true;
        _runner->enterBackground();
    }

    void foreground() {
        if (!_inBackground) return;
        _inBackground = false;
        _runner->enterForeground();
    }

    void resize() {
#ifdef BRAMBLEWAY_HAVE_SDL
        int w = 0, h = 0;
        if (SDL_GetRendererOutputSize(_window->getDevice()->getRenderer(), &w, &h) != 0 || w <= 0 || h <= 0) return;
        engine::GLView* view = engine::Director::getInstance()->getOpenGLView();
        if (!view) return;
        view->setFrameSize(static_cast<float>(w), static_cast<float>(h));
#endif
    }

    void touch(engine::TouchPhase phase, int id, engine::Vec2 at) {
        switch (phase) {
            case engine::TouchPhase::BEGAN: _runner->touchDown(id, at); break;
            case engine::TouchPhase::MOVED: _runner->touchMove(id, at); break;
            case engine::TouchPhase::ENDED: _runner->touchUp(id, at); break;
            case engine::TouchPhase::CANCELLED: _runner->touchCancel(id, at); break;
        }
    }

    // Frame pacing of the window: one frame interval per frame, by vsync when
    // the display runs at the game's rate, else by sleeping. The game's time
    // never depends on it.
    void pace() {
        double interval = engine::Director::getInstance()->getAnimationInterval();
#ifdef BRAMBLEWAY_HAVE_SDL
        // Sleeping on top of a matching vsync would only make frames miss it.
        if (_window && _window->vsyncPacesAt(static_cast<int>(std::lround(1.0 / interval)))) {
            _nextDue = std::chrono::steady_clock::now();
            return;
        }
#endif
        _nextDue += std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(interval));
        auto now = std::chrono::steady_clock::now();
        if (_nextDue > now) {
            std::this_thread::sleep_until(_nextDue);
        } else if (now - _nextDue > std::chrono::milliseconds(250)) {
            _nextDue = now;  // far behind (a stall): do not rush to catch up
        }
    }

    bool headlessRunIsOver(long frame) const {
        if (frame < _scenario.lastActiveFrame()) return false;
        // Lines still to come wait for their screen, though not for ever.
        if (_next < _scenario.commands.size() && frame < _lastProgress + kLevelFrameCap) return false;
        LevelOutcome outcome;
        if (runningLevelOutcome(outcome)) {
            return outcome != LevelOutcome::Running ||
                   frame >= std::max(_scenario.lastActiveFrame(), _lastProgress) + kLevelFrameCap;
        }
        return true;
    }

    // ---- scenario commands ------------------------------------------------

    Failure applyCommands() {
        // Follow-ups of earlier commands (the lift of a tap, the drag of a place).
        std::vector<std::function<Failure()>> due;
        for (auto it = _followUps.begin(); it != _followUps.end();) {
            if (it->first == _frame) {
                due.push_back(it->second);
                it = _followUps.erase(it);
            } else {
                ++it;
            }
        }
        for (auto& f : due) {
            Failure failure = f();
            if (failure.status) return failure;
        }
        while (_next < _scenario.commands.size()) {
            const ScenarioCommand& c = _scenario.commands[_next];
            if (c.segment != _segment) {
                // The next segment starts once its screen runs.
                if (runningSceneClass() != _scenario.segmentScenes[c.segment]) break;
                _segment = c.segment;
                _segmentStart = _frame;
                _lastProgress = _frame;
            }
            if (_segmentStart + c.frame != _frame) break;
            _lastProgress = _frame;
            Failure f = apply(_scenario.commands[_next++]);
            if (f.status) return f;
        }
        return {};
    }

    Failure lineError(const ScenarioCommand& c, const std::string& message) {
        return {2, "scenario " + _o.scriptPath + " line " + std::to_string(c.line) + ": " + message};
    }

    void tapAt(engine::Vec2 at) {
        scriptTouch(engine::TouchPhase::BEGAN, kScriptFinger, at);
        _followUps.emplace_back(_frame + 1, [this, at] {
            scriptTouch(engine::TouchPhase::ENDED, kScriptFinger, at);
            return Failure{};
        });
    }

    // A touch of the scenario, printed first with --touch-log.
    void scriptTouch(engine::TouchPhase phase, int id, engine::Vec2 at) {
        if (_o.touchLog) {
            static const char* const kPhases[] = {"down", "move", "up", "cancel"};
            nlohmann::ordered_json j;
            j["frame"] = _frame;
            j["touch"] = kPhases[static_cast<int>(phase)];
            j["id"] = id;
            j["x"] = at.x;
            j["y"] = at.y;
            printJsonLine(_out, j);
        }
        touch(phase, id, at);
    }

    // The screen point of a command's map point (X, Y) through the world
    // layer as it stands now; false when no level is running.
    bool mapPointOnScreen(const ScenarioCommand& c, engine::Vec2& screenPoint) const {
        LevelHooks& hooks = levelHooks();
        engine::Node* world = hooks.worldLayer ? hooks.worldLayer() : nullptr;
        if (!world) return false;
        engine::Vec2 origin(0, 0);
        if (hooks.mapOrigin && !hooks.mapOrigin(origin)) return false;
        screenPoint = world->getNodeToWorldTransform().apply(engine::Vec2(c.x, c.y) + origin);
        return true;
    }

    Failure apply(const ScenarioCommand& c) {
        LevelHooks& hooks = levelHooks();
        switch (c.op) {
            case ScenarioOp::TouchDown: scriptTouch(engine::TouchPhase::BEGAN, c.touchId, {c.x, c.y}); break;
            case ScenarioOp::TouchMove: scriptTouch(engine::TouchPhase::MOVED, c.touchId, {c.x, c.y}); break;
            case ScenarioOp::TouchUp: scriptTouch(engine::TouchPhase::ENDED, c.touchId, {c.x, c.y}); break;
            case ScenarioOp::Tap: tapAt({c.x, c.y}); break;
            case ScenarioOp::TapNode: {
                engine::Vec2 at;
                const bool found = c.nth ? findNthSprite(c.text, c.nth, at) : findSpriteOnTop(c.text, at);
                if (!found) {
                    return lineError(c, "tap-node: no visible '" + c.text + "'" +
                                            (c.nth ? " number " + std::to_string(c.nth) : std::string()) + " on screen");
                }
                tapAt(at);
                break;
            }
            case ScenarioOp::KeyBack: _runner->keyBack(); break;
            case ScenarioOp::Background: background(); break;
            case ScenarioOp::Foreground: foreground(); break;
            case ScenarioOp::AdvanceClock:
                // Kept within the clock's range however many times it is moved.
                _advanced = std::max(-kClockLimitSeconds, std::min(kClockLimitSeconds, _advanced + c.seconds));
                break;
            case ScenarioOp::TapStart: {
                engine::Node* button = hooks.startButton ? hooks.startButton() : nullptr;
                if (!button) return lineError(c, "tap-start: " + noLevelReason("no start button"));
                tapAt(centreOnScreen(button));
                break;
            }
            case ScenarioOp::Place: {
                engine::Node* icon = hooks.dockIcon ? hooks.dockIcon(c.actionCode) : nullptr;
                if (!icon) return lineError(c, "place: " + noLevelReason("no dock icon " + std::to_string(c.actionCode)));
                scriptTouch(engine::TouchPhase::BEGAN, kScriptFinger, centreOnScreen(icon));
                // The view may still move (the start move, a glide): each step
                // finds the map point where it is on the screen at its frame.
                _followUps.emplace_back(_frame + 1, [this, c] {
                    engine::Vec2 at;
                    if (!mapPointOnScreen(c, at)) return lineError(c, "place: " + noLevelReason("no world layer"));
                    scriptTouch(engine::TouchPhase::MOVED, kScriptFinger, at);
                    return Failure{};
                });
                _followUps.emplace_back(_frame + 2, [this, c] {
                    engine::Vec2 at;
                    if (!mapPointOnScreen(c, at)) return lineError(c, "place: " + noLevelReason("no world layer"));
                    scriptTouch(engine::TouchPhase::ENDED, kScriptFinger, at);
                    return Failure{};
                });
                break;
            }
            case ScenarioOp::Dump:
            case ScenarioOp::Screenshot:
                _afterFrame.push_back(c);  // taken once the frame has run
                break;
        }
        return {};
    }

    // ---- after each frame -------------------------------------------------

    Failure afterFrame() {
        for (long f : _o.dumps) {
            if (f == _frame) dump();
        }
        for (const ScreenshotRequest& s : _o.screenshots) {
            if (s.frame == _frame && !screenshot(s.file)) return {3, "--screenshot-at: cannot write '" + s.file + "'"};
        }
        for (const ScenarioCommand& c : _afterFrame) {
            if (c.op == ScenarioOp::Dump) dump();
            if (c.op == ScenarioOp::Screenshot && !screenshot(c.text))
                return {3, lineError(c, "screenshot: cannot write '" + c.text + "'").message};
        }
        _afterFrame.clear();
        if (_o.trace) {
            if (auto line = traceLine(_frame)) printJsonLine(_out, *line);
        }
#ifdef BRAMBLEWAY_HAVE_SDL
        if (_window && !_o.headless) _window->present();
#endif
        return {};
    }

    void dump() {
        engine::Node* scene = engine::Director::getInstance()->getRunningScene();
        nlohmann::ordered_json j;
        j["frame"] = _frame;
        j["dump"] = scene ? dumpNodeTree(scene) : nlohmann::ordered_json();
        printJsonLine(_out, j);
    }

    bool screenshot(const std::string& file) {
#ifdef BRAMBLEWAY_HAVE_SDL
        return _window && _window->getDevice()->savePNG(file);
#else
        (void)file;
        return false;
#endif
    }

    // Requests for frames the run never reached are reported, not dropped silently.
    void reportUnreached() {
        for (const ScreenshotRequest& r : _o.screenshots) {
            if (r.frame >= _frame) std::fprintf(_err, "brambleway: --screenshot-at %ld: the run ended at frame %ld\n", r.frame, _frame);
        }
        for (long f : _o.dumps) {
            if (f >= _frame) std::fprintf(_err, "brambleway: --dump-at %ld: the run ended at frame %ld\n", f, _frame);
        }
        for (size_t i = _next; i < _scenario.commands.size(); ++i) {
            std::fprintf(_err, "brambleway: scenario %s line %d: not run, the run ended at frame %ld\n",
                         _o.scriptPath.c_str(), _scenario.commands[i].line, _frame);
        }
    }

    Failure checkExpectation() {
        reportUnreached();
        if (_o.json) printJsonLine(_out, stateJson(currentState(_frame)));
        if (_scenario.expect == Expectation::None) return {};
        LevelOutcome outcome;
        bool level = runningLevelOutcome(outcome);
        const char* wanted = expectationName(_scenario.expect);
        if (!level) {
            return {1, "scenario " + _o.scriptPath + " line " + std::to_string(_scenario.expectLine) + ": expect " +
                           wanted + " failed: no level is running"};
        }
        if (std::string(outcomeName(outcome)) != wanted) {
            return {1, "scenario " + _o.scriptPath + " line " + std::to_string(_scenario.expectLine) + ": expect " +
                           wanted + " failed: the level is " + outcomeName(outcome) + " at frame " +
                           std::to_string(_frame)};
        }
        return {};
    }

    void finish() {
        engine::Director* director = engine::Director::getInstance();
        // The window's device goes with the window; the director must not keep it.
#ifdef BRAMBLEWAY_HAVE_SDL
        if (_window && director->getRenderDevice() == _window->getDevice()) director->setRenderDevice(nullptr);
#endif
        _runner.reset();
        engine::SystemFontRasterizer::install(nullptr);
        engine::AudioEngine::setInstance(nullptr);
        engine::HostServices::setInstance(nullptr);
        GameClock::setSource({});
    }

    const RunOptions _o;  // a copy: in the browser the run outlives main()
    std::FILE* _out;
    std::FILE* _err;
    Scenario _scenario;
    size_t _next = 0;
    int _segment = 0;        // the segment whose frames are counting
    long _segmentStart = 0;  // the run's frame at which it started
    long _lastProgress = 0;  // the last frame at which a line acted or a segment started
    std::vector<std::pair<long, std::function<Failure()>>> _followUps;
    std::vector<ScenarioCommand> _afterFrame;
    std::string _levelMap;
    long _frame = 0;
    double _advanced = 0;  // seconds added by advance-clock
    bool _inBackground = false;
    std::chrono::steady_clock::time_point _nextDue;
#ifdef __EMSCRIPTEN__
    double _lastCall = 0;  // ms
    double _behind = 0;    // ms of game time owed to the display
    std::string _reportedOutcome;
#endif

    AppDelegate _app;
    std::unique_ptr<engine::HeadlessRunner> _runner;
    engine::RecordingAudioEngine _silentAudio;
    std::unique_ptr<engine::DesktopHostServices> _hostServices;
#ifdef BRAMBLEWAY_HAVE_SDL
    std::unique_ptr<engine::SdlWindow> _window;
    std::unique_ptr<engine::SdlAudioEngine> _sdlAudio;
    std::unique_ptr<engine::SdlFontRasterizer> _fonts;
#else
    std::unique_ptr<engine::AudioEngine> _sdlAudio;
#endif
};

}  // namespace

#ifdef __EMSCRIPTEN__
// The frames the page's game has run (-1 before it runs), for the page and
// its tests: Module._brambleway_frames().
extern "C" EMSCRIPTEN_KEEPALIVE long brambleway_frames() {
    return GameRun::pageRun() ? GameRun::pageRun()->framesRun() : -1;
}
#endif

int runGame(const RunOptions& options, std::FILE* out, std::FILE* err) {
#ifdef __EMSCRIPTEN__
    // The page's frame loop keeps running the game after main() has gone.
    if (!options.headless) return (new GameRun(options, out, err))->run();
#endif
    GameRun run(options, out, err);
    return run.run();
}

}  // namespace host
