/*
 * Tests how ini settings are read: each case writes vetrel.ini or dezuva.ini into a temporary
 * folder, runs dic_file::find_ini or load_config on that folder, and then queries the resulting
 * ini_data through get, get_dict, get_saori and shiori_version. A parameterised table holds most
 * reading rules. Each row gives the file text, the keys that must be stored with their values, the
 * keys that must stay absent, and the full dict and saori lists in order. The separate tests cover
 * the fallback from vetrel.ini to dezuva.ini and the error printed on stdout and in the log when
 * neither file opens. They also show that a second load adds to an existing configuration rather
 * than replacing it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "shiori/data/dic_file.h"
#include "shiori/data/ini_data.h"
#include "shiori/data/logcode.h"
#include "shiori/data/scramble.h"
#include "testing/test_support.h"

namespace {

using shiori::dic_file;
using shiori::ini_data;
using testsupport::bytes;

// #== ERROR ==# 設定ファイル vetrel.ini が開けません
const char kNoConfig[] =
    "#== ERROR ==#\n"
    "\x90\xdd\x92\xe8\x83\x74\x83\x40\x83\x43\x83\x8b vetrel.ini "
    "\x82\xaa\x8a\x4a\x82\xaf\x82\xdc\x82\xb9\x82\xf1\n";

// Asks get_dict for index 0, 1, 2 and so on until it returns 0, so it relies on get_dict failing
// at the first index past the list. With two entries, calls 0 and 1 succeed and call 2 ends the
// loop.
std::vector<std::string> dicts(const ini_data& config) {
    std::vector<std::string> list;
    std::string entry;
    for (unsigned i = 0; config.get_dict(entry, i) != 0; ++i) list.push_back(entry);
    return list;
}

// Same walk as dicts(), over get_saori, so the whole saori list comes back in stored order.
std::vector<std::string> saoris(const ini_data& config) {
    std::vector<std::string> list;
    std::string entry;
    for (unsigned i = 0; config.get_saori(entry, i) != 0; ++i) list.push_back(entry);
    return list;
}

// One table row, aggregate-initialised in the order label, file, stored, missing, dicts, saoris;
// the friend PrintTo takes no slot. Each key in missing must make get return 0 and leave its
// output alone. An empty dicts or saoris list means none may be produced.
struct ConfigCase {
    const char* label;
    friend void PrintTo(const ConfigCase& c, std::ostream* os) { *os << c.label; }
    std::string file;  // contents of vetrel.ini
    std::vector<std::pair<std::string, std::string>> stored;
    std::vector<std::string> missing;
    std::vector<std::string> dicts;
    std::vector<std::string> saoris;
};

class ReadIni : public testing::TestWithParam<ConfigCase> {};

// Every row must load with result 1. The reader must also remember the folder it was given, which
// get() returns.
TEST_P(ReadIni, StoresWhatTheLinesSay) {
    const ConfigCase& c = GetParam();
    testsupport::TempDir ghost;
    testsupport::write_file(ghost.file("vetrel.ini"), c.file);
    dic_file reader;
    shiori::logcode log;
    ini_data config;
    shiori::dic_data words;
    EXPECT_EQ(reader.load_config(config, words, log, ghost.path()), 1);
    EXPECT_EQ(reader.get(), ghost.path());
    for (const auto& [key, value] : c.stored) {
        std::string got;
        EXPECT_EQ(config.get(got, key), 1) << key;
        EXPECT_EQ(got, value) << key;
    }
    for (const std::string& key : c.missing) {
        // The sentinel shows that a failed get leaves its output untouched.
        std::string got = "untouched";
        EXPECT_EQ(config.get(got, key), 0) << key;
        EXPECT_EQ(got, "untouched") << key;
    }
    EXPECT_EQ(dicts(config), c.dicts);
    EXPECT_EQ(saoris(config), c.saoris);
}

// Built once at static initialisation, so the table can hold these lines in scrambled form. The
// scrambled dict line must still add c.txt, and the scrambled '#x' line must store nothing under
// '#x'.
const std::string kScrambledDict = shiori::scramble_line("dict : c.txt");
const std::string kScrambledComment = shiori::scramble_line("#x : 1");

// Rules in the rows: the first value for a key wins. Only 'dict' and 'DICT' feed the dict list,
// with repeats, and are not stored as keys; other spellings are ordinary keys. Values split on
// commas unless quoted, and each name separated by ',' or '&' gets the first value only ('a, b :
// 1, 2' gives a=1, b=1). Outer blanks are trimmed, while inner blanks and colons stay. '#'
// comments only in column one. Lines without a colon or value, and empty names or values, store
// nothing. A line with a NUL first byte is skipped.
INSTANTIATE_TEST_SUITE_P(
    Table, ReadIni,
    testing::Values(
        ConfigCase{"first_value_wins",
                   "shiori_version : 30\nshiori_version : 25\n",
                   {{"shiori_version", "30"}},
                   {},
                   {},
                   {}},
        ConfigCase{"dict_lists_repeat",
                   "dict : a.txt\nDICT : b.txt\ndict : a.txt\n",
                   {},
                   {"dict", "DICT"},
                   {"a.txt", "b.txt", "a.txt"},
                   {}},
        ConfigCase{"other_case_is_an_ordinary_key",
                   "Dict : b.txt\nSaori : s\n",
                   {{"Dict", "b.txt"}, {"Saori", "s"}},
                   {},
                   {},
                   {}},
        ConfigCase{"values_in_order", "dict : a.txt, b.txt\n", {}, {}, {"a.txt", "b.txt"}, {}},
        ConfigCase{"saori_lines",
                   "saori : galvory.dll galvory loadoncall\nSAORI : x.dll x\n",
                   {},
                   {"saori"},
                   {},
                   {"galvory.dll galvory loadoncall", "x.dll x"}},
        ConfigCase{"quoted_value_keeps_comma", "name : \"x, y\"\n", {{"name", "x, y"}}, {}, {}, {}},
        ConfigCase{
            "value_keeps_inner_blanks_and_colon", "a :  b c:d \t\n", {{"a", "b c:d"}}, {}, {}, {}},
        ConfigCase{"names_by_value", "a, b : 1, 2\n", {{"a", "1"}, {"b", "1"}}, {}, {}, {}},
        ConfigCase{"ampersand_separates_names", "a&b : x\n", {{"a", "x"}, {"b", "x"}}, {}, {}, {}},
        ConfigCase{
            "other_separator_is_part_of_name", "a;b : x\n", {{"a;b", "x"}}, {"a", "b"}, {}, {}},
        ConfigCase{"comment_in_column_one_only",
                   "#dict : a.txt\n #dict : b.txt\n",
                   {{"#dict", "b.txt"}},
                   {},
                   {},
                   {}},
        ConfigCase{"no_colon_or_no_value",
                   "lonely\nempty :\nblank : \n",
                   {},
                   {"lonely", "empty", "blank"},
                   {},
                   {}},
        ConfigCase{
            "empty_names_and_values_skipped", ", : x\nk : , y\n", {{"k", "y"}}, {""}, {}, {}},
        ConfigCase{"open_quote_swallows_the_colon",
                   "\"a : x\nb : y\n",
                   {{"b", "y"}},
                   {"a", "\"a"},
                   {},
                   {}},
        ConfigCase{"last_line_without_newline",
                   "a : 1\nscript : main.vtl",
                   {{"a", "1"}, {"script", "main.vtl"}},
                   {},
                   {},
                   {}},
        ConfigCase{"crlf_file", "a : 1\r\nb : 2\r\n", {{"a", "1"}, {"b", "2"}}, {}, {}, {}},
        ConfigCase{
            "nul_first_byte_skipped", bytes("\0x : 1\ny : 2\n"), {{"y", "2"}}, {"x"}, {}, {}},
        ConfigCase{"scrambled_lines",
                   kScrambledDict + "\n" + kScrambledComment + "\n",
                   {},
                   {"#x"},
                   {"c.txt"},
                   {}},
        ConfigCase{"japanese_value",
                   "name : \x83\x94\x83\x46\x83\x67,x\n",
                   {{"name", "\x83\x94\x83\x46\x83\x67"}},
                   {},
                   {},
                   {}}),
    [](const testing::TestParamInfo<ConfigCase>& info) { return std::string(info.param.label); });

// Index 1 lies past a dict list of at most the one entry set here, and the saori list is empty.
// Both calls must therefore return 0 and also clear the output to an empty string, not leave the
// stale text.
TEST(ReadIni, IndexOutOfRangeGivesEmptyAndZero) {
    ini_data config;
    config.set("dict", "a.txt");
    std::string out = "stale";
    EXPECT_EQ(config.get_dict(out, 1), 0);
    EXPECT_EQ(out, "");
    out = "stale";
    EXPECT_EQ(config.get_saori(out, 0), 0);
    EXPECT_EQ(out, "");
}

// Every answer carries the configured version: the number is kept from the
// value that the key keeps, the first one stored.
TEST(IniData, KeepsTheShioriVersionAsANumber) {
    // Settings are applied through set in order; nullopt means shiori_version() reports no value
    // at all.
    struct Case {
        const char* label;
        std::vector<std::pair<std::string, std::string>> settings;
        std::optional<std::int32_t> version;
    };
    // Key matching is exact and case-sensitive, so 'Shiori_version' and 'shiori_versions' do not
    // count. The first stored value is the one parsed. Parsing skips leading blanks, reads a sign
    // and stops at the first non-digit, so ' -7x' gives -7. No digits gives 0, and a value past 32
    // bits ends as 2147483647.
    const Case cases[] = {
        {"not stored", {{"Shiori_version", "30"}, {"shiori_versions", "31"}}, std::nullopt},
        {"first value wins", {{"shiori_version", "30"}, {"shiori_version", "25"}}, 30},
        {"read as atol reads it", {{"shiori_version", " -7x"}}, -7},
        {"not a number", {{"shiori_version", "abc"}}, 0},
        {"beyond 32 bits", {{"shiori_version", "99999999999"}}, 2147483647},
    };
    for (const Case& c : cases) {
        ini_data config;
        for (const auto& [key, value] : c.settings) config.set(key, value);
        EXPECT_EQ(config.shiori_version(), c.version) << c.label;
    }
}

// With only dezuva.ini present, find_ini returns 1 with that path, and load_config reads it.
TEST(FindIni, DezuvaOnlyWhenVetrelIsMissing) {
    testsupport::TempDir ghost;
    testsupport::write_file(ghost.file("dezuva.ini"), "from : dezuva\n");
    dic_file reader;
    shiori::logcode log;
    std::string path;
    EXPECT_EQ(reader.find_ini(path, ghost.path()), 1);
    EXPECT_EQ(path, ghost.file("dezuva.ini"));
    ini_data config;
    shiori::dic_data words;
    EXPECT_EQ(reader.load_config(config, words, log, ghost.path()), 1);
    std::string from;
    config.get(from, "from");
    EXPECT_EQ(from, "dezuva");

    // Now both files exist, and vetrel.ini takes precedence.
    testsupport::write_file(ghost.file("vetrel.ini"), "other : vetrel\n");
    EXPECT_EQ(reader.find_ini(path, ghost.path()), 1);
    EXPECT_EQ(path, ghost.file("vetrel.ini"));
    ini_data second;
    reader.load_config(second, words, log, ghost.path());
    // A fresh ini_data shows that the second load read vetrel.ini alone, since dezuva's 'from' key
    // is absent.
    EXPECT_EQ(second.get(from, "from"), 0);
}

// For each kind of non-file entry placed at the vetrel.ini path, find_ini returns 0 while nothing
// else exists. Once dezuva.ini is written, find_ini picks dezuva.ini, so the entry is passed over
// rather than taken.
TEST(FindIni, VetrelThatIsNotAFileCountsAsOneThatDoesNotOpen) {
    for (const testsupport::NotAFile& kind : testsupport::not_a_file_kinds()) {
        SCOPED_TRACE(kind.label);
        testsupport::TempDir ghost;
        kind.make(ghost.file("vetrel.ini"));
        dic_file reader;
        std::string path;
        EXPECT_EQ(reader.find_ini(path, ghost.path()), 0);
        testsupport::write_file(ghost.file("dezuva.ini"), "from : dezuva\n");
        EXPECT_EQ(reader.find_ini(path, ghost.path()), 1);
        EXPECT_EQ(path, ghost.file("dezuva.ini"));
    }
}

// With no ini file, find_ini returns 0 and clears the path. load_config also returns 0, prints
// kNoConfig and appends it to the DYNAMIC log. It still records the folder and leaves the dict
// list empty.
TEST(FindIni, NeitherFileIsReportedOnStdoutAndTheLog) {
    testsupport::TempDir ghost;
    shiori::logcode log;
    log.set_mode(shiori::logcode::DYNAMIC);
    log.set_enabled(1);
    log.open(ghost.path(), "log.txt");
    testsupport::write_file(ghost.file("dict.txt"), "");
    dic_file reader;
    ini_data config;
    shiori::dic_data words;
    std::string path = "stale";
    EXPECT_EQ(reader.find_ini(path, ghost.path()), 0);
    EXPECT_EQ(path, "");
    testsupport::StdoutCapture capture;
    EXPECT_EQ(reader.load_config(config, words, log, ghost.path()), 0);
    EXPECT_EQ(capture.take(), kNoConfig);
    EXPECT_EQ(reader.get(), ghost.path());
    EXPECT_EQ(config.dict_count(), 0u);
    const std::string written = testsupport::read_text_file(ghost.file("log.txt"));
    // sizeof kNoConfig counts its terminating NUL, so size - sizeof + 1 is where the message's own
    // bytes begin. The log must end with exactly that message, after its start lines.
    EXPECT_EQ(written.substr(written.size() - sizeof kNoConfig + 1), kNoConfig);
}

// Both loads feed one ini_data. The dict list therefore gains a second a.txt, while k keeps '1'
// because the first stored value wins over the '2' read later.
TEST(ReadIni, SecondReadAddsToTheConfiguration) {
    testsupport::TempDir ghost;
    testsupport::write_file(ghost.file("vetrel.ini"), "dict : a.txt\nk : 1\n");
    dic_file reader;
    shiori::logcode log;
    ini_data config;
    shiori::dic_data words;
    reader.load_config(config, words, log, ghost.path());
    testsupport::write_file(ghost.file("vetrel.ini"), "dict : a.txt\nk : 2\n");
    reader.load_config(config, words, log, ghost.path());
    EXPECT_EQ(dicts(config), (std::vector<std::string>{"a.txt", "a.txt"}));
    std::string k;
    config.get(k, "k");
    EXPECT_EQ(k, "1");
}

}  // namespace
