// The render queue's batching: quads of one texture and blend mode share a
// draw call unless a quad drawn between them overlaps, so the picture is the
// one the scene's order gives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/Renderer.h"

using namespace engine;

namespace {

// Stands in for textures: the queue only compares their addresses.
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
