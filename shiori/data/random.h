// The random generator behind every choice the dictionary makes: the MT19937
// Mersenne Twister of Matsumoto and Nishimura, as their reference code
// (mt19937ar) seeds it, regenerates its state block and tempers its output.
//
// There is one generator per loaded ghost, seeded at every load from the
// configuration key "randomseed" (else from the clock).  Only the dictionary
// draws from it, one number per choice, so with a fixed seed the choices
// depend only on the sequence of requests.  A generator never seeded seeds
// itself with 5489 at its first draw.
//
// All arithmetic is unsigned 32-bit.  Not thread-safe: every library call
// runs on the host's thread.
#ifndef VETREL_SHIORI_DATA_RANDOM_H
#define VETREL_SHIORI_DATA_RANDOM_H

#include <cstdint>

namespace shiori {

// The generator's state; the ghost's instance is part of its state object.
struct MtState {
    static constexpr int kWords = 624;
    std::uint32_t state[kWords] = {};
    // Words that may still be taken before the block is regenerated.
    int left = 1;
    // Index of the next word to take.
    int next = 0;
    bool initialised = false;
};

// Seeds as init_genrand does; the next draw regenerates the block.
void mt_seed(MtState& mt, std::uint32_t seed);
// Regenerates the whole state block (seeding with 5489 first when the
// generator was never seeded).
void mt_next_state(MtState& mt);
// The next number as a real in [0, 1): the tempered word times 2^-32.
double mt_real(MtState& mt);
// The next number as an integer in [0, n): (word * n) >> 32 on 64 bits, so
// it is exact for every n; 0 when n is 0.  Draws one word whatever n is.
std::uint32_t mt_random(MtState& mt, std::uint32_t n);

}  // namespace shiori

#endif  // VETREL_SHIORI_DATA_RANDOM_H
