// One tutorial step of a world-0 map: where the hero is stopped, what the
// player is shown there and what ends the step. Kinds: 1 drag the map, 2 pinch
// to a zoom ratio, 4 place one icon (then maybe a second after a delay),
// 5 move the camera to a given place. StepFor answers what each kind lets the
// player do and what finishes it; the play scene drives the steps.
//
// An invisible node of the world layer; its position is the step's place.
// The hints (hand, icon, border, arrow, press circle) are sprites on the layer
// given to the show functions and live until DestroyHandAndIcon.
#pragma once

#include <string>
#include <vector>

#include "engine/base/Types.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

class ActionIcon;
class MainCharacter;
class Platform;
struct LevelCheckPointInfo;
struct LevelGlobals;

class CheckPoint : public engine::Node {
public:
    enum Kind { kDragMap = 1, kZoom = 2, kPutIcon = 4, kMoveView = 5 };

    // What a step kind allows while it is taught and what completes it.
    struct Step {
        int kind;
        bool helpMode;      // the world freezes and a hint shows
        bool mayPan;
        bool mayPinch;
        bool unlocksItem;   // the dock icon of the step's item opens
        const char* doneWhen;
    };
    // Null for a kind the tutorial does not know.
    static const Step* StepFor(int kind);

    // Why these map objects cannot make a tutorial ("" when they can): none,
    // an unknown kind, an icon the level grants none of (or no icon at all),
    // two at one place, or one left of the step before it (the hero meets
    // them left to right).
    static std::string ProblemWithSteps(const std::vector<LevelCheckPointInfo>& steps, const LevelGlobals& globals);

    static CheckPoint* create(const LevelCheckPointInfo& info);
    const char* getTypeName() const override { return "CheckPoint"; }

    static constexpr float kHitX = 50.0f;
    static constexpr float kHitY = 100.0f;
    bool CheckMCHitCheckPoint(const MainCharacter* hero) const;
    // The drop judge of a put-icon step; shows the icon's green or red column.
    bool CheckItemPutOnCheckPoint(ActionIcon* icon, Platform* platform) const;
    bool CheckMoveMap(const engine::Vec2& worldLayerPosition) const;
    // The icon picture of `code` ("" for an unknown code).
    static std::string NameIconFor(int code);
    std::string GetNameIcon() const { return NameIconFor(m_item); }

    void ShowHandTutorial(engine::Node* layer, engine::Node* worldLayer, const engine::Vec2& start);
    void ShowHandTutorialMove(engine::Node* layer);
    void ShowHandTutorialZoom(engine::Node* layer);
    void ChangeToPressHand();
    void ChangeToReleaseHand();
    void AnimationZoomIn();
    void AnimationZoomOut();
    void DestroyHandAndIcon(engine::Node* layer);

    // The hint nodes shown now (null when not).
    engine::Sprite* getHand() const { return m_hand; }
    engine::Sprite* getIcon() const { return m_icon; }
    engine::Sprite* getBorder() const { return m_border; }
    engine::Sprite* getArrow() const { return m_arrow; }
    engine::Sprite* getCircle() const { return m_circle; }

    virtual int getCheckPointType() const { return m_type; }
    virtual void setCheckPointType(int v) { m_type = v; }
    virtual int getCheckPointItem() const { return m_item; }
    virtual void setCheckPointItem(int v) { m_item = v; }
    virtual int getCheckPointNextItem() const { return m_nextItem; }
    virtual void setCheckPointNextItem(int v) { m_nextItem = v; }
    virtual int getCheckPointDelayTime() const { return m_delayTime; }
    virtual void setCheckPointDelayTime(int v) { m_delayTime = v; }
    virtual bool getCheckPointItemMCHit() const { return m_mcHit; }
    virtual void setCheckPointItemMCHit(bool v) { m_mcHit = v; }
    virtual bool getCheckPointItemFinish() const { return m_finish; }
    virtual void setCheckPointItemFinish(bool v) { m_finish = v; }
    virtual bool getCheckPointIsRuning() const { return m_running; }
    virtual void setCheckPointIsRuning(bool v) { m_running = v; }
    virtual float getCheckPointItemPosX() const { return m_itemPos.x; }
    virtual void setCheckPointItemPosX(float v) { m_itemPos.x = v; }
    virtual float getCheckPointItemPosY() const { return m_itemPos.y; }
    virtual void setCheckPointItemPosY(float v) { m_itemPos.y = v; }
    virtual float getCheckPointItemDistanceX() const { return m_itemDistanceX; }
    virtual void setCheckPointItemDistanceX(float v) { m_itemDistanceX = v; }
    virtual float getCheckPointMoveX() const { return m_move.x; }
    virtual void setCheckPointMoveX(float v) { m_move.x = v; }
    virtual float getCheckPointMoveY() const { return m_move.y; }
    virtual void setCheckPointMoveY(float v) { m_move.y = v; }
    virtual float getCheckPointBackgroundPosX() const { return m_background.x; }
    virtual void setCheckPointBackgroundPosX(float v) { m_background.x = v; }
    virtual float getCheckPointBackgroundPosY() const { return m_background.y; }
    virtual void setCheckPointBackgroundPosY(float v) { m_background.y = v; }
    virtual float getCheckPointZoomRaito() const { return m_zoomRatio; }
    virtual void setCheckPointZoomRaito(float v) { m_zoomRatio = v; }

protected:
    CheckPoint() = default;

private:
    engine::Sprite* AddHintSprite(engine::Node* layer, const std::string& frame, const engine::Vec2& at, int z);
    void AnimateZoomHand(const char* frameFormat);

    int m_type = 0;
    int m_item = 0;
    int m_nextItem = 0;
    int m_delayTime = 0;
    bool m_mcHit = false;
    bool m_finish = false;
    bool m_running = false;
    engine::Vec2 m_itemPos;
    float m_itemDistanceX = 0;
    engine::Vec2 m_move;
    engine::Vec2 m_background;
    float m_zoomRatio = 0;

    engine::Sprite* m_hand = nullptr;
    engine::Sprite* m_icon = nullptr;
    engine::Sprite* m_border = nullptr;
    engine::Sprite* m_arrow = nullptr;
    engine::Sprite* m_circle = nullptr;
};
