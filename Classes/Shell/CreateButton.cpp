/*
 * Builds tap buttons and two-state toggles out of sprite frames. Both take their pictures from
 * framePicture, which puts an empty sprite in place of a missing frame, so the menu items are not
 * handed a null picture. Tap buttons are then centred so that the pressed copy shrinks in place.
 */
#include "CreateButton.h"

#include "engine/scene/Sprite.h"

namespace {

engine::Sprite* framePicture(const std::string& frameName) {
    engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(frameName);
    return sprite ? sprite : engine::Sprite::create();
}

// The item's pictures anchored at their middle, at the middle of the item.
void centrePictures(engine::MenuItemSprite* item) {
    const engine::Size size = item->getContentSize();
    for (engine::Node* picture : {item->getNormalImage(), item->getSelectedImage()}) {
        if (!picture) continue;
        // Scaling works around the anchor, so anchor and position must both be the middle. In an
        // item 200 by 100 each picture sits at (100, 50), and at 0.9 the pressed one leaves 10
        // free at either side.
        picture->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        picture->setPosition(size.width / 2, size.height / 2);
    }
}

}  // namespace

engine::MenuItemSprite* CreateButton::createButtonTap(const std::string& frameName,
                                                      const engine::MenuItem::Callback& callback) {
    return createButtonTap(frameName, callback, kPressedScale);
}

engine::MenuItemSprite* CreateButton::createButtonTap(const std::string& frameName,
                                                      const engine::MenuItem::Callback& callback,
                                                      float pressedScale) {
    // A second sprite, not the normal one again: its scale must not touch the unpressed picture.
    engine::Sprite* pressed = framePicture(frameName);
    pressed->setScale(pressedScale);
    engine::MenuItemSprite* item = engine::MenuItemSprite::create(framePicture(frameName), pressed, callback);
    centrePictures(item);
    return item;
}

engine::MenuItemToggle* CreateButton::createButtonToggle(const std::string& frameName0,
                                                         const std::string& frameName1,
                                                         const engine::MenuItem::Callback& callback) {
    auto state = [](const std::string& frameName) {
        return engine::MenuItemSprite::create(framePicture(frameName), framePicture(frameName), nullptr);
    };
    return engine::MenuItemToggle::createWithCallback(callback, state(frameName0), state(frameName1), nullptr);
}
