// A scene that stands between two others while the director switches
// (replaceScene(transition)). It becomes the running scene, holds the
// outgoing scene (whatever was running) and the incoming one, and after
// `seconds` of frames hands over to the incoming scene.
//
// Lifecycle: when the transition enters, the outgoing scene gets
// onExitTransitionDidStart and the incoming one onEnter, so both keep their
// timers and actions running during the switch. At hand-over the outgoing
// scene gets onExit and cleanup, and the incoming one
// onEnterTransitionDidFinish. The director steps it once per frame; the
// hand-over happens in the frame where the elapsed time reaches `seconds`.
#pragma once

#include "engine/base/Ref.h"
#include "engine/scene/Scene.h"

namespace engine {

class TransitionScene : public Scene {
public:
    const char* getTypeName() const override { return "TransitionScene"; }

    Scene* getInScene() const { return _inScene.get(); }
    Scene* getOutScene() const { return _outScene.get(); }
    float getDuration() const { return _duration; }
    // 0 at the start, 1 when done.
    float getProgress() const;
    bool isFinished() const { return _finished; }

    // Called by the director before the transition enters.
    void setOutScene(Scene* outgoing) { _outScene.reset(outgoing); }
    // Called by the director once a frame.
    void step(float dt);
    // Ends the switch: the outgoing scene exits; answers the incoming scene.
    Scene* handOver();

    void onEnter() override;
    void onExit() override;
    void cleanup() override;

protected:
    TransitionScene() = default;
    bool initWithDuration(float seconds, Scene* incoming);

    RefPtr<Scene> _inScene;
    RefPtr<Scene> _outScene;
    float _duration = 0.0f;
    double _elapsed = 0.0;
    bool _finished = false;
    bool _handedOver = false;
    bool _outExited = false;
};

}  // namespace engine
