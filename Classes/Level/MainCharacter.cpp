#include "MainCharacter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

#include "AudioManager.h"
#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/Animate.h"
#include "engine/actions/Animation.h"
#include "engine/base/Director.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/SpriteFrameCache.h"

namespace {

// Where the small icons of the first four stack entries sit, in the hero's
// own coordinates: an arc over his head.
const engine::Vec2 kStackIconPositions[] = {{58.3f, 60.0f}, {37.1f, 72.0f}, {15.9f, 72.0f}, {-5.3f, 60.0f}};
constexpr size_t kShownStackIcons = sizeof(kStackIconPositions) / sizeof(kStackIconPositions[0]);
constexpr int kStackIconZ = 100;

struct StackIcon {
    int code;
    std::string frameName;  // made at start-up, so that showing one builds no string
};
// The defence (12) has no small icon: its shield shows instead. One kept
// sprite per row (MainCharacter::_stackIcons).
const StackIcon kStackIcons[] = {
    {StackAction::Climb, "Climbicon_Small.png"},
    {StackAction::Umbrella, "Umbrellaicon_Small.png"},
    {StackAction::Dig, "Digicon_Small.png"},
    {StackAction::Attack, "Attackicon_Small.png"},
};

// A drop of more than this many hero heights kills at the landing.
constexpr float kFatalDropInHeroHeights = 3.5f;
constexpr float kAttackSoundDelaySeconds = 0.5f;

const char* const kUpdateStackIconKey = "UpdateAndShowStackIcon";
const char* const kAttackSoundKey = "PlaySoundAttack";
const std::string kAttackSound = "Sound/hit_enemy.ogg";

constexpr size_t kStackIconRows = sizeof kStackIcons / sizeof kStackIcons[0];

// The row of `code` in kStackIcons, or -1.
int stackIconRow(int code) {
    for (size_t i = 0; i < kStackIconRows; ++i) {
        if (kStackIcons[i].code == code) return static_cast<int>(i);
    }
    return -1;
}

// The name of frame `number`, written into one kept string: looking frames
// up while he changes pace builds no string. Valid until the next call.
// Every name format of the game's art holds one "%d" and no other
// conversion: those are filled in place (snprintf is most of the cost of
// building an animation); anything else, or a name too long for the buffer,
// goes through snprintf.
const std::string& frameName(const char* format, int number) {
    static std::string name;
    char buffer[128];
    const char* conversion = std::strchr(format, '%');
    const bool plain = conversion && conversion[1] == 'd' && !std::strchr(conversion + 2, '%');
    if (plain && number >= 0 && std::strlen(format) + 8 < sizeof buffer) {
        char digits[12];
        char* first = digits + sizeof digits;
        unsigned value = static_cast<unsigned>(number);
        do {
            *--first = static_cast<char>('0' + value % 10);
            value /= 10;
        } while (value > 0);
        name.assign(format, conversion);
        name.append(first, digits + sizeof digits);
        name.append(conversion + 2);
        return name;
    }
    std::snprintf(buffer, sizeof buffer, format, number);
    name.assign(buffer);
    return name;
}

}  // namespace

MainCharacter* MainCharacter::Create(const std::string& file) {
    engine::Texture2D* texture = engine::Director::getInstance()->getTextureCache()->addImage(file);
    if (!texture) return nullptr;
    MainCharacter* hero = Create();
    if (!hero) return nullptr;
    hero->setTexture(texture);
    hero->setTextureRect(engine::Rect(engine::Vec2::ZERO, texture->getContentSize()));
    hero->_resourceName = file;
    return hero;
}

MainCharacter* MainCharacter::Create() {
    auto* hero = new MainCharacter();
    if (!hero->init()) {
        hero->release();
        return nullptr;
    }
    hero->autorelease();
    return hero;
}

bool MainCharacter::init() {
    if (!engine::Sprite::init()) return false;
    schedule([this](float dt) { UpdateAndShowStackIcon(dt); }, kUpdateStackIconKey);
    // Room for every code at once (each is carried at most once), so that
    // carrying one never grows the list in play.
    actionStack.reserve(8);
    return true;
}

// ---- the action stack

bool MainCharacter::CheckActionAvailable(int code) const {
    return std::find(actionStack.begin(), actionStack.end(), code) != actionStack.end();
}

void MainCharacter::PushAction(int code) {
    if (!CheckActionAvailable(code)) actionStack.push_back(code);
}

int MainCharacter::ActionPriorityClimbOrDig() const {
    for (int code : actionStack) {
        if (code == StackAction::Climb || code == StackAction::Dig) return code;
    }
    return -1;
}

void MainCharacter::RemoveActionFromStack(int code) {
    auto found = std::find(actionStack.begin(), actionStack.end(), code);
    if (found == actionStack.end()) return;
    std::iter_swap(found, actionStack.end() - 1);
    actionStack.pop_back();
}

void MainCharacter::ChangeDigToTop() {
    auto found = std::find(actionStack.begin(), actionStack.end(), StackAction::Dig);
    if (found == actionStack.end()) return;
    std::iter_swap(found, actionStack.begin());
}

void MainCharacter::ClearAllStackAction() { actionStack.clear(); }

bool MainCharacter::CheckDeadCauseDrop(float heroHeight) const {
    return std::fabs(takeOffHeight - landingHeight) > kFatalDropInHeroHeights * heroHeight;
}

// ---- the small icons above the hero

void MainCharacter::UpdateAndShowStackIcon(float) {
    if (static_cast<int>(actionStack.size()) != shownStackSize) {
        shownStackSize = static_cast<int>(actionStack.size());
        removeAllChildren();
        const size_t shown = std::min(actionStack.size(), kShownStackIcons);
        for (size_t i = 0; i < shown; ++i) CreateActionImgStackIcon(actionStack[i], kStackIconPositions[i]);
    }
    // The icons turn with him (they stay over his head in the same order)
    // but their pictures are never drawn mirrored.
    const float unmirror = getScaleX() < 0 ? -1.0f : 1.0f;
    for (engine::Node* icon : getChildren()) icon->setScaleX(unmirror * std::fabs(icon->getScaleX()));
}

std::string MainCharacter::StackIconFrameName(int code) {
    const int row = stackIconRow(code);
    return row < 0 ? "" : kStackIcons[row].frameName;
}

void MainCharacter::CreateActionImgStackIcon(int code, const engine::Vec2& position) {
    const int row = stackIconRow(code);
    if (row >= 0) CreateEachIcon(kStackIcons[row].frameName, position);
}

void MainCharacter::CreateEachIcon(const std::string& frameName, const engine::Vec2& position) {
    engine::Sprite* icon = KeptStackIcon(frameName);
    if (!icon) return;  // the cache has logged the missing frame
    icon->setScale(1.0f);
    icon->setPosition(position);
    addChild(icon, kStackIconZ);
}

void MainCharacter::PrepareStackIcons() {
    // Room among his children for as many as show at once, so that showing
    // them in play never grows the list.
    _children.reserve(kShownStackIcons);
    for (const StackIcon& row : kStackIcons) KeptStackIcon(row.frameName);
}

engine::Sprite* MainCharacter::KeptStackIcon(const std::string& frameName) {
    // The frame as the cache holds it now (an atlas loaded again has new
    // frames); the cache logs a missing one. Sprites are made from the frame
    // found here, so that each icon costs one lookup by name.
    engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    if (!frame) return nullptr;
    static_assert(kStackIconRows == std::tuple_size<decltype(_stackIcons)>::value, "one kept icon per row");
    size_t row = 0;
    while (row < kStackIconRows && kStackIcons[row].frameName != frameName) ++row;
    if (row == kStackIconRows) return engine::Sprite::createWithSpriteFrame(frame);
    engine::RefPtr<engine::Sprite>& kept = _stackIcons[row];
    // A code carried twice (the stack is open to everyone) shows twice.
    if (kept && kept->getParent()) return engine::Sprite::createWithSpriteFrame(frame);
    if (!kept) {
        kept.reset(engine::Sprite::createWithSpriteFrame(frame));
    } else if (kept->getSpriteFrame() != frame) {
        kept->setSpriteFrame(frame);
    }
    return kept.get();
}

// ---- animations

namespace {

// The frame animations built so far, one per name format, frame range and
// pace: the hero changes animation at every action, and building one anew
// (its frame list, a record per frame, the animation) is most of what a
// frame of play allocates. Each keeps the played-once and repeating actions
// made from it, to hand out again while idle. Kept for the whole run; never
// freed, like the caches they draw from.
struct BuiltAnimation {
    std::string format;
    int first;
    int last;
    float secondsPerFrame;
    // The frame cache's change count when the animation was last found to
    // show the frames the cache holds: while the count stays there, it does.
    uint64_t currentAt;
    engine::RefPtr<engine::Animation> animation;
    engine::ActionPool<engine::Animate> once;
    engine::ActionPool<engine::RepeatForever> forever;
};

std::vector<BuiltAnimation>& builtAnimations() {
    static auto* built = new std::vector<BuiltAnimation>();
    return *built;
}

// True when `animation` shows exactly the frames the frame cache holds now
// for the names: an atlas loaded again (or another pack) has new frames, and
// the animation must be built again from them.
bool showsCurrentFrames(const engine::Animation& animation, const char* format, int first, int last) {
    const engine::RefVector<engine::AnimationFrame>& frames = animation.getFrames();
    size_t shown = 0;
    for (int n = first; n <= last; ++n) {
        engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName(format, n));
        if (!frame) continue;
        if (shown >= frames.size() || frames.at(shown)->getSpriteFrame() != frame) return false;
        ++shown;
    }
    return shown == frames.size();
}

// The built record of the frames, built or built again as needed; null when
// none of the frames exists.
BuiltAnimation* builtAnimation(const char* format, int first, int last, float secondsPerFrame) {
    std::vector<BuiltAnimation>& built = builtAnimations();
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    const uint64_t now = cache->getChangeCount();
    auto found = std::find_if(built.begin(), built.end(), [&](const BuiltAnimation& b) {
        return b.first == first && b.last == last && b.secondsPerFrame == secondsPerFrame && b.format == format;
    });
    if (found != built.end() &&
        (found->currentAt == now || showsCurrentFrames(*found->animation.get(), format, first, last))) {
        found->currentAt = now;
        return &*found;
    }

    std::vector<engine::SpriteFrame*> frames;
    for (int n = first; n <= last; ++n) {
        if (engine::SpriteFrame* frame = cache->getSpriteFrameByName(frameName(format, n))) frames.push_back(frame);
    }
    if (frames.empty()) return nullptr;
    engine::Animation* animation = engine::Animation::createWithSpriteFrames(frames, secondsPerFrame);
    if (found == built.end()) {
        built.push_back({format, first, last, secondsPerFrame, now, nullptr, {}, {}});
        found = built.end() - 1;
    }
    found->currentAt = now;
    found->animation.reset(animation);
    found->once.clear();  // they show the old frames
    found->forever.clear();
    return &*found;
}

// A new played-once action of the frames, kept for later takes.
engine::Animate* makeOnce(BuiltAnimation& built) {
    engine::Animate* animate = engine::Animate::create(built.animation.get());
    built.once.add(animate);
    return animate;
}

// A new repeating action of the frames, kept for later takes.
engine::RepeatForever* makeForever(BuiltAnimation& built) {
    engine::RepeatForever* forever = engine::RepeatForever::create(engine::Animate::create(built.animation.get()));
    built.forever.add(forever);
    return forever;
}

}  // namespace

engine::Animation* MainCharacter::FrameAnimation(const char* format, int first, int last,
                                                 float secondsPerFrame) {
    BuiltAnimation* built = builtAnimation(format, first, last, secondsPerFrame);
    return built ? built->animation.get() : nullptr;
}

engine::Animate* MainCharacter::CreateFrameAnimation(const char* format, int first, int last,
                                                     float secondsPerFrame) {
    BuiltAnimation* built = builtAnimation(format, first, last, secondsPerFrame);
    if (!built) return nullptr;
    if (engine::Animate* kept = built->once.take()) return kept;
    return makeOnce(*built);
}

engine::ActionInterval* MainCharacter::CreateFrameAnimationForever(const char* format, int first, int last,
                                                                   float secondsPerFrame) {
    BuiltAnimation* built = builtAnimation(format, first, last, secondsPerFrame);
    if (!built) return nullptr;
    if (engine::RepeatForever* kept = built->forever.take()) return kept;
    return makeForever(*built);
}

void MainCharacter::PrepareFrameAnimations(const char* format, int first, int last, float secondsPerFrame,
                                           int copies) {
    BuiltAnimation* built = builtAnimation(format, first, last, secondsPerFrame);
    if (!built) return;
    // Each take is held by the autorelease pool until the frame ends, so the
    // next take finds the next kept one or makes one more.
    for (int i = 0; i < copies; ++i) {
        if (!built->once.take()) makeOnce(*built);
        if (!built->forever.take()) makeForever(*built);
    }
}

engine::ActionInterval* MainCharacter::LoopWithCall(engine::Animation* frames, const std::function<void()>& atEachLoop) {
    if (!frames) return nullptr;
    if (_loopFrames.get() != frames) {
        _loops.clear();  // they show other frames
        _loopFrames.reset(frames);
    }
    if (engine::RepeatForever* kept = _loops.take()) return kept;
    engine::RepeatForever* loop = engine::RepeatForever::create(engine::Sequence::create(
        engine::CallFunc::create(atEachLoop), engine::Animate::create(frames), nullptr));
    _loops.add(loop);
    return loop;
}

void MainCharacter::MCWinAnimation() { runAction(CreateFrameAnimationForever("Win%d.png", 1, 10, 0.1f)); }

void MainCharacter::AttackAnimation(engine::Sprite* hero) {
    canTakeIcon = false;
    if (hero) hero->runAction(CreateFrameAnimation("Attack%d.png", 1, 7, 0.1f));
    scheduleOnce([this](float dt) { PlaySoundAttack(dt); }, kAttackSoundDelaySeconds, kAttackSoundKey);
}

void MainCharacter::DeadAnimation(engine::Sprite* sprite) {
    if (!sprite) return;
    sprite->stopAllActions();
    sprite->runAction(CreateFrameAnimation("Dead%d.png", 4, 10, 0.1f));
}

void MainCharacter::DeadAnimateByPoison() { runAction(CreateFrameAnimation("Poison%d.png", 4, 14, 0.1f)); }

void MainCharacter::DeadAnimationFromBehind() {
    stopAllActions();
    runAction(CreateFrameAnimation("Behind%d.png", 4, 10, 0.1f));
}

void MainCharacter::PlaySoundAttack(float) { AudioManager::playSound(kAttackSound); }
