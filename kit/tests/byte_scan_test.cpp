#include "kit/byte_scan.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "testing/exact_buffer.h"

namespace {

using kit::Step;

// The buffer that the tests of this file read from: its bytes are the text,
// and a read of the byte after them stops the program, whether the pages
// are new, kept from a longer text, or grown for a longer one.
TEST(ExactBufferDeathTest, AReadPastTheTextStopsTheProgram) {
    const struct {
        const char* label;
        std::string text;
    } cases[] = {
        {"empty text in new pages", ""},
        {"shorter text in the same pages", "ab"},
        {"text longer than a page", std::string(70000, 'x') + "y"},
    };
    testsupport::ExactBuffer exact;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(exact.assign(c.text), c.text);
        if (!c.text.empty()) {
            EXPECT_EQ(exact.end()[-1], c.text.back());
        }
        EXPECT_DEATH({ [[maybe_unused]] volatile char past = *exact.end(); }, "");
    }
}

// Every body of find_first, with the one set of bytes the tests look for.
using Find = const char* (*)(const char*, const char*);
struct Body {
    const char* name;
    Find by_character;
    Find by_byte;
};

const Body kBodies[] = {
    {"portable", kit::byte_scan::find_portable<Step::character, '"', '\\', '\n'>,
     kit::byte_scan::find_portable<Step::byte, '"', '\\', '\n'>},
#if defined(KIT_BYTE_SCAN_HAS_SSE2)
    {"sse2", kit::byte_scan::find_sse2<Step::character, '"', '\\', '\n'>,
     kit::byte_scan::find_sse2<Step::byte, '"', '\\', '\n'>},
#endif
};

bool listed(unsigned char c) { return c == '"' || c == '\\' || c == '\n'; }

// The offset find found in text, which must stand in an exact buffer, so
// that a read past its end stops the test.
std::size_t offset_of(Find find, std::string_view text) {
    return static_cast<std::size_t>(find(text.data(), text.data() + text.size()) - text.data());
}

std::string pad(std::size_t n) { return std::string(n, 'a'); }

struct FindCase {
    const char* label;
    std::string text;
    std::size_t by_character;
    std::size_t by_byte;
};

// Blocks are sixteen bytes: the cases put their bytes at a block's ends and
// in the rest after the last block.
const FindCase kFindCases[] = {
    {"empty", "", 0, 0},
    {"none", pad(40), 40, 40},
    {"first_byte", "\"abc", 0, 0},
    {"last_of_a_block", pad(15) + "\\" + pad(20), 15, 15},
    {"first_of_the_second_block", pad(16) + "\n" + pad(3), 16, 16},
    {"in_the_rest", pad(35) + "\"", 35, 35},
    {"second_byte_passed", "\x95\\\"", 2, 1},
    {"second_byte_passed_in_a_block", pad(6) + "\x95\\" + pad(20) + "\\", 28, 7},
    {"lead_at_a_block_end_takes_the_next_first_byte", pad(15) + "\x81\\" + pad(20) + "\"", 37, 16},
    {"lead_at_a_block_end_takes_the_last_byte", pad(15) + "\x81\"", 17, 16},
    {"lone_lead_at_a_block_end", pad(15) + "\x81", 16, 16},
    {"lone_lead_at_the_end", "ab\x81", 3, 3},
    {"odd_run_of_leads_takes_the_listed_byte", "\x81\x81\x81\\" + pad(20), 24, 3},
    {"even_run_of_leads_leaves_the_listed_byte", "\x81\x81\\" + pad(20), 2, 2},
    {"run_of_leads_across_blocks", pad(13) + "\xe0\xe0\xe0\xe0\xe0\\" + pad(20), 39, 18},
    {"second_byte_in_the_lead_range", "\x81\xe0\\", 2, 2},
    {"high_bytes_that_lead_nothing", pad(3) + "\x80\xa0\xdf\xfd\xfe\xff\"", 9, 9},
    {"lead_range_bounds", "\x9f\\\xfc\"\xe0\n" + pad(20) + "\"", 26, 1},
    {"after_a_double_byte_character", "\x82\xa0\"", 2, 2},
};

TEST(FindFirst, EveryBodyFindsTheCases) {
    testsupport::ExactBuffer exact;
    for (const Body& body : kBodies) {
        for (const FindCase& c : kFindCases) {
            SCOPED_TRACE(std::string(body.name) + " " + c.label);
            const std::string_view text = exact.assign(c.text);
            EXPECT_EQ(offset_of(body.by_character, text), c.by_character);
            EXPECT_EQ(offset_of(body.by_byte, text), c.by_byte);
        }
    }
}

// Every byte value at every offset of the first two blocks, with a listed
// byte after it: only a lead byte takes that byte along.
TEST(FindFirst, EveryByteBeforeAListedByteAtEveryOffset) {
    testsupport::ExactBuffer exact;
    for (const Body& body : kBodies) {
        for (unsigned c = 0; c < 256; ++c) {
            for (std::size_t k = 0; k < 34; ++k) {
                const std::string_view text =
                    exact.assign(pad(k) + static_cast<char>(c) + "\\" + pad(10) + "\"");
                const unsigned char byte = static_cast<unsigned char>(c);
                const std::size_t by_character = listed(byte)              ? k
                                                 : kit::is_sjis_lead(byte) ? text.size() - 1
                                                                           : k + 1;
                ASSERT_EQ(offset_of(body.by_character, text), by_character)
                    << body.name << " byte " << c << " at " << k;
                ASSERT_EQ(offset_of(body.by_byte, text), listed(byte) ? k : k + 1)
                    << body.name << " byte " << c << " at " << k;
            }
        }
    }
}

// The first listed byte, read one character or byte at a time.
std::size_t plain_reading(const std::string& text, Step step) {
    std::size_t i = 0;
    while (i < text.size() && !listed(static_cast<unsigned char>(text[i]))) {
        const bool pair = step == Step::character && i + 1 < text.size() &&
                          kit::is_sjis_lead(static_cast<unsigned char>(text[i]));
        i += pair ? 2 : 1;
    }
    return i;
}

// Texts dense in lead bytes, high bytes and listed bytes, of a few blocks.
TEST(FindFirst, RandomTextsAgreeWithAPlainReading) {
    static const char kBytes[] = "\"\\\na \x81\x82\x9f\xe0\xfc\x80\xa0\xdf\xfd\x5c\x40";
    std::mt19937 random(20250301);
    std::uniform_int_distribution<std::size_t> length(0, 80);
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kBytes - 2);
    // Listed bytes are rare in some texts, so that long runs of characters
    // come before them.
    std::uniform_int_distribution<int> keep_listed(0, 3);
    testsupport::ExactBuffer exact;
    for (int round = 0; round < 5000; ++round) {
        std::string text(length(random), ' ');
        const bool sparse = round % 2 == 0;
        for (char& c : text) {
            c = kBytes[pick(random)];
            if (sparse && listed(static_cast<unsigned char>(c)) && keep_listed(random) != 0)
                c = 'a';
        }
        exact.assign(text);
        for (const Body& body : kBodies) {
            ASSERT_EQ(offset_of(body.by_character, exact.view()),
                      plain_reading(text, Step::character))
                << body.name << " " << testing::PrintToString(text);
            ASSERT_EQ(offset_of(body.by_byte, exact.view()), plain_reading(text, Step::byte))
                << body.name << " " << testing::PrintToString(text);
        }
    }
}

TEST(CharLength, LeadBytesTakeTheNextByteWhereThereIsOne) {
    const struct {
        const char* label;
        std::string text;
        std::size_t length;
    } cases[] = {
        {"single byte", "ab", 1},
        {"lead byte and its second byte", "\x95\x5c", 2},
        {"lead byte before a NUL", std::string("\xe0\0", 2), 2},
        {"lone lead byte", "\xfc", 1},
        {"high byte that leads nothing", "\xa0\x40", 1},
        {"byte past the lead range", "\xfd\x40", 1},
    };
    testsupport::ExactBuffer exact;
    for (const auto& c : cases) {
        const std::string_view text = exact.assign(c.text);
        EXPECT_EQ(kit::char_length(text), c.length) << c.label;
        EXPECT_EQ(kit::char_length(exact.begin(), exact.end()), c.length) << c.label;
    }
}

}  // namespace
