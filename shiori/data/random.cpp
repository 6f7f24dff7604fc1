/*
 * Mersenne Twister generator over a caller-owned MtState. mt_seed fills the block of kWords words,
 * mt_next_state rebuilds it in place with twist, and next_word hands out tempered words one at a
 * time. When the count in left runs out, next_word rebuilds the block. mt_real and mt_random each
 * draw one word and scale it.
 */
#include "shiori/data/random.h"

namespace shiori {
namespace {

constexpr int kShift = 397;  // the recurrence's middle word distance
constexpr std::uint32_t kMatrix = 0x9908B0DFu;
constexpr std::uint32_t kUpper = 0x80000000u;
constexpr std::uint32_t kLower = 0x7FFFFFFFu;
constexpr std::uint32_t kDefaultSeed = 5489u;

// Joins the top bit of one word with the low 31 bits of the next and shifts the result right once.
// kMatrix is folded in only when the joined value is odd; for example, a joined value of 1 gives
// middle ^ kMatrix.
std::uint32_t twist(std::uint32_t upper_of, std::uint32_t lower_of, std::uint32_t middle) {
    const std::uint32_t y = (upper_of & kUpper) | (lower_of & kLower);
    return middle ^ (y >> 1) ^ ((y & 1u) != 0 ? kMatrix : 0u);
}

// The next tempered word.
std::uint32_t next_word(MtState& mt) {
    // Seeding leaves left at 1, so the first draw rebuilds the block before it reads word 0.
    if (--mt.left == 0) mt_next_state(mt);
    std::uint32_t y = mt.state[mt.next++];
    y ^= y >> 11;
    y ^= (y << 7) & 0x9D2C5680u;
    y ^= (y << 15) & 0xEFC60000u;
    y ^= y >> 18;
    return y;
}

}  // namespace

void mt_seed(MtState& mt, std::uint32_t seed) {
    mt.state[0] = seed;
    for (int i = 1; i < MtState::kWords; ++i) {
        const std::uint32_t previous = mt.state[i - 1];
        mt.state[i] = 1812433253u * (previous ^ (previous >> 30)) + static_cast<std::uint32_t>(i);
    }
    mt.left = 1;
    mt.initialised = true;
}

void mt_next_state(MtState& mt) {
    if (!mt.initialised) mt_seed(mt, kDefaultSeed);
    mt.left = MtState::kWords;
    mt.next = 0;
    std::uint32_t* s = mt.state;
    const int n = MtState::kWords;
    // In index order and in place: from index n - kShift on, the middle word
    // is one already regenerated in this pass.
    for (int i = 0; i < n - 1; ++i) s[i] = twist(s[i], s[i + 1], s[(i + kShift) % n]);
    s[n - 1] = twist(s[n - 1], s[0], s[kShift - 1]);
}

double mt_real(MtState& mt) { return next_word(mt) * (1.0 / 4294967296.0); }

std::uint32_t mt_random(MtState& mt, std::uint32_t n) {
    // Keeps the top 32 bits of the 64-bit product: word 0x80000000 with n 6 gives 3, and n 0
    // always gives 0.
    return static_cast<std::uint32_t>((static_cast<std::uint64_t>(next_word(mt)) * n) >> 32);
}

}  // namespace shiori
