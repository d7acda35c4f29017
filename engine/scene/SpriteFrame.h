// One picture inside a texture: the rectangle it occupies in the texture
// (pixels, origin top left, width and height of the picture as shown), whether
// it is stored rotated, and the trimming an atlas packer applied.
//
// Rotated frames are stored turned 90 degrees clockwise, so they occupy
// rect.height x rect.width pixels of the texture from rect.origin.
// Trimmed frames: originalSize is the untrimmed size; offset is the centre of
// the kept rectangle relative to the centre of the original (pixels, y up).
// An untrimmed frame has offset (0, 0) and originalSize == rect.size.
//
// A frame whose texture is missing keeps its sizes and draws nothing.
#pragma once

#include <string>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/render/Texture2D.h"

namespace engine {

class SpriteFrame : public Ref {
public:
    // The texture is taken from the director's texture cache.
    static SpriteFrame* create(const std::string& texturePath, const Rect& rectInPixels);
    static SpriteFrame* create(const std::string& texturePath, const Rect& rectInPixels, bool rotated,
                               const Vec2& offset, const Size& originalSize);
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rectInPixels);
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rectInPixels, bool rotated,
                                          const Vec2& offset, const Size& originalSize);
    // Same signature as the texture-path form, for callers holding a texture.
    static SpriteFrame* create(Texture2D* texture, const Rect& rectInPixels, bool rotated, const Vec2& offset,
                               const Size& originalSize) {
        return createWithTexture(texture, rectInPixels, rotated, offset, originalSize);
    }

    const Rect& getRect() const { return _rect; }
    void setRect(const Rect& rect) { _rect = rect; }
    bool isRotated() const { return _rotated; }
    const Vec2& getOffset() const { return _offset; }
    const Size& getOriginalSize() const { return _originalSize; }
    Texture2D* getTexture() const { return _texture.get(); }
    // The texture file named when the frame was made ("" for pixel textures).
    const std::string& getTexturePath() const { return _texturePath; }

    // The name it was registered under in the sprite-frame cache, "" if none.
    const std::string& getName() const { return _name; }
    void setName(const std::string& name) { _name = name; }

    SpriteFrame* clone() const;

private:
    friend class SpriteFrameCache;
    SpriteFrame() = default;
    void set(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset, const Size& originalSize);

    RefPtr<Texture2D> _texture;
    std::string _texturePath;
    std::string _name;
    Rect _rect;
    bool _rotated = false;
    Vec2 _offset;
    Size _originalSize;
};

}  // namespace engine
