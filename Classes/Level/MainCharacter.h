// The hero: the sprite the player guides, his flags, his state and the
// actions he carries.
//
// State: the node's tag holds one of HeroState; every rule of the play scene,
// the enemies and the traps compare against these values.
// Flags are plain public fields: the play scene, enemies, traps and teleports
// read and write them directly.
// Action stack: carried action codes (StackAction), each at most once; the
// play scene's action functions push through PushAction. Up to four of them
// show as small icons above the hero, laid out again every frame in which the
// stack size changed (so the hero's children are owned by that display: do
// not add other nodes to the hero). The icons are kept, one per code, and
// only added and removed as children: a carried action allocates nothing.
//
// Heights are the heights of the hero's feet in world-layer pixels.
// Animations read their frames from the sprite-frame cache; a missing frame
// is skipped (the cache logs it) and an animation without any frame plays
// nothing, so missing art never stops a level.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/actions/ActionComposite.h"
#include "engine/actions/Animate.h"
#include "engine/actions/ActionPool.h"
#include "engine/base/Types.h"
#include "engine/scene/Sprite.h"

// Values of the hero's tag.
namespace HeroState {
constexpr int BackWalking = 1;  // walking after a back action
constexpr int Jumping = 2;
constexpr int Climbing = 3;
constexpr int Umbrella = 4;     // falling with the umbrella open
constexpr int Stopped = 5;      // stopped, or just landed
constexpr int Walking = 6;
constexpr int Digging = 7;
constexpr int Drilling = 8;
constexpr int Clawing = 9;
constexpr int Running = 10;
constexpr int Attacking = 11;
constexpr int Dead = 13;
constexpr int StopCountdown = 14;  // standing still while the stop action counts down
}  // namespace HeroState

// Codes in the action stack: the action icon's code divided by 10.
namespace StackAction {
constexpr int Climb = 3;
constexpr int Umbrella = 4;
constexpr int Dig = 7;
constexpr int Attack = 11;
constexpr int Defence = 12;
}  // namespace StackAction

class MainCharacter : public engine::Sprite {
public:
    // A hero showing the picture file; null when the file cannot be loaded
    // (the texture cache logs why).
    static MainCharacter* Create(const std::string& file);
    // A hero without a picture.
    static MainCharacter* Create();

    bool init() override;
    const char* getTypeName() const override { return "MainCharacter"; }

    // ---- flags and heights
    int shownStackSize = 0;     // stack size the small icons were last built for
    float landingHeight = 0;    // where the last fall ended
    float takeOffHeight = 0;    // where the last jump or fall began
    bool isDead = false;        // never cleared during a level
    bool isShielded = false;    // the defence action holds
    bool canTakeIcon = true;    // the next lying icon may trigger
    bool isTeleporting = false; // a teleport gate is moving him
    std::vector<int> actionStack;

    // ---- the action stack
    bool CheckActionAvailable(int code) const;
    // Adds the code unless it is carried already.
    void PushAction(int code);
    // The first carried climb (3) or dig (7), in stack order; -1 when neither.
    int ActionPriorityClimbOrDig() const;
    // The first entry equal to `code` takes the last entry's place and the
    // last entry goes; the order of the others may change.
    void RemoveActionFromStack(int code);
    // The first dig (7) trades places with the entry at index 0.
    void ChangeDigToTop();
    void ClearAllStackAction();

    // Whether the fall between take-off and landing exceeds 3.5 times
    // `heroHeight` (callers pass the height of his bounding box).
    bool CheckDeadCauseDrop(float heroHeight) const;

    // ---- the small icons above the hero
    // Every frame: lays the icons out again when the stack size changed.
    void UpdateAndShowStackIcon(float dt);
    void CreateActionImgStackIcon(int code, const engine::Vec2& position);
    // Shows the icon of the frame `frameName` at `position`.
    void CreateEachIcon(const std::string& frameName, const engine::Vec2& position);
    // Makes the kept icons of every code whose picture the frame cache holds,
    // so that the first carried action in play finds its icon made (the play
    // scene calls it when the level is built).
    void PrepareStackIcons();
    // The small picture of a stack code, "" for codes without one.
    static std::string StackIconFrameName(int code);

    // ---- animations
    void MCWinAnimation();
    // Plays the strike on `hero`, blocks icons, and the hit sound 0.5 s later.
    void AttackAnimation(engine::Sprite* hero);
    // Stops every action of `sprite`, then plays the death on it.
    void DeadAnimation(engine::Sprite* sprite);
    void DeadAnimateByPoison();
    void DeadAnimationFromBehind();
    void PlaySoundAttack(float dt);

    // A frame animation over the frames `format` filled with first..last,
    // `secondsPerFrame` each, played once; null when none of the frames
    // exists. Shared with the play scene's animations of the hero. (The
    // format is a C string: a literal longer than a short string would
    // otherwise be copied to the heap at every call.)
    static engine::Animate* CreateFrameAnimation(const char* format, int first, int last,
                                                float secondsPerFrame);
    // The same animation repeated until something replaces it.
    static engine::ActionInterval* CreateFrameAnimationForever(const char* format, int first, int last,
                                                               float secondsPerFrame);
    // Makes sure that `copies` of each of those two can be taken at once
    // without making one, making what is missing (a level calls it when it
    // is built, so that a change of pace in play finds its actions made).
    static void PrepareFrameAnimations(const char* format, int first, int last, float secondsPerFrame, int copies);
    // The frames those two play, built once and kept; null when none of the
    // frames exists.
    static engine::Animation* FrameAnimation(const char* format, int first, int last, float secondsPerFrame);
    // `frames` over and over, `atEachLoop` called as each loop begins (the
    // run with its footsteps). Kept with the hero and handed out again
    // whenever one is idle; the callback given when a loop is made stays with
    // it, so callers pass the same one every time.
    engine::ActionInterval* LoopWithCall(engine::Animation* frames, const std::function<void()>& atEachLoop);

protected:
    MainCharacter() = default;

private:
    // One kept icon per small picture (the rows of the stack icon table),
    // made when first shown or prepared.
    std::array<engine::RefPtr<engine::Sprite>, 4> _stackIcons;
    // The kept icon showing `frameName` as the frame cache holds it now (a
    // made one when the kept one shows already); null when the cache lacks
    // the frame.
    engine::Sprite* KeptStackIcon(const std::string& frameName);
    engine::ActionPool<engine::RepeatForever> _loops;
    engine::RefPtr<engine::Animation> _loopFrames;  // what the kept loops show
};
