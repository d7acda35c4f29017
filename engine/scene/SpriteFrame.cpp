/*
 * Builds frames that couple a texture with the geometry of one picture in it. The shorter
 * factories fill in an unrotated, untrimmed layout and pass it on to the longer ones, which store
 * it through set and answer an autoreleased frame.
 */
#include "engine/scene/SpriteFrame.h"

#include "engine/base/Director.h"
#include "engine/render/TextureCache.h"

namespace engine {

SpriteFrame* SpriteFrame::create(const std::string& texturePath, const Rect& rectInPixels) {
    return create(texturePath, rectInPixels, false, Vec2::ZERO, rectInPixels.size);
}

SpriteFrame* SpriteFrame::create(const std::string& texturePath, const Rect& rectInPixels, bool rotated,
                                 const Vec2& offset, const Size& originalSize) {
    SpriteFrame* frame = new SpriteFrame();
    frame->set(Director::getInstance()->getTextureCache()->addImage(texturePath), rectInPixels, rotated, offset,
               originalSize);
    // Kept even when addImage answers null, so a frame without a texture still names the file it
    // wanted.
    frame->_texturePath = texturePath;
    frame->autorelease();
    return frame;
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rectInPixels) {
    return createWithTexture(texture, rectInPixels, false, Vec2::ZERO, rectInPixels.size);
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rectInPixels, bool rotated,
                                            const Vec2& offset, const Size& originalSize) {
    SpriteFrame* frame = new SpriteFrame();
    frame->set(texture, rectInPixels, rotated, offset, originalSize);
    if (texture) frame->_texturePath = texture->getPath();
    frame->autorelease();
    return frame;
}

void SpriteFrame::set(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                      const Size& originalSize) {
    _texture.reset(texture);
    _rect = rect;
    _rotated = rotated;
    _offset = offset;
    _originalSize = originalSize;
}

// The copy shares the texture. Its path is copied separately because createWithTexture takes the
// path from the texture, and there is none to ask when the texture is missing.
SpriteFrame* SpriteFrame::clone() const {
    SpriteFrame* copy = createWithTexture(_texture.get(), _rect, _rotated, _offset, _originalSize);
    copy->_texturePath = _texturePath;
    copy->_name = _name;
    return copy;
}

}  // namespace engine
