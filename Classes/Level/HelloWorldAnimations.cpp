// The play scene's animations of the hero. Each runs a frame animation on
// the hero (frames from the hero atlas, a number filling the name format);
// "forever" ones repeat until another animation replaces them. Callers that
// switch animations stop the hero's actions first (AnimationForMC does).
#include "HelloWorld.h"

#include "AudioManager.h"
#include "MainCharacter.h"
#include "engine/actions/ActionComposite.h"

namespace {

struct FrameRun {
    const char* format;
    int first;
    int last;
    float secondsPerFrame;
};

const FrameRun kWalk{"Walk%d.png", 1, 8, 0.1f};
const FrameRun kRun{"Run%d.png", 1, 7, 0.1f};
const FrameRun kJump{"Jump%d.png", 1, 10, 0.1f};
const FrameRun kJumpFinish{"Jump%d.png", 11, 13, 0.1f};
const FrameRun kClimb{"Climb%d.png", 1, 4, 0.3f};
const FrameRun kDig{"Dig%d.png", 1, 6, 0.1f};
const FrameRun kDrill{"Drill%d.png", 1, 10, 0.1f};
const FrameRun kDead{"Dead%d.png", 4, 10, 0.1f};
const FrameRun kUmbrellaOpen{"Umbrella%d.png", 1, 4, 0.1f};
const FrameRun kUmbrellaFall{"Umbrella%d.png", 5, 7, 0.1f};
const FrameRun kUmbrellaClose{"Umbrella%d.png", 8, 11, 0.1f};
const FrameRun kClawPrepare{"Prepare%d.png", 1, 6, 0.1f};
const FrameRun kClawFirst{"First%d.png", 1, 3, 0.1f};
const FrameRun kClawSecond{"Second%d.png", 1, 3, 0.1f};
const FrameRun kClawThird{"Third%d.png", 1, 3, 0.1f};
const FrameRun kClawFinal{"Third%d.png", 4, 7, 0.08f};

// Sounds, as strings made once: a sound played in play builds no string.
const std::string kRunSound = "Sound/MC_chay.ogg";
const std::string kJumpSound = "Sound/MC_nhay.ogg";
const std::string kUmbrellaOpenSound = "Sound/MC_bung_du.ogg";

// Every run of the hero's, built when the level is, so that changing pace in
// play finds its animation made.
const FrameRun* const kHeroRuns[] = {&kWalk, &kRun, &kJump, &kJumpFinish, &kClimb, &kDig, &kDrill, &kDead,
                                     &kUmbrellaOpen, &kUmbrellaFall, &kUmbrellaClose, &kClawPrepare,
                                     &kClawFirst, &kClawSecond, &kClawThird, &kClawFinal};

engine::Animate* once(const FrameRun& run) {
    return MainCharacter::CreateFrameAnimation(run.format, run.first, run.last, run.secondsPerFrame);
}

engine::ActionInterval* forever(const FrameRun& run) {
    return MainCharacter::CreateFrameAnimationForever(run.format, run.first, run.last, run.secondsPerFrame);
}

engine::Animation* frames(const FrameRun& run) {
    return MainCharacter::FrameAnimation(run.format, run.first, run.last, run.secondsPerFrame);
}

}  // namespace

void HelloWorld::PrepareHeroAnimations() {
    // Two of each: a change of pace may replace an animation in the frame it
    // started (an icon's action, then AnimationForMC), while the first is
    // still held until the frame ends.
    constexpr int kCopies = 2;
    for (const FrameRun* run : kHeroRuns) {
        MainCharacter::PrepareFrameAnimations(run->format, run->first, run->last, run->secondsPerFrame, kCopies);
    }
    if (!m_hero) return;
    engine::Animation* run = frames(kRun);
    for (int copy = 0; copy < kCopies; ++copy) m_hero->LoopWithCall(run, [this] { MCRunSound(); });
    m_hero->PrepareStackIcons();
}

void HelloWorld::WalkAnimation() {
    if (m_hero) m_hero->runAction(forever(kWalk));
}

void HelloWorld::RunAnimation() {
    if (!m_hero) return;
    // The footsteps restart with every loop of the run.
    if (engine::ActionInterval* loop = m_hero->LoopWithCall(frames(kRun), [this] { MCRunSound(); }))
        m_hero->runAction(loop);
}

void HelloWorld::MCRunSound() { AudioManager::playSound(kRunSound); }

void HelloWorld::JumpAnimation() {
    AudioManager::playSound(kJumpSound);
    if (m_hero) m_hero->runAction(once(kJump));
}

void HelloWorld::JumpFinishAnimation() {
    if (m_hero) m_hero->runAction(once(kJumpFinish));
}

void HelloWorld::ClimbAnimation() {
    StopCountDownForStopAction();
    if (m_hero) m_hero->runAction(forever(kClimb));
}

void HelloWorld::DigAnimation() {
    if (m_hero) m_hero->runAction(forever(kDig));
}

void HelloWorld::DrillAnimation() {
    if (!m_hero) return;
    if (m_heroFixture) m_heroFixture->GetShape()->m_radius = m_hero->getBoundingBox().size.width / 2 / kPixelsPerMetre;
    m_hero->runAction(forever(kDrill));
}

void HelloWorld::DeadAnimation() {
    if (m_hero) m_hero->runAction(once(kDead));
}

void HelloWorld::PrepareUmbrella() {
    if (m_hero) m_hero->runAction(once(kUmbrellaOpen));
}

void HelloWorld::FallingWithUmbrella(float) {
    AudioManager::playSound(kUmbrellaOpenSound);
    if (m_hero) m_hero->runAction(once(kUmbrellaFall));
}

void HelloWorld::EndUmbrella() {
    if (m_hero) m_hero->runAction(once(kUmbrellaClose));
}

void HelloWorld::ClawPrepareAnimation() {
    if (m_hero) m_hero->runAction(once(kClawPrepare));
}

void HelloWorld::ClawFirstAnimation() {
    if (m_hero) m_hero->runAction(once(kClawFirst));
}

void HelloWorld::ClawSecondAnimation() {
    if (m_hero) m_hero->runAction(once(kClawSecond));
}

void HelloWorld::ClawThirdAnimation() {
    if (m_hero) m_hero->runAction(once(kClawThird));
}

void HelloWorld::ClawFinalAnimation() {
    if (m_hero) m_hero->runAction(once(kClawFinal));
}
