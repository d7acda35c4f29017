// One level button of the level select: a box showing the level's number,
// a padlock while it is locked, and three star places with the stars earned.
// Positions on it are fractions of its content size W x H.
//
// Locked is the default; UnlockLevel opens it (the open box and blue digits
// over the black ones). Stars are clamped to 0..3 when set.
#pragma once

#include <string>
#include <vector>

#include "engine/scene/Sprite.h"

class LevelBox : public engine::Sprite {
public:
    static constexpr int kMaxStars = 3;

    // A box of the frame; null (the frame cache logs
    // "Invalid spriteFrameName: <name>") when the frame is missing.
    static LevelBox* CreateWithSpriteFrameName(const std::string& frameName);

    // The level number in black digits (style 1).
    void AddLevelName(int style);
    void AddLockLevel();
    void AddBorder();
    // Three empty star places, then the earned stars over them.
    void AddStarLock();
    // One lit star per earned star, from the left.
    void AddStarUnclock();
    // The open box, the padlock hidden and the number again in blue (style 1).
    void UnlockLevel(int style);

    bool IsLocked() const { return m_locked; }
    void SetLocked(bool locked) { m_locked = locked; }
    int GetStars() const { return m_stars; }
    void SetStars(int stars);
    int GetLevelNumber() const { return m_levelNumber; }
    void SetLevelNumber(int level) { m_levelNumber = level; }

    engine::Sprite* GetLockSprite() const { return m_lock; }
    engine::Sprite* GetBorderSprite() const { return m_border; }
    // The lit stars shown, left to right.
    const std::vector<engine::Sprite*>& GetLitStars() const { return m_litStars; }

protected:
    LevelBox() = default;

private:
    void addDigits(const char* family);

    bool m_locked = true;
    int m_stars = 0;
    int m_levelNumber = 1;
    std::vector<engine::Sprite*> m_digits;
    engine::Sprite* m_lock = nullptr;
    engine::Sprite* m_border = nullptr;
    std::vector<engine::Sprite*> m_litStars;
};
