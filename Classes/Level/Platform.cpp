#include "Platform.h"

#include <algorithm>
#include <utility>

#include <box2d/box2d.h>

#include "LevelMap.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

namespace {

constexpr float kPixelsPerMetre = 32.0f;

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

Platform* Platform::Create() {
    return finish(new Platform());
}

Platform* Platform::Create(std::string file) {
    Platform* piece = finish(new Platform());
    if (!piece) return nullptr;
    engine::Texture2D* texture = engine::Director::getInstance()->getTextureCache()->addImage(file);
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
