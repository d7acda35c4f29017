/*
 * Turns frame and file names into sprites, animations and buttons for the screens. The sprite
 * builders replace a failed load by an empty sprite, so callers use the result without a null
 * check. The animation builders instead return null when no frame was found, and their callers do
 * have to check. The range and forever versions both end in the list version, which does the
 * lookup.
 */
#include "ScreenArt.h"

#include <cstdio>

#include "engine/actions/ActionComposite.h"
#include "engine/actions/Animate.h"
#include "engine/actions/Animation.h"
#include "engine/scene/SpriteFrameCache.h"

namespace ScreenArt {

engine::Sprite* FrameSprite(const std::string& frameName) {
    engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(frameName);
    return sprite ? sprite : engine::Sprite::create();
}

engine::Sprite* FileSprite(const std::string& file) {
    engine::Sprite* sprite = engine::Sprite::create(file);
    return sprite ? sprite : engine::Sprite::create();
}

engine::Sprite* FrameSpriteOn(engine::Node* parent, const std::string& frameName, const engine::Vec2& fraction,
                              float scale, int zOrder) {
    engine::Sprite* sprite = FrameSprite(frameName);
    sprite->setScale(scale);
    // Uses the parent's content size as it is now, so the parent must be sized first. A fraction
    // of (0.5, 0.82) on a 400 by 300 parent gives (200, 246).
    const engine::Size size = parent->getContentSize();
    sprite->setPosition(fraction.x * size.width, fraction.y * size.height);
    parent->addChild(sprite, zOrder);
    return sprite;
}

std::string FrameName(const std::string& format, int number) {
    std::string name = format;
    size_t at = name.find("%d");
    // %i is tried only when there is no %d, and just the first match is replaced. A name with
    // neither, including a padded form such as %02d, comes back unchanged.
    if (at == std::string::npos) at = name.find("%i");
    if (at != std::string::npos) name.replace(at, 2, std::to_string(number));
    return name;
}

engine::ActionInterval* FrameAnimation(const std::string& format, const std::vector<int>& numbers,
                                       float secondsPerFrame) {
    std::vector<engine::SpriteFrame*> frames;
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    for (int n : numbers) {
        // Frames play in the order of the numbers, and a repeated number shows its frame again. A
        // missing frame shortens the run: 1, 2, 3 at 0.1 seconds without frame 2 lasts 0.2
        // seconds.
        if (engine::SpriteFrame* frame = cache->getSpriteFrameByName(FrameName(format, n))) frames.push_back(frame);
    }
    if (frames.empty()) return nullptr;
    return engine::Animate::create(engine::Animation::createWithSpriteFrames(frames, secondsPerFrame));
}

engine::ActionInterval* FrameAnimation(const std::string& format, int first, int last, float secondsPerFrame) {
    std::vector<int> numbers;
    // Both ends are included; a first greater than last leaves the list empty and so yields null.
    for (int n = first; n <= last; ++n) numbers.push_back(n);
    return FrameAnimation(format, numbers, secondsPerFrame);
}

engine::Action* FrameAnimationForever(const std::string& format, int first, int last, float secondsPerFrame) {
    engine::ActionInterval* once = FrameAnimation(format, first, last, secondsPerFrame);
    return once ? engine::RepeatForever::create(once) : nullptr;
}

engine::MenuItemSprite* FrameButton(const std::string& normalFrame, const std::string& pressedFrame,
                                    const std::string& disabledFrame, const engine::MenuItem::Callback& callback) {
    // An empty name passes null, meaning no disabled picture, whereas a named but missing frame
    // still gets an empty sprite.
    engine::Sprite* disabled = disabledFrame.empty() ? nullptr : FrameSprite(disabledFrame);
    return engine::MenuItemSprite::create(FrameSprite(normalFrame), FrameSprite(pressedFrame), disabled, callback);
}

}  // namespace ScreenArt
