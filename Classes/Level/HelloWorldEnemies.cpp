// Making the level's enemies from its "EnemyPoint" objects, in the order the
// enemies expect, and reporting map mistakes about them. Positions in points
// (X0 included, as LevelMap gives them).
#include <string>

#include "Enemy.h"
#include "HelloWorld.h"
#include "Platform.h"
#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"

namespace {

// The first frame of a "%d" frame-name format.
std::string firstFrame(const char* format) {
    std::string name(format);
    // Only the first "%d" is replaced, so "walk_%d.png" gives "walk_1.png"; a format without it
    // comes back unchanged.
    const size_t at = name.find("%d");
    if (at != std::string::npos) name.replace(at, 2, "1");
    return name;
}

}  // namespace

// Both early returns come before addChild and pushBack, so an enemy that is left out joins neither
// the scene nor m_enemies.
void HelloWorld::CreateEnemy(Enemy* enemy, const LevelEnemyInfo& info) {
    if (!enemy || !m_world) return;
    const EnemyKind& kind = enemy->Kind();
    const std::string frame = firstFrame(kind.walk.format);
    engine::Sprite* picture = engine::Sprite::createWithSpriteFrameName(frame);
    if (!picture) {
        engine::log("HelloWorld: %s at (%d, %d) is left out: its picture \"%s\" is missing", kind.name, info.x, info.y,
                    frame.c_str());
        return;
    }
    // This only logs: a badly placed enemy is still made.
    CheckEnemyPlacement(*enemy, info);
    picture->setPosition(static_cast<float>(info.x), static_cast<float>(info.y));
    picture->setScale(kind.pictureScale);
    m_worldLayer->addChild(picture, kZEnemy);
    // The list goes by address; dig and drill add and erase pieces in this same list during play.
    if (kind.isShooter()) enemy->SetPlatforms(&m_platforms);
    enemy->Create(m_world, picture, m_contactListener, m_heroBody, m_hero, info.directionToRight);
    addChild(enemy);
    enemy->EnemyStandbyAnimation();
    // This needs the body, so it has to follow Create. Y grows upwards, so -5 starts the enemy
    // moving down.
    enemy->body->SetLinearVelocity(b2Vec2(kind.initialVx, -5));
    enemy->typeCode = info.type;
    enemy->leftLimit = info.leftLimit;
    enemy->rightLimit = info.rightLimit;
    enemy->worldLayer = m_worldLayer;
    // Updates are switched on only after the type, limits and layer are set, so none runs with
    // those still unset.
    enemy->EnableUpdateEnemy();
    m_enemies.pushBack(enemy);
}

void HelloWorld::CheckEnemyPlacement(const Enemy& enemy, const LevelEnemyInfo& info) const {
    const char* name = enemy.Kind().name;
    const float x = static_cast<float>(info.x);
    const float y = static_cast<float>(info.y);
    if (!enemy.Kind().isShooter()) {
        // Limits read 0 when absent; X0 is added to both.
        if (info.leftLimit == m_X0 && info.rightLimit == m_X0) {
            engine::log("HelloWorld: %s at (%d, %d) has no LeftLimit or RightLimit; it walks off its patrol", name,
                        info.x, info.y);
        } else if (info.leftLimit > info.rightLimit) {
            // A missing RightLimit alone is reported here: a LeftLimit of 300 compares 300 + X0
            // with X0.
            engine::log("HelloWorld: %s at (%d, %d) has LeftLimit %g above RightLimit %g", name, info.x, info.y,
                        info.leftLimit, info.rightLimit);
        }
    }
    // X0 shifts the map sideways only: with X0 100 and an extension of 1000 the right edge is
    // 3148.
    const float mapRight = m_X0 + 2048.0f + static_cast<float>(m_extendWidth);
    const float mapTop = 1536.0f + static_cast<float>(m_extendHeight);
    if (x < m_X0 || x > mapRight || y < 0 || y > mapTop) {
        engine::log("HelloWorld: %s at (%d, %d) stands off the map", name, info.x, info.y);
        return;
    }
    bool ground = false;
    // Entry 0 is not tested; with no further entries the enemy is reported as having no ground.
    for (size_t i = 1; i < m_platforms.size(); ++i) {
        const Platform* piece = m_platforms.at(i);
        // The bounds are strict, so standing exactly on the top edge is not inside. For a piece
        // from 300 to 400, y 350 is inside and y 400 is on the ground.
        if (piece->m_left < x && x < piece->m_right && piece->m_bottom < y && y < piece->m_top) {
            engine::log("HelloWorld: %s at (%d, %d) stands inside terrain piece %d", name, info.x, info.y,
                        piece->m_name);
            return;
        }
        // Ground counts at any distance below. The loop goes on because a later piece may still
        // enclose the point.
        if (piece->m_left <= x && x <= piece->m_right && piece->m_top <= y) ground = true;
    }
    if (!ground) engine::log("HelloWorld: %s at (%d, %d) has no ground under it; it falls", name, info.x, info.y);
}
