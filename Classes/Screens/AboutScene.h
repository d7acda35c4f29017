// The credits popup the main menu lays over itself (PopupBoard::kZOrder):
// the credits picture rises through a clipped window on the board by half
// the window's height every 15 seconds, and once it has left the window's
// top it starts again from the bottom. Close removes the popup.
#pragma once

#include "engine/base/Ref.h"
#include "engine/scene/Layer.h"

namespace engine {
class Action;
class Ref;
class ScrollView;
class Sprite;
}  // namespace engine

class AboutScene : public engine::Layer {
public:
    static constexpr int kTagClose = 0;
    static constexpr float kRollSeconds = 15.0f;

    static AboutScene* create();
    bool init() override;
    void update(float dt) override;

    void ButtonCallBack(engine::Ref* sender);

    engine::ScrollView* GetScrollView() const { return m_scrollView; }
    engine::Sprite* GetCredits() const { return m_credits; }

private:
    AboutScene() = default;

    engine::Size m_winSize;
    engine::Sprite* m_board = nullptr;
    engine::ScrollView* m_scrollView = nullptr;
    engine::Sprite* m_credits = nullptr;
    engine::RefPtr<engine::Action> m_entry;
    engine::RefPtr<engine::Action> m_roll;
};
