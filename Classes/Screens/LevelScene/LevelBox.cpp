/*
 * Draws a level button as layers of child sprites over the box's own frame. The setters only store
 * the number, stars and lock state; the Add methods and UnlockLevel read the number and stars when
 * they run, so those must be set first. The open box lies at z 1, digits at 3, and the padlock and
 * stars at 4, which keeps the number and stars visible when the level is opened.
 */
#include "LevelBox.h"

#include <algorithm>

#include "ScreenArt.h"
#include "engine/scene/SpriteFrameCache.h"

namespace {

constexpr float kDigitHeight = 0.57f;
constexpr float kStarX[LevelBox::kMaxStars] = {0.3f, 0.5f, 0.7f};
constexpr int kDigitZ = 3;
constexpr int kStarZ = 4;

}  // namespace

LevelBox* LevelBox::CreateWithSpriteFrameName(const std::string& frameName) {
    // The frame is looked up before anything is built, so a missing one costs no box.
    engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    if (!frame) return nullptr;
    LevelBox* box = new LevelBox();
    if (box->init()) {
        box->setSpriteFrame(frameName);
        box->autorelease();
        return box;
    }
    box->release();
    return nullptr;
}

void LevelBox::SetStars(int stars) { m_stars = std::clamp(stars, 0, kMaxStars); }

void LevelBox::addDigits(const char* family) {
    const engine::Size size = getContentSize();
    const std::string prefix = family;
    struct Digit {
        int value;
        float x;
    };
    std::vector<Digit> digits;
    // Level 7 gives one centred digit; level 23 gives a 2 at 0.25 and a 3 at 0.6 of the width.
    // Only the last two digits are drawn, so 100 would show as 00.
    if (m_levelNumber < 10) {
        digits.push_back({m_levelNumber, 0.5f});
    } else if (m_levelNumber == 11) {
        // Two ones are narrow: they stand closer together.
        digits.push_back({1, 0.35f});
        digits.push_back({1, 0.65f});
    } else {
        digits.push_back({m_levelNumber / 10 % 10, 0.25f});
        digits.push_back({m_levelNumber % 10, 0.6f});
    }
    for (const Digit& d : digits) {
        engine::Sprite* digit = ScreenArt::FrameSprite(prefix + std::to_string(d.value) + ".png");
        digit->setPosition(d.x * size.width, kDigitHeight * size.height);
        addChild(digit, kDigitZ);
        m_digits.push_back(digit);
    }
}

// The style argument is ignored: the digits here are black, and those of UnlockLevel blue.
void LevelBox::AddLevelName(int) { addDigits("LevelSelect_Black_"); }

void LevelBox::AddLockLevel() {
    m_lock = ScreenArt::FrameSprite("LevelSelect_Lock.png");
    const engine::Size lock = m_lock->getContentSize();
    // Placed by the padlock's own size from the right edge: a 40 x 50 padlock on a box 200 wide
    // has its centre at x 168, y 60.
    m_lock->setPosition(getContentSize().width - 0.8f * lock.width, 1.2f * lock.height);
    addChild(m_lock, 4);
}

void LevelBox::AddBorder() {
    m_border = ScreenArt::FrameSprite("LevelSelect_Border.png");
    const engine::Size border = m_border->getContentSize();
    m_border->setPosition(0.4725f * border.width, 0.4725f * border.height);
    // Starts hidden; whoever wants the border shown reaches it through GetBorderSprite.
    m_border->setVisible(false);
    addChild(m_border, 1);
}

void LevelBox::AddStarLock() {
    const engine::Size size = getContentSize();
    for (float x : kStarX) {
        engine::Sprite* star = ScreenArt::FrameSprite("LevelSelect_StarDisable.png");
        star->setPosition(x * size.width, 0.85f * star->getContentSize().height);
        addChild(star, kStarZ);
    }
    // The lit stars share the empty ones' z, so they must be added after them to be drawn on top.
    AddStarUnclock();
}

void LevelBox::AddStarUnclock() {
    const engine::Size size = getContentSize();
    // The old lit stars go first, so after a new SetStars this can be called again without stars
    // piling up.
    for (engine::Sprite* star : m_litStars) star->removeFromParent();
    m_litStars.clear();
    for (int i = 0; i < m_stars; ++i) {
        engine::Sprite* star = ScreenArt::FrameSprite("LevelSelect_StarEnable.png");
        star->setPosition(kStarX[i] * size.width, 0.85f * star->getContentSize().height);
        addChild(star, kStarZ);
        m_litStars.push_back(star);
    }
}

// Changes only the drawing: the black digits stay beneath the blue ones, and IsLocked keeps its
// value until SetLocked is called.
void LevelBox::UnlockLevel(int) {
    const engine::Size size = getContentSize();
    engine::Sprite* open = ScreenArt::FrameSprite("LevelSelect_LevelEnable.png");
    open->setPosition(size.width / 2, size.height / 2);
    addChild(open, 1);
    if (m_lock) m_lock->setVisible(false);
    addDigits("LevelSelect_Blue_");
}
