/*
 * Builds frame animations and copies of them. The factories that take sprite frames wrap each in
 * an AnimationFrame of one unit through addSpriteFrame(), while the one that takes AnimationFrames
 * keeps their own units. Lengths are summed from the frames when asked for, so later changes to
 * the frames count. Objects made here are autoreleased: a caller that wants to keep one must
 * retain it.
 */
#include "engine/actions/Animation.h"

#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/render/TextureCache.h"

namespace engine {

AnimationFrame* AnimationFrame::create(SpriteFrame* frame, float delayUnits) {
    if (!frame) {
        log("AnimationFrame: no sprite frame");
        return nullptr;
    }
    auto* animationFrame = new AnimationFrame();
    animationFrame->_frame.reset(frame);
    animationFrame->_delayUnits = delayUnits;
    animationFrame->autorelease();
    return animationFrame;
}

Animation* Animation::create() {
    auto* animation = new Animation();
    animation->autorelease();
    return animation;
}

Animation* Animation::createWithSpriteFrames(const RefVector<SpriteFrame>& frames, float delayPerUnit,
                                             unsigned int loops) {
    return createWithSpriteFrames(std::vector<SpriteFrame*>(frames.begin(), frames.end()), delayPerUnit, loops);
}

Animation* Animation::createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit,
                                             unsigned int loops) {
    Animation* animation = create();
    // A null frame is logged and skipped, so the animation can end up with fewer frames than the
    // list.
    for (SpriteFrame* frame : frames) animation->addSpriteFrame(frame);
    animation->_delayPerUnit = delayPerUnit;
    animation->_loops = loops;
    return animation;
}

Animation* Animation::create(const RefVector<AnimationFrame>& frames, float delayPerUnit, unsigned int loops) {
    Animation* animation = create();
    animation->_frames = frames;
    animation->_delayPerUnit = delayPerUnit;
    animation->_loops = loops;
    return animation;
}

void Animation::addSpriteFrame(SpriteFrame* frame) {
    if (AnimationFrame* animationFrame = AnimationFrame::create(frame, 1.0f)) _frames.pushBack(animationFrame);
}

void Animation::addSpriteFrameWithFile(const std::string& file) {
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(file);
    if (!texture) return;
    const Size size = texture->getContentSize();
    addSpriteFrame(SpriteFrame::createWithTexture(texture, Rect(0.0f, 0.0f, size.width, size.height)));
}

// Units 1, 2 and 1 give 4, which at 0.1 s a unit is a loop of 0.4 s; without frames the sum is 0.
float Animation::getTotalDelayUnits() const {
    float units = 0.0f;
    for (const AnimationFrame* frame : _frames) units += frame->getDelayUnits();
    return units;
}

Animation* Animation::clone() const {
    Animation* copy = create(_frames, _delayPerUnit, _loops);
    // create() has no parameter for this flag, so it would fall back to false if not copied here.
    copy->_restoreOriginalFrame = _restoreOriginalFrame;
    return copy;
}

Animation* Animation::reversed() const {
    RefVector<AnimationFrame> frames;
    // The index is tested before it is lowered, which suits an unsigned count: size 3 visits 2, 1,
    // 0, and size 0 visits nothing. The AnimationFrame objects themselves are shared with this
    // animation, so setDelayUnits() on one shows in both.
    for (size_t i = _frames.size(); i-- > 0;) frames.pushBack(_frames.at(i));
    Animation* copy = create(frames, _delayPerUnit, _loops);
    copy->_restoreOriginalFrame = _restoreOriginalFrame;
    return copy;
}

}  // namespace engine
