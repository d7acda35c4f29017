// The coverage rule of clip masks, shared by every backend so that the
// headless record and the window agree pixel for pixel.
//
// A mask is the triangles drawn between RenderDevice::beginClipMask and
// endClipMask. A point is covered when some mask triangle contains it and the
// mask counts there: for a textured triangle, the texel under the point
// (nearest texel of the interpolated texture coordinate) has an alpha above
// threshold × 255; for an untextured one (colour layers), its vertex alpha is
// above it. (A colour layer drawn after sprites of an atlas with a white texel
// inside one mask joins their batch and counts as that opaque texel does.)
// A threshold of 1 or more makes every drawn pixel count, even a clear one
// (the shape of the triangles alone). The vertex colours of a
// textured mask (tint, opacity) do not change its shape.
//
// Clipped content shows where the point is covered, or, inverted, where it is
// not; nested clips show only where every one of them shows.
#pragma once

#include <cstdint>

#include "engine/render/Renderer.h"

namespace engine {

// Does a mask pixel of this alpha (0..255) count under the threshold?
inline bool clipMaskAlphaCounts(uint8_t alpha, float threshold) {
    return threshold >= 1.0f || static_cast<float>(alpha) > threshold * 255.0f;
}

// The alpha (0..255) of the texel nearest to (u, v) of an RGBA texture whose
// rows start at the top; 0 for a texture without pixels.
uint8_t clipMaskTexelAlpha(const Texture2D& texture, float u, float v);

// Does the mask triangle (a, b, c; texture null for untextured) cover the
// design point under the threshold?
bool clipMaskTriangleCovers(const Texture2D* texture, const Vertex& a, const Vertex& b, const Vertex& c,
                            const Vec2& point, float threshold);

}  // namespace engine
