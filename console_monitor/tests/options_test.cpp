/*
 * Tests parse_options on argument lists built like a command line, checking what it prints and the
 * run, repeat, wait, version, column and host fields it sets, and checks the defaults from
 * init_options. Each parse starts from zeroed options plus defaults, so run begins at 0 and only
 * the arguments decide whether a pass runs. A bad argument prints a "bad arg" line and the help
 * text and leaves run at 0.
 */
#include "console_monitor/options.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "console_monitor/tests/console_texts.h"
#include "testing/test_support.h"

namespace {

using console::MonitorOptions;

using console_texts::kHelp;

struct Parsed {
    MonitorOptions options;
    std::string output;
};

// Parses the arguments as the program does when it has any: defaults set,
// the run flag starting at 0.
Parsed parse(const std::vector<std::string>& args) {
    // argv[0] holds a program name so the arguments start at index 1; the strings stay alive in
    // args while parsing.
    std::vector<const char*> argv{"galvory-console"};
    for (const std::string& arg : args) argv.push_back(arg.c_str());
    Parsed parsed;
    // The memset gives run 0, which init_options does not change.
    std::memset(&parsed.options, 0, sizeof parsed.options);
    console::init_options(&parsed.options);
    testsupport::StdoutCapture capture;
    console::parse_options(static_cast<int>(argv.size()), argv.data(), &parsed.options);
    parsed.output = capture.take();
    return parsed;
}

struct OptionCase {
    const char* label;
    friend void PrintTo(const OptionCase& c, std::ostream* os) { *os << c.label; }
    std::vector<std::string> args;
    std::string output;
    std::int32_t run;
    std::int32_t repeat;
    std::int32_t wait;
    std::int32_t version;
};

class ParseOptions : public testing::TestWithParam<OptionCase> {};

TEST_P(ParseOptions, PrintsAndSets) {
    const OptionCase& c = GetParam();
    Parsed parsed = parse(c.args);
    EXPECT_EQ(parsed.output, c.output);
    EXPECT_EQ(parsed.options.run, c.run);
    EXPECT_EQ(parsed.options.repeat, c.repeat);
    EXPECT_EQ(parsed.options.wait, c.wait);
    EXPECT_EQ(parsed.options.version, c.version);
}

// One dash and 999 letters, to check that the bad-arg line quotes a long argument whole.
const std::string kLongArgument = "-" + std::string(999, 'q');

// A joined "-time0" is refused, while a separate "0" gives a wait of 0. A separate value is read
// from the first digits in the next argument, so "x45s" gives 45, and a value past INT32_MAX
// saturates. run follows the last argument: "-help" after "-state" leaves it 0, "-state" after
// "-help" sets it to 1, and "-help" keeps a wait already read but clears repeat. Only the whole
// word counts, so "-tim" is bad.
INSTANTIATE_TEST_SUITE_P(
    Arguments, ParseOptions,
    testing::Values(
        OptionCase{"time_separate", {"-time", "30"}, "wait_time:30\n", 1, 1, 30, 1},
        OptionCase{"time_joined", {"-time30"}, "wait_time:30\n", 1, 1, 30, 1},
        OptionCase{"time_separate_zero_repeats_without_pause",
                   {"-time", "0"},
                   "wait_time:0\n",
                   1,
                   1,
                   0,
                   1},
        OptionCase{
            "time_joined_zero_is_bad", {"-time0"}, "bad arg: -time TIME\n" + kHelp, 0, 0, 0, 1},
        OptionCase{"time_without_value", {"-time"}, "bad arg: -time TIME\n" + kHelp, 0, 0, 0, 1},
        OptionCase{"time_value_without_digits",
                   {"-time", "soon"},
                   "bad arg: -time soon\n" + kHelp,
                   0,
                   0,
                   0,
                   1},
        OptionCase{
            "time_digits_inside_next_argument", {"-time", "x45s"}, "wait_time:45\n", 1, 1, 45, 1},
        OptionCase{"time_huge_wait_saturates",
                   {"-time", "99999999999999999999"},
                   "wait_time:2147483647\n",
                   1,
                   1,
                   INT32_MAX,
                   1},
        OptionCase{"time_huge_joined_wait_saturates",
                   {"/TIME99999999999"},
                   "wait_time:2147483647\n",
                   1,
                   1,
                   INT32_MAX,
                   1},
        OptionCase{"version_off", {"-version", "off"}, "", 1, 0, 0, 0},
        OptionCase{"version_on", {"-Version", "On"}, "", 1, 0, 0, 1},
        OptionCase{"version_maybe_is_bad_next_argument",
                   {"-version", "maybe"},
                   "bad arg: maybe\n" + kHelp,
                   0,
                   0,
                   0,
                   1},
        OptionCase{"version_off_then_version", {"-version", "off", "-version"}, "", 1, 0, 0, 1},
        OptionCase{"help_alone_makes_no_pass", {"-help"}, kHelp, 0, 0, 0, 1},
        OptionCase{"help_then_state_makes_a_pass", {"-help", "-state"}, kHelp, 1, 0, 0, 1},
        OptionCase{"state_then_help_makes_none", {"-state", "-help"}, kHelp, 0, 0, 0, 1},
        OptionCase{
            "help_stops_repeat", {"-time30", "-help"}, "wait_time:30\n" + kHelp, 0, 0, 30, 1},
        OptionCase{"unknown_word", {"-foo"}, "bad arg: -foo\n" + kHelp, 0, 0, 0, 1},
        OptionCase{"no_word_at_all", {"123"}, "bad arg: 123\n" + kHelp, 0, 0, 0, 1},
        OptionCase{"empty_argument", {""}, "bad arg: \n" + kHelp, 0, 0, 0, 1},
        OptionCase{
            "keyword_prefix_is_not_keyword", {"-tim"}, "bad arg: -tim\n" + kHelp, 0, 0, 0, 1},
        OptionCase{"host_without_name", {"-host"}, "bad arg: -host\n" + kHelp, 0, 0, 0, 1},
        OptionCase{"long_argument_quoted_whole",
                   {kLongArgument},
                   "bad arg: " + kLongArgument + "\n" + kHelp,
                   0,
                   0,
                   0,
                   1}));

struct FlagCase {
    const char* label;
    friend void PrintTo(const FlagCase& c, std::ostream* os) { *os << c.label; }
    const char* keyword;
    // Pointer to the MonitorOptions field that the keyword should set to 1, so one test body
    // serves every keyword.
    std::int32_t MonitorOptions::*flag;
};

class PlainKeyword : public testing::TestWithParam<FlagCase> {};

// Every spelling: any letter case, with '-', '/' or nothing in front, and
// with anything that is not a letter after the word.
TEST_P(PlainKeyword, SetsItsFlagAndRunsInEverySpelling) {
    const FlagCase& c = GetParam();
    std::string lower = c.keyword;
    // Subtracting 'A' and adding 'a' lowercases only because every keyword in the table is in
    // capitals; mixed keeps the first capital and lowercases the rest.
    for (char& ch : lower) ch = static_cast<char>(ch - 'A' + 'a');
    std::string mixed = lower;
    mixed[0] = c.keyword[0];
    for (const std::string& word : {std::string(c.keyword), lower, mixed}) {
        for (const std::string& spelling : {"-" + word, "/" + word, word, "-" + word + "2"}) {
            Parsed parsed = parse({spelling});
            EXPECT_EQ(parsed.output, "") << spelling;
            EXPECT_EQ(parsed.options.*(c.flag), 1) << spelling;
            EXPECT_EQ(parsed.options.run, 1) << spelling;
            // A plain keyword sets run but not repeat; in the table above, repeat is 1 only in the
            // cases that read a -time value.
            EXPECT_EQ(parsed.options.repeat, 0) << spelling;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Keywords, PlainKeyword,
    testing::Values(FlagCase{"nowtime", "NOWTIME", &MonitorOptions::now_time},
                    FlagCase{"endtime", "ENDTIME", &MonitorOptions::end_time},
                    FlagCase{"endhour", "ENDHOUR", &MonitorOptions::end_hour},
                    FlagCase{"totaltime", "TOTALTIME", &MonitorOptions::total_time},
                    FlagCase{"state", "STATE", &MonitorOptions::state},
                    FlagCase{"spike", "SPIKE", &MonitorOptions::spike},
                    FlagCase{"gaussian", "GAUSSIAN", &MonitorOptions::gaussian},
                    FlagCase{"userinfo", "USERINFO", &MonitorOptions::user_info},
                    FlagCase{"workinfo", "WORKINFO", &MonitorOptions::work_info},
                    FlagCase{"setilog", "SETILOG", &MonitorOptions::log}));

// Besides setting log, setilog turns off the progress column that init_options turns on.
TEST(ParseOptions, SetilogDropsTheProgressColumn) {
    Parsed parsed = parse({"/SetiLog"});
    EXPECT_EQ(parsed.options.log, 1);
    EXPECT_EQ(parsed.options.progress, 0);
}

// A keyword needs no prefix, and the host name keeps its case while keywords match in any case.
// Parsing goes on after the name, so -state still applies.
TEST(ParseOptions, HostTakesTheNextArgumentAsTyped) {
    Parsed parsed = parse({"HOST", "Pc-1", "-state"});
    EXPECT_EQ(parsed.output, "");
    EXPECT_EQ(parsed.options.host_filter, 1);
    EXPECT_STREQ(parsed.options.host_name, "Pc-1");
    EXPECT_EQ(parsed.options.state, 1);
    EXPECT_EQ(parsed.options.run, 1);
}

// A name longer than the host_name field is cut to HOST_NAME_SIZE - 1 characters without making
// the argument bad.
TEST(ParseOptions, LongHostNameIsCutToTheRecord) {
    std::string name(1000, 'h');
    Parsed parsed = parse({"-host", name});
    EXPECT_EQ(parsed.options.run, 1);
    EXPECT_EQ(std::string(parsed.options.host_name), name.substr(0, console::HOST_NAME_SIZE - 1));
}

// Filling with 0x5a makes any field that init_options skips show as non-zero, and run is set to 7
// to show that it stays untouched. The remaining flags, repeat and wait are checked together
// through their sum.
TEST(InitOptions, SetsDefaultsAndLeavesTheRunFlag) {
    MonitorOptions options;
    std::memset(&options, 0x5a, sizeof options);
    options.run = 7;
    console::init_options(&options);
    EXPECT_EQ(options.run, 7);
    EXPECT_EQ(options.version, 1);
    EXPECT_EQ(options.progress, 1);
    EXPECT_EQ(options.host_filter + options.now_time + options.end_time + options.end_hour +
                  options.total_time + options.state + options.spike + options.gaussian +
                  options.user_info + options.work_info + options.log + options.repeat +
                  options.wait,
              0);
    EXPECT_STREQ(options.host_name, "");
}

}  // namespace
