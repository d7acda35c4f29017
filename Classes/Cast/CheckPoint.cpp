/*
 * Judges tutorial steps and draws their hints. ProblemWithSteps examines a whole list of map
 * objects, while create copies one of them into a node without checking it. The Check methods
 * compare positions to tell whether the hero has arrived, an icon lies on target or the map has
 * been dragged far enough. The Show methods share five hint pointers: each clears the earlier
 * hints, puts new sprites on the given layer and starts endless loops, some of which call back to
 * swap the hand picture and pulse the circle. Acting on the answers and moving to the next step
 * are left to the caller.
 */
#include "CheckPoint.h"

#include <cmath>
#include <cstdio>

#include "ActionIcon.h"
#include "LevelMap.h"
#include "MainCharacter.h"
#include "Platform.h"
#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/Animate.h"
#include "engine/actions/Animation.h"
#include "engine/base/Log.h"
#include "engine/scene/SpriteFrameCache.h"

using engine::Vec2;

namespace {

// ProblemWithSteps rejects a kind that has no row here, so a new kind needs its row before a map
// can use it.
const CheckPoint::Step kSteps[] = {
    {CheckPoint::kDragMap, true, true, false, false, "the world layer's position passes the step's move bound"},
    {CheckPoint::kZoom, true, false, true, false, "the zoom equals the step's zoom ratio"},
    {CheckPoint::kPutIcon, true, false, false, true, "the step's icon is dropped on its target"},
    {CheckPoint::kMoveView, false, false, false, false, "the camera is sent to the step's place"},
};

constexpr float kBelowTarget = 50.0f;
constexpr float kAboveTarget = 150.0f;
constexpr float kBesidePlatform = 50.0f;
constexpr float kHandToTarget = 800.0f;   // points per second
constexpr float kHandBack = 1000.0f;
// The hand is drawn over the press circle, and the circle over the icon, border and arrow.
constexpr int kZHand = 1400;
constexpr int kZCircle = 1350;
constexpr int kZHint = 1300;

}  // namespace

// The result points into the static table, so it stays valid for the whole run and must not be
// freed.
const CheckPoint::Step* CheckPoint::StepFor(int kind) {
    for (const Step& step : kSteps) {
        if (step.kind == kind) return &step;
    }
    return nullptr;
}

// Returns the first problem found, walking the steps in order and counting them from 1 in the
// message. For steps at x 100, 300 and 200 the answer names TutorialPoint 3, because 200 < 300.
std::string CheckPoint::ProblemWithSteps(const std::vector<LevelCheckPointInfo>& steps, const LevelGlobals& globals) {
    if (steps.empty()) return "the map has no TutorialPoint objects";
    // A step whose icon the dock never holds could not be done: the hero
    // would wait there for good.
    auto granted = [&globals](int code) {
        // An icon counts as granted only when its code is known, lies above the placeholder code
        // and its capacity key has a count above zero in the level's globals.
        const ActionIconKind* kind = ActionIcon::FindKind(code);
        return kind && code > ActionIcon::kPlaceholderCode && globals.iconCount(kind->capacityKey) > 0;
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        const LevelCheckPointInfo& step = steps[i];
        const std::string which = "TutorialPoint " + std::to_string(i + 1);
        if (!StepFor(step.type)) return which + " has a step kind the tutorial does not know (" +
                                        std::to_string(step.type) + ")";
        if (step.type == kPutIcon && !granted(step.item)) {
            return which + " teaches an icon the level does not grant (" + std::to_string(step.item) + ")";
        }
        // A nextItem of 0 means that no second icon follows, so only other values have to be
        // granted.
        if (step.type == kPutIcon && step.nextItem != 0 && !granted(step.nextItem)) {
            return which + " follows with an icon the level does not grant (" + std::to_string(step.nextItem) + ")";
        }
        // The first step has no predecessor to be compared with.
        if (i == 0) continue;
        const LevelCheckPointInfo& before = steps[i - 1];
        // Both tests are exact. Two steps may share an x as long as their y differs, so steps
        // stacked above each other pass.
        if (step.x == before.x && step.y == before.y) return which + " duplicates the one before it";
        if (step.x < before.x) return which + " lies left of the one before it, out of the hero's order";
    }
    return "";
}

// Returns an autoreleased node that has no parent yet, or null when init fails; the caller must
// add or retain it to keep it. The values of `info` are copied, so later changes to it do not
// reach the node.
CheckPoint* CheckPoint::create(const LevelCheckPointInfo& info) {
    CheckPoint* point = new CheckPoint();
    if (!point->init()) {
        delete point;
        return nullptr;
    }
    point->autorelease();
    point->setPosition(info.x, info.y);
    point->m_type = info.type;
    point->m_item = info.item;
    point->m_nextItem = info.nextItem;
    point->m_delayTime = info.timeDelay;
    point->m_itemPos = Vec2(info.actionPosX, info.actionPosY);
    point->m_itemDistanceX = info.distanceX;
    point->m_move = Vec2(info.distanceMoveX, info.distanceMoveY);
    point->m_background = Vec2(info.backgroundPosX, info.backgroundPosY);
    point->m_zoomRatio = info.zoomRatio;
    return point;
}

// Compares the two positions directly, so the hero and this node must be placed in the same
// coordinate space. The limits are inclusive: an offset of (50, -100) is a hit, one of (51, 0) is
// not.
bool CheckPoint::CheckMCHitCheckPoint(const MainCharacter* hero) const {
    if (!hero) return false;
    const Vec2 d = hero->getPosition() - getPosition();
    return std::fabs(d.x) <= kHitX && std::fabs(d.y) <= kHitY;
}

// Although const, this changes the icon: exactly one of its two colours is switched on at each
// call, and a hit also stores the platform in it. A miss leaves dropPlatform as it was, so go by
// the returned value. Without a platform the answer is a miss, shown in red.
bool CheckPoint::CheckItemPutOnCheckPoint(ActionIcon* icon, Platform* platform) const {
    if (!icon) return false;
    const Vec2 at = icon->getPosition();
    const float dy = at.y - m_itemPos.y;
    // The height limits are exclusive: for a target at y 300 the icon must lie above 250 and below
    // 450. Sideways it must be within m_itemDistanceX of the target and also over the platform
    // widened by 50 points on both sides, so a platform from 400 to 600 takes an x between 350 and
    // 650.
    const bool onTarget = platform && std::fabs(at.x - m_itemPos.x) <= m_itemDistanceX && dy > -kBelowTarget &&
                          dy < kAboveTarget && at.x > platform->m_left - kBesidePlatform &&
                          at.x < platform->m_right + kBesidePlatform;
    if (onTarget) {
        icon->dropPlatform = platform;
        icon->DisableRed();
        icon->EnableGreen();
    } else {
        icon->DisableGreen();
        icon->EnableRed();
    }
    return onTarget;
}

// Both coordinates must be at or below the bound. The layer's x falls as the view travels right,
// so with a bound of (-400, 0) a layer at (-400, 0) passes and one at (-399, 0) does not.
bool CheckPoint::CheckMoveMap(const Vec2& worldLayerPosition) const {
    return worldLayerPosition.x <= m_move.x && worldLayerPosition.y <= m_move.y;
}

std::string CheckPoint::NameIconFor(int code) {
    return code <= ActionIcon::kPlaceholderCode ? "" : ActionIcon::FrameNameForCode(code);
}

// Falls back to an empty sprite when the frame gives none, so callers can use the result without a
// null test.
engine::Sprite* CheckPoint::AddHintSprite(engine::Node* layer, const std::string& frame, const Vec2& at, int z) {
    engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(frame);
    if (!sprite) sprite = engine::Sprite::create();
    sprite->setPosition(at);
    layer->addChild(sprite, z);
    return sprite;
}

void CheckPoint::ShowHandTutorial(engine::Node* layer, engine::Node* worldLayer, const Vec2& start) {
    if (!layer || !worldLayer) return;
    // The old hints must go before the pointers are overwritten, or their sprites would stay on
    // the layer with nothing left to remove them by.
    DestroyHandAndIcon(layer);
    const bool zoomed = worldLayer->getScale() != 1;
    const float s = zoomed ? 1.0f : 0.5f;
    // m_itemPos is in the world layer's space and the hints live on another layer, hence the way
    // through world space. It is worked out once, so the hints do not follow if the world layer
    // moves later.
    const Vec2 target = layer->convertToNodeSpace(worldLayer->convertToWorldSpace(m_itemPos));
    const Vec2 drop = target + Vec2(0, 20);

    m_hand = AddHintSprite(layer, "Tutorial_hand.png", start, kZHand);
    m_hand->setScale(2);
    m_hand->setAnchorPoint(Vec2(0.15f, 0.85f));
    const std::string iconName = GetNameIcon();
    if (!iconName.empty()) {
        m_icon = AddHintSprite(layer, iconName, start, kZHint);
        m_icon->setScale(s);
        m_icon->setOpacity(200);
    }
    m_border = AddHintSprite(layer, "Tutorial_Border.png", target, kZHint);
    m_border->setScale(s);
    m_arrow = AddHintSprite(layer, "Tutorial_ShowPoint.png", target + Vec2(0, zoomed ? 230.0f : 115.0f), kZHint);
    m_arrow->setScale(s);
    m_arrow->runAction(engine::RepeatForever::create(engine::Sequence::create(
        engine::MoveBy::create(0.8f, Vec2(0, 50)), engine::MoveBy::create(0.8f, Vec2(0, -50)))));
    m_circle = AddHintSprite(layer, "Tutorial_Circle.png", start, kZCircle);
    m_circle->setScale(0);

    // Times follow from the distance: 800 points take 1 s on the way there and 0.8 s on the way
    // back.
    const float there = start.distance(drop) / kHandToTarget;
    const float back = start.distance(drop) / kHandBack;
    // One round lasts 1.4 s plus both travel times, 3.2 s for 800 points. The icon's loop below
    // adds up to the same length, which keeps the two together; change a delay in one and the
    // other must change too. The callbacks hold a bare `this`, so the hints must be destroyed
    // before this node is.
    m_hand->runAction(engine::RepeatForever::create(engine::Sequence::create(
        engine::DelayTime::create(0.1f), engine::CallFunc::create([this] { ChangeToPressHand(); }),
        engine::DelayTime::create(0.5f), engine::MoveTo::create(there, drop),
        engine::CallFunc::create([this] { ChangeToReleaseHand(); }), engine::DelayTime::create(0.05f),
        engine::FadeOut::create(0.1f), engine::MoveTo::create(back, start), engine::FadeIn::create(0.1f),
        engine::DelayTime::create(0.55f))));
    if (m_icon) {
        // The short drop after arrival does not add up over the rounds, because the way back is a
        // MoveTo with an absolute place. The last fade returns to the opacity of 200 set above.
        m_icon->runAction(engine::RepeatForever::create(engine::Sequence::create(
            engine::DelayTime::create(0.6f), engine::MoveTo::create(there, drop),
            engine::MoveBy::create(0.1f, Vec2(0, zoomed ? -30.0f : -15.0f)), engine::DelayTime::create(0.5f),
            engine::FadeOut::create(0.1f), engine::MoveTo::create(back, start), engine::FadeTo::create(0.1f, 200))));
    }
}

void CheckPoint::ShowHandTutorialMove(engine::Node* layer) {
    if (!layer) return;
    DestroyHandAndIcon(layer);
    const engine::Size size = layer->getContentSize();
    const Vec2 at(0.85f * size.width, 0.7f * size.height);
    m_hand = AddHintSprite(layer, "Tutorial_hand.png", at, kZHand);
    m_hand->setScale(2);
    m_hand->setAnchorPoint(Vec2(0.15f, 0.85f));
    m_arrow = AddHintSprite(layer, "Tutorial_ShowPoint.png", at + Vec2(300, 0), kZHint);
    m_arrow->setScale(1, 1.5f);
    m_arrow->setRotation(-90);
    m_circle = AddHintSprite(layer, "Tutorial_Circle.png", at, kZCircle);
    m_circle->setScale(0);
    // The hand goes 1500 points left and, while faded out, 1500 right, so each round starts from
    // the same place.
    m_hand->runAction(engine::RepeatForever::create(engine::Sequence::create(
        engine::CallFunc::create([this] { ChangeToPressHand(); }), engine::DelayTime::create(0.5f),
        engine::MoveBy::create(1.0f, Vec2(-1500, 0)), engine::FadeOut::create(0.1f),
        engine::MoveBy::create(0.1f, Vec2(1500, 0)), engine::CallFunc::create([this] { ChangeToReleaseHand(); }),
        engine::FadeIn::create(0.1f))));
}

void CheckPoint::ShowHandTutorialZoom(engine::Node* layer) {
    if (!layer) return;
    DestroyHandAndIcon(layer);
    const engine::Size size = layer->getContentSize();
    m_hand = AddHintSprite(layer, "Tutorial_Zoom_Out_1.png", Vec2(size.width / 2, size.height / 2), kZHand);
    m_hand->setScale(1.5f);
    // A ratio of exactly 1 plays the Tutorial_Zoom_In frames, any other ratio the
    // Tutorial_Zoom_Out frames.
    if (m_zoomRatio != 1) {
        AnimationZoomIn();
    } else {
        AnimationZoomOut();
    }
}

// Frames missing from the cache are skipped; when all three are, the hand keeps its still picture.
// With three frames a round takes 3 x 0.2 s plus a 0.4 s rest, 1 s in all. The format must take
// exactly one int.
void CheckPoint::AnimateZoomHand(const char* frameFormat) {
    if (!m_hand) return;
    std::vector<engine::SpriteFrame*> frames;
    for (int i = 1; i <= 3; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, frameFormat, i);
        if (engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(name)) {
            frames.push_back(frame);
        }
    }
    if (frames.empty()) return;
    m_hand->runAction(engine::RepeatForever::create(engine::Sequence::create(
        engine::Animate::create(engine::Animation::createWithSpriteFrames(frames, 0.2f)),
        engine::DelayTime::create(0.4f))));
}

void CheckPoint::AnimationZoomIn() { AnimateZoomHand("Tutorial_Zoom_Out_%d.png"); }

void CheckPoint::AnimationZoomOut() { AnimateZoomHand("Tutorial_Zoom_In_%d.png"); }

void CheckPoint::ChangeToPressHand() {
    if (m_circle) {
        // The pulse lasts 0.65 s and ends at scale 0, ready for the next press. Both loops that
        // call this take longer than that per round, so their pulses do not overlap.
        m_circle->runAction(engine::Sequence::create(engine::FadeIn::create(0.05f), engine::ScaleTo::create(0.5f, 0.8f),
                                                     engine::FadeOut::create(0.05f),
                                                     engine::ScaleTo::create(0.05f, 0.0f)));
    }
    if (m_hand) {
        if (engine::SpriteFrame* frame =
                engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("Tutorial_hand_press.png")) {
            m_hand->setSpriteFrame(frame);
        }
    }
}

void CheckPoint::ChangeToReleaseHand() {
    if (!m_hand) return;
    if (engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("Tutorial_hand.png")) {
        m_hand->setSpriteFrame(frame);
    }
}

void CheckPoint::DestroyHandAndIcon(engine::Node* layer) {
    // The list holds the addresses of the members, so that each can be nulled here. Removal with
    // cleanup also ends the sprite's endless loop and with it the callbacks into this node.
    for (engine::Sprite** hint : {&m_hand, &m_icon, &m_border, &m_arrow, &m_circle}) {
        if (!*hint) continue;
        if (layer && (*hint)->getParent() == layer) {
            (*hint)->removeFromParentAndCleanup(true);
        } else if ((*hint)->getParent()) {
            (*hint)->removeFromParentAndCleanup(true);
        }
        *hint = nullptr;
    }
}
