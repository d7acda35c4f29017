// The tutorial of world 0: the hero is stopped at each check point, the
// world freezes (help mode) and a hint shows the one thing to do; doing it
// ends the step and the hero walks on with the dock locked again.
#include <string>

#include "ActionIcon.h"
#include "BramblewayMap.h"
#include "CheckPoint.h"
#include "HelloWorld.h"
#include "NativeJava.h"
#include "engine/actions/ActionManager.h"
#include "engine/actions/Actions.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/base/Scheduler.h"
#include "engine/scene/Scene.h"

namespace {

constexpr float kMoveViewSeconds = 0.5f;
const char* const kSecondIconKey = "EnableHelpModeAfterTime";

}  // namespace

// Does nothing outside world 0. If the steps cannot be used, it logs why and returns before
// closing any gesture, so the level plays as a plain one.
void HelloWorld::CreateCheckPointTutorial() {
    if (m_worldID != 0) return;
    if (!m_tutorial) {
        engine::log("HelloWorld: the tutorial plays as a plain level: %s",
                    CheckPoint::ProblemWithSteps(m_levelMap.checkPoints, m_levelMap.globals).c_str());
        return;
    }
    for (const LevelCheckPointInfo& info : m_levelMap.checkPoints) {
        CheckPoint* point = CheckPoint::create(info);
        if (!point) continue;
        m_worldLayer->addChild(point);
        // The list is what CheckTutorial walks, so its order is the map's order.
        m_checkPoints.pushBack(point);
    }
    // Panning, pinching and taking icons back all start closed; EnableHelpModeAfterTime opens what
    // a step needs.
    m_mayPan = false;
    m_mayPinch = false;
    m_mayReturnIcons = false;
}

void HelloWorld::CheckTutorial() {
    // In map order: of two met in one frame the later one is taught.
    for (engine::Node* node : m_checkPoints) {
        CheckPoint* point = static_cast<CheckPoint*>(node);
        // A finished point is skipped for good, so each step is taught once even while the hero
        // still stands on it.
        if (point->getCheckPointItemFinish() || !point->CheckMCHitCheckPoint(m_hero)) continue;
        point->setCheckPointItemMCHit(true);
        m_currentCheckPoint = point;
        if (CheckPoint::StepFor(point->getCheckPointType())->helpMode) {
            EnableHelpMode();
        } else {
            MoveMapInTutorial();
        }
    }
}

void HelloWorld::MoveMapInTutorial() {
    CheckPoint* point = m_currentCheckPoint;
    const float x = point->getCheckPointBackgroundPosX();
    const float y = point->getCheckPointBackgroundPosY();
    // A zero in either coordinate, or a layer at scale 1, means no move now. The point stays
    // unfinished, which is why it comes round again.
    if (x == 0 || y == 0 || m_worldLayer->getScale() == 1) return;   // tried again next frame
    m_worldLayer->runAction(engine::MoveTo::create(kMoveViewSeconds, engine::Vec2(x, y)));
    // Marked when the move starts, not when it ends; otherwise the next frame would start another
    // MoveTo on top of it.
    point->setCheckPointItemFinish(true);
}

void HelloWorld::FreezeWorldForHelp() {
    // The scene's timers and update stop; its touch listener keeps running,
    // so the player can do the step.
    engine::Director* director = engine::Director::getInstance();
    // Scheduler and action manager are paused one by one because the node's own pause() would
    // silence the touch listener too.
    director->getScheduler()->pauseTarget(this);
    director->getActionManager()->pauseTarget(this);
    for (engine::Node* child : m_worldLayer->getChildren()) child->pause();
}

// Opens a step: called directly by EnableHelpMode for the first icon or gesture, and by a timer
// for a second icon.
void HelloWorld::EnableHelpModeAfterTime(float) {
    FreezeWorldForHelp();
    // Must be set before the hints below: the zoom hint calls FinishActionCheckPoint at once, and
    // that returns when help mode is off.
    m_helpMode = true;
    if (!m_currentCheckPoint) return;
    m_mayReturnIcons = true;
    // Only the gesture the step teaches is open.
    const CheckPoint::Step* step = CheckPoint::StepFor(m_currentCheckPoint->getCheckPointType());
    m_mayPan = step->mayPan;
    m_mayPinch = step->mayPinch;
    // Its hint follows from what it opens.
    if (step->unlocksItem) {
        DoCheckPointPutAction();
    } else if (step->mayPinch) {
        DoCheckPointZoom();
    } else if (step->mayPan) {
        DoCheckPointMove();
    }
}

void HelloWorld::EnableHelpMode() {
    // The running flag keeps a point that is hit frame after frame from opening its step again.
    if (!m_currentCheckPoint || m_currentCheckPoint->getCheckPointIsRuning()) return;
    m_currentCheckPoint->setCheckPointIsRuning(true);
    // Shuts every dock icon except the one at index 0, which all these loops leave out.
    // DoCheckPointPutAction then opens the single icon being taught.
    for (size_t i = 1; i < m_dockIcons.size(); ++i) m_dockIcons.at(i)->EnableOutOfCapacity();
    EnableHelpModeAfterTime(0);
}

// Reverses FreezeWorldForHelp and shuts the dock again. It leaves m_mayPan and m_mayPinch alone,
// so FinishActionCheckPoint closes the gesture itself.
void HelloWorld::DisableHelpMode() {
    for (size_t i = 1; i < m_dockIcons.size(); ++i) m_dockIcons.at(i)->EnableOutOfCapacity();
    engine::Director* director = engine::Director::getInstance();
    director->getScheduler()->resumeTarget(this);
    director->getActionManager()->resumeTarget(this);
    for (engine::Node* child : m_worldLayer->getChildren()) child->resume();
    m_helpMode = false;
    m_mayReturnIcons = false;
}

void HelloWorld::DoCheckPointMove() {
    m_currentCheckPoint->ShowHandTutorialMove(this);
}

void HelloWorld::DoCheckPointZoom() {
    m_currentCheckPoint->ShowHandTutorialZoom(this);
    FinishActionCheckPoint();   // done at once when the view is already there
}

void HelloWorld::DoCheckPointPutAction() {
    const int item = m_currentCheckPoint->getCheckPointItem();
    for (size_t i = 1; i < m_dockIcons.size(); ++i) {
        ActionIcon* icon = m_dockIcons.at(i);
        if (icon->code != item) continue;
        // An icon the map grants none of stays shut: the hand still shows the move.
        if (icon->capacity > 0) icon->DisableOutOfCapacity();
        m_currentCheckPoint->ShowHandTutorial(this, m_worldLayer, icon->getPosition());
        return;
    }
    engine::log("HelloWorld: the tutorial teaches icon %d but the dock has none", item);
}

void HelloWorld::DoNextItemInCheckPointPutAction() {
    for (size_t i = 1; i < m_dockIcons.size(); ++i) m_dockIcons.at(i)->EnableOutOfCapacity();
    // The second icon becomes the current one and the next is cleared, so the chain ends after it.
    // With item 3 and next 5, the point now holds 5 and 0, and placing 5 finds nothing further.
    m_currentCheckPoint->setCheckPointItem(m_currentCheckPoint->getCheckPointNextItem());
    m_currentCheckPoint->setCheckPointNextItem(0);
    // Goes straight to EnableHelpModeAfterTime, since EnableHelpMode would turn away a point
    // already marked as running. The world plays on during the delay.
    scheduleOnce([this](float dt) { EnableHelpModeAfterTime(dt); },
                 static_cast<float>(m_currentCheckPoint->getCheckPointDelayTime()), kSecondIconKey);
}

// Ends the open step if its condition is met; without a current point or outside help mode it does
// nothing.
void HelloWorld::FinishActionCheckPoint() {
    CheckPoint* point = m_currentCheckPoint;
    if (!point || !m_helpMode) return;
    switch (point->getCheckPointType()) {
        case CheckPoint::kPutIcon: {
            const int next = point->getCheckPointNextItem();
            point->setCheckPointItemFinish(true);
            // Has to come before DoNextItemInCheckPointPutAction: the second icon's timer runs on
            // the scene, whose scheduler is paused until this call.
            DisableHelpMode();
            point->DestroyHandAndIcon(this);
            if (next != 0) DoNextItemInCheckPointPutAction();
            break;
        }
        case CheckPoint::kDragMap:
            point->setCheckPointItemFinish(true);
            m_mayPan = false;
            DisableHelpMode();
            point->DestroyHandAndIcon(this);
            break;
        case CheckPoint::kZoom:
            // The scale must equal the point's value exactly. Until then the step stays open and
            // the world frozen, so this can be called repeatedly while the player zooms.
            if (m_worldLayer->getScale() != point->getCheckPointZoomRaito()) break;
            point->setCheckPointItemFinish(true);
            m_mayPinch = false;
            DisableHelpMode();
            point->DestroyHandAndIcon(this);
            break;
        default:
            break;
    }
}

bool HelloWorld::CheckItemPutOnCurrentCheckPoint(ActionIcon* icon, Platform* platform) {
    // Passes only the icon the open step asks for. Any other is marked red and refused, and a null
    // icon is simply refused.
    if (!m_currentCheckPoint || !m_helpMode || m_currentCheckPoint->getCheckPointType() != CheckPoint::kPutIcon ||
        !icon || icon->code != m_currentCheckPoint->getCheckPointItem()) {
        if (icon) {
            icon->DisableGreen();
            icon->EnableRed();
        }
        return false;
    }
    return m_currentCheckPoint->CheckItemPutOnCheckPoint(icon, platform);
}

void HelloWorld::ButtonSkipPress(engine::Ref*) {
    NativeJava::analytics("MainGame", "Click_Skip_Tutorial");
    // If the map scene cannot be made, the tutorial stays on screen.
    if (engine::Scene* map = BramblewayMap::createScene()) engine::Director::getInstance()->replaceScene(map);
}
