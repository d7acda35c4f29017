#include "Helper.h"

#include <cmath>

#include "ActionIcon.h"
#include "GameDataLocal.h"
#include "LifeCountdown.h"
#include "Platform.h"
#include "engine/base/Director.h"

namespace {

// The screen the game's layout numbers were first measured on.
constexpr float kReferenceWidth = 1920;
constexpr float kReferenceHeight = 1280;

// A dragged icon looks for a platform whose top lies from this far above the
// finger to this far below it.
constexpr float kSearchBelowTop = -50;
constexpr float kSearchAboveTop = 100;

// Two lying icons stay this far apart.
constexpr float kMinGapInIconWidths = 0.7f;
constexpr float kMinGapVertical = 100;

// The icon's bottom may sit this far under the top (a slope), and at most a
// small fraction of the screen height above it.
constexpr float kLowestBottomUnderTop = -50;
constexpr float kHighestBottomOverTop = 0.05f;   // of H, scaled by H / 1280

// A drill needs this much of the piece on either side to bore through.
constexpr float kDrillMargin = 40;

}  // namespace

Helper::Helper() : Helper(engine::Director::getInstance()->getVisibleSize()) {}

Helper::Helper(const engine::Size& screenSize)
    : _screenSize(screenSize),
      _scaleWidth(screenSize.width / kReferenceWidth),
      _scaleHeight(screenSize.height / kReferenceHeight) {}

void Helper::RemoveLife(int n) {
    GameDataLocal* data = GameDataLocal::sharedGameDataLocal();
    const int life = LifeCountdown::IsRunning() ? data->GetDataInt("life") : LifeCountdown::Settle();
    if (life <= 0 || n <= 0) return;
    data->SaveDataInt("life", life > n ? life - n : 0);
}

Platform* Helper::CountDistane(const engine::RefVector<Platform>& platforms, const ActionIcon* icon) const {
    if (platforms.size() < 2) return nullptr;
    if (icon) {
        const engine::Vec2 drag = icon->dragPoint;
        for (size_t i = 1; i < platforms.size(); ++i) {
            Platform* platform = platforms.at(i);
            const float overTop = drag.y - platform->TopAt(drag.x);
            if (platform->m_left < drag.x && drag.x < platform->m_right && kSearchBelowTop < overTop &&
                overTop <= kSearchAboveTop && platform->m_canDropIcon) {
                return platform;
            }
        }
    }
    // No piece qualifies: no piece takes the drop (a fallback piece would
    // skip the checks every other piece must pass).
    return nullptr;
}

bool Helper::CheckCollisonPlatformWithIcon(Platform* platform, ActionIcon* icon,
                                           const engine::RefVector<ActionIcon>& icons,
                                           const engine::Vec2& point) const {
    if (!icon) return false;
    auto refuse = [icon] {
        icon->EnableRed();
        icon->DisableGreen();
        return false;
    };
    if (!platform) return refuse();

    const engine::Rect box = icon->getBoundingBox();
    for (size_t i = 1; i < icons.size(); ++i) {
        const ActionIcon* other = icons.at(i);
        if (other == icon) continue;
        if (std::fabs(other->getPositionX() - point.x) <= kMinGapInIconWidths * box.size.width &&
            std::fabs(other->getPositionY() - point.y) < kMinGapVertical) {
            return refuse();
        }
    }

    // A sliding falling piece is judged by where its picture is now.
    float left = platform->m_left;
    float right = platform->m_right;
    if (platform->m_leftRight) {
        const engine::Rect picture = platform->getBoundingBox();
        left = picture.getMinX();
        right = picture.getMaxX();
    }
    if (!platform->m_canDropIcon) return refuse();
    const float overTop = box.getMinY() - platform->TopAt(point.x);
    bool valid = overTop < kHighestBottomOverTop * H() * _scaleHeight && overTop > kLowestBottomUnderTop &&
                 left < point.x && point.x < right;
    if (valid && icon->code == ActionIcon::kDrillCode) {
        valid = platform->m_canDrill && platform->m_left + kDrillMargin <= point.x &&
                point.x <= platform->m_right - kDrillMargin;
    }
    if (!valid) return refuse();
    icon->EnableGreen();
    icon->DisableRed();
    icon->dropPlatform = platform;
    return true;
}

float Helper::CountDistanceForClawAction(float x1, float y1, float x2, float y2) {
    return std::hypot(x2 - x1, y2 - y1);
}
