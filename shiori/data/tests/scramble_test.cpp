/*
 * Checks the Base64 codec and the line scrambler. base64_encode and base64_decode are tested on
 * the RFC 4648 vectors, on damaged input, and on all byte values. scramble_line XORs each byte
 * with scramble_byte, Base64-encodes the result and prefixes !REDE0000. unscramble_line undoes
 * that for lines starting with the marker and ends the result with a newline.
 */
#include "shiori/data/scramble.h"

#include <gtest/gtest.h>

#include "testing/test_support.h"

namespace {

using shiori::base64_decode;
using shiori::base64_encode;
using shiori::scramble_line;
using shiori::unscramble_line;
using testsupport::bytes;

// A byte string and its Base64 text. The damage table reads it only in the decoding direction.
struct Vector {
    const char* label;
    friend void PrintTo(const Vector& c, std::ostream* os) { *os << c.label; }
    std::string plain;
    std::string encoded;
};

class Base64Rfc4648 : public testing::TestWithParam<Vector> {};

TEST_P(Base64Rfc4648, EncodesAndDecodes) {
    EXPECT_EQ(base64_encode(GetParam().plain), GetParam().encoded);
    EXPECT_EQ(base64_decode(GetParam().encoded), GetParam().plain);
}

// RFC 4648, section 10.
INSTANTIATE_TEST_SUITE_P(
    Section10, Base64Rfc4648,
    testing::Values(Vector{"empty", "", ""}, Vector{"f", "f", "Zg=="}, Vector{"fo", "fo", "Zm8="},
                    Vector{"foo", "foo", "Zm9v"}, Vector{"foob", "foob", "Zm9vYg=="},
                    Vector{"fooba", "fooba", "Zm9vYmE="}, Vector{"foobar", "foobar", "Zm9vYmFy"}),
    [](const testing::TestParamInfo<Vector>& info) { return std::string(info.param.label); });

class Base64Decode : public testing::TestWithParam<Vector> {};

TEST_P(Base64Decode, ToleratesDamage) {
    EXPECT_EQ(base64_decode(GetParam().encoded), GetParam().plain);
}

// A trailing group of fewer than four characters is dropped whole, so Zm9vYg gives only foo.
INSTANTIATE_TEST_SUITE_P(
    Table, Base64Decode,
    testing::Values(Vector{"partial_group_dropped", "foo", "Zm9vYg"},
                    Vector{"partial_group_alone", "", "Zg="},
                    // A blank counts as 0 and keeps the groups where they were.
                    Vector{"blank_inside_group", "\x66\x60\x3d", "Zm 9v"},
                    Vector{"line_end_after_groups", "foo", "Zm9v\n"},
                    // '=' anywhere removes one byte from the end of the whole result.
                    Vector{"padding_in_the_middle", bytes("f\0\0"), "Zg==Zm8="},
                    Vector{"more_padding_than_bytes", "", "===="},
                    Vector{"top_bits_of_every_sextet", "\xff\xff\xff", "////"},
                    Vector{"plus_is_62", "\xfb\xef\xbe", "++++"}),
    [](const testing::TestParamInfo<Vector>& info) { return std::string(info.param.label); });

// All 256 byte values in order, so every input byte and every sextet occurs.
std::string every_byte() {
    std::string all;
    for (int i = 0; i < 256; ++i) all.push_back(static_cast<char>(i));
    return all;
}

TEST(Base64, EveryByteRoundTripsAtEveryLengthModuloThree) {
    const std::string all = every_byte();
    // Lengths 0 to 3 and 254 to 256 cover each remainder modulo 3, so every padding form is
    // produced and read back.
    for (std::size_t n : {0u, 1u, 2u, 3u, 254u, 255u, 256u}) {
        const std::string plain = all.substr(0, n);
        EXPECT_EQ(base64_decode(base64_encode(plain)), plain) << n;
    }
}

TEST(Scramble, CombinesEveryByteWithTheBuildByte) {
    const std::string plain = "dict : a.txt";
    std::string combined = plain;
    for (char& c : combined)
        c = static_cast<char>(static_cast<unsigned char>(c) ^ shiori::scramble_byte);
    // The expected line is built from scramble_byte itself, so the test holds whatever value the
    // build gives it.
    EXPECT_EQ(scramble_line(plain), "!REDE0000" + base64_encode(combined));
}

TEST(Scramble, OutputHoldsOnlyMarkerAndBase64) {
    // Even quotes, commas, colons and line ends in the input leave no byte outside the Base64
    // alphabet after the nine-byte marker.
    const std::string line = scramble_line(every_byte() + "a, b: \"c\"\r\n");
    ASSERT_EQ(line.compare(0, 9, "!REDE0000"), 0);
    EXPECT_EQ(line.find_first_not_of(
                  "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=", 9),
              std::string::npos);
}

struct RoundTrip {
    const char* label;
    friend void PrintTo(const RoundTrip& c, std::ostream* os) { *os << c.label; }
    std::string plain;
    std::string line_end;  // what a reader leaves at the end of the line
    std::string read_back;
};

class ScrambleRoundTrip : public testing::TestWithParam<RoundTrip> {};

TEST_P(ScrambleRoundTrip, ReadsBackWithANewline) {
    const RoundTrip& c = GetParam();
    // The line end a file reader leaves is dropped before decoding, and exactly one newline is
    // added.
    EXPECT_EQ(unscramble_line(scramble_line(c.plain) + c.line_end), c.read_back);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ScrambleRoundTrip,
    testing::Values(RoundTrip{"no_line_end", "dict : a.txt", "", "dict : a.txt\n"},
                    RoundTrip{"as_read_from_a_file", "dict : a.txt", "\n", "dict : a.txt\n"},
                    RoundTrip{"own_newline_kept", "x\n", "\n", "x\n\n"},
                    RoundTrip{"lengths_1_mod_3", "abcd", "\n", "abcd\n"},
                    RoundTrip{"lengths_2_mod_3", "abcde", "\n", "abcde\n"},
                    RoundTrip{"nul_and_japanese", bytes("\x82\xa0\0#"), "\n",
                              bytes("\x82\xa0\0#\n")},
                    RoundTrip{"empty", "", "\n", "\n"}),
    [](const testing::TestParamInfo<RoundTrip>& info) { return std::string(info.param.label); });

TEST(Unscramble, OnlyTheMarkerAtTheStartCounts) {
    // Only the full nine bytes !REDE0000 at offset 0 count. A leading blank, lowercase letters, a
    // marker further in, or a short marker leave the line unchanged, with no newline added.
    for (const std::string line : {" !REDE0000Zm9v\n", "!rede0000Zm9v\n", "x!REDE0000\n",
                                   "!REDE000", "plain : line\n", ""}) {
        EXPECT_EQ(unscramble_line(line), line) << line;
    }
    // An empty payload decodes to nothing, and the newline is added whether or not the line had
    // one.
    EXPECT_EQ(unscramble_line("!REDE0000\n"), "\n");
    EXPECT_EQ(unscramble_line("!REDE0000"), "\n");
}

TEST(Unscramble, DamagedLineStaysHarmless) {
    // Bytes outside the alphabet count as 0: two groups of zero bytes, less
    // the two counted '=', each combined with the scramble byte.
    EXPECT_EQ(unscramble_line("!REDE0000@@@@==*\n"),
              std::string(4, static_cast<char>(shiori::scramble_byte)) + "\n");
    // Nine padding characters remove more bytes than exist, leaving only the newline.
    EXPECT_EQ(unscramble_line("!REDE0000=========\n"), "\n");
}

}  // namespace
