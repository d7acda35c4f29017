// The clipping scene shared by the headless record test and the window's
// screenshot test: a five-pointed star mask (opaque inside, a faint halo of
// alpha 8 around it, clear beyond) over vertical red and blue stripes that
// cover the whole 2048 x 1536 design, on black.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/render/Texture2D.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

namespace star_over_stripes {

constexpr int kStarTexels = 256;      // the star picture, square
constexpr float kStarScale = 4.0f;    // shown 1024 points wide
constexpr float kOuter = 120.0f, kInner = 48.0f, kHalo = 20.0f;  // texels
constexpr float kStripePoints = 256.0f;  // one stripe, in design points
constexpr uint8_t kHaloAlpha = 8;        // below a threshold of 0.05
const engine::Vec2 kCentre(1024, 768);

inline std::vector<engine::Vec2> starOutline() {
    std::vector<engine::Vec2> points;
    for (int i = 0; i < 10; ++i) {
        float angle = static_cast<float>(M_PI) * (0.5f + static_cast<float>(i) / 5.0f);
        float r = i % 2 == 0 ? kOuter : kInner;
        // Texel space, y down from the top row; the star points up on screen.
        points.emplace_back(128.0f + r * std::cos(angle), 128.0f - r * std::sin(angle));
    }
    return points;
}

inline bool insidePolygon(const std::vector<engine::Vec2>& poly, engine::Vec2 p) {
    bool in = false;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const engine::Vec2 &a = poly[i], &b = poly[j];
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) in = !in;
    }
    return in;
}

inline float distanceToOutline(const std::vector<engine::Vec2>& poly, engine::Vec2 p) {
    float best = 1e9f;
    for (size_t i = 0; i < poly.size(); ++i) {
        engine::Vec2 a = poly[i], b = poly[(i + 1) % poly.size()];
        engine::Vec2 ab = b - a;
        float t = std::clamp((p - a).dot(ab) / ab.lengthSquared(), 0.0f, 1.0f);
        best = std::min(best, p.distance(a + ab * t));
    }
    return best;
}

// A design point in the star picture's texels.
inline engine::Vec2 toStarTexels(engine::Vec2 design) {
    return {(design.x - kCentre.x) / kStarScale + 128.0f, 128.0f - (design.y - kCentre.y) / kStarScale};
}

inline bool insideStar(engine::Vec2 design) { return insidePolygon(starOutline(), toStarTexels(design)); }
// Distance from the star's edge, in design points.
inline float fromStarEdge(engine::Vec2 design) {
    return distanceToOutline(starOutline(), toStarTexels(design)) * kStarScale;
}
inline bool inHalo(engine::Vec2 design) { return !insideStar(design) && fromStarEdge(design) < kHalo * kStarScale; }

inline engine::Texture2D* makeStar() {
    std::vector<uint8_t> px(kStarTexels * kStarTexels * 4, 255);
    auto outline = starOutline();
    for (int y = 0; y < kStarTexels; ++y) {
        for (int x = 0; x < kStarTexels; ++x) {
            engine::Vec2 c(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
            uint8_t a = 0;
            if (insidePolygon(outline, c)) {
                a = 255;
            } else if (distanceToOutline(outline, c) < kHalo) {
                a = kHaloAlpha;
            }
            px[(static_cast<size_t>(y) * kStarTexels + x) * 4 + 3] = a;
        }
    }
    return engine::Texture2D::createWithRGBA(kStarTexels, kStarTexels, px);
}

// Vertical stripes, 8 texels each, red first; shown at scale 32 from x = 0.
inline engine::Texture2D* makeStripes() {
    std::vector<uint8_t> px(64 * 64 * 4, 0);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            uint8_t* p = &px[(static_cast<size_t>(y) * 64 + x) * 4];
            bool red = (x / 8) % 2 == 0;
            p[0] = red ? 255 : 0;
            p[2] = red ? 0 : 255;
            p[3] = 255;
        }
    }
    return engine::Texture2D::createWithRGBA(64, 64, px);
}

inline bool redStripe(engine::Vec2 design) { return static_cast<int>(std::floor(design.x / kStripePoints)) % 2 == 0; }
inline float fromStripeEdge(engine::Vec2 design) {
    float m = std::fmod(design.x, kStripePoints);
    return std::min(m, kStripePoints - m);
}

// The scene: black, then the clipping node (star stencil, stripes content).
inline engine::Scene* makeScene(float alphaThreshold, bool inverted, engine::ClippingNode** clipOut = nullptr) {
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(engine::LayerColor::create({0, 0, 0, 255}));
    engine::Sprite* star = engine::Sprite::createWithTexture(makeStar());
    star->setPosition(kCentre);
    star->setScale(kStarScale);
    engine::Node* stencil = engine::Node::create();
    stencil->addChild(star);
    engine::ClippingNode* clip = engine::ClippingNode::create(stencil);
    clip->setAlphaThreshold(alphaThreshold);
    clip->setInverted(inverted);
    engine::Sprite* stripes = engine::Sprite::createWithTexture(makeStripes());
    stripes->setPosition(kCentre);
    stripes->setScale(32.0f);
    clip->addChild(stripes);
    scene->addChild(clip);
    if (clipOut) *clipOut = clip;
    return scene;
}

}  // namespace star_over_stripes
