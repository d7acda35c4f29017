// The 48-bit linear congruential generator of the drand48 family, owned by the
// engine so that every platform draws the same sequence:
//   X(n+1) = (0x5DEECE66D * X(n) + 0xB) mod 2^48, seeded like srand48:
//   X = (seed << 16) | 0x330E.
#pragma once

#include <cstdint>

namespace engine {

class Random48 {
public:
    static Random48& shared();

    void seed(long seedValue);
    // Uniform in [0, 1), like drand48.
    double nextDouble();
    // Non-negative 31-bit integer, like lrand48.
    long nextLong();

private:
    uint64_t step();
    uint64_t _state = (uint64_t{0} << 16) | 0x330E;
};

// Shorthands for the shared generator.
inline void srand48Engine(long seed) { Random48::shared().seed(seed); }
inline double rand0To1() { return Random48::shared().nextDouble(); }

}  // namespace engine
