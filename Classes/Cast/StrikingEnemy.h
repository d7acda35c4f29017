// Striking enemies (WarriorsGhost, DemonKnight, Mummy, Tiny): a short reach
// (2.4 m or 2 m) inside the hero's strike range, so a hero carrying an attack
// strikes first and kills them for certain. They turn at a limit in every
// frame in which they stand beyond it while walking (no latch), a touch
// always counts, and they stand still while they strike.
#pragma once

#include "MeleeEnemy.h"

class StrikingEnemy : public MeleeEnemy {
protected:
    using MeleeEnemy::MeleeEnemy;
    void TurnAtLimits() override;
    bool TouchCounts() const override { return true; }
    void MarkAttacking() override;
    void StruckByHero() override;
};
