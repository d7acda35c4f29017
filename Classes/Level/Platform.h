// A terrain piece of the level: a sprite (a picture only for falling pieces)
// carrying the piece's flags and geometry in pixels, and the physics fixture
// the contact rules compare against.
//
// Create() makes a piece without a picture; CreateWithPicture(file, texture)
// one showing the picture found in the texture cache for that file (null, a
// missing file: logged, and a piece without a picture, so the level still
// plays). The anchor is (0, 0). The fixture belongs to the play scene's physics world
// and lives as long as it.
//
// A level makes its pieces by the hundred and lets go of them together with
// its scene, so pieces are carved from blocks of kPiecesPerBlock (one heap
// allocation a block, not one a piece); a block goes back to the heap as soon
// as the last piece carved from it is deleted. Pieces are made and deleted on
// the main thread only, as every node.
#pragma once

#include <cstddef>
#include <string>

#include "engine/scene/Sprite.h"

class b2Fixture;
struct LevelPlatformInfo;

class Platform final : public engine::Sprite {
public:
    static Platform* Create();
    static Platform* CreateWithPicture(std::string file, engine::Texture2D* texture);
    const char* getTypeName() const override { return "Platform"; }

    // Copies the flags and geometry read from the map; `id` is the 1-based
    // load order.
    void SetFromInfo(const LevelPlatformInfo& info, int id);

    // The height of the piece's top at x, where its body is now: the top runs
    // straight from the top-left corner to the top-right one (a slope), and a
    // falling piece's top goes down with it. Clamped to the piece's ends.
    float TopAt(float x) const;
    // Where a falling piece's picture goes for its body at `bodyPixels`: its
    // top edge on the piece's top, so the plank is drawn where he stands
    // (a picture taller than the piece hangs below it).
    engine::Vec2 PicturePosition(const engine::Vec2& bodyPixels) const;

    bool m_canDig = false;
    bool m_canDrill = false;
    bool m_climbable = false;
    bool m_wall = false;
    bool m_canDropIcon = false;
    bool m_needUmbrellaRight = false;
    bool m_needUmbrellaLeft = false;
    bool m_falling = false;
    bool m_leftRight = false;
    bool m_upDown = false;
    int m_id = 0;
    int m_degree = 0;
    float m_right = 0;
    float m_top = 0;
    float m_left = 0;
    float m_bottom = 0;
    float m_originX = 0;
    float m_originY = 0;
    float m_maxMove = 0;
    float m_topLeftHeight = 0;
    float m_topRightHeight = 0;
    int m_name = 0;
    float m_centreX = 0;
    float m_centreY = 0;
    float m_width = 0;
    float m_height = 0;
    b2Fixture* m_fixture = nullptr;

    static constexpr int kPiecesPerBlock = 32;
    static void* operator new(std::size_t size);
    static void operator delete(void* storage);

protected:
    Platform() = default;
};
