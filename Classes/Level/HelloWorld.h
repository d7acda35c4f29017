// The level-play scene: one layer that owns everything of the level being
// played (map, physics world, hero, platforms, icons, enemies, HUD) for as
// long as it is on the stage.
//
// Built in two phases: the constructor clears the state and loads the play
// atlases; init() builds the level (CreateLevel, CreateGame, CreateUI,
// CreateGameScene, the HUD) and schedules the start board. Play itself starts
// when the start board closes (AutoResume). Everything the scene holds is let
// go in onExit; the destructor frees only its own vectors.
//
// Units: design pixels for nodes, metres for Box2D (32 pixels per metre).
// Lists keep a placeholder at index 0 (except the touch and check-point
// lists); every loop over them starts at index 1.
//
// The class is implemented in one file per concern:
//   HelloWorld.cpp           construction, bodies, walls, joints, HUD, banner
//   HelloWorldCamera.cpp     view bounds, pan, glide, pinch, start move
//   HelloWorldOutcome.cpp    start board, clock, win, loss, pause, shield
//   HelloWorldUpdate.cpp     the per-frame update, contact rules, action functions
//   HelloWorldAnimations.cpp the hero's animations
//   HelloWorldIcons.cpp      the dock, touches, placement and the trigger
//   HelloWorldDig.cpp        dig and drill: the cuts, their steps and the tunnel visual
//   HelloWorldClaw.cpp       the claw: probe, chain, hook, reels and clean-up
//   HelloWorldTutorial.cpp   the tutorial's steps, help mode and skip button
// Callers must not destroy Box2D bodies or joints from inside a contact
// callback; drops and removals are scheduled on the scene instead.
#pragma once

#include <box2d/box2d.h>

#include <string>
#include <vector>

#include "engine/base/RefVector.h"
#include "engine/base/Types.h"
#include "engine/base/Value.h"
#include "engine/scene/Layer.h"

#include "Chain.h"
#include "CutOutline.h"
#include "Helper.h"
#include "LevelMap.h"
#include "LevelView.h"
#include "MovingPlat.h"

namespace engine {
class ClippingNode;
class Event;
class EventListenerTouchAllAtOnce;
class Label;
class LayerColor;
class Scene;
class Sprite;
class TMXTiledMap;
class Touch;
}  // namespace engine

class ActionIcon;
class CheckPoint;
class Enemy;
class MainCharacter;
class MyContactListener;
class Platform;

class HelloWorld : public engine::Layer {
public:
    // Node tree z-orders and tags the scene uses.
    static constexpr int kZWorldLayer = 99;
    static constexpr int kZHudLayer = 100;
    static constexpr int kZMap = 10;
    static constexpr int kZFallingPicture = 100;
    static constexpr int kZHero = 1400;
    static constexpr int kZEnemy = 1399;
    static constexpr int kZTrap = 1401;
    static constexpr int kZPlacedIcon = 1399;
    static constexpr int kZShieldBack = 1390;
    static constexpr int kZShieldFront = 1410;
    static constexpr int kZHud = 1500;
    static constexpr int kZEndDimmer = 100;
    static constexpr int kZOverlay = 2000;   // result and pause screens
    static constexpr int kTagOverlay = 2000;
    static constexpr int kTagStartButton = 100;

    // Physics constants.
    static constexpr float kPixelsPerMetre = 32.0f;
    static constexpr float kStepSeconds = 1.0f / 60.0f;
    static constexpr int kVelocityIterations = 1;
    static constexpr int kPositionIterations = 8;
    static constexpr uint16_t kCategoryTerrain = 0x0002;
    static constexpr uint16_t kCategoryHero = 0x0004;
    static constexpr uint16_t kCategoryWall = 0x0010;
    static constexpr uint16_t kCategoryEnemy = 0x0020;
    static constexpr uint16_t kCategorySensor = 0x0040;

    // A new scene holding a new HelloWorld (null only if the layer failed).
    static engine::Scene* createScene();
    static HelloWorld* create();
    // Why the last level refused to build (its map cannot be played), or "".
    static const std::string& LastRefusal() { return s_lastRefusal; }
    bool init() override;
    void onExit() override;
    const char* getTypeName() const override { return "HelloWorld"; }
    ~HelloWorld() override;

    // ---- construction (HelloWorld.cpp) --------------------------------
    void CreateLevel();
    void CreateGame();
    void CreateGameScene();
    void CreateMainUIInGameScene();
    void ViewLevelName();
    // One terrain piece from a "Platforms" / "PlatformsCanDig" object; a
    // falling piece's picture is looked up once a build, in `pictures`.
    struct FallingPicture;
    Platform* CreatePlatform(const LevelPlatformInfo& info, int loadIndex, std::vector<FallingPicture>& pictures);
    void CreatePinningJoints();
    void CreateWalls();
    void CreateHeroBody();
    void CreateObstacles();
    // One trap or device of the "Obstacle" group at (x, y) (X0 included),
    // added to the world layer and given what it needs (HelloWorldObstacles.cpp).
    void CreateMine(int x, int y);
    void CreateHeavyTrap(int x, int y);
    void CreatePosionTrap(int x, int y);
    void CreateGunTrap(int x, int y, float degree);
    void CreateSpearTrap(int x, int y, float width);
    void CreateDoorTrigger(int x, int y, float doorX, float doorY);
    void CreateTeleport(int x, int y, float x2, float y2, int symbol);
    // Whether a point of the world layer lies on the map.
    bool IsOnMap(const engine::Vec2& point) const;
    void CreateEnemies();
    // One enemy from an "EnemyPoint" object, in the creation order of the
    // enemies (HelloWorldEnemies.cpp): picture, Create, the scene's child,
    // stand-by animation, first velocity, type and limits, update, the list.
    // An enemy whose picture frame is missing is left out with a log line.
    void CreateEnemy(Enemy* enemy, const LevelEnemyInfo& info);
    // Logs one line for each problem of a map's enemy object (no or crossed
    // limits, off the map, inside a piece, nothing under it); it is made anyway.
    void CheckEnemyPlacement(const Enemy& enemy, const LevelEnemyInfo& info) const;
    // Runs 0.7 s after the hero first stands on a falling platform: releases
    // the first record that is dropped but not yet released.
    void DropMovingPlat();
    // Schedules DropMovingPlat 0.7 s from now (a delay then a call on the scene).
    void ScheduleDropMovingPlat();

    // ---- tutorial (HelloWorldTutorial.cpp) -----------------------------
    // World 0 with steps it can play: the dock opens step by step. A world-0
    // map whose TutorialPoint objects make no tutorial plays as a plain
    // level (logged).
    bool IsTutorial() const { return m_tutorial; }
    const engine::RefVector<engine::Node>& getCheckPoints() const { return m_checkPoints; }
    CheckPoint* getCurrentCheckPoint() const { return m_currentCheckPoint; }
    bool getMayPan() const { return m_mayPan; }
    bool getMayPinch() const { return m_mayPinch; }
    bool getMayReturnIcons() const { return m_mayReturnIcons; }
    void CreateCheckPointTutorial();
    void CheckTutorial();
    void EnableHelpMode();
    void EnableHelpModeAfterTime(float dt);
    // Stops the world (the scene's update and timers, the world layer's
    // children) but not the scene's touches.
    void FreezeWorldForHelp();
    void DisableHelpMode();
    void DoCheckPointMove();
    void DoCheckPointZoom();
    void DoCheckPointPutAction();
    void DoNextItemInCheckPointPutAction();
    void FinishActionCheckPoint();
    void MoveMapInTutorial();
    void ButtonSkipPress(engine::Ref* sender);

    // ---- camera (HelloWorldCamera.cpp) ---------------------------------
    void ZoomMap(float zoom);
    // One pan step by the touch's delta since its last move.
    void MoveMapZoom(engine::Touch* touch);
    // Pan step entry for the touch handler: v = delta, MoveMapZoom, tutorial check.
    void PanMap(engine::Touch* touch);
    // Starts the glide after a pan (worlds 1 to 4).
    void StartScrollingEffect();
    void ScrollingEffect(float dt);
    // One pinch step with the two active touches.
    void PinchZoom(engine::Touch* first, engine::Touch* second);
    // The start move: to the level's start corner at 2x, moved on just
    // enough to show the hero and the ground ahead of him.
    void MoveBackgroundToMCPosition();
    // A pan or a pinch during the start move ends it where it is: the
    // player has the view.
    void EndStartMove();
    // The world-layer position clamped to the view bounds at the layer's
    // scale now, in the order x upper, y upper, y lower, x lower. `panning`
    // applies the world-0 upper y bound.
    engine::Vec2 ClampViewPosition(const engine::Vec2& position, bool panning) const;

    // ---- start board, clock, outcome, pause, shield (HelloWorldOutcome.cpp)
    void AutoPause(float dt);
    void CreateStartButton();
    void CountDownReview(float dt);
    void CreateCountDownNumber(int number);
    void ButtonStartCallBack(engine::Ref* sender);
    void AutoResume(float dt);
    void CountTimeInGame(float dt);
    void ShowTime();
    // Step 5 of the update: the hero reached the end point.
    void WinGame();
    void CheckResult(float dt);
    void CheckGameOver(float dt);
    void EndGame();
    // The outcome timers (CheckResult, CheckGameOver) run on the HUD layer:
    // the scene itself is paused when a level ends, and a paused node's
    // timers wait. A second call before the first fired replaces it.
    void ScheduleCheckResult(float delaySeconds);
    void ScheduleCheckGameOver(float delaySeconds);
    // Add the result board (ResultScene) and the pause board (PauseScene)
    // over the scene at z-order and tag 2000.
    void ShowResultScreen();
    void ShowPauseScreen(bool fromButton);
    void ButtonPausePress(engine::Ref* sender);
    void UnPause(engine::Ref* object);
    void PauseGameFromBackground(engine::Ref* object);
    void UpdateLifeTitle(engine::Ref* object);
    // Pauses / resumes the scene's own timers and actions and every child of
    // the world layer.
    void PauseWorld();
    void ResumeWorld();
    void ShieldAction();
    void RunAndCheckShield(float dt);
    void CheckAndTakeDownShield(float dt);
    void RemoveShield(float dt);
    void ShieldLightActivedAnimation(engine::Sprite* sprite);
    void BrokenShieldAnimation(engine::Sprite* sprite);

    // ---- per-frame update and movement rules (HelloWorldUpdate.cpp) -----
    void update(float dt) override;
    void CheckCollision();
    void AutoWalk(float dt);
    void CountDownForStopAction(float dt);
    void EndOfClimbAction(float dt);
    void ChangeGravity(float dt);
    void StopAction();
    void ClimbAction();
    void BackAction();
    void JumpAction();
    void PrePareClimbAction();
    void UmbrellaAction();
    void StaticStopAction();
    void WalkAction();
    void DigAction();
    void DrillAction();
    void ClawAction();
    void RunAction();
    void AtkAction();
    void AnimationForMC();

    // ---- hero animations (HelloWorldAnimations.cpp) ---------------------
    // Builds every frame animation of the hero ahead of play.
    void PrepareHeroAnimations();
    void WalkAnimation();
    void RunAnimation();
    void MCRunSound();
    void JumpAnimation();
    void JumpFinishAnimation();
    void ClimbAnimation();
    void DeadAnimation();
    void PrepareUmbrella();
    void FallingWithUmbrella(float dt);
    void EndUmbrella();

    // ---- dock, touches, placement, trigger (HelloWorldIcons.cpp) ---------
    void CreateUI();
    // Called by CreateGame: the placed and dock icon lists, each with the
    // placeholder attack icon of code 1 at index 0.
    void CreateIconLists();
    ActionIcon* CreateActionIcon(int code, int capacity, const engine::Vec2& position);
    void onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event);
    void onTouchesMoved(const std::vector<engine::Touch*>& touches, engine::Event* event);
    void onTouchesEnded(const std::vector<engine::Touch*>& touches, engine::Event* event);
    void onTouchesCancelled(const std::vector<engine::Touch*>& touches, engine::Event* event);
    void CheckAndRunAction(float dt);
    // Total capacity minus the capacities left in the dock.
    int CountUsedActions() const;
    void ChangeFlagCanTakeActionIcon(float dt);

    // ---- read-only views for tests and the host program ------------------
    engine::Layer* getWorldLayer() const { return m_worldLayer; }
    engine::Layer* getHudLayer() const { return m_hudLayer; }
    MainCharacter* getHero() const { return m_hero; }
    b2Body* getHeroBody() const { return m_heroBody; }
    b2World* getPhysicsWorld() const { return m_world; }
    const LevelMap& getLevelMap() const { return m_levelMap; }

    // ====================================================================
    // State. Plain members, as every concern of the scene reads them.
    // ====================================================================

    // Screen quantities, read once in init().
    engine::Size m_screenSize;   // W x H, design pixels
    float m_X0 = 0;              // centring offset: (W - 2048) / 2 on a wider screen, else 0
    float m_scaleWidth = 1;      // W / 1920
    float m_scaleHeight = 1;     // H / 1280
    int m_worldID = 0;
    int m_levelID = 0;

    // The level as read from its map file.
    LevelMap m_levelMap;
    engine::Vec2 m_beginPoint;   // hero start (X0 included)
    engine::Vec2 m_endPoint;     // the goal (X0 included)
    std::vector<LevelEnemyInfo> m_enemyPoints;      // held until the enemies are made
    std::vector<LevelObstacleInfo> m_obstaclePoints;
    int m_teleportSymbol = 0;            // the last teleport "Symbol" read
    std::vector<float> m_doorPositions;  // every door's x (X0 included), in map order
    int m_extendWidth = 0;
    int m_extendHeight = 0;
    int m_startPosition = 0;
    // The view's geometry for this screen and level (LevelView.h).
    LevelView m_view;

    // Nodes (owned by the node tree).
    engine::Layer* m_worldLayer = nullptr;
    engine::Layer* m_hudLayer = nullptr;
    engine::TMXTiledMap* m_tileMap = nullptr;
    MainCharacter* m_hero = nullptr;
    engine::Label* m_heroLabel = nullptr;
    engine::Sprite* m_clockPanel = nullptr;
    engine::Label* m_minuteLabel = nullptr;
    engine::Label* m_secondLabel = nullptr;
    engine::Sprite* m_lifePanel = nullptr;
    engine::Label* m_lifeLabel = nullptr;
    engine::Sprite* m_startBoard = nullptr;
    engine::Label* m_countDownLabel = nullptr;
    engine::Node* m_startButton = nullptr;
    engine::EventListenerTouchAllAtOnce* m_touchListener = nullptr;

    // Lists (index 0 is a placeholder where the table says so).
    engine::RefVector<engine::Touch> m_touches;        // no placeholder, capacity 10
    engine::RefVector<Platform> m_platforms;           // placeholder: an empty piece
    engine::RefVector<ActionIcon> m_placedIcons;       // placeholder: attack icon, code 1
    engine::RefVector<ActionIcon> m_dockIcons;         // the same placeholder
    engine::RefVector<engine::Node> m_enemies;         // placeholder: an empty sprite
    engine::RefVector<engine::Node> m_checkPoints;     // world 0 only, no placeholder: CheckPoint nodes
    CheckPoint* m_currentCheckPoint = nullptr;
    std::vector<MovingPlat> m_movingPlats;

    // Physics.
    b2World* m_world = nullptr;
    MyContactListener* m_contactListener = nullptr;
    b2Body* m_heroBody = nullptr;
    b2Fixture* m_heroFixture = nullptr;   // the main circle
    b2Body* m_leftWall = nullptr;
    b2Body* m_rightWall = nullptr;

    // Camera.
    float m_zoom = 1;
    engine::Vec2 m_scrollVelocity;   // screen pixels per glide step
    bool m_panMode = false;
    bool m_pinchMode = false;

    // Tutorial permissions (always true outside world 0).
    bool m_mayPan = true;
    bool m_mayPinch = true;
    bool m_mayReturnIcons = true;
    bool m_tutorial = false;
    bool m_helpMode = false;

    // Start board and clock.
    int m_boardCountDown = 10;
    int m_seconds = 0;
    int m_minutes = 0;
    int m_totalSeconds = 0;
    bool m_paused = false;
    bool m_outcomeRecorded = false;   // a win or a loss has been written to the game state

    // Shield.
    bool m_shieldUp = false;
    engine::Sprite* m_shieldPicture = nullptr;
    engine::Sprite* m_shieldLight = nullptr;

    // Movement state (the update's rules).
    int m_jumpCount = 0;
    engine::Vec2 m_jumpStart;
    bool m_fatalFall = false;
    int m_deathHandled = 0;
    bool m_edgeFall = false;
    bool m_climbPending = false;
    float m_climbTarget = 0;
    bool m_climbAborted = false;
    bool m_digPending = false;
    bool m_drillPending = false;
    int m_stopCountDown = 0;

    // Icons.
    int m_totalCapacity = 0;
    bool m_validDrop = false;

    // ---- members added by the hero's and the icons' files go below ------

    // -- hero (HelloWorldUpdate.cpp, HelloWorldAnimations.cpp)
    // Stops the stop action's countdown and hides the hero label (a trigger,
    // an attack and a climb interrupt a stop).
    void StopCountDownForStopAction();
    void DigAnimation();
    // Sets the hero's main circle to half his box width, then plays the drill.
    void DrillAnimation();
    void ClawPrepareAnimation();
    void ClawFirstAnimation();
    void ClawSecondAnimation();
    void ClawThirdAnimation();
    void ClawFinalAnimation();
    // The update's steps: the contact rules for every pair and piece (false
    // when the update must end this frame), then the bodies' nodes placed and
    // the walking and running speeds kept.
    bool ApplyContactRules();
    bool ApplyContactRule(b2Fixture* fixtureA, b2Fixture* fixtureB, Platform* platform);
    // The death of a fatal landing, and of every other death the update finds.
    void KillHeroAtLanding();
    // The hero's centre is below the level's bottom edge or past its ends.
    bool OutOfTheWorld(const engine::Vec2& heroAt) const;
    void PlaceBodiesAndKeepPace();
    void KeepHeroPace();
    // The dig and drill rules (HelloWorldDig.cpp); false ends the update.
    bool DigAndDrillContactRules(Platform* platform);
    // -- end of hero members

    // -- icons (HelloWorldIcons.cpp)
    // The placement geometry, made for this scene's screen in CreateUI.
    Helper m_iconHelper;
    // A dock icon's x for its spacing k (a fraction of H).
    float DockIconX(float k) const;
    // A touch's location in world-layer coordinates.
    engine::Vec2 ToWorldLayer(engine::Touch* touch) const;
    // Touch began on the dock: takes an icon of the kind under `screenPoint`
    // (when any is left), placed at `worldPoint` and held by the finger.
    void TakeIconFromDock(const engine::Vec2& screenPoint, const engine::Vec2& worldPoint);
    // Lays a held icon on the top of its drop platform under `worldPoint`.
    void DropIcon(ActionIcon* icon, const engine::Vec2& worldPoint);
    // Sends a placed icon home and refunds it (the take-back sound optional).
    void ReturnIconToDock(ActionIcon* icon, bool withSound);
    // The dock regains one of the icon's kind; the icon leaves the list and the map.
    void RefundIcon(ActionIcon* icon);
    // The tutorial: the current check point judges the drop; with none
    // being taught no drop is valid.
    bool CheckItemPutOnCurrentCheckPoint(ActionIcon* icon, Platform* platform);
    // Runs the action function of an icon code.
    void RunIconAction(int code);
    // Icons lying on falling pieces go down with them (each frame, before
    // the trigger check).
    void KeepLyingIconsOnTheirPieces();
    // -- end of icons members

    // -- dig and drill (HelloWorldDig.cpp)
    static constexpr int kCutTag = 1000;   // the clipping nodes of the dig and drill visual
    static constexpr int kZCut = 98;
    // The dig start and drill rules of the contact rules (false ends the update).
    bool DigStartRule(Platform* piece);
    bool DrillRule(Platform* piece);
    // A new piece cut from `piece` with `outline` (local to `piece`), or the
    // piece's own new body when `replace`; null (with a log line) when the
    // outline is too thin for a polygon.
    Platform* CreateSmallBoxForDigAction(Platform* piece, const CutOutline& outline, bool replace);
    void PrepareDigAction();
    void DigBoxForDigAction(float dt);
    void ClippingForDigAnimation();
    void PrepareDrillAction();
    void DrillBoxForDigAction(float dt);
    void ClippingForDrillAnimation();
    void ChangeBox(float radius);
    void ChangeBoxForDrill(float dt);
    // The cut piece's body: destroyed before anything lets go of the piece.
    void DestroyCutPieceBody();
    // The cut piece's new static body of two fixtures of `outline`; the
    // second becomes its fixture. Nothing is made for a thin outline.
    void RebuildCutPieceBody(const CutOutline& outline);
    // The finished cut piece leaves the platforms list (its body already gone).
    void RemoveCutPiece();
    engine::RefPtr<Platform> m_cutPiece;
    int m_cutTag = 0;
    CutOutline m_wholeOutline, m_lowerBlock, m_upperBlock, m_middleBlock, m_rightBlock;
    engine::Node* m_digStencil = nullptr;
    engine::Node* m_digContent = nullptr;
    engine::ClippingNode* m_digClipping = nullptr;
    engine::Node* m_drillStencil = nullptr;
    engine::Node* m_drillContent = nullptr;
    engine::ClippingNode* m_drillClipping = nullptr;
    // -- end of dig and drill members

    // -- claw (HelloWorldClaw.cpp)
    // Where the claw is, for tests and the host's state report.
    enum class ClawPhase { None, Probing, WindUp, Flying, Reeling, Hauling, PullingBack, Finishing };
    ClawPhase GetClawPhase() const;
    static const char* ClawPhaseName(ClawPhase phase);
    void CountDistanceBeforeClaw();
    void CreateChain(float dt);
    void ChangeLinkerOfEachChain(float dt);
    void CallChangeLinkerFinish(float dt);
    void ChangeLinkerOfEachChainWhenFinishClaw(float dt);
    void ChangeLinkerOfEachChainWithMC(float dt);
    void DestroyAllChain(float dt);
    // The claw rule of the contact rules (tag 9), for one pair and piece.
    void ClawContactRule(b2Fixture* fixtureA, b2Fixture* fixtureB, Platform* platform);
    // The probe is done: the hero winds up and the chain comes 0.6 s later.
    void ClawProbeDone(float distance);
    // The thrown head found nothing (a missed probe, or no hook in time):
    // the chain is pulled back to where the hero stands.
    void StartChainPullBack();
    // A revolute joint of the chain (friction motor); with `limit`, the
    // head's swing of 25 to 45 degrees to the side the hero faces.
    b2Joint* CreateChainJoint(b2Body* a, b2Body* b, const b2Vec2& anchorA, const b2Vec2& anchorB, bool limit);
    void DestroyJoint(b2Joint*& joint);
    void DestroyBody(b2Body*& body);
    // The link's picture leaves the world layer (once) and its bodies lose
    // their user data, so nothing places a picture that is gone.
    void ReleaseLink(Chain& link, bool removeSprite);
    std::vector<Chain> m_chains;
    b2Body* m_probeBody = nullptr;
    bool m_probeFlying = false;
    float m_clawDistance = 0;
    float m_linkCount = 0;
    engine::Sprite* m_clawHeadSprite = nullptr;
    b2Body* m_clawHeadBody = nullptr;
    bool m_chainFlying = false;
    bool m_hooked = false;
    int m_linkIndex = 0;
    b2Joint* m_heroJoint = nullptr;
    b2Joint* m_headJoint = nullptr;
    b2Joint* m_pinJoint = nullptr;
    b2Body* m_anchorBody = nullptr;
    b2Body* m_firstLinkBody = nullptr;
    ClawPhase m_clawPhase = ClawPhase::None;
    // -- end of claw members

protected:
    HelloWorld();

private:
    static std::string s_lastRefusal;
    // Reads the screen quantities into the members above.
    void ReadScreen();
};
