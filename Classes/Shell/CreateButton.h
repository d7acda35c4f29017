// The game's two kinds of button, made from sprite frames:
//
//   createButtonTap(frame, callback)   a menu item showing the frame, drawn at
//       0.9 of its size while pressed; both pictures are centred in the item,
//       so the pressed one shrinks around the middle. The callback gets the item.
//   createButtonToggle(target, frame0, frame1, selector)   a two-state toggle:
//       state 0 shows frame0, state 1 frame1 (each the same picture pressed or
//       not); a press switches the state, then calls the selector with the
//       toggle, which reads the new state.
//
// A missing frame logs (the sprite-frame cache's line) and gives an empty
// picture, so the button exists but shows nothing; nothing crashes.
#pragma once

#include <functional>
#include <string>

#include "engine/ui/MenuItemSprite.h"
#include "engine/ui/MenuItemToggle.h"

class CreateButton {
public:
    static constexpr float kPressedScale = 0.9f;

    static engine::MenuItemSprite* createButtonTap(const std::string& frameName,
                                                   const engine::MenuItem::Callback& callback);
    static engine::MenuItemSprite* createButtonTap(const std::string& frameName,
                                                   const engine::MenuItem::Callback& callback, float pressedScale);

    // The selector is called on `target`, which the caller keeps alive for
    // as long as the toggle can be pressed (a screen and its own buttons).
    template <class Target>
    static engine::MenuItemToggle* createButtonToggle(Target* target, const std::string& frameName0,
                                                      const std::string& frameName1,
                                                      void (Target::*selector)(engine::Ref*)) {
        return createButtonToggle(frameName0, frameName1,
                                  [target, selector](engine::Ref* sender) { (target->*selector)(sender); });
    }
    static engine::MenuItemToggle* createButtonToggle(const std::string& frameName0, const std::string& frameName1,
                                                      const engine::MenuItem::Callback& callback);

    CreateButton() = delete;
};
