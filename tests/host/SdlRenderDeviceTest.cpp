// Draws small known pictures through the SDL device on an off-screen window
// and compares the read-back pixels with the picture the geometry describes.
#include "engine/backend/sdl/SdlRenderDevice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <vector>

#include <unistd.h>

#include <SDL_image.h>

#include "engine/backend/sdl/SdlFontRasterizer.h"
#include "engine/backend/sdl/SdlWindow.h"
#include "engine/base/Director.h"
#include "engine/base/GLView.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/text/Label.h"
#include "support/StarOverStripes.h"

using engine::Color4B;
using engine::Quad;
using engine::RenderQueue;
using engine::Vec2;

namespace {

// 128 x 96 pixels show the 2048 x 1536 design: 16 design points a pixel.
constexpr int kW = 128, kH = 96;
constexpr float kPointsPerPixel = 16.0f;

struct Rgb {
    int r, g, b;
};

Quad quad(Vec2 bl, Vec2 br, Vec2 tl, Vec2 tr, Color4B c) {
    Quad q;
    Vec2 p[4] = {bl, br, tl, tr};
    float uv[4][2] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
    for (int i = 0; i < 4; ++i) {
        q.corners[i].position = p[i];
        q.corners[i].u = uv[i][0];
        q.corners[i].v = uv[i][1];
        q.corners[i].color = c;
    }
    return q;
}

Quad rect(float x, float y, float w, float h, Color4B c) {
    return quad({x, y}, {x + w, y}, {x, y + h}, {x + w, y + h}, c);
}

// Is the design point inside the convex polygon (corners in order)?
bool inside(const std::vector<Vec2>& poly, Vec2 p) {
    bool pos = false, neg = false;
    for (size_t i = 0; i < poly.size(); ++i) {
        Vec2 a = poly[i], b = poly[(i + 1) % poly.size()];
        float cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
        pos |= cross > 0;
        neg |= cross < 0;
    }
    return !(pos && neg);
}

float distanceToEdges(const std::vector<Vec2>& poly, Vec2 p) {
    float best = 1e9f;
    for (size_t i = 0; i < poly.size(); ++i) {
        Vec2 a = poly[i], b = poly[(i + 1) % poly.size()];
        Vec2 ab = b - a;
        float t = std::fmax(0.0f, std::fmin(1.0f, (p - a).dot(ab) / ab.lengthSquared()));
        best = std::fmin(best, p.distance(a + ab * t));
    }
    return best;
}

class SdlRenderDeviceTest : public testing::Test {
protected:
    void SetUp() override {
        engine::SdlWindow::Options o;
        o.width = kW;
        o.height = kH;
        o.hidden = true;
        if (!window.open(o)) GTEST_SKIP() << "no off-screen SDL window here";
        device = window.getDevice();
    }

    // Compares every pixel whose centre lies more than 1.5 pixels from an
    // edge of the listed shapes with the colour `expected` gives it.
    void expectPicture(const std::vector<std::vector<Vec2>>& shapes, const std::function<Rgb(Vec2)>& expected,
                       int tolerance = 6) {
        int w = 0, h = 0;
        std::vector<unsigned char> px;
        ASSERT_TRUE(device->readPixels(w, h, px));
        ASSERT_EQ(w, kW);
        ASSERT_EQ(h, kH);
        int compared = 0, wrong = 0;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                Vec2 design((x + 0.5f) * kPointsPerPixel, (kH - (y + 0.5f)) * kPointsPerPixel);
                bool nearEdge = false;
                for (const auto& s : shapes) nearEdge |= distanceToEdges(s, design) < 1.5f * kPointsPerPixel;
                if (nearEdge) continue;
                ++compared;
                Rgb want = expected(design);
                const unsigned char* p = &px[(static_cast<size_t>(y) * w + x) * 4];
                if (std::abs(p[0] - want.r) > tolerance || std::abs(p[1] - want.g) > tolerance ||
                    std::abs(p[2] - want.b) > tolerance) {
                    if (++wrong <= 5) {
                        ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << int(p[0]) << "," << int(p[1]) << ","
                                      << int(p[2]) << " instead of " << want.r << "," << want.g << "," << want.b;
                    }
                }
            }
        }
        EXPECT_GT(compared, kW * kH / 2);
        EXPECT_EQ(wrong, 0);
    }

    void TearDown() override {
        // The device goes with the window: the director must not keep it.
        engine::Director::getInstance()->setRenderDevice(nullptr);
        engine::Director::getInstance()->reset();
        engine::AutoreleasePool::getInstance()->clear();
    }

    engine::SdlWindow window;
    engine::SdlRenderDevice* device = nullptr;
};

}  // namespace

TEST_F(SdlRenderDeviceTest, ColourQuadsLandWhereTheDesignPutsThemWithTheYAxisUp) {
    RenderQueue queue;
    queue.setDevice(device);
    device->beginFrame({2048, 1536}, {0, 0, 255, 255});
    queue.begin();
    // Bottom-left quarter red; a half-transparent white band across the top.
    queue.addQuad(nullptr, rect(0, 0, 1024, 768, {255, 0, 0, 255}));
    queue.addQuad(nullptr, rect(0, 1152, 2048, 384, {255, 255, 255, 128}));
    queue.end(device);
    device->endFrame();
    EXPECT_EQ(queue.stats().drawCalls, 1);  // both untextured: one batch
    std::vector<Vec2> red = {{0, 0}, {1024, 0}, {1024, 768}, {0, 768}};
    std::vector<Vec2> band = {{0, 1152}, {2048, 1152}, {2048, 1536}, {0, 1536}};
    expectPicture({red, band}, [&](Vec2 p) {
        if (inside(red, p)) return Rgb{255, 0, 0};
        if (inside(band, p)) return Rgb{128, 128, 255};  // white at alpha 128 over blue
        return Rgb{0, 0, 255};
    });
}

TEST_F(SdlRenderDeviceTest, ARotatedTexturedQuadIsDrawnExactlyWithItsTextureAndTint) {
    // A 2 x 1 texture: left texel green, right texel white (tinted to yellow below).
    std::vector<uint8_t> pixels = {0, 255, 0, 255, 255, 255, 255, 255};
    engine::Texture2D* texture = engine::Texture2D::createWithRGBA(2, 1, pixels);
    ASSERT_NE(texture, nullptr);
    texture->retain();
    // A square of 800 points turned 45 degrees about (1024, 768).
    Vec2 c(1024, 768);
    float r = 400.0f * std::sqrt(2.0f);
    Vec2 bottom(c.x, c.y - r), right(c.x + r, c.y), top(c.x, c.y + r), left(c.x - r, c.y);
    RenderQueue queue;
    queue.setDevice(device);
    device->beginFrame({2048, 1536}, {0, 0, 0, 255});
    queue.begin();
    // Corners BL, BR, TL, TR of the turned square: left, bottom, top, right.
    queue.addQuad(texture, quad(left, bottom, top, right, {255, 255, 0, 255}));
    queue.end(device);
    device->endFrame();
    EXPECT_EQ(device->getUploadedTextureCount(), 1u);
    std::vector<Vec2> square = {left, bottom, right, top};
    // u is 0 along the edge from the left corner to the top one and 1 along
    // the opposite edge; the texel centres sit at u = 1/4 and u = 3/4.
    Vec2 towardsU = (bottom - left) / 800.0f;
    expectPicture({square}, [&](Vec2 p) {
        if (!inside(square, p)) return Rgb{0, 0, 0};
        float u = (p - left).dot(towardsU) / 800.0f;
        if (u <= 0.25f) return Rgb{0, 255, 0};   // green, tinted yellow, stays green
        if (u >= 0.75f) return Rgb{255, 255, 0};  // white tinted yellow
        // Linear filtering between the two texel centres.
        return Rgb{static_cast<int>(std::lround(255.0f * (u - 0.25f) * 2.0f)), 255, 0};
    }, 12);
    texture->release();
}

TEST_F(SdlRenderDeviceTest, AClipMaskHidesWhatLiesOutsideItsBoundsUntilPopped) {
    RenderQueue queue;
    queue.setDevice(device);
    device->beginFrame({2048, 1536}, {0, 0, 0, 255});
    queue.begin();
    device->beginClipMask({});
    queue.addQuad(nullptr, rect(512, 512, 512, 512, {255, 255, 255, 255}));
    queue.flush(device);
    device->endClipMask();
    queue.addQuad(nullptr, rect(0, 0, 2048, 1536, {255, 0, 0, 255}));  // clipped to the mask
    queue.flush(device);
    device->popClip();
    queue.addQuad(nullptr, rect(1536, 0, 512, 512, {0, 255, 0, 255}));  // after the pop: unclipped
    queue.end(device);
    device->endFrame();
    std::vector<Vec2> mask = {{512, 512}, {1024, 512}, {1024, 1024}, {512, 1024}};
    std::vector<Vec2> green = {{1536, 0}, {2048, 0}, {2048, 512}, {1536, 512}};
    expectPicture({mask, green}, [&](Vec2 p) {
        if (inside(mask, p)) return Rgb{255, 0, 0};
        if (inside(green, p)) return Rgb{0, 255, 0};
        return Rgb{0, 0, 0};
    });
}

// The screenshot of a star-shaped mask (with a faint halo below the
// threshold) over stripes: stripes exactly inside the star, black elsewhere,
// or the other way round when inverted. The bounding box of the star would
// show stripes between its points.
TEST_F(SdlRenderDeviceTest, AStarMaskShowsTheStripesOnlyInsideTheStarOrOnlyOutsideWhenInverted) {
    if (!device->clipsExactly()) GTEST_SKIP() << "this renderer clips to bounds only";
    namespace sos = star_over_stripes;
    engine::Director* director = engine::Director::getInstance();
    engine::GLView* view = engine::GLView::create("clip test");
    view->setFrameSize(kW, kH);
    view->setDesignResolutionSize(2048, 1536, engine::ResolutionPolicy::FIXED_HEIGHT);
    director->setOpenGLView(view);
    director->setRenderDevice(device);
    for (bool inverted : {false, true}) {
        SCOPED_TRACE(inverted ? "inverted" : "not inverted");
        if (inverted) {
            director->replaceScene(sos::makeScene(0.05f, true));
        } else {
            director->runWithScene(sos::makeScene(0.05f, false));
        }
        director->mainLoop();
        int w = 0, h = 0;
        std::vector<unsigned char> px;
        ASSERT_TRUE(device->readPixels(w, h, px));
        int stripesInStar = 0, blackInStar = 0, wrong = 0;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                Vec2 p((x + 0.5f) * kPointsPerPixel, (kH - (y + 0.5f)) * kPointsPerPixel);
                if (sos::fromStarEdge(p) < 1.5f * kPointsPerPixel || sos::fromStripeEdge(p) < kPointsPerPixel) continue;
                bool star = sos::insideStar(p);
                Rgb want = star != inverted ? (sos::redStripe(p) ? Rgb{255, 0, 0} : Rgb{0, 0, 255}) : Rgb{0, 0, 0};
                const unsigned char* q = &px[(static_cast<size_t>(y) * w + x) * 4];
                bool ok = std::abs(q[0] - want.r) <= 6 && std::abs(q[1] - want.g) <= 6 && std::abs(q[2] - want.b) <= 6;
                if (star && want.r + want.b > 0) ++stripesInStar;
                if (star && want.r + want.b == 0) ++blackInStar;
                if (!ok && ++wrong <= 5) {
                    ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << int(q[0]) << "," << int(q[1]) << ","
                                  << int(q[2]) << " instead of " << want.r << "," << want.g << "," << want.b;
                }
            }
        }
        EXPECT_EQ(wrong, 0);
        EXPECT_GT(inverted ? blackInStar : stripesInStar, 300);  // the star is really there
    }
}

// The clip targets are kept from frame to frame and cleared only where they
// were drawn: a mask of an earlier frame must not show in a later one, and a
// clip inside a clip shows only where both masks do.
TEST_F(SdlRenderDeviceTest, ClipMasksLeaveNothingForTheNextFrameAndNestedMasksIntersect) {
    if (!device->clipsExactly()) GTEST_SKIP() << "this renderer clips to bounds only";
    RenderQueue queue;
    queue.setDevice(device);
    auto clipped = [&](const std::vector<Quad>& masks, const Quad& content) {
        queue.flush(device);
        device->beginClipMask({});
        for (const Quad& m : masks) queue.addQuad(nullptr, m);
        queue.flush(device);
        device->endClipMask();
        queue.addQuad(nullptr, content);
        queue.flush(device);
        device->popClip();
    };
    // Frame 1: a mask over the whole output.
    device->beginFrame({2048, 1536}, {0, 0, 0, 255});
    queue.begin();
    clipped({rect(0, 0, 2048, 1536, {255, 255, 255, 255})}, rect(0, 0, 2048, 1536, {255, 0, 0, 255}));
    queue.end(device);
    device->endFrame();
    // Frame 2: two bars on the right with a gap between them, and inside
    // them (nested) the top half.
    device->beginFrame({2048, 1536}, {0, 0, 0, 255});
    queue.begin();
    queue.flush(device);
    device->beginClipMask({});
    queue.addQuad(nullptr, rect(1280, 256, 128, 1024, {255, 255, 255, 255}));
    queue.addQuad(nullptr, rect(1664, 256, 128, 1024, {255, 255, 255, 255}));
    queue.flush(device);
    device->endClipMask();
    queue.addQuad(nullptr, rect(0, 0, 2048, 1536, {255, 0, 0, 255}));
    clipped({rect(0, 768, 2048, 768, {255, 255, 255, 255})}, rect(0, 0, 2048, 1536, {0, 255, 0, 255}));
    queue.flush(device);
    device->popClip();
    queue.end(device);
    device->endFrame();
    std::vector<Vec2> left = {{1280, 256}, {1408, 256}, {1408, 1280}, {1280, 1280}};
    std::vector<Vec2> right = {{1664, 256}, {1792, 256}, {1792, 1280}, {1664, 1280}};
    std::vector<Vec2> half = {{0, 768}, {2048, 768}, {2048, 1536}, {0, 1536}};
    expectPicture({left, right, half}, [&](Vec2 p) {
        // Between the bars too: the first frame's mask is gone.
        if (!inside(left, p) && !inside(right, p)) return Rgb{0, 0, 0};
        return inside(half, p) ? Rgb{0, 255, 0} : Rgb{255, 0, 0};
    });
}

TEST_F(SdlRenderDeviceTest, ASavedScreenshotIsAnOpaquePngOfTheFrame) {
    RenderQueue queue;
    queue.setDevice(device);
    device->beginFrame({2048, 1536}, {10, 20, 30, 255});
    queue.begin();
    queue.addQuad(nullptr, rect(0, 0, 1024, 1536, {200, 100, 50, 255}));
    queue.end(device);
    device->endFrame();
    std::filesystem::path file = std::filesystem::temp_directory_path() /
                                 ("brambleway-device-shot-" + std::to_string(getpid()) + ".png");
    ASSERT_TRUE(device->savePNG(file.string()));
    SDL_Surface* loaded = IMG_Load(file.string().c_str());
    ASSERT_NE(loaded, nullptr);
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(rgba, nullptr);
    EXPECT_EQ(rgba->w, kW);
    EXPECT_EQ(rgba->h, kH);
    auto at = [&](int x, int y) { return static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch + x * 4; };
    const uint8_t* leftHalf = at(10, 50);
    const uint8_t* rightHalf = at(120, 50);
    EXPECT_EQ((std::vector<int>{leftHalf[0], leftHalf[1], leftHalf[2], leftHalf[3]}), (std::vector<int>{200, 100, 50, 255}));
    EXPECT_EQ((std::vector<int>{rightHalf[0], rightHalf[1], rightHalf[2], rightHalf[3]}), (std::vector<int>{10, 20, 30, 255}));
    SDL_FreeSurface(rgba);
    std::filesystem::remove(file);
}

TEST_F(SdlRenderDeviceTest, AWriteToAMissingFolderFailsAndSaysSo) {
    device->beginFrame({2048, 1536}, {0, 0, 0, 255});
    device->endFrame();
    EXPECT_FALSE(device->savePNG("/nonexistent-folder-for-brambleway/shot.png"));
}

TEST_F(SdlRenderDeviceTest, ANestedMirroredRotatedSpriteIsDrawnWhereItsTransformsPutIt) {
    engine::Director* director = engine::Director::getInstance();
    engine::GLView* view = engine::GLView::create("device test");
    view->setFrameSize(kW, kH);
    view->setDesignResolutionSize(2048, 1536, engine::ResolutionPolicy::FIXED_HEIGHT);
    director->setOpenGLView(view);
    director->setRenderDevice(device);

    // A 400 x 200 magenta picture, one texel per design point.
    std::vector<uint8_t> pixels(400 * 200 * 4);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = 255;
        pixels[i + 1] = 0;
        pixels[i + 2] = 255;
        pixels[i + 3] = 255;
    }
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(engine::LayerColor::create({0, 64, 0, 255}));
    engine::Node* parent = engine::Node::create();
    parent->setPosition(1024, 768);
    parent->setRotation(30);  // clockwise
    scene->addChild(parent);
    engine::Sprite* sprite = engine::Sprite::createWithTexture(engine::Texture2D::createWithRGBA(400, 200, pixels));
    ASSERT_NE(sprite, nullptr);
    sprite->setPosition(200, 0);
    sprite->setScale(-1.5f, 0.75f);  // mirrored
    sprite->setRotation(15);
    parent->addChild(sprite);
    director->runWithScene(scene);
    director->mainLoop();

    // The corners by the rules: anchor (0.5, 0.5), then scale, then rotate
    // clockwise (y up), then the position; the same for the parent.
    auto clockwise = [](Vec2 p, float degrees) {
        float r = degrees * static_cast<float>(M_PI) / 180.0f;
        return Vec2(p.x * std::cos(r) + p.y * std::sin(r), -p.x * std::sin(r) + p.y * std::cos(r));
    };
    std::vector<Vec2> corners;
    for (Vec2 local : {Vec2(0, 0), Vec2(400, 0), Vec2(400, 200), Vec2(0, 200)}) {
        Vec2 p = local - Vec2(200, 100);
        p = Vec2(p.x * -1.5f, p.y * 0.75f);
        p = clockwise(p, 15) + Vec2(200, 0);
        corners.push_back(clockwise(p, 30) + Vec2(1024, 768));
    }
    // Mirroring reverses the winding; the inside test does not care.
    expectPicture({corners}, [&](Vec2 p) { return inside(corners, p) ? Rgb{255, 0, 255} : Rgb{0, 64, 0}; });
}

TEST_F(SdlRenderDeviceTest, ASystemFontLabelIsDrawnInItsColourWithinItsBox) {
    engine::SdlFontRasterizer fonts;
    engine::SystemFontRasterizer::install(&fonts);
    struct Uninstall {
        ~Uninstall() { engine::SystemFontRasterizer::install(nullptr); }
    } uninstall;
    engine::Director* director = engine::Director::getInstance();
    engine::GLView* view = engine::GLView::create("label test");
    view->setFrameSize(kW, kH);
    view->setDesignResolutionSize(2048, 1536, engine::ResolutionPolicy::FIXED_HEIGHT);
    director->setOpenGLView(view);
    director->setRenderDevice(device);
    engine::Scene* scene = engine::Scene::create();
    engine::Label* label = engine::Label::createWithSystemFont("HH", "arial", 400);
    ASSERT_NE(label, nullptr);
    label->setTextColor({255, 0, 0, 255});
    label->setAnchorPoint({0.5f, 0.5f});
    label->setPosition(1024, 768);
    scene->addChild(label);
    director->runWithScene(scene);
    director->mainLoop();

    // Red glyph pixels, all inside the label's box; black outside it.
    engine::Rect box = label->getBoundingBox();
    ASSERT_GT(box.size.width, 0);
    int w = 0, h = 0;
    std::vector<unsigned char> px;
    ASSERT_TRUE(device->readPixels(w, h, px));
    int red = 0, stray = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const unsigned char* p = &px[(static_cast<size_t>(y) * w + x) * 4];
            Vec2 design((x + 0.5f) * kPointsPerPixel, (kH - (y + 0.5f)) * kPointsPerPixel);
            bool lit = p[0] > 128;
            EXPECT_LT(p[1], 40) << "no green in red text";
            if (lit) ++red;
            if (lit && !box.containsPoint(design)) ++stray;
        }
    }
    EXPECT_GT(red, 20);
    EXPECT_EQ(stray, 0);
}
