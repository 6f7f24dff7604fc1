/*
 * Tests shiori_load and shiori_unload on a fresh ghost whose runner records every script call:
 * what loading prints, what the SHIORI log file holds, which fixed requests reach the dispatcher,
 * when the script is initialised and ended, and how the random generator is seeded. LoadSequence
 * wraps each load and unload in a standard output capture, asserts that both return 1 and hands
 * back the printed text. Parameterised tables cover the log settings and the randomseed values.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <random>

#include "shiori/data/random.h"
#include "shiori/road/shiori_load.h"
#include "shiori/road/tests/ghost_fixture.h"

namespace {

// What load prints when the ghost folder has no vetrel.ini, ahead of the log lines that
// WithoutConfigurationLoadGoesOn expects.
const char kNoConfig[] =
    "#== ERROR ==#\n"
    "\x90\xdd\x92\xe8\x83\x74\x83\x40\x83\x43\x83\x8b vetrel.ini "
    "\x82\xaa\x8a\x4a\x82\xaf\x82\xdc\x82\xb9\x82\xf1\n";  // 設定ファイル vetrel.ini が開けません

class LoadSequence : public FreshGhost {
  protected:
    void write_config(const std::string& text) {
        testsupport::write_file(folder_.file("vetrel.ini"), text);
    }
    std::string load() {
        testsupport::StdoutCapture capture;
        EXPECT_EQ(shiori::shiori_load(ghost_, folder_.path()), 1);
        return capture.take();
    }
    std::string unload() {
        testsupport::StdoutCapture capture;
        EXPECT_EQ(shiori::shiori_unload(ghost_), 1);
        return capture.take();
    }
    std::string log_file() const {
        return testsupport::read_text_file(folder_.file("vetrel_log.txt"));
    }
    // The tempered word of the ghost's next draw.
    std::uint32_t next_word() {
        // Scaling the draw by 2^32 turns it back into the 32-bit word, which the seed tests
        // compare with std::mt19937 output.
        return static_cast<std::uint32_t>(shiori::mt_real(ghost_.random_state) * 4294967296.0);
    }
};

// Log lines of one fixed request: the script runs twice, first on the SHIORI/3.0 request while its
// event is still empty, then on the form carrying SE.Load as its event; unload does the same for
// SE.Unload.
const char kLoadPasses[] = "=== script return\nevent : \n=== script return\nevent : SE.Load\n";
const char kUnloadPasses[] = "=== script return\nevent : \n=== script return\nevent : SE.Unload\n";

// Unload prints nothing; afterwards the file holds the start lines and then the passes of both
// fixed requests.
TEST_F(LoadSequence, StaticLogStartsWithItsSettingsAndSeesSeLoad) {
    write_config("shiori_log : ON\nshiori_loglv : 2\n");
    EXPECT_EQ(load(), "Log Mode : STATIC : \nLog ON!!\nLog init!\n");
    EXPECT_EQ(unload(), "");
    EXPECT_EQ(log_file(),
              std::string("--- Log Write Start. ---\nLog mode : STATIC.\nLog Lv : 2\n") +
                  kLoadPasses + kUnloadPasses);
}

// Checked without unloading: in DYNAMIC mode the file already holds the start lines and SE.Load's
// passes. Lowercase on and dynamic are accepted here.
TEST_F(LoadSequence, DynamicLogIsOnDiskBeforeUnload) {
    write_config("shiori_log : on\nshiori_logmode : dynamic\nshiori_loglv : 2\n");
    EXPECT_EQ(load(), "Log Mode : DYNAMIC : dynamic\nLog ON!!\nLog init!\n");
    EXPECT_EQ(
        log_file(),
        std::string("--- Log Write Start. ---\nLog mode : DYNAMIC.\nLog Lv : 2\n") + kLoadPasses);
}

struct LogSetting {
    const char* label;
    friend void PrintTo(const LogSetting& c, std::ostream* os) { *os << c.label; }
    std::string config;
    std::string printed;
};

class LoadLogSettings : public LoadSequence, public testing::WithParamInterface<LogSetting> {};

// No setting in the table switches the log on, so no vetrel_log.txt exists even after unload.
TEST_P(LoadLogSettings, OnlyExactWordsCount) {
    write_config(GetParam().config);
    EXPECT_EQ(load(), GetParam().printed);
    unload();
    EXPECT_FALSE(testsupport::file_exists(folder_.file("vetrel_log.txt")));
}

// Only ON or on and DYNAMIC or dynamic count; On and Dynamic count as neither. The mode line
// echoes the raw value after the mode chosen, e.g. "STATIC : Dynamic".
INSTANTIATE_TEST_SUITE_P(
    Table, LoadLogSettings,
    testing::Values(LogSetting{"mixed_case_on_is_off", "shiori_log : On\n",
                               "Log Mode : STATIC : \nLog OFF!\n"},
                    LogSetting{"off", "shiori_log : OFF\nshiori_logmode : DYNAMIC\n",
                               "Log Mode : DYNAMIC : DYNAMIC\nLog OFF!\n"},
                    LogSetting{"mixed_case_dynamic_is_static", "shiori_logmode : Dynamic\n",
                               "Log Mode : STATIC : Dynamic\nLog OFF!\n"},
                    LogSetting{"no_key", "other : x\n", "Log Mode : STATIC : \nLog OFF!\n"}),
    [](const testing::TestParamInfo<LogSetting>& info) { return std::string(info.param.label); });

// A missing vetrel.ini still sets the base directory and dispatches SE.Load, which gives the
// runner its two passes.
TEST_F(LoadSequence, WithoutConfigurationLoadGoesOn) {
    EXPECT_EQ(load(), std::string(kNoConfig) + "Log Mode : STATIC : \nLog OFF!\n");
    EXPECT_EQ(ghost_.base_directory.get(), folder_.path());
    EXPECT_EQ(runner_.executed.size(), 2u);  // SE.Load still dispatched
}

// Each outer request carries the fixed request's ID and the fixed Sender, SecurityLevel and
// Charset; the pass right after it carries the same name as its event.
TEST_F(LoadSequence, FixedRequestsReachTheDispatcher) {
    write_config("x : y\n");
    load();
    unload();
    ASSERT_EQ(runner_.executed.size(), 4u);
    const char* ids[] = {"SE.Load", "SE.Unload"};
    for (int i = 0; i < 2; ++i) {
        const shiori::s20_data& outer = runner_.executed[2 * i];
        EXPECT_EQ(outer.get_command_code(), 2);
        EXPECT_EQ(outer.get_command_version(), 30);
        EXPECT_EQ(outer.get_id(), ids[i]);
        EXPECT_EQ(outer.Sender, "Vetrel");
        EXPECT_EQ(outer.SecurityLevel, "local");
        EXPECT_EQ(outer.Charset, "Shift_JIS");
        EXPECT_EQ(runner_.executed[2 * i + 1].get_event(), ids[i]);
    }
}

// Without a script key, init and end are never called. With one, init gets the name joined to the
// ghost folder, and unload ends the script once.
TEST_F(LoadSequence, ScriptIsCompiledAndEndedOnlyWhenConfigured) {
    write_config("x : y\n");
    load();
    unload();
    EXPECT_TRUE(runner_.init_paths.empty());
    EXPECT_EQ(runner_.end_calls, 0);

    // Configuration accumulates across loads, as dict_count reaching 2 in
    // SecondLoadRunsTheWholeSequenceAgain shows, so it is emptied before the second load.
    ghost_.configuration = shiori::ini_data();
    write_config("script : main.vtl\n");
    EXPECT_EQ(load(), "Script Filename : " + folder_.file("main.vtl") +
                          "\nLog Mode : STATIC : \nLog OFF!\n");
    EXPECT_EQ(runner_.init_paths, std::vector<std::string>{folder_.file("main.vtl")});
    unload();
    EXPECT_EQ(runner_.end_calls, 1);
}

// A second load skips nothing: the log starts twice and the dict key is counted twice. The runner
// gets 2 passes for each load and 2 for the unload, 6 in all.
TEST_F(LoadSequence, SecondLoadRunsTheWholeSequenceAgain) {
    write_config("shiori_log : ON\nshiori_loglv : 0\ndict : a.txt\n");
    testsupport::write_file(folder_.file("a.txt"), "a : x\n");
    load();
    load();
    unload();
    const std::string start = "--- Log Write Start. ---\nLog mode : STATIC.\nLog Lv : 0\n";
    EXPECT_EQ(log_file(), start + start);
    EXPECT_EQ(ghost_.configuration.dict_count(), 2u);
    EXPECT_EQ(runner_.executed.size(), 6u);
}

struct SeedCase {
    const char* label;
    friend void PrintTo(const SeedCase& c, std::ostream* os) { *os << c.label; }
    std::string value;
    std::uint32_t seed;
};

class LoadSeed : public LoadSequence, public testing::WithParamInterface<SeedCase> {};

TEST_P(LoadSeed, RandomseedIsReadAsAtolReadsIt) {
    write_config("randomseed : " + GetParam().value + "\n");
    // Seeding and drawing once first means a load that failed to reseed would leave the generator
    // off the oracle's sequence.
    shiori::mt_seed(ghost_.random_state, 1);
    next_word();
    load();
    std::mt19937 oracle(GetParam().seed);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(next_word(), oracle());
}

// The values follow atol: leading digits only, 0 when there are none, and -1 wrapping to
// 0xFFFFFFFF as a 32-bit seed. A value too large is expected at 2147483647.
INSTANTIATE_TEST_SUITE_P(
    Table, LoadSeed,
    testing::Values(SeedCase{"decimal", "42", 42u}, SeedCase{"negative_wraps", "-1", 0xFFFFFFFFu},
                    SeedCase{"digits_up_to_other_bytes", "7x", 7u},
                    SeedCase{"no_digits", "abc", 0u},
                    SeedCase{"beyond_long_saturates", "99999999999", 2147483647u}),
    [](const testing::TestParamInfo<SeedCase>& info) { return std::string(info.param.label); });

// time has one-second resolution, so every second from before to after the load is tried as a
// seed; one of them must produce the first word.
TEST_F(LoadSequence, WithoutRandomseedTheClockSeeds) {
    write_config("x : y\n");
    const std::time_t before = std::time(nullptr);
    load();
    const std::time_t after = std::time(nullptr);
    const std::uint32_t word = next_word();
    bool seeded_by_the_clock = false;
    for (std::time_t t = before; t <= after; ++t) {
        seeded_by_the_clock =
            seeded_by_the_clock || std::mt19937(static_cast<std::uint32_t>(t))() == word;
    }
    EXPECT_TRUE(seeded_by_the_clock);
}

// The dictionaries are read before the SHIORI log is set up: at the first
// load their messages reach standard output only.
TEST_F(LoadSequence, DictionaryMessagesOfTheFirstLoadReachOnlyStandardOutput) {
    write_config("shiori_log : ON\ndict : none.txt\n");
    const std::string printed = load();
    const std::string missing = folder_.file("none.txt");
    // The missing dictionary's error comes first, before the log lines are printed.
    EXPECT_EQ(printed.find("#== ERROR ==#\n"), 0u) << printed;
    EXPECT_NE(printed.find(missing), std::string::npos);
    EXPECT_NE(printed.find("Log Mode : STATIC : \nLog ON!!\nLog init!\n"), std::string::npos);
    unload();
    EXPECT_EQ(log_file().find(missing), std::string::npos);
}

// SE.Load's sentence runs an inline event, which prints its arguments and dispatches OnLoaded as a
// third runner call after SE.Load's two.
TEST_F(LoadSequence, SeLoadIsAnsweredFromTheDictionary) {
    write_config("dict : words.txt\n");
    testsupport::write_file(folder_.file("words.txt"),
                            "vetrel event SE.Load : $(vetrel_event OnLoaded x)\n");
    const std::string printed = load();
    EXPECT_NE(printed.find("args : x\n"), std::string::npos) << printed;
    ASSERT_EQ(runner_.executed.size(), 3u);
    EXPECT_EQ(runner_.executed[2].get_event(), "OnLoaded");
}

}  // namespace
