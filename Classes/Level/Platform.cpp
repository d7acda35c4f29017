#include "Platform.h"

#include <algorithm>
#include <new>
#include <utility>

#include <box2d/box2d.h>

#include "LevelMap.h"
#include "engine/base/Log.h"
#include "engine/render/Texture2D.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define PLATFORM_POISON(storage, bytes) ASAN_POISON_MEMORY_REGION(storage, bytes)
#define PLATFORM_UNPOISON(storage, bytes) ASAN_UNPOISON_MEMORY_REGION(storage, bytes)
#else
#define PLATFORM_POISON(storage, bytes) ((void)(storage), (void)(bytes))
#define PLATFORM_UNPOISON(storage, bytes) ((void)(storage), (void)(bytes))
#endif

namespace {

constexpr float kPixelsPerMetre = 32.0f;

// Each slot of a block is a header naming its block, then a piece (Platform
// is final: every piece has its size).
struct PieceBlock;
struct alignas(alignof(std::max_align_t)) SlotHeader {
    PieceBlock* block;
};
constexpr std::size_t kPieceBytes =
    (sizeof(Platform) + alignof(std::max_align_t) - 1) / alignof(std::max_align_t) * alignof(std::max_align_t);
constexpr std::size_t kSlotBytes = sizeof(SlotHeader) + kPieceBytes;

struct PieceBlock {
    int carved = 0;   // slots handed out, in order
    int live = 0;     // of those, pieces not yet deleted
    alignas(alignof(std::max_align_t)) unsigned char slots[Platform::kPiecesPerBlock * kSlotBytes];
};

// The block new pieces are carved from; null until the first piece, and again
// whenever it has been given back.
PieceBlock* g_openBlock = nullptr;

void* carveSlot() {
    if (!g_openBlock || g_openBlock->carved == Platform::kPiecesPerBlock) {
        // A full block stays until its last piece goes. (Default-initialised:
        // the slots are not cleared.)
        g_openBlock = new (::operator new(sizeof(PieceBlock))) PieceBlock;
    }
    PieceBlock* block = g_openBlock;
    unsigned char* slot = block->slots + static_cast<std::size_t>(block->carved) * kSlotBytes;
    ++block->carved;
    ++block->live;
    PLATFORM_UNPOISON(slot, kSlotBytes);
    reinterpret_cast<SlotHeader*>(slot)->block = block;
    return slot + sizeof(SlotHeader);
}

void giveBackSlot(SlotHeader* header) {
    PieceBlock* block = header->block;
    // A deleted piece's slot is never carved again: let the sanitised build
    // catch any use of it.
    PLATFORM_POISON(header, kSlotBytes);
    if (--block->live > 0) return;
    if (block == g_openBlock) g_openBlock = nullptr;
    PLATFORM_UNPOISON(block, sizeof(PieceBlock));
    block->~PieceBlock();
    ::operator delete(block);
}

Platform* finish(Platform* piece) {
    if (!piece->init()) {
        delete piece;
        return nullptr;
    }
    piece->setAnchorPoint(engine::Vec2(0, 0));
    piece->autorelease();
    return piece;
}

}  // namespace

void* Platform::operator new(std::size_t) { return carveSlot(); }

void Platform::operator delete(void* storage) {
    if (storage) giveBackSlot(static_cast<SlotHeader*>(storage) - 1);
}

Platform* Platform::Create() {
    // `new Platform`, not `new Platform()`: every member has its initialiser,
    // and clearing the whole piece first would cost more than the rest of it.
    return finish(new Platform);
}

Platform* Platform::CreateWithPicture(std::string file, engine::Texture2D* texture) {
    Platform* piece = finish(new Platform);
    if (!piece) return nullptr;
    if (!texture) {
        // The piece still plays; only its picture is missing.
        engine::log("Platform: no picture %s, the piece is drawn without one", file.c_str());
        return piece;
    }
    piece->setTexture(texture);
    piece->setTextureRect(engine::Rect(engine::Vec2(0, 0), texture->getContentSize()));
    piece->_resourceName = std::move(file);
    return piece;
}

void Platform::SetFromInfo(const LevelPlatformInfo& info, int id) {
    // One map flag opens the piece to both digging and drilling.
    m_canDig = info.canDig;
    m_canDrill = info.canDig;
    m_climbable = info.climb;
    m_wall = info.wall;
    m_canDropIcon = info.canDropIcon;
    m_needUmbrellaRight = info.needUmbrellaRight;
    m_needUmbrellaLeft = info.needUmbrellaLeft;
    m_falling = info.canMove;
    m_leftRight = info.leftRight;
    m_upDown = info.upDown;
    m_id = id;
    m_degree = info.degree;
    m_right = info.right;
    m_top = info.top;
    m_left = info.left;
    m_bottom = info.bottom;
    m_originX = info.originX;
    m_originY = info.originY;
    m_maxMove = info.maxMove;
    m_topLeftHeight = info.topLeft;
    m_topRightHeight = info.top;
    m_name = info.name;
    m_centreX = info.centreX;
    m_centreY = info.centreY;
    m_width = info.width;
    m_height = info.height;
}

float Platform::TopAt(float x) const {
    // How far the body has moved from where the map put it.
    float dx = 0;
    float dy = 0;
    if (m_fixture) {
        const b2Vec2 body = m_fixture->GetBody()->GetPosition();
        dx = body.x * kPixelsPerMetre - m_originX;
        dy = body.y * kPixelsPerMetre - m_originY;
    }
    const float span = m_right - m_left;
    const float t = span > 0 ? std::clamp((x - dx - m_left) / span, 0.0f, 1.0f) : 1.0f;
    return m_topLeftHeight + t * (m_top - m_topLeftHeight) + dy;
}

engine::Vec2 Platform::PicturePosition(const engine::Vec2& bodyPixels) const {
    const float topOverOrigin = m_top - m_originY;
    return engine::Vec2(bodyPixels.x, bodyPixels.y + topOverOrigin - getContentSize().height);
}
