// Finding bytes in Shift_JIS text: the one byte scanner of the tree, and the
// one step over a double-byte character.
//
// A double-byte character is a lead byte (0x81-0x9F, 0xE0-0xFC) and whatever
// byte comes after it; a lead byte at the end of a text stands alone.
// find_first<Step::character, ...> reads a text character by character and
// never matches the second byte of a double-byte character;
// find_first<Step::byte, ...> reads every byte alike.
//
// find_first has two bodies with one contract: sixteen bytes at a time with
// SSE2, and a portable one that reads a byte at a time.  The build takes the
// SSE2 body where the compiler targets it, unless VETREL_NO_SIMD is defined
// (the CMake option VETREL_SIMD=OFF); both stay callable in kit::byte_scan,
// so that the tests prove both in every build that has them.
#ifndef VETREL_KIT_BYTE_SCAN_H
#define VETREL_KIT_BYTE_SCAN_H

#include <array>
#include <cstddef>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#define KIT_BYTE_SCAN_HAS_SSE2 1
#endif

namespace kit {

// 1 for a Shift_JIS lead byte (0x81-0x9F, 0xE0-0xFC), else 0.
constexpr int is_sjis_lead(unsigned char c) {
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC) ? 1 : 0;
}

// The bytes of the character at p, which must be before end: 2 for a lead
// byte with a byte after it, else 1.
inline std::size_t char_length(const char* p, const char* end) {
    return is_sjis_lead(static_cast<unsigned char>(*p)) && end - p >= 2 ? 2 : 1;
}

// The bytes of the first character of text, which must not be empty.
inline std::size_t char_length(std::string_view text) {
    return char_length(text.data(), text.data() + text.size());
}

// How find_first moves through a text.
enum class Step {
    byte,       // every byte may match
    character,  // the second byte of a double-byte character never matches
};

namespace byte_scan {

// Listed bytes are single bytes below 0x80: a lead byte in the list would
// make the step over a character ambiguous.
template <char... Bytes>
constexpr bool all_single() {
    return ((static_cast<unsigned char>(Bytes) < 0x80) && ...);
}

// What the portable body does at a byte: 0 for a listed byte (it is found),
// 2 for a lead byte that is stepped over with the byte after it, else 1.
template <Step S, char... Bytes>
constexpr std::array<unsigned char, 256> make_steps() {
    std::array<unsigned char, 256> steps{};
    for (unsigned c = 0; c < 256; ++c) {
        const bool listed = ((c == static_cast<unsigned char>(Bytes)) || ...);
        const bool lead = S == Step::character && is_sjis_lead(static_cast<unsigned char>(c));
        steps[c] = listed ? 0 : lead ? 2 : 1;
    }
    return steps;
}

template <Step S, char... Bytes>
struct Steps {
    static_assert(all_single<Bytes...>(), "list only bytes below 0x80");
    static constexpr std::array<unsigned char, 256> table = make_steps<S, Bytes...>();
};

// The portable body of find_first.
template <Step S, char... Bytes>
const char* find_portable(const char* p, const char* const end) {
    const std::array<unsigned char, 256>& steps = Steps<S, Bytes...>::table;
    while (p != end) {
        const unsigned step = steps[static_cast<unsigned char>(*p)];
        if (step == 0) return p;
        p += step == 1 ? 1 : char_length(p, end);
    }
    return end;
}

#if defined(KIT_BYTE_SCAN_HAS_SSE2)
constexpr std::size_t kBlock = 16;

// The lead bytes of a block whose first byte starts a character, from the
// bits of its bytes in the lead bytes' ranges: in each run of such bytes the
// first, third, fifth... are lead bytes, the others their second bytes.
inline unsigned lead_bits(unsigned in_range) {
    constexpr unsigned kEven = 0x5555;
    const unsigned starts = in_range & ~(in_range << 1);
    // Adding its first bit clears a run: what is left are the runs that
    // start at an even bit.
    const unsigned even_runs = in_range & ~(in_range + (starts & kEven));
    return (even_runs & kEven) | (in_range & ~even_runs & ~kEven);
}

// The bits of the block's bytes in the lead bytes' ranges: c - 0x81 <= 0x1E
// or c - 0xE0 <= 0x1C, unsigned.
inline unsigned lead_range_bits(__m128i block) {
    const __m128i low = _mm_sub_epi8(block, _mm_set1_epi8(static_cast<char>(0x81)));
    const __m128i high = _mm_sub_epi8(block, _mm_set1_epi8(static_cast<char>(0xE0)));
    const __m128i in_range =
        _mm_or_si128(_mm_cmpeq_epi8(_mm_min_epu8(low, _mm_set1_epi8(0x1E)), low),
                     _mm_cmpeq_epi8(_mm_min_epu8(high, _mm_set1_epi8(0x1C)), high));
    return static_cast<unsigned>(_mm_movemask_epi8(in_range));
}

// Whether the first found byte of the block at p (p at a character's start)
// starts a character: no byte from 0x80 up comes before it, or only one,
// which does not take it as its second byte.  found must not be 0; more
// bytes from 0x80 up are left to lead_bits.
inline bool first_found_stands(const char* p, unsigned found, unsigned high) {
    const unsigned before = high & ((found & (0u - found)) - 1);
    if (before == 0) return true;
    if ((before & (before - 1)) != 0) return false;
    const unsigned i = static_cast<unsigned>(__builtin_ctz(before));
    return !is_sjis_lead(static_cast<unsigned char>(p[i])) || (found & (2u << i)) == 0;
}

// The SSE2 body of find_first: whole blocks of sixteen bytes, the rest as
// the portable body reads it.  Inlined: most calls find their byte in the
// first block, and a call would cost as much again.
template <Step S, char... Bytes>
[[gnu::always_inline]] inline const char* find_sse2(const char* p, const char* const end) {
    static_assert(all_single<Bytes...>(), "list only bytes below 0x80");
    while (static_cast<std::size_t>(end - p) >= kBlock) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        __m128i hits = _mm_setzero_si128();
        ((hits = _mm_or_si128(hits, _mm_cmpeq_epi8(block, _mm_set1_epi8(Bytes)))), ...);
        unsigned found = static_cast<unsigned>(_mm_movemask_epi8(hits));
        std::size_t length = kBlock;
        if (S == Step::character) {
            const unsigned high = static_cast<unsigned>(_mm_movemask_epi8(block));
            if (found != 0 && first_found_stands(p, found, high)) return p + __builtin_ctz(found);
            if (high != 0) {
                const unsigned leads = lead_bits(lead_range_bits(block));
                found &= ~(leads << 1);
                // A lead byte at the end takes the next block's first byte.
                length += leads >> (kBlock - 1);
            }
        }
        if (found != 0) return p + __builtin_ctz(found);
        p = length <= static_cast<std::size_t>(end - p) ? p + length : end;
    }
    return find_portable<S, Bytes...>(p, end);
}
#endif

}  // namespace byte_scan

// The first of the listed bytes (each below 0x80) in [p, end), read as S
// says; end when there is none.  With Step::character, p must be at the
// start of a character.
template <Step S, char... Bytes>
inline const char* find_first(const char* p, const char* end) {
#if defined(KIT_BYTE_SCAN_HAS_SSE2) && !defined(VETREL_NO_SIMD)
    return byte_scan::find_sse2<S, Bytes...>(p, end);
#else
    return byte_scan::find_portable<S, Bytes...>(p, end);
#endif
}

}  // namespace kit

#endif  // VETREL_KIT_BYTE_SCAN_H
