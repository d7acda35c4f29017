// A node that shows a sprite frame (or a whole texture, or a part of one).
//
// The content size is the frame's original (untrimmed) size; the anchor
// point defaults to the middle. Trimmed frames are drawn at their offset
// within that box, rotated frames are turned back upright, and flipping
// mirrors the picture within the box. Opacity and colour cascade to children
// by default; each corner gets the displayed colour with the displayed
// opacity as alpha (not premultiplied).
//
// The factories answer null, never a broken sprite, when a file or frame is
// missing (the texture cache or sprite-frame cache logs why). create() makes
// an empty sprite that draws nothing until it is given a frame.
#pragma once

#include <string>

#include "engine/base/Ref.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"
#include "engine/scene/SpriteFrame.h"

namespace engine {

class Sprite : public Node {
public:
    static Sprite* create();
    static Sprite* create(const std::string& file);
    static Sprite* create(const std::string& file, const Rect& rectInPixels);
    static Sprite* createWithSpriteFrameName(const std::string& name);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rectInPixels, bool rotated = false);

    bool init() override;
    const char* getTypeName() const override { return "Sprite"; }

    // Shows `frame` (null is ignored with a log line); the content size
    // becomes its original size.
    virtual void setSpriteFrame(SpriteFrame* frame);
    // By cache name; an unknown name keeps the current frame (the cache logs).
    virtual void setSpriteFrame(const std::string& name);
    // The frame shown (made on demand for sprites built from a texture rect).
    SpriteFrame* getSpriteFrame() const;
    bool isFrameDisplayed(SpriteFrame* frame) const;

    // Shows `rectInPixels` of the current texture, untrimmed and unrotated.
    void setTextureRect(const Rect& rectInPixels);
    void setTextureRect(const Rect& rectInPixels, bool rotated, const Size& untrimmedSize);
    const Rect& getTextureRect() const { return _rect; }
    bool isTextureRectRotated() const { return _rectRotated; }
    Texture2D* getTexture() const { return _texture.get(); }
    void setTexture(Texture2D* texture);

    void setFlippedX(bool flipped) { _flippedX = flipped; }
    void setFlippedY(bool flipped) { _flippedY = flipped; }
    bool isFlippedX() const { return _flippedX; }
    bool isFlippedY() const { return _flippedY; }

    // The frame name or file name the sprite was made from, for dumps.
    const std::string& getResourceName() const { return _resourceName; }

    // The quad this sprite would draw under `nodeToWorld`; false when it
    // draws nothing (no texture, empty rect).
    bool buildQuad(const AffineTransform& nodeToWorld, Quad& out) const;
    void draw(RenderQueue& queue, const AffineTransform& nodeToWorld) override;

protected:
    Sprite();

    RefPtr<Texture2D> _texture;
    RefPtr<SpriteFrame> _frame;
    Rect _rect;               // in the texture, pixels
    bool _rectRotated = false;
    Vec2 _offset;             // trimming offset, as in SpriteFrame
    Size _untrimmedSize;
    bool _flippedX = false;
    bool _flippedY = false;
    std::string _resourceName;
};

}  // namespace engine
