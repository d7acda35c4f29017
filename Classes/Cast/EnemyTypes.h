// The twelve enemy classes the play scene makes, one per map type code.
// Each is its variant's behaviour with its kind's row of numbers
// (EnemyKind.cpp), so GhostWolf's numbers are in one row and a new enemy is
// one row and one line here.
#pragma once

#include "EnemyKind.h"
#include "LungingEnemy.h"
#include "ShooterEnemy.h"
#include "StrikingEnemy.h"

template <class Variant, int TypeCode>
class EnemyOfKind final : public Variant {
public:
    static constexpr int kType = TypeCode;
    static EnemyOfKind* create() {
        auto* enemy = new EnemyOfKind();
        if (!enemy->init()) {
            delete enemy;
            return nullptr;
        }
        enemy->autorelease();
        return enemy;
    }

private:
    EnemyOfKind() : Variant(*EnemyKind::ForType(TypeCode)) {}
};

using GhostWolf = EnemyOfKind<LungingEnemy, 1>;
using WarriorsGhost = EnemyOfKind<StrikingEnemy, 2>;
using WitchGhost = EnemyOfKind<ShooterEnemy, 3>;
using WolfMummy = EnemyOfKind<LungingEnemy, 4>;
using Mummy = EnemyOfKind<StrikingEnemy, 5>;
using Archer = EnemyOfKind<ShooterEnemy, 6>;
using DemonKnight = EnemyOfKind<StrikingEnemy, 7>;
using DemonArcher = EnemyOfKind<ShooterEnemy, 8>;
using DemonKnightFast = EnemyOfKind<LungingEnemy, 9>;
using Tiny = EnemyOfKind<StrikingEnemy, 10>;
using TinyArcher = EnemyOfKind<ShooterEnemy, 11>;
using TinyFast = EnemyOfKind<LungingEnemy, 12>;
