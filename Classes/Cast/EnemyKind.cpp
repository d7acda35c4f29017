/*
 * Holds one constant row of numbers per enemy kind and hands out pointers into that table. Two
 * constexpr helpers fill in the values that lunging and striking kinds share, so a row spells out
 * just what differs. EnemyOfKind looks its row up by type code while it is being constructed and
 * passes it to the behaviour class, which reads its speeds, delays and animations from there. The
 * table is constant and is never freed, so callers may keep the pointers.
 */
#include "EnemyKind.h"

namespace {

// The variant in a row has to agree with the base class that EnemyTypes.h pairs with the same
// code: type 1 is Lunging here and a LungingEnemy there.
constexpr EnemyVariant L = EnemyVariant::Lunging;
constexpr EnemyVariant S = EnemyVariant::Striking;
constexpr EnemyVariant R = EnemyVariant::Shooter;

// Melee rows: w, t, k, attack velocity, attack-flag delay, shield delay,
// attack kill (death animation / dead flag / win pose), touch kill dead flag,
// early dead flag, strike resolved.
constexpr MeleeNumbers kLunge(float w, float t, float k, bool earlyDeadFlag, float resolve) {
    // Values go in by position, so a change to the field order of MeleeNumbers must be repeated
    // here and in kStrike. The 15 and -5 are the lunge velocity, followed by the flag delay 0.6
    // and the shield delay 0.5.
    return {w, t, k, 15, -5, 0.6f, 0.5f, 0.3f, 0.5f, 0.5f, 0.2f, earlyDeadFlag, resolve};
}
constexpr MeleeNumbers kStrike(float w, float t, float k, float attackVx, float flagDelay, float killAnimation,
                               float killDead, float killWin) {
    // The vertical attack speed is 0, so a strike stays level. earlyDeadFlag is false and a struck
    // enemy resolves after 0.5 s.
    return {w, t, k, attackVx, 0, flagDelay, 0.4f, killAnimation, killDead, killWin, 0.3f, false, 0.5f};
}
// Shooter rows still need something in the melee slot, because the shooter numbers come after it.
constexpr MeleeNumbers kNoMelee{};
// Zeroed numbers make the projectile read as Arrow, the first enumerator, so check the variant
// before using a melee row's shooter part.
constexpr ShooterNumbers kNoShooter{};

const EnemyKind kKinds[] = {
    // type, class, variant, picture scale, initial vx, detector radius,
    // walk or idle, attack, get-hit, win, the hero's walk after his strike
    {1, "GhostWolf", L, 1.4f, 2, 5, {"GhostWolfStandBy%d.png", 1, 5, 0.1f}, {"GhostWolfAttack%d.png", 1, 6, 0.08f},
     {"GhostWolfGetHit%d.png", 1, 8, 0.1f}, {"GhostWolfWin%d.png", 1, 10, 0.1f}, 0.1f,
     kLunge(2, 2, 0.8f, true, 0.7f), kNoShooter},
    {2, "WarriorsGhost", S, 1.35f, 2, 2.4f, {"WarriorsGhostStandBy%d.png", 1, 4, 0.1f},
     {"WarriorsGhostAttack%d.png", 1, 6, 0.08f}, {"WarriorsGhostGetHit%d.png", 1, 8, 0.1f},
     {"WarriorsGhostWin%d.png", 1, 12, 0.1f}, 0.1f, kStrike(2, 2, 0.8f, 2, 0.5f, 0.1f, 0.2f, 0.2f), kNoShooter},
    {3, "WitchGhost", R, 1.5f, 2, 15, {"WitchGhostStandBy%d.png", 1, 4, 0.1f}, {"WitchGhostAttack%d.png", 1, 4, 0.1f},
     {"WitchGhostGetHit%d.png", 1, 8, 0.1f}, {"WitchGhostWin%d.png", 1, 4, 0.1f}, 0.1f, kNoMelee,
     {1.5f, ProjectileLook::MagicBolt, 5, 0.2f, 0.1f}},
    {4, "WolfMummy", L, 1.0f, 1, 5, {"WolfMummyWalk%d.png", 1, 7, 0.1f}, {"WolfMummyAttack%d.png", 1, 7, 0.08f},
     {"WolfMummyGetHit%d.png", 1, 9, 0.1f}, {"WolfMummyWin%d.png", 1, 6, 0.1f}, 0.2f,
     kLunge(1, 1, 0.7f, true, 0.5f), kNoShooter},
    {5, "Mummy", S, 1.1f, 0.7f, 2, {"MummyWalk%d.png", 1, 6, 0.2f}, {"MummyAttack%d.png", 1, 5, 0.1f},
     {"MummyGetHit%d.png", 1, 9, 0.1f}, {"MummyWin%d.png", 1, 6, 0.1f}, 0.1f,
     kStrike(0.7f, 0.7f, 0.8f, 0.7f, 0.5f, 0.2f, 0.3f, 0.1f), kNoShooter},
    {6, "Archer", R, 1.0f, 2, 15, {"ArcherStandBy%d.png", 1, 4, 0.1f}, {"ArcherAttack%d.png", 1, 8, 0.1f},
     {"ArcherGetHit%d.png", 1, 10, 0.1f}, {"ArcherWin%d.png", 1, 6, 0.1f}, 0.1f, kNoMelee,
     {1, ProjectileLook::Arrow, 5, 0.3f, 0.2f}},
    {7, "DemonKnight", S, 1.0f, 2, 2, {"DemonKnightWalk_%d.png", 1, 8, 0.1f}, {"DemonKnightAtk_%d.png", 1, 5, 0.08f},
     {"DemonKnightGethit_%d.png", 1, 8, 0.1f}, {"DemonKnightWin_%d.png", 1, 7, 0.1f}, 0.1f,
     kStrike(2, 2, 0.8f, 2, 0.5f, 0.1f, 0.2f, 0.2f), kNoShooter},
    {8, "DemonArcher", R, 1.0f, 2, 15, {"DemonArcherStandBy_%d.png", 1, 4, 0.1f},
     {"DemonArcherAttack_%d.png", 1, 7, 0.1f}, {"DemonArcherGetHit_%d.png", 1, 8, 0.1f},
     {"DemonArcherWin_%d.png", 1, 7, 0.1f}, 0.1f, kNoMelee, {1, ProjectileLook::Arrow, 5, 0.3f, 0.2f}},
    {9, "DemonKnightFast", L, 1.0f, 2, 5, {"DemonKnightFastWalk_%d.png", 1, 7, 0.1f},
     {"DemonKnightFastAtk_%d.png", 1, 5, 0.08f}, {"DemonKnightFastGetHit_%d.png", 1, 8, 0.1f},
     {"DemonKnightFastWin_%d.png", 1, 7, 0.1f}, 0.1f, kLunge(2, 2, 0.8f, true, 0.7f), kNoShooter},
    {10, "Tiny", S, 0.9f, 0.7f, 2, {"TinyWalk_%d.png", 1, 8, 0.2f}, {"TinyAtk_%d.png", 1, 6, 0.09f},
     {"TinyGetHit_%d.png", 1, 7, 0.1f}, {"TinyWin_%d.png", 1, 7, 0.1f}, 0.1f,
     kStrike(0.7f, 1, 0.5f, 0.7f, 0.6f, 0.2f, 0.3f, 0.5f), kNoShooter},
    {11, "TinyArcher", R, 1.0f, 2, 15, {"TinyArcherStandBy_%d.png", 1, 3, 0.1f}, {"TinyArcherAtk_%d.png", 1, 5, 0.1f},
     {"TinyArcherGetHit_%d.png", 1, 7, 0.1f}, {"TinyArcherWin_%d.png", 1, 5, 0.1f}, 0.1f, kNoMelee,
     {1, ProjectileLook::Rock, 3, 0.3f, 0.2f}},
    {12, "TinyFast", L, 1.0f, 2, 5, {"TinyFastWalk_%d.png", 1, 8, 0.1f}, {"TinyFastAtk_%d.png", 1, 6, 0.08f},
     {"TinyFastGetHit_%d.png", 1, 7, 0.1f}, {"TinyFastWin_%d.png", 1, 4, 0.1f}, 0.1f,
     kLunge(2, 2, 0.8f, false, 0.7f), kNoShooter},
};
// Counts the rows but checks neither their codes nor their order. All() returns a bare pointer
// with no end marker, so kCount is the only bound for a walk over the table.
static_assert(sizeof kKinds / sizeof kKinds[0] == EnemyKind::kCount, "one row per map type 1 to 12");

}  // namespace

// Compares the type field and not the position, so type 5 finds the row at index 4, while 0 or 13
// gives null. EnemyOfKind dereferences the result unchecked, so every code used there needs a row.
const EnemyKind* EnemyKind::ForType(int type) {
    for (const EnemyKind& kind : kKinds) {
        if (kind.type == type) return &kind;
    }
    return nullptr;
}

const EnemyKind* EnemyKind::All() { return kKinds; }
