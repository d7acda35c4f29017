// The main menu's moving parts: the plane that writes the title (each letter
// appears once the plane has passed it, a puff of smoke every 0.2 s behind
// the plane), the hero's two idle loops, the water, the leaves on the branch
// and the leaves blown across the screen.
#include "MainScene.h"

#include "ScreenArt.h"
#include "engine/actions/Actions.h"
#include "engine/base/Random48.h"
#include "engine/skeletal/Armature.h"
#include "engine/skeletal/ArmatureDataManager.h"

using engine::Vec2;

namespace {

// One letter for each frame Main_1.png to Main_12.png, so changing it needs matching frames.
constexpr int kLetterCount = 12;
// A letter's node tag holds its state. It goes from waiting to shown once and never back, which
// keeps CheckPlane from starting the same letter's animation again on later ticks.
constexpr int kLetterWaiting = 0;
constexpr int kLetterShown = 1;
// CheckPlane stops itself by this key, so it has to be scheduled under the same one.
constexpr const char* kCheckPlaneKey = "MainScene::CheckPlane";

}  // namespace

const char* const MainScene::kLeafFile = "MainMenu_New/LeafAnimation/LeafAnimation.ExportJson";

namespace {

// A random number below `bound` from the game's 48-bit generator.
long below(long bound) { return engine::Random48::shared().nextLong() % bound; }

}  // namespace

// The target lies 100 points past the right edge because CheckPlane stops only once the plane's x
// has reached the window width.
void MainScene::CreateGameTile(float) {
    m_plane->runAction(engine::MoveTo::create(4.0f, Vec2(m_winSize.width + 100, m_plane->getPositionY())));
}

// Both coordinates are fractions of the window height, so the spacing keeps its proportions at any
// width. Letters 1 to 8 stand 0.07 apart, from 0.40 to 0.89; a wider step of 0.1 puts letter 9 at
// 0.99, and steps of 0.085 put letter 12 at 1.245. With h = 1000 the first is at x = 400 and the
// last at x = 1245.
void MainScene::CreateAlphabet() {
    const float h = m_winSize.height;
    float a = 0.4f;
    for (int i = 1; i <= kLetterCount; ++i) {
        engine::Sprite* letter = ScreenArt::FrameSprite(ScreenArt::FrameName("Main_%d.png", i));
        // Hidden, shrunk and transparent is the state CharAnimation grows and fades the letter
        // from.
        letter->setVisible(false);
        letter->setScale(0);
        letter->setOpacity(0);
        letter->setTag(kLetterWaiting);
        letter->setPosition(h * a, 0.85f * h);
        addChild(letter, 1);
        m_letters.pushBack(letter);
        a += i <= 7 ? 0.07f : i == 8 ? 0.1f : 0.085f;
    }
}

// Each tick leaves one puff where the plane is now, then reveals every waiting letter whose centre
// is strictly left of it, which may be several if the plane moved far.
void MainScene::CheckPlane(float) {
    engine::Sprite* puff = ScreenArt::FrameSprite("Smoke.png");
    puff->setPosition(m_plane->getPosition());
    puff->setScale(0);
    puff->setOpacity(0);
    addChild(puff, 7);
    SmokeAnimation(puff);

    const float planeX = m_plane->getPositionX();
    for (size_t i = 0; i < m_letters.size(); ++i) {
        engine::Sprite* letter = m_letters.at(i);
        if (letter->getTag() == kLetterWaiting && letter->getPositionX() < planeX) {
            letter->setVisible(true);
            letter->setTag(kLetterShown);
            CharAnimation(letter);
        }
    }
    // Tested after the loop, so letters passed since the previous tick still appear on this last
    // one.
    if (planeX >= m_winSize.width) unschedule(kCheckPlaneKey);
}

// The three actions run side by side: half a second of growing and fading in, and an endless bob.
// The bob's two moves cancel out, so the letter doesn't drift from its place.
void MainScene::CharAnimation(engine::Sprite* letter) {
    letter->runAction(engine::ScaleTo::create(0.5f, 1.0f));
    letter->runAction(engine::FadeIn::create(0.5f));
    letter->runAction(engine::RepeatForever::create(engine::Sequence::create(
        engine::MoveBy::create(2.0f, Vec2(0, 40)), engine::MoveBy::create(2.0f, Vec2(0, -40)), nullptr)));
}

// The x scale ends at -1, which leaves the puff mirrored. A puff lives 0.5 + 0.2 = 0.7 s and then
// removes itself, so puffs don't pile up on the layer.
void MainScene::SmokeAnimation(engine::Sprite* puff) {
    puff->runAction(engine::Sequence::create(
        engine::Spawn::create(engine::ScaleTo::create(0.5f, -1.0f, 1.0f), engine::FadeIn::create(0.5f), nullptr),
        engine::FadeOut::create(0.2f), engine::CallFuncN::create([this](engine::Node* node) { SmokeFinish(node); }),
        nullptr));
}

void MainScene::SmokeFinish(engine::Node* node) { node->removeFromParent(); }

// The hero's two loops call each other in turn. Three frames at 0.3 s, played three times, take
// 2.7 s, the same as the delay below; change one and the other must follow. The timer is set even
// without an animation, so the cycle goes on.
void MainScene::IdleAnimation() {
    if (engine::ActionInterval* once = ScreenArt::FrameAnimation("Idle%d.png", {1, 2, 5}, 0.3f)) {
        m_hero->runAction(engine::Repeat::create(once, 3));
    }
    scheduleOnce([this](float dt) { IdleAnimation2(dt); }, 2.7f, "MainScene::IdleAnimation2");
}

// Ends whatever is left of the first loop so that two animations never set the hero's frame at
// once. The eleven frames take 2.75 s before the first loop starts again; without them it starts
// again straight away.
void MainScene::IdleAnimation2(float) {
    m_hero->stopAllActions();
    engine::ActionInterval* look =
        ScreenArt::FrameAnimation("Idle%d.png", {6, 10, 12, 13, 14, 15, 16, 17, 18, 19, 20}, 0.25f);
    engine::CallFunc* again = engine::CallFunc::create([this] { IdleAnimation(); });
    m_hero->runAction(look ? static_cast<engine::Action*>(engine::Sequence::create(look, again, nullptr)) : again);
}

void MainScene::WaterAnimation() {
    if (engine::Action* flow = ScreenArt::FrameAnimationForever("Main_Water_%d.png", 1, 2, 0.3f)) m_water->runAction(flow);
}

// The result of loading is kept before the armature is made, so the flag is right even when the
// method returns early.
void MainScene::CreateLeafs() {
    m_leafFileLoaded = engine::ArmatureDataManager::getInstance()->addArmatureFileInfo(kLeafFile);
    engine::Armature* leaves = engine::Armature::create("LeafAnimation");
    if (!leaves) return;  // the cache has said why
    leaves->setPosition(0.015f * m_winSize.width, 0.5f * m_winSize.height);
    leaves->setScaleX(1.4f);
    leaves->setScaleY(1.55f);
    leaves->getAnimation()->playWithIndex(0);
    addChild(leaves, 2);
    m_leaves = leaves;
}

void MainScene::CreateFlyingLeafs(float) {
    const long leaf = below(6) + 1;
    below(2);  // drawn and set aside, as the leaves have always done
    const long r = below(1500);
    engine::Sprite* sprite = ScreenArt::FrameSprite("FlyingLeaf_" + std::to_string(leaf) + ".png");
    sprite->setPosition(-100, 800.0f + r);
    addChild(sprite, 2);

    // Separate declarators are evaluated left to right, so the draws keep a fixed order. Drawn
    // inside one call's arguments, their order would be up to the compiler.
    const long r1 = below(800), r2 = below(300), r3 = below(1000), r4 = below(500), r5 = below(2000),
               r6 = below(800), r7 = below(1000);
    // Offsets from the start point, not screen positions. A leaf starting at (-100, 1000) with r7
    // = 300 ends at (2400, -100).
    const std::vector<Vec2> path = {
        {0, 0},
        {100.0f + r1, -(10.0f + r2)},
        {800.0f + r3, -(200.0f + r4)},
        {1000.0f + r5, -(600.0f + r6)},
        {2500, -(800.0f + r7)},
    };
    sprite->runAction(engine::Sequence::create(engine::CardinalSplineBy::create(10.0f, path, 0.0f),
                                               engine::RemoveSelf::create(), nullptr));
    // A turn of 50 to 409 degrees every 8 s, repeated until the path ends and RemoveSelf takes the
    // sprite away.
    const long r8 = below(360);
    sprite->runAction(engine::RepeatForever::create(engine::RotateBy::create(8.0f, 50.0f + r8)));
}
