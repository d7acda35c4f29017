/*
 * Builds sprites and turns what they show into one textured quad. The factories fetch a texture or
 * frame, then go through make, which runs their setup step. setSpriteFrame and setTextureRect copy
 * the picture's geometry into the sprite's own fields, and buildQuad reads those fields, not the
 * frame, so changing the rectangle of a frame already shown does not alter the sprite.
 */
#include "engine/scene/Sprite.h"

#include <utility>

#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/SpriteFrameCache.h"

namespace engine {

namespace {
// Runs init and then the factory's setup step, and answers the sprite autoreleased, so a caller
// that wants to keep it must retain it. The setup step is called before make returns, which is why
// the factories' lambdas can capture their arguments by reference.
template <class Build>
Sprite* make(Sprite* sprite, Build build) {
    if (sprite->init() && build(sprite)) {
        sprite->autorelease();
        return sprite;
    }
    sprite->release();
    return nullptr;
}
}  // namespace

Sprite::Sprite() {
    _anchorPoint = Vec2::ANCHOR_MIDDLE;
    _cascadeOpacity = true;
    _cascadeColor = true;
}

bool Sprite::init() { return true; }

Sprite* Sprite::create() {
    return make(new Sprite(), [](Sprite*) { return true; });
}

Sprite* Sprite::create(const std::string& file) {
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(file);
    if (!texture) return nullptr;
    return make(new Sprite(), [&](Sprite* s) {
        s->setTexture(texture);
        s->setTextureRect(Rect(Vec2::ZERO, texture->getContentSize()));
        s->_resourceName = file;
        return true;
    });
}

Sprite* Sprite::create(const std::string& file, const Rect& rectInPixels) {
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(file);
    if (!texture) return nullptr;
    return make(new Sprite(), [&](Sprite* s) {
        s->setTexture(texture);
        s->setTextureRect(rectInPixels);
        s->_resourceName = file;
        return true;
    });
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    if (!frame) return nullptr;
    Sprite* sprite = createWithSpriteFrame(frame);
    // The frame carries the name it was last cached under, nearly always this one.
    if (sprite && sprite->_resourceName != name) sprite->_resourceName = name;
    return sprite;
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    if (!frame) {
        log("Sprite::createWithSpriteFrame: null frame");
        return nullptr;
    }
    return make(new Sprite(), [&](Sprite* s) {
        s->setSpriteFrame(frame);
        return true;
    });
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    if (!texture) return nullptr;
    return createWithTexture(texture, Rect(Vec2::ZERO, texture->getContentSize()));
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rectInPixels, bool rotated) {
    if (!texture) {
        log("Sprite::createWithTexture: null texture");
        return nullptr;
    }
    return make(new Sprite(), [&](Sprite* s) {
        s->setTexture(texture);
        s->setTextureRect(rectInPixels, rotated, rectInPixels.size);
        s->_resourceName = texture->getPath();
        return true;
    });
}

void Sprite::setTexture(Texture2D* texture) { _texture.reset(texture); }

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame) {
        log("Sprite::setSpriteFrame: null frame ignored");
        return;
    }
    RefPtr<SpriteFrame> keep(frame);  // may be the frame we already show
    _texture.reset(frame->getTexture());
    _rect = frame->getRect();
    _rectRotated = frame->isRotated();
    _offset = frame->getOffset();
    _untrimmedSize = frame->getOriginalSize();
    setContentSize(_untrimmedSize);
    _frame = keep;
    if (!frame->getName().empty()) _resourceName = frame->getName();
}

void Sprite::setSpriteFrame(const std::string& name) {
    if (SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name)) {
        setSpriteFrame(frame);
        // A frame cached as "a" and then again as "b" carries the name "b", so a request for "a"
        // has to put "a" back here.
        _resourceName = name;
    }
}

// Makes the frame at the first request from the fields that setTextureRect filled, then stores it,
// so later calls answer the same object. With neither frame nor texture the answer is null.
SpriteFrame* Sprite::getSpriteFrame() const {
    if (!_frame && _texture) {
        auto* self = const_cast<Sprite*>(this);
        self->_frame.reset(SpriteFrame::createWithTexture(_texture.get(), _rect, _rectRotated, _offset, _untrimmedSize));
    }
    return _frame.get();
}

// Compares by value, not by pointer, so a clone of the shown frame counts as displayed. The
// original size and the name take no part in the test.
bool Sprite::isFrameDisplayed(SpriteFrame* frame) const {
    return frame && frame->getTexture() == _texture.get() && frame->getRect() == _rect &&
           frame->isRotated() == _rectRotated && frame->getOffset() == _offset;
}

void Sprite::setTextureRect(const Rect& rectInPixels) { setTextureRect(rectInPixels, false, rectInPixels.size); }

// The offset is cleared, so a picture smaller than the box sits in its centre. Dropping the old
// frame makes getSpriteFrame build one that matches the new rectangle.
void Sprite::setTextureRect(const Rect& rectInPixels, bool rotated, const Size& untrimmedSize) {
    _rect = rectInPixels;
    _rectRotated = rotated;
    _offset = Vec2::ZERO;
    _untrimmedSize = untrimmedSize;
    _frame.reset();
    setContentSize(untrimmedSize);
}

bool Sprite::buildQuad(const AffineTransform& nodeToWorld, Quad& out) const {
    if (!_texture || _rect.size.width <= 0.0f || _rect.size.height <= 0.0f) return false;
    float texW = static_cast<float>(_texture->getPixelsWide());
    float texH = static_cast<float>(_texture->getPixelsHigh());
    // The sizes are divisors below. Here and at the earlier refusal, out is left untouched.
    if (texW <= 0.0f || texH <= 0.0f) return false;

    // Where the kept rectangle sits inside the untrimmed box.
    float w = _rect.size.width, h = _rect.size.height;
    // A 60 x 40 picture in a 100 x 80 box with offset (5, -10) starts at x0 = 20 + 5 = 25 and y0 =
    // 20 - 10 = 10.
    float x0 = (_untrimmedSize.width - w) * 0.5f + _offset.x;
    float y0 = (_untrimmedSize.height - h) * 0.5f + _offset.y;
    // Moves a trimmed picture to the mirrored place in its box: the example's x0 becomes 100 - 25
    // - 60 = 15 and its y0 80 - 10 - 40 = 30. The swaps below mirror the picture itself.
    if (_flippedX) x0 = _untrimmedSize.width - x0 - w;
    if (_flippedY) y0 = _untrimmedSize.height - y0 - h;

    // Texture coordinates per corner (BL, BR, TL, TR); v grows downwards.
    Vec2 uv[4];
    if (!_rectRotated) {
        float left = _rect.origin.x / texW, right = (_rect.origin.x + w) / texW;
        float top = _rect.origin.y / texH, bottom = (_rect.origin.y + h) / texH;
        uv[0] = {left, bottom};
        uv[1] = {right, bottom};
        uv[2] = {left, top};
        uv[3] = {right, top};
    } else {
        // Stored turned 90 degrees clockwise: the picture's bottom-left is the
        // region's top-left, its bottom-right the region's bottom-left.
        float left = _rect.origin.x / texW, right = (_rect.origin.x + h) / texW;
        // Width and height change places in the texture: a 60 x 40 picture stored from (20, 10) in
        // a 200 x 100 texture spans u 0.1 to 0.3 and v 0.1 to 0.7.
        float top = _rect.origin.y / texH, bottom = (_rect.origin.y + w) / texH;
        uv[0] = {left, top};
        uv[1] = {left, bottom};
        uv[2] = {right, top};
        uv[3] = {right, bottom};
    }
    // The array follows the corners as shown on screen, so the same swaps serve upright and
    // rotated frames.
    if (_flippedX) {
        std::swap(uv[0], uv[1]);
        std::swap(uv[2], uv[3]);
    }
    if (_flippedY) {
        std::swap(uv[0], uv[2]);
        std::swap(uv[1], uv[3]);
    }

    const Vec2 corners[4] = {{x0, y0}, {x0 + w, y0}, {x0, y0 + h}, {x0 + w, y0 + h}};
    Color4B color(_displayedColor, _displayedOpacity);
    for (int i = 0; i < 4; ++i) {
        out.corners[i].position = nodeToWorld.apply(corners[i]);
        out.corners[i].u = uv[i].x;
        out.corners[i].v = uv[i].y;
        out.corners[i].color = color;
    }
    return true;
}

void Sprite::draw(RenderQueue& queue, const AffineTransform& nodeToWorld) {
    Quad quad;
    if (buildQuad(nodeToWorld, quad)) queue.addQuad(_texture.get(), quad);
}

}  // namespace engine
