// The common ground of the game's small popups (the shops, the prompts, the
// rewards): a dark layer over the window, every touch under the popup
// swallowed, and content laid out on a board sprite at fractions of the
// board's content height H, for both coordinates: (a, b) means (a H, b H).
// Buttons show one frame, pressed at 0.95, and sit in one menu at the
// board's origin.
//
// A popup answers once: TakeAnswer() is true for the first button pressed
// and false ever after, so two taps in one frame (yes twice, or yes and no)
// act once. Close() removes the popup when it still has a parent.
#pragma once

#include <string>

#include "engine/scene/Layer.h"
#include "engine/ui/MenuItem.h"

namespace engine {
class Menu;
class MenuItemSprite;
class Sprite;
}  // namespace engine

class PopupLayer : public engine::Layer {
public:
    static constexpr float kPressedScale = 0.95f;
    static constexpr int kZBoard = 1;
    static constexpr int kZContent = 1;
    static constexpr int kZMenu = 3;

    bool init() override;
    void Close();
    engine::Sprite* getBoard() const { return m_board; }
    engine::Menu* getMenu() const { return m_menu; }

protected:
    PopupLayer() = default;
    // The board at the centre of the visible area.
    engine::Sprite* AddBoard(float scaleX, float scaleY, int zOrder);
    // A picture on the board.
    engine::Sprite* Place(const std::string& frame, float a, float b, float scaleX, float scaleY,
                          int zOrder = kZContent);
    // A button in the board's menu.
    engine::MenuItemSprite* AddButton(const std::string& frame, float a, float b, float scaleX, float scaleY,
                                      const engine::MenuItem::Callback& callback);
    bool TakeAnswer();
    float BoardHeight() const;

    engine::Size m_visibleSize;
    engine::Sprite* m_board = nullptr;
    engine::Menu* m_menu = nullptr;

private:
    bool m_answered = false;
};
