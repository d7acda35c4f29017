/*
 * Advances a single 48-bit state per draw, so callers of the shared generator all move the same
 * sequence on.
 */
#include "engine/base/Random48.h"

namespace engine {

namespace {
constexpr uint64_t kMultiplier = 0x5DEECE66DULL;
constexpr uint64_t kIncrement = 0xBULL;
constexpr uint64_t kMask = (uint64_t{1} << 48) - 1;
}  // namespace

Random48& Random48::shared() {
    static Random48 generator;
    return generator;
}

void Random48::seed(long seedValue) {
    // Keeps the low 32 bits of the seed: -1 becomes 0xFFFFFFFF whatever the width of long.
    _state = ((static_cast<uint64_t>(static_cast<uint32_t>(seedValue)) << 16) | 0x330EULL) & kMask;
}

uint64_t Random48::step() {
    _state = (kMultiplier * _state + kIncrement) & kMask;
    return _state;
}

double Random48::nextDouble() { return static_cast<double>(step()) / static_cast<double>(uint64_t{1} << 48); }

// Dropping 17 of 48 bits leaves the top 31.
long Random48::nextLong() { return static_cast<long>(step() >> 17); }

}  // namespace engine
