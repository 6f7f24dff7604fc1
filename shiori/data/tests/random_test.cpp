// The generator against an independent oracle: the standard library's
// std::mt19937 is the same MT19937 and is seeded the same way.
#include "shiori/data/random.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>

namespace {

// A fresh generator for each test.
class Generator : public testing::Test {
  protected:
    // The tempered word of the next draw: mt_real is that word times 2^-32,
    // exactly.
    std::uint32_t next_word() {
        return static_cast<std::uint32_t>(shiori::mt_real(mt_) * 4294967296.0);
    }
    std::uint32_t mt_random(std::uint32_t n) { return shiori::mt_random(mt_, n); }

    shiori::MtState mt_;
};

TEST_F(Generator, UnseededDrawsAsSeed5489) {
    std::mt19937 oracle;  // default seed 5489
    std::uint32_t word = 0;
    for (int i = 0; i < 10000; ++i) {
        word = next_word();
        ASSERT_EQ(word, oracle()) << "draw " << i;
    }
    EXPECT_EQ(word, 4123659995u);  // the 10000th word of the default seed
}

TEST_F(Generator, EverySeedDrawsAsTheOracleAcrossBlocks) {
    for (std::uint32_t seed : {0u, 1u, 5489u, 19650218u, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
        shiori::mt_seed(mt_, seed);
        std::mt19937 oracle(seed);
        for (int i = 0; i < 2000; ++i) ASSERT_EQ(next_word(), oracle()) << seed << " draw " << i;
    }
}

TEST_F(Generator, SeedingInTheMiddleOfABlockStartsOver) {
    shiori::mt_seed(mt_, 11);
    for (int i = 0; i < 100; ++i) next_word();
    shiori::mt_seed(mt_, 12);
    std::mt19937 oracle(12);
    for (int i = 0; i < 700; ++i) ASSERT_EQ(next_word(), oracle()) << i;
}

TEST_F(Generator, RandomIsTheExactProductAndStaysBelowN) {
    const std::uint32_t ns[] = {1u, 2u, 3u, 10u, 1000003u, 0x80000000u, 0xFFFFFFFEu, 0xFFFFFFFFu};
    shiori::mt_seed(mt_, 2024);
    std::mt19937 oracle(2024);
    for (int round = 0; round < 20000; ++round) {
        for (std::uint32_t n : ns) {
            const std::uint32_t expected =
                static_cast<std::uint32_t>((std::uint64_t{oracle()} * n) >> 32);
            const std::uint32_t got = mt_random(n);
            ASSERT_EQ(got, expected) << "n " << n;
            ASSERT_LT(got, n);
        }
    }
}

TEST_F(Generator, ZeroAndOneStillTakeOneWordEach) {
    shiori::mt_seed(mt_, 3);
    std::mt19937 oracle(3);
    EXPECT_EQ(mt_random(0), 0u);
    oracle();
    EXPECT_EQ(mt_random(1), 0u);
    oracle();
    EXPECT_EQ(next_word(), oracle());
}

// Near the top of the range a double-precision product rounds up to the next
// integer: a word within 2^11 of 2^32 times 2^32 - 1 is then off by one.
TEST_F(Generator, LargestNNeverRoundsUpForWordsNearTheTop) {
    std::mt19937 finder(77);
    std::uint64_t draws = 0;
    std::uint32_t word = 0;
    do {
        word = finder();
        ++draws;
    } while (word < 0xFFFFF800u && draws < 100000000u);
    ASSERT_GE(word, 0xFFFFF800u);
    shiori::mt_seed(mt_, 77);
    for (std::uint64_t i = 1; i < draws; ++i) mt_random(1);
    EXPECT_EQ(mt_random(0xFFFFFFFFu), word - 1);
}

}  // namespace
