// The nine-page help, a popup the main menu lays over itself
// (PopupBoard::kZOrder). The pages turn by swipe or by the next and back
// buttons; a dot per page marks the current one. Page 0 hides back, page 8
// hides next, the pages between show both. Close removes the popup. The
// help atlas is loaded while the popup lives.
#pragma once

#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/RefVector.h"
#include "engine/scene/Layer.h"

namespace engine {
class Action;
class Menu;
class MenuItem;
class PageView;
class Sprite;
}  // namespace engine

class HelpScene : public engine::Layer {
public:
    static constexpr int kPageCount = 9;
    static constexpr int kTagClose = 0;
    static constexpr int kTagNext = 1;
    static constexpr int kTagBack = 2;

    static HelpScene* create();
    bool init() override;
    ~HelpScene() override;

    void ButtonCallBack(engine::Ref* sender);
    // The page view's turning event: the dots and the buttons follow the page.
    void PageTurned();

    engine::PageView* GetPageView() const { return m_pageView; }
    engine::MenuItem* GetButton(int tag) const;
    engine::Sprite* GetDot(int index) const;

private:
    HelpScene() = default;

    engine::Size m_winSize;
    engine::Sprite* m_board = nullptr;
    engine::PageView* m_pageView = nullptr;
    engine::RefVector<engine::Sprite> m_dots;
    engine::Menu* m_menu = nullptr;
    engine::RefPtr<engine::Action> m_entry;
};
