// Dig and drill: the hero cuts the terrain. The cut piece's body is replaced
// by smaller pieces (CreateSmallBoxForDigAction), one of which is then eaten
// 0.5 m every 0.6 s: sideways through a wall for the dig, downwards under the
// hero for the drill. On screen, mask pictures stamped into a clipping node
// reveal the world's inside picture where the ground is gone; the stamps stay
// for the rest of the level, so every tunnel and bore stays visible.
//
// Bodies are only made and destroyed here, in the update (after the physics
// step) and in timers, never inside a step; a piece's body always goes before
// the piece itself can be let go (the body-placing step reads the user data
// of every body as a node).
#include <cstdint>
#include <string>

#include "AudioManager.h"
#include "HelloWorld.h"
#include "MainCharacter.h"
#include "MyContactListener.h"
#include "Platform.h"
#include "engine/base/Log.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/Sprite.h"

namespace {

constexpr float kPixelsPerMetre = HelloWorld::kPixelsPerMetre;
constexpr float kCutStepSeconds = 0.6f;
constexpr float kWalkOnDelay = 0.2f;
constexpr float kDigPush = 10.0f;        // into the wall when the dig starts
constexpr float kDigAdvance = 3.0f;      // after each bite
constexpr float kDrillEdgeMargin = 10.0f;
constexpr float kDrillCircleShare = 0.48f;  // the hero's circle after a drill, of his box height
constexpr float kMaskAlphaThreshold = 0.05f;
constexpr uint16_t kCutMaskNewPiece = 0x0024;  // hero and enemies
constexpr uint16_t kCutMaskEaten = 0x0004;     // the block being eaten meets the hero only
const char* const kDigSound = "Sound/MC_dao_ngang_doc.ogg";
const char* const kDigMask = "maskDig.png";
const char* const kDrillMask = "mask.png";

// Timer keys on the scene.
const char* const kDigBox = "DigBoxForDigAction";
const char* const kDrillBox = "DrillBoxForDigAction";
const char* const kAutoWalk = "AutoWalk";
const char* const kChangeBoxForDrill = "ChangeBoxForDrill";

bool facesRight(const MainCharacter* hero) { return hero->getScaleX() > 0; }

void setHeroVelocity(b2Body* body, MainCharacter* hero, float vx, float vy) {
    body->SetLinearVelocity(b2Vec2(vx, vy));
    body->GetUserData().pointer = reinterpret_cast<uintptr_t>(hero);
}

// The inside picture of each world: world 1 its own, worlds 2 and 4 the
// second, worlds 0 and 3 the third.
const char* insidePicture(int worldID) {
    switch (worldID) {
    case 1:
        return "World_1_Content.jpg";
    case 2:
    case 4:
        return "World_2_Content.jpg";
    default:
        return "World_3_Content.jpg";
    }
}

// A static body at `origin` (pixels) with two fixtures of `outline`; answers
// the second, which the rules compare contacts with.
b2Fixture* makeCutBody(b2World* world, float originX, float originY, const CutOutline& outline, Platform* owner,
                       uint16_t maskBits) {
    b2BodyDef def;
    def.type = b2_staticBody;
    def.position.Set(originX / kPixelsPerMetre, originY / kPixelsPerMetre);
    b2Body* body = world->CreateBody(&def);
    b2PolygonShape shape;
    // The repeated fifth point closes the outline; the polygon needs the four corners.
    shape.Set(outline.points, 4);
    b2FixtureDef fixture;
    fixture.shape = &shape;
    fixture.density = 0;
    fixture.friction = 0;
    fixture.restitution = 0;
    fixture.filter.categoryBits = HelloWorld::kCategoryTerrain;
    fixture.filter.maskBits = maskBits;
    fixture.userData.pointer = reinterpret_cast<uintptr_t>(owner);
    body->CreateFixture(&fixture);
    return body->CreateFixture(&fixture);
}

}  // namespace

// ---- action functions ----------------------------------------------------

void HelloWorld::DigAction() {
    if (m_hero->isDead || !m_hero->canTakeIcon) return;
    m_cutTag = kCutTag;
    if (!m_hero->CheckActionAvailable(StackAction::Dig)) {
        m_hero->PushAction(StackAction::Dig);
        m_hero->ChangeDigToTop();
    }
    m_digPending = true;
    m_heroBody->GetUserData().pointer = reinterpret_cast<uintptr_t>(m_hero);
}

void HelloWorld::DrillAction() {
    if (m_hero->isDead) return;
    m_cutTag = kCutTag;
    setHeroVelocity(m_heroBody, m_hero, 0, 0);
    m_hero->setTag(HeroState::Drilling);
    m_drillPending = true;
}

void HelloWorld::ChangeBox(float radius) {
    if (m_heroFixture) m_heroFixture->GetShape()->m_radius = radius;
}

void HelloWorld::ChangeBoxForDrill(float) {
    if (m_hero) ChangeBox(m_hero->getBoundingBox().size.height * kDrillCircleShare / kPixelsPerMetre);
}

// ---- the contact rules ---------------------------------------------------

bool HelloWorld::DigAndDrillContactRules(Platform* platform) {
    if (!DigStartRule(platform)) return false;
    return DrillRule(platform);
}

bool HelloWorld::DigStartRule(Platform* piece) {
    MainCharacter* hero = m_hero;
    if (!m_digPending || !hero->CheckActionAvailable(StackAction::Dig) ||
        hero->ActionPriorityClimbOrDig() != StackAction::Dig || hero->getTag() == HeroState::Clawing) {
        return true;
    }
    const engine::Vec2 at = hero->getPosition();
    const float boxTop = hero->getBoundingBox().getMaxY();
    const bool wallRight = at.x < piece->m_left && boxTop < piece->m_topLeftHeight;
    const bool wallLeft = at.x > piece->m_right && boxTop < piece->m_topRightHeight;
    if (!wallRight && !wallLeft) return true;

    const bool solid = CutOutline::Whole(*piece).IsSolid();
    if (!piece->m_canDig || !solid) {
        if (!solid) engine::log("HelloWorld: a dig skips piece %d: its outline is too thin to cut", piece->m_id);
        m_digPending = false;
        hero->RemoveActionFromStack(StackAction::Dig);
        return false;
    }

    m_cutPiece = piece;
    hero->setTag(HeroState::Digging);
    hero->canTakeIcon = false;
    setHeroVelocity(m_heroBody, hero, wallRight ? kDigPush : -kDigPush, 0);
    m_wholeOutline = CutOutline::Whole(*piece);
    CutOutline::DigBlocks(*piece, at.y, hero->getBoundingBox().size.width, m_lowerBlock, m_upperBlock);
    CreateSmallBoxForDigAction(piece, m_upperBlock, false);
    CreateSmallBoxForDigAction(piece, m_lowerBlock, true);
    hero->stopAllActions();
    DigAnimation();
    PrepareDigAction();
    m_digPending = false;
    return false;
}

bool HelloWorld::DrillRule(Platform* piece) {
    MainCharacter* hero = m_hero;
    if (hero->getTag() != HeroState::Drilling || !m_drillPending) return true;
    const engine::Vec2 at = hero->getPosition();
    const bool inside = piece->m_canDrill && at.x <= piece->m_right - kDrillEdgeMargin &&
                        at.x >= piece->m_left + kDrillEdgeMargin;
    if (!inside) {
        // He stands on this piece every frame until he walks on: the walk is
        // started once, not put off again each frame.
        hero->stopAllActions();
        if (!isScheduled(kAutoWalk)) {
            scheduleOnce([this](float dt) { ChangeBoxForDrill(dt); }, kWalkOnDelay, kChangeBoxForDrill);
            scheduleOnce([this](float dt) { AutoWalk(dt); }, kWalkOnDelay, kAutoWalk);
        }
        return true;
    }
    if (!CutOutline::Whole(*piece).IsSolid()) {
        engine::log("HelloWorld: a drill skips piece %d: its outline is too thin to cut", piece->m_id);
        return true;
    }

    m_cutPiece = piece;
    piece->m_canDropIcon = false;
    if (m_contactListener) m_contactListener->_contacts.clear();
    hero->canTakeIcon = false;
    m_wholeOutline = CutOutline::Whole(*piece);
    CutOutline::DrillBlocks(*piece, at.x, hero->getBoundingBox().size.width, facesRight(hero), m_lowerBlock,
                            m_middleBlock, m_rightBlock);
    engine::log("Platforms: %d", static_cast<int>(m_platforms.size()));
    CreateSmallBoxForDigAction(piece, m_lowerBlock, false);
    CreateSmallBoxForDigAction(piece, m_rightBlock, false);
    CreateSmallBoxForDigAction(piece, m_middleBlock, true);
    engine::log("Platforms: %d", static_cast<int>(m_platforms.size()));
    PrepareDrillAction();
    m_drillPending = false;
    return false;
}

// ---- cutting -------------------------------------------------------------

Platform* HelloWorld::CreateSmallBoxForDigAction(Platform* piece, const CutOutline& outline, bool replace) {
    if (!outline.IsSolid()) {
        engine::log("HelloWorld: a cut of piece %d leaves a block %.3f x %.3f m, too thin for a body; skipped",
                    piece->m_id, outline.Width(), outline.Height());
        return nullptr;
    }
    const float ox = piece->m_originX, oy = piece->m_originY;
    const b2Vec2* p = outline.points;
    Platform* made = Platform::Create();
    made->m_name = piece->m_name;
    made->m_id = piece->m_id;
    made->setAnchorPoint(engine::Vec2(0, 0));
    made->m_canDig = piece->m_canDig;
    made->m_canDrill = piece->m_canDig;
    made->m_climbable = piece->m_climbable;
    made->m_wall = piece->m_wall;
    made->m_needUmbrellaLeft = piece->m_needUmbrellaLeft;
    made->m_needUmbrellaRight = piece->m_needUmbrellaRight;
    made->m_degree = piece->m_degree;
    made->m_maxMove = piece->m_maxMove;
    made->m_canDropIcon = false;
    made->m_right = ox + p[2].x * kPixelsPerMetre;
    made->m_top = made->m_topRightHeight = oy + p[2].y * kPixelsPerMetre;
    made->m_left = ox + p[0].x * kPixelsPerMetre;
    made->m_bottom = oy + p[0].y * kPixelsPerMetre;
    made->m_topLeftHeight = oy + p[1].y * kPixelsPerMetre;
    made->m_width = made->m_right - made->m_left;
    made->m_height = made->m_top - made->m_bottom;
    made->m_centreX = (made->m_left + made->m_right) / 2;
    made->m_centreY = (made->m_bottom + made->m_top) / 2;
    made->setPosition(made->m_centreX, made->m_centreY);
    // The new piece's own frame: its outline stays in the cut piece's frame
    // and its body at the cut piece's origin, so a later cut of it measures
    // from where its body stands.
    made->m_originX = p[0].x * kPixelsPerMetre;
    made->m_originY = p[0].y * kPixelsPerMetre;

    b2Fixture* fixture = makeCutBody(m_world, ox, oy, outline, made, kCutMaskNewPiece);
    if (replace) {
        // The piece keeps its place in the list with the new body; the new
        // platform only lent its geometry and is not kept.
        fixture->GetUserData().pointer = reinterpret_cast<uintptr_t>(piece);
        fixture->GetBody()->GetFixtureList()->GetUserData().pointer = reinterpret_cast<uintptr_t>(piece);
        if (piece->m_fixture) m_world->DestroyBody(piece->m_fixture->GetBody());
        piece->m_fixture = fixture;
        return piece;
    }
    made->m_fixture = fixture;
    m_platforms.pushBack(made);
    return made;
}

void HelloWorld::DestroyCutPieceBody() {
    if (!m_cutPiece || !m_cutPiece->m_fixture) return;
    m_world->DestroyBody(m_cutPiece->m_fixture->GetBody());
    m_cutPiece->m_fixture = nullptr;
}

void HelloWorld::RebuildCutPieceBody(const CutOutline& outline) {
    if (!m_cutPiece || !outline.IsSolid()) return;
    m_cutPiece->m_fixture =
        makeCutBody(m_world, m_cutPiece->m_originX, m_cutPiece->m_originY, outline, m_cutPiece.get(), kCutMaskEaten);
}

void HelloWorld::RemoveCutPiece() {
    DestroyCutPieceBody();
    if (m_cutPiece) m_platforms.eraseObject(m_cutPiece.get());
    m_cutPiece.reset();
}

// ---- the dig ---------------------------------------------------------------

void HelloWorld::DigBoxForDigAction(float) {
    if (!m_cutPiece) {
        unschedule(kDigBox);
        return;
    }
    AudioManager::playSound(kDigSound);
    DestroyCutPieceBody();
    const bool right = facesRight(m_hero);
    m_lowerBlock.DigStep(right);
    // The last bite leaves nothing to stand: no body is made for it.
    const bool finished = m_lowerBlock.DigFinished(right);
    if (!finished) RebuildCutPieceBody(m_lowerBlock);
    ClippingForDigAnimation();
    setHeroVelocity(m_heroBody, m_hero, right ? kDigAdvance : -kDigAdvance, 0);
    if (!finished) return;
    ClippingForDigAnimation();
    m_hero->stopAllActions();
    unschedule(kDigBox);
    m_hero->canTakeIcon = true;
    scheduleOnce([this](float dt) { AutoWalk(dt); }, kWalkOnDelay, kAutoWalk);
    RemoveCutPiece();
    m_hero->RemoveActionFromStack(StackAction::Dig);
}

void HelloWorld::ClippingForDigAnimation() {
    if (!m_digStencil) return;
    engine::Sprite* mask = engine::Sprite::create(kDigMask);
    if (!mask) return;
    const engine::Vec2 at = m_hero->getPosition();
    if (facesRight(m_hero)) {
        mask->setPosition(at.x + 30, at.y + 5);
    } else {
        mask->setPosition(at.x - 30, at.y + 5);
        mask->setScaleX(-m_digStencil->getScaleX());
    }
    m_digStencil->addChild(mask);
}

// ---- the drill -------------------------------------------------------------

void HelloWorld::DrillBoxForDigAction(float) {
    if (!m_cutPiece) {
        unschedule(kDrillBox);
        return;
    }
    AudioManager::playSound(kDigSound);
    DestroyCutPieceBody();
    m_middleBlock.DrillStep();
    const bool finished = m_middleBlock.DrillFinished();
    if (!finished) RebuildCutPieceBody(m_middleBlock);
    ClippingForDrillAnimation();
    if (!finished) return;
    ClippingForDrillAnimation();
    m_hero->stopAllActions();
    unschedule(kDrillBox);
    RemoveCutPiece();
    scheduleOnce([this](float dt) { AutoWalk(dt); }, kWalkOnDelay, kAutoWalk);
    scheduleOnce([this](float dt) { ChangeBoxForDrill(dt); }, kWalkOnDelay, kChangeBoxForDrill);
}

void HelloWorld::ClippingForDrillAnimation() {
    if (!m_drillStencil) return;
    engine::Sprite* mask = engine::Sprite::create(kDrillMask);
    if (!mask) return;
    const engine::Vec2 at = m_hero->getPosition();
    mask->setPosition(facesRight(m_hero) ? at.x + 25 : at.x - 25, at.y - 15);
    m_drillStencil->addChild(mask);
}

// ---- the visual ------------------------------------------------------------

namespace {

// The stencil, the inside picture and the clipping node of one kind of cut,
// on the world layer.
engine::ClippingNode* makeCutVisual(engine::Layer* worldLayer, int worldID, const engine::Size& screen,
                                    engine::Node*& stencil, engine::Node*& content) {
    stencil = engine::Node::create();
    content = engine::Node::create();
    engine::Sprite* inside = engine::Sprite::createWithSpriteFrameName(insidePicture(worldID));
    if (inside) {
        inside->setScale(2);
        inside->setPosition(screen.width / 2, screen.height / 2);
        content->addChild(inside);
    }
    engine::ClippingNode* clip = engine::ClippingNode::create(stencil);
    clip->setAnchorPoint(engine::Vec2(0, 0));
    clip->setPosition(0, 0);
    clip->setAlphaThreshold(kMaskAlphaThreshold);
    clip->setInverted(false);
    clip->addChild(content);
    clip->setTag(HelloWorld::kCutTag);
    worldLayer->addChild(clip, HelloWorld::kZCut);
    return clip;
}

}  // namespace

void HelloWorld::PrepareDigAction() {
    if (!m_digClipping) {
        m_digClipping = makeCutVisual(m_worldLayer, m_worldID, m_screenSize, m_digStencil, m_digContent);
    }
    schedule([this](float dt) { DigBoxForDigAction(dt); }, kCutStepSeconds, kDigBox);
}

void HelloWorld::PrepareDrillAction() {
    if (!m_drillClipping) {
        m_drillClipping = makeCutVisual(m_worldLayer, m_worldID, m_screenSize, m_drillStencil, m_drillContent);
    }
    schedule([this](float dt) { DrillBoxForDigAction(dt); }, kCutStepSeconds, kDrillBox);
}
