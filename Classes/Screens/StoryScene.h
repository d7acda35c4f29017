// The four-picture story before the world map, shown on the first Play of a
// run. A picture every 5 seconds (story_0 at once, story_1 at 5 s, story_2
// with its text overlay at 10 s, story_3 at 15 s), then the map at 20 s
// under a one-second fade. The skip button goes to the map at once; only its
// first press acts, and it is reported once.
#pragma once

#include "engine/scene/Layer.h"

namespace engine {
class Ref;
class Scene;
class Sprite;
}  // namespace engine

class StoryScene : public engine::Layer {
public:
    static constexpr float kSecondsPerPicture = 5.0f;
    static constexpr int kLastPicture = 3;

    static engine::Scene* scene();
    static StoryScene* create();
    bool init() override;
    ~StoryScene() override;

    void updateBackGround(float dt);
    void selectButtonSkip(engine::Ref* sender);
    void changeScene();

    int GetPictureCounter() const { return m_counter; }
    engine::Sprite* GetPicture() const { return m_picture; }
    engine::Sprite* GetOverlay() const { return m_overlay; }

private:
    StoryScene() = default;

    engine::Size m_winSize;
    int m_counter = 0;
    bool m_skipPressed = false;
    bool m_leaving = false;
    engine::Sprite* m_picture = nullptr;
    engine::Sprite* m_overlay = nullptr;
};
