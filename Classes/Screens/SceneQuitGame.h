// The quit dialog: "quit the game?" with yes and no, over whatever screen
// the back key was pressed on. One instance serves the whole run: created and
// retained on first use, then only detached and re-attached, so a second
// back key shows the same dialog with its pop-in replayed.
//
//   getInstance()   the dialog, pop-in restarted and detached from any
//                   parent it still has (without clean-up, so its buttons
//                   and touch swallowing keep working); the caller adds it.
//   ShowOn(screen)  what a screen's back key does: adds the dialog at
//                   z-order 200000 with tag 1001 unless a child with that
//                   tag is already there.
//   yes (tag 0) ends the application; no (tag 1) closes the dialog.
#pragma once

#include "engine/scene/Layer.h"

namespace engine {
class Ref;
class Sprite;
}  // namespace engine

class SceneQuitGame : public engine::Layer {
public:
    static constexpr int kZOrder = 200000;
    static constexpr int kTag = 1001;
    static constexpr int kTagYes = 0;
    static constexpr int kTagNo = 1;

    static SceneQuitGame* getInstance();
    // False when the dialog was already showing on `screen`.
    static bool ShowOn(engine::Node* screen);
    // Lets the dialog go, so the next getInstance builds a new one: for tests,
    // whose director reset forgets the dialog's listeners.
    static void purgeInstance();

    bool init() override;
    const char* getTypeName() const override { return "SceneQuitGame"; }

    void menuCallBack(engine::Ref* sender);
    void close();
    void menuCloseCallback(engine::Ref* sender);

    engine::Node* getContent() const { return m_content; }

private:
    SceneQuitGame() = default;
    void PopIn();

    engine::Sprite* m_board = nullptr;
    engine::Node* m_content = nullptr;
};
