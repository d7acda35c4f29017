// The render queue's batching: quads of one texture and blend mode share a
// draw call unless a quad drawn between them overlaps, so the picture is the
// one the scene's order gives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"

using namespace engine;

namespace {

// Stands in for textures: the queue only compares their addresses (and asks
// real ones, below, for a white texel).
const Texture2D* const A = reinterpret_cast<const Texture2D*>(0x1000);
const Texture2D* const B = reinterpret_cast<const Texture2D*>(0x2000);

// What the device was sent: per draw call its texture, blend mode and the
// left edges of its quads, in the order drawn.
struct Call {
    const Texture2D* texture;
    BlendMode blend;
    std::vector<float> lefts;
};

class RecordingDevice : public RenderDevice {
public:
    void beginFrame(const Size&, const Color4B&) override {}
    void drawTriangles(const Texture2D* texture, const std::vector<Vertex>& vertices,
                       const std::vector<int>& indices) override {
        drawTriangles(texture, vertices, indices, BlendMode::Alpha);
    }
    void drawTriangles(const Texture2D* texture, const std::vector<Vertex>& vertices, const std::vector<int>& indices,
                       BlendMode blend) override {
        Call call{texture, blend, {}};
        EXPECT_EQ(indices.size() * 4, vertices.size() * 6);
        for (size_t v = 0; v < vertices.size(); v += 4) call.lefts.push_back(vertices[v].position.x);
        calls.push_back(call);
    }
    void endFrame() override {}
    std::vector<Call> calls;
};

// A square of side 10 with its left edge at x.
Quad square(float x, float y = 0) {
    Quad q;
    const float corners[4][2] = {{0, 0}, {10, 0}, {0, 10}, {10, 10}};
    for (int c = 0; c < 4; ++c) q.corners[c].position = Vec2(x + corners[c][0], y + corners[c][1]);
    return q;
}

struct Drawn {
    const Texture2D* texture;
    float x;
    BlendMode blend;
};

std::vector<Call> draw(RenderQueue& queue, const std::vector<Drawn>& quads) {
    RecordingDevice device;
    queue.begin();
    for (const Drawn& d : quads) queue.addQuad(d.texture, square(d.x), d.blend);
    queue.end(&device);
    return device.calls;
}

}  // namespace

TEST(RenderQueue, QuadsJoinTheLatestBatchOfTheirTextureWhenNothingBetweenOverlapsThem) {
    RenderQueue queue;
    const BlendMode alpha = BlendMode::Alpha;
    // Icons (A) each with its count (B) beside it, as a dock draws them.
    std::vector<Call> calls = draw(queue, {{A, 0, alpha}, {B, 12, alpha}, {A, 30, alpha}, {B, 42, alpha}});
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].texture, A);
    EXPECT_EQ(calls[0].lefts, (std::vector<float>{0, 30}));
    EXPECT_EQ(calls[1].texture, B);
    EXPECT_EQ(calls[1].lefts, (std::vector<float>{12, 42}));
    EXPECT_EQ(queue.stats().drawCalls, 2);
    EXPECT_EQ(queue.stats().quads, 4);
    EXPECT_EQ(queue.stats().textures, 2);
}

TEST(RenderQueue, AQuadOverlappingOneDrawnAfterTheBatchStartsANewBatch) {
    const BlendMode alpha = BlendMode::Alpha;
    const struct {
        const char* what;
        std::vector<Drawn> quads;
        std::vector<const Texture2D*> textures;  // of the calls, in order
    } cases[] = {
        // B covers part of the second A: that A must be drawn over B.
        {"overlap", {{A, 0, alpha}, {B, 25, alpha}, {A, 30, alpha}}, {A, B, A}},
        // Touching edges share no area.
        {"touching", {{A, 0, alpha}, {B, 20, alpha}, {A, 30, alpha}}, {A, B}},
        // The first A's batch is not reachable past the overlapping B; the
        // later A joins the latest A batch instead.
        {"latest batch", {{A, 0, alpha}, {B, 25, alpha}, {A, 30, alpha}, {B, 60, alpha}, {A, 90, alpha}},
         {A, B, A}},
        // Another blend mode is another batch, even on the same texture.
        {"blend", {{A, 0, alpha}, {A, 20, BlendMode::Additive}, {A, 40, alpha}}, {A, A}},
        // Untextured quads batch together too.
        {"untextured", {{nullptr, 0, alpha}, {A, 20, alpha}, {nullptr, 40, alpha}}, {nullptr, A}},
    };
    for (const auto& c : cases) {
        RenderQueue queue;
        std::vector<Call> calls = draw(queue, c.quads);
        std::vector<const Texture2D*> textures;
        for (const Call& call : calls) textures.push_back(call.texture);
        EXPECT_EQ(textures, c.textures) << c.what;
    }
}

TEST(RenderQueue, NothingMovesAcrossAFlush) {
    RenderQueue queue;
    RecordingDevice device;
    queue.begin();
    queue.addQuad(A, square(0));
    queue.flush(&device);  // a clip mask begins here
    queue.addQuad(B, square(20));
    queue.addQuad(A, square(40));
    queue.end(&device);
    ASSERT_EQ(device.calls.size(), 3u);
    EXPECT_EQ(device.calls[0].lefts, std::vector<float>{0});
    EXPECT_EQ(device.calls[2].lefts, std::vector<float>{40});
    EXPECT_EQ(queue.stats().drawCalls, 3);
    EXPECT_EQ(queue.stats().textures, 2);
}

namespace {

// A 16 x 8 atlas with a white patch centred on pixel (4, 2), and one without.
struct Atlases {
    RefPtr<Texture2D> withWhite{Texture2D::createWithRGBA(16, 8, std::vector<uint8_t>(16 * 8 * 4, 255))};
    RefPtr<Texture2D> plain{Texture2D::createWithRGBA(16, 8, std::vector<uint8_t>(16 * 8 * 4, 255))};
    Atlases() {
        AutoreleasePool::getInstance()->clear();  // held here alone, freed with the fixture
        EXPECT_TRUE(withWhite->setWhiteTexel(Vec2(4, 2)));
    }
};

Quad colourSquare(float x, const Color4B& colour) {
    Quad q = square(x);
    for (Vertex& v : q.corners) v.color = colour;
    return q;
}

// Records the vertices of each call too.
class VertexDevice : public RecordingDevice {
public:
    void drawTriangles(const Texture2D* texture, const std::vector<Vertex>& vertices, const std::vector<int>& indices,
                       BlendMode blend) override {
        RecordingDevice::drawTriangles(texture, vertices, indices, blend);
        drawn.push_back(vertices);
    }
    using RecordingDevice::drawTriangles;
    std::vector<std::vector<Vertex>> drawn;
};

}  // namespace

TEST(RenderQueue, AColourQuadJoinsTheBatchOfAnAtlasWithAWhiteTexelDrawnFromThatTexel) {
    Atlases atlases;
    RenderQueue queue;
    VertexDevice device;
    const Color4B dim(0, 0, 0, 30);
    queue.begin();
    queue.addQuad(atlases.withWhite.get(), square(0));
    queue.addColourQuad(colourSquare(5, dim));  // over the sprite: still after it in the batch
    queue.addQuad(atlases.withWhite.get(), square(30));
    queue.end(&device);
    ASSERT_EQ(device.calls.size(), 1u);
    EXPECT_EQ(device.calls[0].texture, atlases.withWhite.get());
    EXPECT_EQ(device.calls[0].lefts, (std::vector<float>{0, 5, 30}));
    EXPECT_EQ(queue.stats().drawCalls, 1);
    EXPECT_EQ(queue.stats().textures, 1);
    for (int c = 4; c < 8; ++c) {
        const Vertex& v = device.drawn[0][static_cast<size_t>(c)];
        EXPECT_FLOAT_EQ(v.u, 4.0f / 16.0f);
        EXPECT_FLOAT_EQ(v.v, 2.0f / 8.0f);
        EXPECT_EQ(v.color.a, 30) << "the colour stays the vertex colour";
    }
}

TEST(RenderQueue, AColourQuadThatCannotJoinAnAtlasStaysUntextured) {
    Atlases atlases;
    const Color4B red(255, 0, 0, 255);
    const struct {
        const char* what;
        bool whiteFirst;       // the first sprite's atlas has a white texel
        float coverX;          // a plain-atlas sprite drawn between, at this x (-1: none)
        float colourX;
        std::vector<bool> textured;  // per call: textured?
    } cases[] = {
        {"no white texel in the atlas", false, -1, 5, {true, false}},
        {"a sprite of another atlas lies over it in between", true, 3, 5, {true, true, false}},
        {"the sprite in between lies clear of it", true, 40, 5, {true, true}},
    };
    for (const auto& c : cases) {
        RenderQueue queue;
        RecordingDevice device;
        queue.begin();
        queue.addQuad(c.whiteFirst ? atlases.withWhite.get() : atlases.plain.get(), square(0));
        if (c.coverX >= 0) queue.addQuad(atlases.plain.get(), square(c.coverX));
        queue.addColourQuad(colourSquare(c.colourX, red));
        queue.end(&device);
        std::vector<bool> textured;
        for (const Call& call : device.calls) textured.push_back(call.texture != nullptr);
        EXPECT_EQ(textured, c.textured) << c.what;
    }
}

TEST(Texture2D, RefusesAWhiteTexelTooCloseToTheEdge) {
    RefPtr<Texture2D> texture{Texture2D::createWithRGBA(8, 8, std::vector<uint8_t>(8 * 8 * 4, 255))};
    AutoreleasePool::getInstance()->clear();
    EXPECT_FALSE(texture->setWhiteTexel(Vec2(0.5f, 4)));
    EXPECT_FALSE(texture->setWhiteTexel(Vec2(4, 7.5f)));
    EXPECT_FALSE(texture->hasWhiteTexel());
    EXPECT_TRUE(texture->setWhiteTexel(Vec2(7, 1)));
    EXPECT_TRUE(texture->hasWhiteTexel());
}
