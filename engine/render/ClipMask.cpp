/*
 * Decides whether a point lies under a clip mask triangle, and whether the mask counts there. The
 * triangle test interpolates texture coordinates from the corners, then reads the alpha of one
 * texel on the CPU.
 */
#include "engine/render/ClipMask.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Texture2D.h"

namespace engine {

uint8_t clipMaskTexelAlpha(const Texture2D& texture, float u, float v) {
    long w = static_cast<long>(texture.getPixelsWide());
    long h = static_cast<long>(texture.getPixelsHigh());
    const std::vector<uint8_t>& pixels = texture.getPixels();
    if (w <= 0 || h <= 0 || pixels.size() < static_cast<size_t>(w * h * 4)) return 0;
    // Floor picks the texel containing the coordinate, and the clamp keeps the far edge inside:
    // with w = 4, u = 0.5 gives column 2, while u = 1 gives 4, held to 3.
    long x = std::clamp(static_cast<long>(std::floor(u * static_cast<float>(w))), 0L, w - 1);
    long y = std::clamp(static_cast<long>(std::floor(v * static_cast<float>(h))), 0L, h - 1);
    return pixels[static_cast<size_t>((y * w + x) * 4 + 3)];
}

bool clipMaskTriangleCovers(const Texture2D* texture, const Vertex& a, const Vertex& b, const Vertex& c,
                            const Vec2& point, float threshold) {
    // Barycentric weights of the point; a degenerate triangle covers nothing.
    Vec2 ab = b.position - a.position, ac = c.position - a.position, ap = point - a.position;
    float det = ab.x * ac.y - ab.y * ac.x;
    if (det == 0.0f) return false;
    float wb = (ap.x * ac.y - ap.y * ac.x) / det;
    float wc = (ab.x * ap.y - ab.y * ap.x) / det;
    float wa = 1.0f - wb - wc;
    // A weight of exactly zero passes, so edges and corners belong to the triangle. Dividing by
    // the signed det makes either winding work.
    if (wa < 0.0f || wb < 0.0f || wc < 0.0f) return false;
    if (!texture) return clipMaskAlphaCounts(a.color.a, threshold);
    // Returning before the texel lookup avoids decoding the texture just for its shape.
    if (threshold >= 1.0f) return true;
    float u = wa * a.u + wb * b.u + wc * c.u;
    float v = wa * a.v + wb * b.v + wc * c.v;
    return clipMaskAlphaCounts(clipMaskTexelAlpha(*texture, u, v), threshold);
}

}  // namespace engine
