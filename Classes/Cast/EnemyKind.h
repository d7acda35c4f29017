// The twelve kinds of enemy a level map can hold, one row each: the number a
// map's "Type" property names, the class the play scene makes, its picture,
// its animations and every number that decides how it walks, attacks, dies
// and kills. Three variants share the behaviour (LungingEnemy, StrikingEnemy,
// ShooterEnemy); a kind differs from its variant's other kinds only by its row.
//
// Units: metres and metres per second for the physics (32 points a metre),
// points for the projectiles' flight, seconds for every delay.
#pragma once

enum class EnemyVariant { Lunging, Striking, Shooter };

// A frame animation: frames `first`..`last` of `format` ("%d" is the number).
struct EnemyFrames {
    const char* format;
    int first;
    int last;
    float secondsPerFrame;
};

// What a melee enemy's row decides (shooters use the fixed numbers of their
// own variant instead).
struct MeleeNumbers {
    float walkSpeed;          // w, m/s
    float turnSpeed;          // t, m/s, the speed right after a turn at a limit
    float touchFactor;        // k: a hero closer than k x picture height is touched
    float attackVx, attackVy; // the lunge or strike velocity; x follows the facing
    float attackFlagDelay;    // attacking again possible after
    float shieldDelay;        // a shielded attack takes the shield after
    float killAnimationDelay; // attack kill: the hero's death animation after
    float killDeadDelay;      // attack kill: the hero's dead flag after
    float killWinDelay;       // attack kill: the enemy's win pose after
    float touchKillDeadDelay; // touch kill: the hero's dead flag after
    bool earlyDeadFlag;       // a struck lunging enemy stops attacking after 0.2 s
    float strikeResolveDelay; // a struck enemy dies (or escapes) after
};

// How a shooter's projectile looks.
enum class ProjectileLook { Arrow, Rock, MagicBolt };

struct ShooterNumbers {
    float facingScale;                   // the picture's horizontal scale, sign = facing
    ProjectileLook projectile;
    float flightSeconds;                 // time to fly 2000 points
    float shotDelay;                     // the projectile leaves after
    float projectileShieldFlagDelay;     // a projectile hit clears the shielded flag after
};

struct EnemyKind {
    int type;                 // the map's "Type"
    const char* name;         // the class name
    EnemyVariant variant;
    float pictureScale;
    float initialVx;          // the play scene starts the body at (vx, -5)
    float detectorRadius;     // metres; the melee reach
    EnemyFrames walk;         // walk or idle loop; frame 1 is the picture the scene makes
    EnemyFrames attack;       // once
    EnemyFrames getHit;       // once
    EnemyFrames win;          // loop
    float heroWalkFrameSeconds;  // the hero's walk after his strike
    MeleeNumbers melee;
    ShooterNumbers shooter;

    bool isShooter() const { return variant == EnemyVariant::Shooter; }
    bool isLunging() const { return variant == EnemyVariant::Lunging; }

    // The row of a map type code; null for codes outside 1 to 12.
    static const EnemyKind* ForType(int type);
    // Every row, type 1 first.
    static const EnemyKind* All();
    static constexpr int kCount = 12;
};
