// The dock of action icons, the touch rules for taking, dragging, dropping
// and taking back icons, refunds, and the trigger that runs a lying icon's
// action when the hero walks into it. Panning and pinching share the touch
// handlers; their steps are the camera's.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "ActionIcon.h"
#include "AudioManager.h"
#include "HelloWorld.h"
#include "MainCharacter.h"
#include "Platform.h"
#include "engine/base/Log.h"
#include "engine/events/Touch.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"

using engine::Vec2;

namespace {

// Dock, in screen fractions of H (x also from the centring offset X0).
const char* const kDockFrame = "Dock_New.png";
constexpr float kDockScale = 2;
constexpr float kDockY = 0.01f;
constexpr int kZDock = 2;
constexpr float kDockIconY = 0.06f;
constexpr int kZDockIcon = 5;
const char* const kIconBorderFrame = "IconBorder.png";
constexpr int kZIconBorder = 4;

// A touch that starts this low on the screen is on the dock: no panning.
constexpr float kPanMinY = 0.2f;

constexpr float kPlacedIconScale = 0.5f;
constexpr float kWideTriggerInWidths = 0.5f;
constexpr float kTriggerInWidths = 0.2f;
constexpr float kTakeIconPauseSeconds = 0.5f;
// Strings made once: taking an icon in play builds none.
const std::string kTakeIconPauseKey = "ChangeFlagCanTakeActionIcon";

const std::string kDropSound = "Sound/action_icon_xuong_map.ogg";
const std::string kTakeBackSound = "Sound/thu_lai_action_icon.ogg";
const std::string kTriggerSound = "Sound/MC_cham_vao_icon.ogg";

// What each icon kind makes the hero do.
struct IconAction {
    int code;
    void (HelloWorld::*run)();
};
const IconAction kIconActions[] = {
    {10, &HelloWorld::BackAction},       {20, &HelloWorld::JumpAction},
    {30, &HelloWorld::PrePareClimbAction}, {40, &HelloWorld::UmbrellaAction},
    {50, &HelloWorld::StaticStopAction}, {60, &HelloWorld::WalkAction},
    {70, &HelloWorld::DigAction},        {80, &HelloWorld::DrillAction},
    {90, &HelloWorld::ClawAction},       {100, &HelloWorld::RunAction},
    {110, &HelloWorld::AtkAction},       {120, &HelloWorld::ShieldAction},
};

}  // namespace

// ---- the lists and the dock ------------------------------------------------

void HelloWorld::CreateIconLists() {
    m_placedIcons.clear();
    m_dockIcons.clear();
    // The placeholder is an attack icon marked with code 1; without its art
    // an empty icon stands in, so index 0 is always there.
    ActionIcon* placeholder = ActionIcon::CreateWithSpriteFrameName(ActionIcon::FrameNameForCode(110));
    if (!placeholder) placeholder = ActionIcon::Create();
    if (!placeholder) return;
    placeholder->code = ActionIcon::kPlaceholderCode;
    m_placedIcons.pushBack(placeholder);
    m_dockIcons.pushBack(placeholder);
}

void HelloWorld::CreateUI() {
    m_iconHelper = Helper(m_screenSize);
    m_totalCapacity = 0;
    if (m_dockIcons.empty()) CreateIconLists();
    const float W = m_screenSize.width;
    const float H = m_screenSize.height;

    if (engine::Sprite* dock = engine::Sprite::createWithSpriteFrameName(kDockFrame)) {
        dock->setScale(kDockScale);
        dock->setAnchorPoint(Vec2(0.5f, 0.5f));
        dock->setPosition(W / 2, kDockY * H);
        m_hudLayer->addChild(dock, kZDock);
    }

    // The decorations' pictures are the same for every icon: looked up once.
    engine::SpriteFrame* borderArt = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(kIconBorderFrame);
    const ActionIcon::DockArt art = ActionIcon::FindDockArt();
    m_dockIcons.reserve(m_dockIcons.size() + ActionIcon::Kinds().size());
    for (const ActionIconKind& kind : ActionIcon::Kinds()) {
        ActionIcon* icon = ActionIcon::CreateWithSpriteFrameName(kind.frameName);
        if (!icon) continue;   // the cache logged the missing frame
        icon->setPosition(DockIconX(kind.dockSpacing), kDockIconY * H);
        icon->setScale(1);
        m_hudLayer->addChild(icon, kZDockIcon);
        icon->code = kind.code;
        icon->capacity = m_levelMap.globals.iconCount(kind.capacityKey);
        if (engine::Sprite* border = borderArt ? engine::Sprite::createWithSpriteFrame(borderArt) : nullptr) {
            border->setPosition(icon->getPosition());
            border->setScale(1);
            m_hudLayer->addChild(border, kZIconBorder);
        }
        icon->CreateIconWhenOutOfCap(m_hudLayer, art);
        icon->CreateBorder(m_hudLayer, art);
        icon->CreateLabelCap(m_hudLayer);
        m_dockIcons.pushBack(icon);
        m_totalCapacity += icon->capacity;
    }

    // The tutorial opens the dock one kind at a time.
    if (m_tutorial) {
        for (size_t i = 1; i < m_dockIcons.size(); ++i) m_dockIcons.at(i)->EnableOutOfCapacity();
    }
}

float HelloWorld::DockIconX(float k) const {
    // X0 + k H on the 2048-wide design, centred on the screen; a screen
    // narrower than the design draws the row closer together to keep all
    // twelve on it.
    const float W = m_screenSize.width;
    const float squeeze = std::min(1.0f, W / LevelView::kBaseWidth);
    return W / 2 + (k * m_screenSize.height - LevelView::kBaseWidth / 2) * squeeze;
}

ActionIcon* HelloWorld::CreateActionIcon(int code, int capacity, const Vec2& position) {
    ActionIcon* icon = ActionIcon::CreateWithSpriteFrameName(ActionIcon::FrameNameForCode(code));
    if (!icon) return nullptr;
    icon->setScale(kPlacedIconScale);
    icon->setPosition(position);
    icon->home = position;
    icon->code = code;
    icon->capacity = capacity;
    icon->dropPlatform = Platform::Create();
    icon->GreenCover();
    icon->RedCover();
    icon->RemoveCover();
    if (m_worldLayer) m_worldLayer->addChild(icon, kZPlacedIcon);
    return icon;
}

// ---- touches ---------------------------------------------------------------

Vec2 HelloWorld::ToWorldLayer(engine::Touch* touch) const {
    return m_worldLayer ? m_worldLayer->convertToNodeSpace(touch->getLocation()) : touch->getLocation();
}

void HelloWorld::onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event*) {
    for (engine::Touch* touch : touches) {
        if (!m_touches.contains(touch)) m_touches.pushBack(touch);
        if (m_touches.size() == 2) m_pinchMode = m_mayPinch;
        if (m_touches.size() != 1) continue;
        const Vec2 p = touch->getLocation();
        m_panMode = p.y > kPanMinY * m_screenSize.height && m_mayPan;
        TakeIconFromDock(p, ToWorldLayer(touch));
    }
}

void HelloWorld::TakeIconFromDock(const Vec2& screenPoint, const Vec2& worldPoint) {
    for (size_t i = 1; i < m_dockIcons.size(); ++i) {
        ActionIcon* dockIcon = m_dockIcons.at(i);
        if (!dockIcon->getBoundingBox().containsPoint(screenPoint) || dockIcon->capacity <= 0 ||
            !dockIcon->available) {
            continue;
        }
        m_panMode = false;
        ActionIcon* taken = CreateActionIcon(dockIcon->code, dockIcon->capacity, worldPoint);
        if (!taken) continue;   // no art: nothing is taken, nothing is spent
        taken->dragPoint = worldPoint;
        taken->setTag(ActionIcon::kTagHeld);
        m_placedIcons.pushBack(taken);
        const int code = dockIcon->code;
        for (size_t j = 1; j < m_dockIcons.size(); ++j) {
            ActionIcon* same = m_dockIcons.at(j);
            if (same->code != code) continue;
            same->capacity -= 1;
            same->UpdateLabelCap();
            if (same->capacity < 1) same->EnableOutOfCapacity();
        }
    }
}

void HelloWorld::onTouchesMoved(const std::vector<engine::Touch*>&, engine::Event*) {
    if (m_touches.size() == 1) {
        engine::Touch* touch = m_touches.at(0);
        const Vec2 q = ToWorldLayer(touch);
        for (size_t i = 1; i < m_placedIcons.size(); ++i) {
            ActionIcon* icon = m_placedIcons.at(i);
            if (icon->getTag() != ActionIcon::kTagHeld) continue;
            icon->setPosition(q);
            icon->dragPoint = q;
            Platform* platform = m_iconHelper.CountDistane(m_platforms, icon);
            m_validDrop = m_tutorial ? CheckItemPutOnCurrentCheckPoint(icon, platform)
                                         : m_iconHelper.CheckCollisonPlatformWithIcon(platform, icon, m_placedIcons, q);
            icon->state = ActionIcon::kStateDragged;
        }
        if (m_panMode && m_mayPan) PanMap(touch);
    } else if (m_touches.size() == 2 && m_pinchMode && m_mayPinch) {
        PinchZoom(m_touches.at(0), m_touches.at(1));
    }
}

void HelloWorld::onTouchesEnded(const std::vector<engine::Touch*>& touches, engine::Event*) {
    for (engine::Touch* touch : touches) {
        m_touches.eraseObject(touch);
        if (m_touches.size() <= 1) m_pinchMode = false;
        const Vec2 q = ToWorldLayer(touch);
        if (m_panMode) {
            m_panMode = false;
            StartScrollingEffect();
        }

        // A held icon is dropped or goes back; only when none is held does
        // the release take back a lying icon, the one drawn on top there.
        std::vector<ActionIcon*> released;
        for (size_t i = 1; i < m_placedIcons.size(); ++i) {
            ActionIcon* icon = m_placedIcons.at(i);
            if (icon->getTag() == ActionIcon::kTagHeld && icon->getBoundingBox().containsPoint(q)) {
                released.push_back(icon);
            }
        }
        if (released.empty()) {
            for (size_t i = m_placedIcons.size(); i-- > 1;) {
                ActionIcon* icon = m_placedIcons.at(i);
                if (icon->getTag() != ActionIcon::kTagHeld && icon->getBoundingBox().containsPoint(q)) {
                    released.push_back(icon);
                    break;
                }
            }
        }
        for (ActionIcon* icon : released) {
            if (m_validDrop && icon->getTag() == ActionIcon::kTagHeld) {
                DropIcon(icon, q);
                continue;
            }
            // The tutorial may forbid taking icons back: the release does nothing more.
            if (m_tutorial && !m_mayReturnIcons) return;
            ReturnIconToDock(icon, true);
        }

        // An icon the finger let go of away from itself goes home quietly.
        for (size_t i = 1; i < m_placedIcons.size();) {
            ActionIcon* icon = m_placedIcons.at(i);
            if (icon->state == ActionIcon::kStateDragged) {
                ReturnIconToDock(icon, false);
            } else {
                ++i;
            }
        }
    }
}

void HelloWorld::onTouchesCancelled(const std::vector<engine::Touch*>& touches, engine::Event*) {
    // A gesture the system took away places nothing: the held icon goes home.
    for (engine::Touch* touch : touches) {
        m_touches.eraseObject(touch);
        if (m_touches.size() <= 1) m_pinchMode = false;
        m_panMode = false;
        for (size_t i = 1; i < m_placedIcons.size();) {
            ActionIcon* icon = m_placedIcons.at(i);
            if (icon->getTag() == ActionIcon::kTagHeld || icon->state == ActionIcon::kStateDragged) {
                ReturnIconToDock(icon, false);
            } else {
                ++i;
            }
        }
    }
}

void HelloWorld::DropIcon(ActionIcon* icon, const Vec2& worldPoint) {
    icon->state = ActionIcon::kStateLying;
    // It lies on the top right under the finger, a slope's or a falling
    // piece's as well (KeepLyingIconsOnTheirPieces keeps it there).
    const Platform* platform = icon->dropPlatform.get();
    const float platformTop = platform ? platform->TopAt(worldPoint.x) : worldPoint.y;
    icon->setPosition(worldPoint.x, platformTop + icon->getBoundingBox().size.height / 2);
    icon->RemoveCover();
    icon->setTag(ActionIcon::kTagFree);
    AudioManager::playSound(kDropSound);
    // Dropped right on the hero: he takes it within half its width.
    if (m_hero && icon->getBoundingBox().containsPoint(m_hero->getPosition())) icon->wideTrigger = true;
    m_validDrop = false;
    if (m_tutorial) FinishActionCheckPoint();
}

void HelloWorld::ReturnIconToDock(ActionIcon* icon, bool withSound) {
    icon->setPosition(icon->home);
    icon->RemoveCover();
    icon->setTag(ActionIcon::kTagFree);
    m_validDrop = false;
    if (withSound) AudioManager::playSound(kTakeBackSound);
    RefundIcon(icon);
}

void HelloWorld::RefundIcon(ActionIcon* icon) {
    for (size_t i = 1; i < m_dockIcons.size(); ++i) {
        ActionIcon* dockIcon = m_dockIcons.at(i);
        if (dockIcon->code != icon->code) continue;
        dockIcon->capacity += 1;
        dockIcon->UpdateLabelCap();
        if (dockIcon->capacity > 0) dockIcon->DisableOutOfCapacity();
    }
    engine::RefPtr<ActionIcon> keep(icon);
    m_placedIcons.eraseObject(icon);
    icon->removeFromParent();
}

// ---- trigger ---------------------------------------------------------------

void HelloWorld::CheckAndRunAction(float) {
    if (!m_hero) return;
    for (size_t i = 1; i < m_placedIcons.size();) {
        ActionIcon* icon = m_placedIcons.at(i);
        if (icon->code <= ActionIcon::kPlaceholderCode) {
            ++i;
            continue;
        }
        const float width = icon->getBoundingBox().size.width;
        const float threshold = icon->wideTrigger ? kWideTriggerInWidths * width : kTriggerInWidths * width;
        icon->wideTrigger = false;
        const float distance = m_hero->getPosition().distance(icon->getPosition());
        if (distance > threshold || icon->state != ActionIcon::kStateLying || !m_hero->canTakeIcon) {
            ++i;
            continue;
        }
        // A raised shield leaves a second defence icon lying, and the rest
        // of the list waits for the next frame.
        if (m_shieldUp && icon->code == ActionIcon::kDefenceCode) return;

        const int code = icon->code;
        const ActionIconKind* kind = ActionIcon::FindKind(code);
        if (kind && kind->interruptsStop) StopCountDownForStopAction();
        engine::RefPtr<ActionIcon> keep(icon);
        icon->removeFromParent();
        m_placedIcons.erase(i);
        AudioManager::playSound(kTriggerSound);
        RunIconAction(code);
        AnimationForMC();
        m_hero->canTakeIcon = false;
        if (m_worldID != 0) {
            scheduleOnce([this](float dt) { ChangeFlagCanTakeActionIcon(dt); }, kTakeIconPauseSeconds,
                         kTakeIconPauseKey);
        } else {
            m_hero->canTakeIcon = true;
        }
    }
}

void HelloWorld::KeepLyingIconsOnTheirPieces() {
    for (size_t i = 1; i < m_placedIcons.size(); ++i) {
        ActionIcon* icon = m_placedIcons.at(i);
        const Platform* piece = icon->dropPlatform.get();
        if (icon->state != ActionIcon::kStateLying || !piece || !piece->m_falling) continue;
        const float x = icon->getPositionX();
        icon->setPosition(x, piece->TopAt(x) + icon->getBoundingBox().size.height / 2);
    }
}

void HelloWorld::RunIconAction(int code) {
    for (const IconAction& action : kIconActions) {
        if (action.code == code) {
            (this->*action.run)();
            return;
        }
    }
    engine::log("RunIconAction: no action for icon code %d", code);
}

void HelloWorld::ChangeFlagCanTakeActionIcon(float) {
    if (m_hero) m_hero->canTakeIcon = true;
}

int HelloWorld::CountUsedActions() const {
    int left = 0;
    for (size_t i = 1; i < m_dockIcons.size(); ++i) left += m_dockIcons.at(i)->capacity;
    return m_totalCapacity - left;
}
