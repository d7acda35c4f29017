/*
 * Checks the hero's action stack, his fatal drop rule, the small icons over his head and his frame
 * animations. The first tests use a hero outside any scene and read plain fields; the HeroOnStage
 * tests put him in a running scene, change his stack or start an animation, and step frames to see
 * the result. Stack codes decide the icons: 3 climb, 4 umbrella, 7 dig, 11 attack, and 12 the
 * shield, which has none. Blank frames registered by name replace the real pictures, and timing
 * takes 60 frames to the second, so a 0.1 s picture lasts six.
 */
#include "MainCharacter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "SavedDataSandbox.h"
#include "engine/actions/Animation.h"
#include "engine/base/Director.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"
#include "support/EngineTestSupport.h"

namespace {

using Stack = std::vector<int>;

// Registers frames `format` % first..last on a small blank texture, standing
// in for the hero and icon atlases.
void addFrames(const std::string& format, int first, int last) {
    engine::Texture2D* texture = engine::Texture2D::createWithRGBA(8, 8, std::vector<uint8_t>(8 * 8 * 4, 255));
    for (int n = first; n <= last; ++n) {
        // Holds 63 characters; snprintf cuts a longer name, and the frame would be registered
        // under the cut one.
        char name[64];
        std::snprintf(name, sizeof name, format.c_str(), n);
        engine::SpriteFrame* frame = engine::SpriteFrame::createWithTexture(texture, engine::Rect(0, 0, 8, 8));
        // A name already in the cache gets the new frame. Later tests rely on this to act out an
        // atlas being loaded again.
        engine::SpriteFrameCache::getInstance()->addSpriteFrame(frame, name);
    }
}

// The name doubles as the format: without a conversion in it the number 0 is ignored, and one
// frame is registered. A percent sign in the name would be read as a conversion.
void addFrame(const std::string& name) { addFrames(name, 0, 0); }

// Sets the stack directly, so a row can start from any order without passing through PushAction.
MainCharacter* heroWithStack(const Stack& stack) {
    MainCharacter* hero = MainCharacter::Create();
    hero->actionStack = stack;
    return hero;
}

// ---- the action stack

struct StackRow {
    const char* name;
    Stack before;
    std::function<void(MainCharacter*)> operation;
    Stack after;
};

TEST(ActionStack, OperationsKeepTheOrderTheRulesDescribe) {
    // Removal does not keep the order: taking 3 out of {3, 7, 11} moves the last entry to the
    // front and gives {11, 7}. Moving dig to the top is a swap as well, so in {11, 3, 7} the 11
    // goes to the end while 3 stays in the middle. This matters because the order decides both the
    // priority and the places of the icons.
    const StackRow rows[] = {
        {"removing a code swaps the last entry into its place", {3, 7, 11},
         [](MainCharacter* h) { h->RemoveActionFromStack(3); }, {11, 7}},
        {"removing the last entry just drops it", {3, 7, 11}, [](MainCharacter* h) { h->RemoveActionFromStack(11); },
         {3, 7}},
        {"removing an absent code changes nothing", {3, 7}, [](MainCharacter* h) { h->RemoveActionFromStack(4); },
         {3, 7}},
        {"removing from an empty stack changes nothing", {}, [](MainCharacter* h) { h->RemoveActionFromStack(3); },
         {}},
        {"dig to the top swaps it with the first entry", {11, 3, 7}, [](MainCharacter* h) { h->ChangeDigToTop(); },
         {7, 3, 11}},
        {"dig already on top stays", {7, 3}, [](MainCharacter* h) { h->ChangeDigToTop(); }, {7, 3}},
        {"dig to the top without a dig changes nothing", {11, 3}, [](MainCharacter* h) { h->ChangeDigToTop(); },
         {11, 3}},
        {"a pushed code joins at the end", {3}, [](MainCharacter* h) { h->PushAction(12); }, {3, 12}},
        {"a code already carried is not pushed twice", {3, 4}, [](MainCharacter* h) { h->PushAction(3); }, {3, 4}},
        {"clearing empties the stack", {3, 4, 7, 11, 12}, [](MainCharacter* h) { h->ClearAllStackAction(); }, {}},
    };
    for (const StackRow& row : rows) {
        MainCharacter* hero = heroWithStack(row.before);
        row.operation(hero);
        EXPECT_EQ(hero->actionStack, row.after) << row.name;
    }
    // Comes after the last check, since these heroes have no parent to hold them once the pool
    // lets go.
    engine::AutoreleasePool::getInstance()->clear();
}

TEST(ActionStack, ClimbOrDigPriorityIsTheFirstOfThemInStackOrder) {
    // Only 3 and 7 are looked for: in {11, 4, 7, 3} the first two are passed over and 7 wins
    // because it stands before 3. A result of -1 means that neither is carried.
    const struct {
        Stack stack;
        int expected;
    } rows[] = {
        {{3, 7}, 3}, {{7, 3}, 7}, {{11, 4, 7, 3}, 7}, {{11, 12, 4}, -1}, {{}, -1},
    };
    for (const auto& row : rows) {
        MainCharacter* hero = heroWithStack(row.stack);
        EXPECT_EQ(hero->ActionPriorityClimbOrDig(), row.expected) << ::testing::PrintToString(row.stack);
    }
    engine::AutoreleasePool::getInstance()->clear();
}

TEST(ActionStack, RemovingClimbLeavesDigAsThePriority) {
    MainCharacter* hero = heroWithStack({3, 7, 11});
    hero->RemoveActionFromStack(3);
    // The swap leaves 11 in front, which does not hide the dig behind it.
    EXPECT_EQ(hero->actionStack, (Stack{11, 7}));
    EXPECT_EQ(hero->ActionPriorityClimbOrDig(), 7);
    EXPECT_TRUE(hero->CheckActionAvailable(11));
    EXPECT_FALSE(hero->CheckActionAvailable(3));
    engine::AutoreleasePool::getInstance()->clear();
}

TEST(FatalDrop, DropsOfMoreThanThreeAndAHalfHeroHeightsKill) {
    // The drop must exceed 3.5 times the hero's height. For a height of 50 the limit is 175, so
    // 175 is survived and 176 kills; for a height of 0 the limit is 0, and a drop of 0 does not
    // exceed it.
    const struct {
        float takeOff, landing, heroHeight;
        bool fatal;
    } rows[] = {
        {300, 100, 50, true},   // 200 > 175
        {300, 100, 60, false},  // 200 < 210
        {275, 100, 50, false},  // exactly 175 is survived
        {276, 100, 50, true},
        {100, 300, 50, true},   // measured either way
        {100, 100, 0, false},
    };
    for (const auto& row : rows) {
        MainCharacter* hero = MainCharacter::Create();
        hero->takeOffHeight = row.takeOff;
        hero->landingHeight = row.landing;
        EXPECT_EQ(hero->CheckDeadCauseDrop(row.heroHeight), row.fatal)
            << row.takeOff << " -> " << row.landing << " with height " << row.heroHeight;
    }
    engine::AutoreleasePool::getInstance()->clear();
}

TEST(NewHero, StartsWithEveryFlagAtItsStartValue) {
    MainCharacter* hero = MainCharacter::Create();
    ASSERT_NE(hero, nullptr);
    EXPECT_FALSE(hero->isDead);
    EXPECT_FALSE(hero->isShielded);
    EXPECT_TRUE(hero->canTakeIcon);
    EXPECT_FALSE(hero->isTeleporting);
    EXPECT_TRUE(hero->actionStack.empty());
    EXPECT_EQ(hero->landingHeight, 0);
    EXPECT_EQ(hero->takeOffHeight, 0);
    EXPECT_EQ(hero->getAnchorPoint(), engine::Vec2(0.5f, 0.5f));
    engine::AutoreleasePool::getInstance()->clear();
}

TEST(NewHero, FromAMissingPictureIsNullAndLogged) {
    testsupport::resetEngine();
    testsupport::LogCapture log;
    EXPECT_EQ(MainCharacter::Create("NoSuchHeroPicture.png"), nullptr);
    EXPECT_TRUE(log.contains("NoSuchHeroPicture.png"));
    testsupport::resetEngine();
}

// ---- a hero on a running scene

class HeroOnStage : public testsupport::DirectorFixture {
protected:
    // The base goes first because the scene needs the director it sets up. The call record is
    // cleared after sound is switched on, so soundsPlayed counts just what the test causes. The
    // hero has to be in the running scene, or stepping frames would not reach him.
    void SetUp() override {
        DirectorFixture::SetUp();
        AudioManager::setEnableSound(true);
        sandbox.audio.clearCalls();
        engine::Scene* scene = engine::Scene::create();
        hero = MainCharacter::Create();
        scene->addChild(hero);
        engine::Director::getInstance()->runWithScene(scene);
    }

    // The frame names of the small icons, by position index, "" when a
    // position shows nothing.
    std::vector<std::string> shownIcons() const {
        std::vector<std::string> names(4);
        for (engine::Node* child : hero->getChildren()) {
            auto* sprite = dynamic_cast<engine::Sprite*>(child);
            if (!sprite) continue;
            for (size_t i = 0; i < positions.size(); ++i) {
                // Positions are compared exactly, so the hero must use the very same float values.
                // An icon placed elsewhere leaves no name here, which is why tests also check the
                // number of children.
                if (child->getPosition() == positions[i]) names[i] = sprite->getResourceName();
            }
        }
        return names;
    }

    std::string shownFrame() const { return hero->getResourceName(); }

    // Compares whole records, so the path must match exactly, and a sound played twice counts
    // twice.
    int soundsPlayed(const std::string& path) const {
        return static_cast<int>(std::count(sandbox.audio.calls().begin(), sandbox.audio.calls().end(),
                                            "playEffect " + path));
    }

    SavedDataSandbox sandbox;
    MainCharacter* hero = nullptr;
    // The index is that of the stack entry. Index 0 is the rightmost place, each next one lies
    // 21.2 further left, and the middle two are 12 higher, which makes the arc.
    const std::vector<engine::Vec2> positions{{58.3f, 60}, {37.1f, 72}, {15.9f, 72}, {-5.3f, 60}};
};

void addSmallIcons() {
    for (const char* name : {"Climbicon_Small.png", "Umbrellaicon_Small.png", "Digicon_Small.png",
                             "Attackicon_Small.png"})
        addFrame(name);
}

TEST_F(HeroOnStage, CarriedActionsShowAsSmallIconsInAnArcOverHisHead) {
    addSmallIcons();
    hero->actionStack = {11, 3, 7, 4};
    EXPECT_EQ(hero->getChildrenCount(), 0u) << "icons appear with the next frame";
    stepFrames(1);
    EXPECT_EQ(shownIcons(), (std::vector<std::string>{"Attackicon_Small.png", "Climbicon_Small.png",
                                                      "Digicon_Small.png", "Umbrellaicon_Small.png"}));
    for (engine::Node* child : hero->getChildren()) {
        EXPECT_EQ(child->getLocalZOrder(), 100);
        EXPECT_EQ(child->getScale(), 1.0f);
    }
}

TEST_F(HeroOnStage, TheSmallIconsAreNeverDrawnMirroredWhicheverWayHeFaces) {
    addSmallIcons();
    hero->actionStack = {3, 4};
    // A child takes on its parent's scale, so while the hero is at -1 the icon needs -1 of its own
    // to come out as 1. Going back and forth shows that icons already made are turned again each
    // time.
    for (float facing : {-1.0f, 1.0f, -1.0f}) {
        hero->setScaleX(facing);
        stepFrames(1);
        ASSERT_EQ(hero->getChildrenCount(), 2u);
        for (engine::Node* child : hero->getChildren()) {
            // Their horizontal scale on the screen: the hero's times their own.
            EXPECT_FLOAT_EQ(facing * child->getScaleX(), 1.0f) << "facing " << facing;
        }
    }
}

TEST_F(HeroOnStage, OnlyTheFirstFourEntriesShowAndTheShieldHasNoIcon) {
    addSmallIcons();
    // An icon's place follows the index of its entry, not the number of icons shown: the 12 leaves
    // index 1 empty and the umbrella still stands at index 2. The 11 is the fifth entry and gets
    // no place, so three icons remain.
    hero->actionStack = {3, 12, 4, 7, 11};
    stepFrames(1);
    EXPECT_EQ(hero->getChildrenCount(), 3u);
    EXPECT_EQ(shownIcons(),
              (std::vector<std::string>{"Climbicon_Small.png", "", "Umbrellaicon_Small.png", "Digicon_Small.png"}));
}

TEST_F(HeroOnStage, RemovingAnEntryRebuildsTheIconsFromTheNewOrder) {
    addSmallIcons();
    hero->actionStack = {3, 4, 7, 11, 12};
    stepFrames(1);
    // The last entry moves into index 1, so the umbrella's place goes empty while dig and attack
    // keep theirs.
    hero->RemoveActionFromStack(4);  // the shield (12) takes its place
    stepFrames(1);
    EXPECT_EQ(hero->actionStack, (Stack{3, 12, 7, 11}));
    EXPECT_EQ(shownIcons(),
              (std::vector<std::string>{"Climbicon_Small.png", "", "Digicon_Small.png", "Attackicon_Small.png"}));
    hero->ClearAllStackAction();
    stepFrames(1);
    EXPECT_EQ(hero->getChildrenCount(), 0u);
}

TEST_F(HeroOnStage, AMissingSmallIconFrameIsLoggedAndShowsNothing) {
    testsupport::LogCapture log;
    hero->actionStack = {3};
    stepFrames(1);
    EXPECT_EQ(hero->getChildrenCount(), 0u);
    EXPECT_TRUE(log.contains("Invalid spriteFrameName: Climbicon_Small.png"));
}

// ---- animations: frames, timing, repeat

struct AnimationRow {
    const char* name;
    const char* format;
    int atlasFirst, atlasLast;  // frames present in the stand-in atlas
    int first, last;            // frames the animation shows
    float secondsPerFrame;
    bool forever;
    std::function<void(MainCharacter*)> start;
};

TEST_F(HeroOnStage, EachAnimationShowsItsFramesAtItsPaceAndRepeatsOrStops) {
    // The three death rows register pictures from 1 but expect the animation to begin at 4, so one
    // that started at the first picture present would be caught.
    const AnimationRow rows[] = {
        {"win", "Win%d.png", 1, 10, 1, 10, 0.1f, true, [](MainCharacter* h) { h->MCWinAnimation(); }},
        {"attack", "Attack%d.png", 1, 7, 1, 7, 0.1f, false, [](MainCharacter* h) { h->AttackAnimation(h); }},
        {"dead", "Dead%d.png", 1, 10, 4, 10, 0.1f, false, [](MainCharacter* h) { h->DeadAnimation(h); }},
        {"poison", "Poison%d.png", 1, 14, 4, 14, 0.1f, false, [](MainCharacter* h) { h->DeadAnimateByPoison(); }},
        {"from behind", "Behind%d.png", 1, 10, 4, 10, 0.1f, false,
         [](MainCharacter* h) { h->DeadAnimationFromBehind(); }},
    };
    for (const AnimationRow& row : rows) {
        addFrames(row.format, row.atlasFirst, row.atlasLast);
        // The win loop does not end by itself and would still count among the next row's running
        // actions.
        hero->stopAllActions();
        row.start(hero);
        auto name = [&](int n) {
            char text[64];
            std::snprintf(text, sizeof text, row.format, n);
            return std::string(text);
        };
        stepFrames(1);
        EXPECT_EQ(shownFrame(), name(row.first)) << row.name;
        const int frames = row.last - row.first + 1;
        // Half a picture before the end of one run, then half a picture after it.
        const int framesPerPicture = static_cast<int>(row.secondsPerFrame * 60 + 0.5f);
        // For the win these are 60 - 3 = 57 frames after the first, inside the tenth picture,
        // which covers frames 54 to 60. Six more go past the end, where a loop is back at its
        // first picture and a single run has stopped. Looking in the middle of a picture keeps
        // small rounding of the frame times from mattering.
        stepFrames(frames * framesPerPicture - framesPerPicture / 2);
        EXPECT_EQ(shownFrame(), name(row.last)) << row.name;
        stepFrames(framesPerPicture);
        if (row.forever) {
            EXPECT_EQ(shownFrame(), name(row.first)) << row.name << " starts again";
            EXPECT_EQ(hero->getNumberOfRunningActions(), 1u) << row.name;
        } else {
            EXPECT_EQ(shownFrame(), name(row.last)) << row.name << " stays on its last picture";
            EXPECT_EQ(hero->getNumberOfRunningActions(), 0u) << row.name;
        }
    }
}

TEST_F(HeroOnStage, DeathAnimationsThatStopActionsReplaceWhatRan) {
    addFrames("Win%d.png", 1, 10);
    addFrames("Dead%d.png", 4, 10);
    addFrames("Behind%d.png", 4, 10);
    addFrames("Poison%d.png", 4, 14);
    for (auto start : std::vector<std::function<void(MainCharacter*)>>{
             [](MainCharacter* h) { h->DeadAnimation(h); }, [](MainCharacter* h) { h->DeadAnimationFromBehind(); }}) {
        hero->stopAllActions();
        hero->MCWinAnimation();
        start(hero);
        // A count of one means the win was stopped before the death began; with two, both would go
        // on changing the hero's picture.
        EXPECT_EQ(hero->getNumberOfRunningActions(), 1u);
    }
    hero->stopAllActions();
    hero->MCWinAnimation();
    hero->DeadAnimateByPoison();
    EXPECT_EQ(hero->getNumberOfRunningActions(), 2u) << "the poison death stops nothing";
}

TEST_F(HeroOnStage, DeadAnimationPlaysOnTheSpriteItIsGiven) {
    addFrames("Dead%d.png", 4, 10);
    addFrames("Win%d.png", 1, 10);
    engine::Sprite* other = engine::Sprite::create();
    hero->getParent()->addChild(other);
    other->runAction(MainCharacter::CreateFrameAnimationForever("Win%d.png", 1, 10, 0.1f));
    hero->MCWinAnimation();
    // Both the stopping and the playing apply to the sprite passed in: its own win is replaced, so
    // its count stays at one, while the hero's actions are left alone.
    hero->DeadAnimation(other);
    stepFrames(1);
    EXPECT_EQ(other->getResourceName(), "Dead4.png");
    EXPECT_EQ(other->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(hero->getNumberOfRunningActions(), 1u) << "the hero's own win goes on";
}

TEST_F(HeroOnStage, AttackBlocksIconsAndPlaysTheHitHalfASecondLater) {
    addFrames("Attack%d.png", 1, 7);
    hero->AttackAnimation(hero);
    EXPECT_FALSE(hero->canTakeIcon);
    // The delay of half a second is 30 frames, so the checks at 29 and 31 leave one frame on
    // either side. The 60 frames after them outlast the whole animation of 42 and would bring out
    // a second hit.
    stepFrames(29);
    EXPECT_EQ(soundsPlayed("Sound/hit_enemy.ogg"), 0);
    stepFrames(2);
    EXPECT_EQ(soundsPlayed("Sound/hit_enemy.ogg"), 1);
    stepFrames(60);
    EXPECT_EQ(soundsPlayed("Sound/hit_enemy.ogg"), 1) << "once";
}

TEST_F(HeroOnStage, AnimationsWithoutTheirFramesPlayNothingAndCrashNothing) {
    testsupport::LogCapture log;
    hero->MCWinAnimation();
    hero->DeadAnimation(hero);
    hero->DeadAnimateByPoison();
    hero->DeadAnimationFromBehind();
    hero->AttackAnimation(hero);
    // A whole second lets the delay before the hit sound run out, so the count of zero below
    // covers that action as well.
    stepFrames(60);
    EXPECT_EQ(hero->getNumberOfRunningActions(), 0u);
    EXPECT_TRUE(log.contains("Invalid spriteFrameName: Win1.png"));
    EXPECT_EQ(soundsPlayed("Sound/hit_enemy.ogg"), 1) << "the hit sound needs no picture";
}

TEST_F(HeroOnStage, AnAnimationMissingSomeFramesShowsTheOthers) {
    testsupport::LogCapture log;
    // Three of the ten names exist, so a loop lasts 3 * 6 = 18 frames: at 14 the third picture
    // shows and at 20 the first is back. If missing frames kept empty places, the loop would take
    // 60.
    addFrames("Win%d.png", 1, 3);
    hero->MCWinAnimation();
    EXPECT_TRUE(log.contains("Invalid spriteFrameName: Win4.png"));
    EXPECT_TRUE(log.contains("Invalid spriteFrameName: Win10.png"));
    stepFrames(1);
    EXPECT_EQ(shownFrame(), "Win1.png");
    stepFrames(13);
    EXPECT_EQ(shownFrame(), "Win3.png");
    stepFrames(6);
    EXPECT_EQ(shownFrame(), "Win1.png") << "three pictures make the loop";
}

// ---- kept icons and animations: shown again, never shared

TEST_F(HeroOnStage, TheSmallIconsShowAFrameTheAtlasLoadedAgain) {
    addSmallIcons();
    hero->actionStack = {3};
    stepFrames(1);
    addFrame("Climbicon_Small.png");  // the atlas loaded again: a new frame of that name
    engine::SpriteFrame* reloaded = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("Climbicon_Small.png");
    hero->actionStack = {4, 3};
    stepFrames(1);
    ASSERT_EQ(shownIcons(), (std::vector<std::string>{"Umbrellaicon_Small.png", "Climbicon_Small.png", "", ""}));
    for (engine::Node* child : hero->getChildren()) {
        auto* icon = static_cast<engine::Sprite*>(child);
        // The old and the new frame have the same name, so only comparing the frame objects tells
        // them apart.
        if (icon->getResourceName() == "Climbicon_Small.png") EXPECT_EQ(icon->getSpriteFrame(), reloaded);
    }
    // Emptying the stack and filling it in another order brings the climb icon back at index 2,
    // after 0 and 1, so an icon that is kept must be given its place again each time.
    hero->actionStack = {};
    stepFrames(1);
    hero->actionStack = {7, 11, 3};
    stepFrames(1);
    EXPECT_EQ(shownIcons(), (std::vector<std::string>{"Digicon_Small.png", "Attackicon_Small.png",
                                                      "Climbicon_Small.png", ""}));
    EXPECT_EQ(hero->getChildrenCount(), 3u);
}

// The frames the cache holds now under "Wave1.png".."Wave3.png" (null for a missing one).
std::vector<engine::SpriteFrame*> cachedWaveFrames() {
    std::vector<engine::SpriteFrame*> frames;
    for (const char* name : {"Wave1.png", "Wave2.png", "Wave3.png"}) {
        // Names without a frame are left out, as they are in an animation, so the two lists can be
        // compared directly and the length tells how many exist.
        if (engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance()->findSpriteFrame(name))
            frames.push_back(frame);
    }
    return frames;
}

std::vector<engine::SpriteFrame*> framesOf(const engine::Animation* animation) {
    std::vector<engine::SpriteFrame*> frames;
    // A null animation gives an empty list, so callers can compare the result without checking
    // first.
    if (animation) {
        for (engine::AnimationFrame* frame : animation->getFrames()) frames.push_back(frame->getSpriteFrame());
    }
    return frames;
}

TEST_F(HeroOnStage, AKeptAnimationShowsTheFramesTheCacheHoldsWheneverItIsTaken) {
    testsupport::LogCapture log;  // the frames that go are missed on purpose
    // Each call asks for the same format, range and pace, so one kept animation may serve them
    // all, provided it matches what the cache holds at that moment.
    auto take = [] { return MainCharacter::FrameAnimation("Wave%d.png", 1, 3, 0.1f); };
    addFrames("Wave%d.png", 1, 3);
    engine::Animation* first = take();
    ASSERT_EQ(framesOf(first), cachedWaveFrames());
    addFrame("Unrelated.png");
    EXPECT_EQ(take(), first) << "a change to other frames keeps the animation made";

    addFrames("Wave%d.png", 1, 3);  // its atlas loaded again: new frames of the same names
    // Read before the next take, as the frames that take has to return. The first animation still
    // holds the old ones, and the inequality below proves that loading again really changed the
    // frames.
    const std::vector<engine::SpriteFrame*> reloaded = cachedWaveFrames();
    ASSERT_NE(framesOf(first), reloaded);
    EXPECT_EQ(framesOf(take()), reloaded);
    hero->runAction(MainCharacter::CreateFrameAnimation("Wave%d.png", 1, 3, 0.1f));
    stepFrames(1);
    EXPECT_EQ(hero->getSpriteFrame(), reloaded[0]) << "a played animation shows the new pictures too";

    engine::SpriteFrameCache::getInstance()->removeSpriteFrameByName("Wave2.png");
    EXPECT_EQ(framesOf(take()), (std::vector<engine::SpriteFrame*>{reloaded[0], reloaded[2]}))
        << "a frame that went is skipped";
    EXPECT_TRUE(log.contains("Invalid spriteFrameName: Wave2.png"));
    addFrame("Wave2.png");
    EXPECT_EQ(framesOf(take()), cachedWaveFrames()) << "and shown again once it is back";
    // Backs up the comparison above: if a frame were still missing on both sides, the two shorter
    // lists would match as well.
    ASSERT_EQ(cachedWaveFrames().size(), 3u);

    // With no frame left the result is null, not an animation without pictures, so a caller has to
    // check it before use.
    engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
    EXPECT_EQ(take(), nullptr) << "no frame left: nothing to play";
    EXPECT_TRUE(log.contains("Invalid spriteFrameName: Wave1.png"));
}

TEST_F(HeroOnStage, FrameNamesAreTheFormatFilledInAsPrintfFillsIt) {
    // The rows cover what simply putting a number into the name would miss: the step from one
    // digit to two, a number at the very start or end, zero padding by width or by precision, and
    // "%%" for a plain percent sign.
    const struct {
        const char* format;
        int first, last;
        std::vector<std::string> names;
    } rows[] = {
        {"Step%d.png", 9, 11, {"Step9.png", "Step10.png", "Step11.png"}},
        {"%d_Lead.png", 1, 2, {"1_Lead.png", "2_Lead.png"}},
        {"Tail_%d", 7, 7, {"Tail_7"}},
        {"Pad%02d.png", 1, 2, {"Pad01.png", "Pad02.png"}},
        {"Cut_%.2d.png", 3, 3, {"Cut_03.png"}},
        {"Full%%_%d.png", 1, 1, {"Full%_1.png"}},
    };
    for (const auto& row : rows) {
        for (const std::string& name : row.names) {
            // Only names are compared here, so the frames need no texture.
            engine::SpriteFrameCache::getInstance()->addSpriteFrame(
                engine::SpriteFrame::createWithTexture(nullptr, engine::Rect(0, 0, 8, 8)), name);
        }
        std::vector<std::string> shown;
        for (engine::SpriteFrame* frame :
             framesOf(MainCharacter::FrameAnimation(row.format, row.first, row.last, 0.1f)))
            shown.push_back(frame->getName());
        EXPECT_EQ(shown, row.names) << row.format;
    }
}

TEST_F(HeroOnStage, PreparedSmallIconsShowNothingUntilCarried) {
    addSmallIcons();
    // Preparing makes no children; an icon joins the hero when a frame finds its code in the
    // stack.
    hero->PrepareStackIcons();
    EXPECT_EQ(hero->getChildrenCount(), 0u);
    hero->actionStack = {11};
    stepFrames(1);
    EXPECT_EQ(shownIcons(), (std::vector<std::string>{"Attackicon_Small.png", "", "", ""}));
}

TEST_F(HeroOnStage, OneAnimationStartedOnTwoSpritesInOneFrameRunsOnEachFromItsOwnStart) {
    addFrames("Attack%d.png", 1, 7);
    engine::Sprite* other = engine::Sprite::create();
    hero->getParent()->addChild(other);
    engine::Animate* first = MainCharacter::CreateFrameAnimation("Attack%d.png", 1, 7, 0.1f);
    engine::Animate* second = MainCharacter::CreateFrameAnimation("Attack%d.png", 1, 7, 0.1f);
    ASSERT_NE(first, second) << "never one action for two sprites";
    hero->runAction(first);
    stepFrames(12);  // 0.2 s into it
    other->runAction(second);
    stepFrames(1);
    // The hero is 13 frames in, past two pictures of six and into the third, while the other
    // sprite has had one frame. A shared action would have a single progress for both.
    EXPECT_EQ(shownFrame(), "Attack3.png");
    EXPECT_EQ(other->getResourceName(), "Attack1.png");
}

TEST_F(HeroOnStage, AnAnimationStartedAgainAfterItEndedPlaysFromItsFirstFrame) {
    addFrames("Attack%d.png", 1, 7);
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE(run);
        hero->runAction(MainCharacter::CreateFrameAnimation("Attack%d.png", 1, 7, 0.1f));
        stepFrames(1);
        EXPECT_EQ(shownFrame(), "Attack1.png");
        // 1 + 18 = 19 frames fall into the fourth picture, which covers 18 to 24. The next 24 make
        // 43, past the 42 of the whole run, so the action is gone and the last picture stays.
        // Doing this three times shows that no progress is carried from one run to the next.
        stepFrames(3 * 6);
        EXPECT_EQ(shownFrame(), "Attack4.png");
        stepFrames(4 * 6);
        EXPECT_EQ(shownFrame(), "Attack7.png");
        EXPECT_EQ(hero->getNumberOfRunningActions(), 0u);
    }
}

TEST_F(HeroOnStage, ALoopWithACallCallsItAsEachLoopBeginsEveryTimeItRuns) {
    addFrames("Run%d.png", 1, 7);
    engine::Animation* frames = MainCharacter::FrameAnimation("Run%d.png", 1, 7, 0.1f);
    ASSERT_NE(frames, nullptr);
    int calls = 0;
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        calls = 0;
        // Left running, the first loop would go on adding to the count during the second run.
        hero->stopAllActions();
        // Both runs use the same animation. The call comes as a loop begins, not as it ends, so a
        // single frame already makes the count 1, and the 42 frames of seven pictures lead into
        // the second loop and the second call.
        hero->runAction(hero->LoopWithCall(frames, [&calls] { ++calls; }));
        stepFrames(1);
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(shownFrame(), "Run1.png");
        stepFrames(7 * 6);  // one loop of seven pictures later
        EXPECT_EQ(calls, 2);
        EXPECT_EQ(shownFrame(), "Run1.png");
    }
}

}  // namespace
