/*
 * Darkens the window behind a popup and keeps touches from what lies beneath it. Both helpers work
 * on a popup that already exists and tie what they make to that node.
 */
#include "ModalPopup.h"

#include "engine/base/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/scene/LayerColor.h"

namespace ModalPopup {

engine::LayerColor* AddDimmer(engine::Node* popup, uint8_t alpha) {
    const engine::Size window = engine::Director::getInstance()->getWinSize();
    engine::LayerColor* dimmer = engine::LayerColor::create(engine::Color4B(0, 0, 0, alpha), window.width,
                                                            window.height);
    dimmer->setAnchorPoint(engine::Vec2(0, 0));
    dimmer->setPosition(0, 0);
    // Added without a z-order, so siblings at 0 are drawn over it only if they are added later.
    popup->addChild(dimmer);
    return dimmer;
}

engine::EventListenerTouchOneByOne* SwallowTouches(engine::Node* popup) {
    engine::EventListenerTouchOneByOne* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    // Returning true claims the touch; the swallow setting acts only on claimed touches.
    listener->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    listener->onTouchMoved = [](engine::Touch*, engine::Event*) {};
    listener->onTouchEnded = [](engine::Touch*, engine::Event*) {};
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, popup);
    return listener;
}

}  // namespace ModalPopup
