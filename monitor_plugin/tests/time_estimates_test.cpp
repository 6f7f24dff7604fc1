// The time estimates, from given cpu and prog figures and a fixed "now".
#include "monitor_plugin/time_estimates.h"

#include <gtest/gtest.h>

#include <ctime>
#include <map>
#include <string>

#include "platform/platform.h"

namespace {

using Keys = std::map<std::string, std::string>;

// A moment well inside every platform's range.
const platform::calendar_time kNow = 1700000000;

// The mondat keys of a moment: the time and its local date and time.
Keys moment_keys(const std::string& time_key, const std::string& prefix,
                 platform::calendar_time moment) {
    // Builds the keys an estimate is expected to write for a moment: the local broken-down time,
    // with tm_year shifted by 1900 and tm_mon by 1. EXPECT is used instead of ASSERT because the
    // helper returns a value.
    std::tm local{};
    EXPECT_TRUE(platform::local_time(moment, &local));
    return Keys{{time_key, std::to_string(static_cast<long long>(moment))},
                {prefix + "year", std::to_string(local.tm_year + 1900)},
                {prefix + "month", std::to_string(local.tm_mon + 1)},
                {prefix + "day", std::to_string(local.tm_mday)},
                {prefix + "hour", std::to_string(local.tm_hour)},
                {prefix + "min", std::to_string(local.tm_min)},
                {prefix + "sec", std::to_string(local.tm_sec)}};
}

// Only cpu and prog are set, so mondat starts empty and every key in it afterwards comes from the
// calls under test.
monitor::Galvory with_figures(const std::string& cpu, const std::string& prog) {
    monitor::Galvory galvory;
    galvory.data["cpu"] = cpu;
    galvory.data["prog"] = prog;
    return galvory;
}

// 3600 cpu seconds at a quarter done give 14400 in all. That is 4 h 0 m 0 s to complete, 14400 -
// 3600 = 10800 to finish, and 14400 / (100 / 50) - 3600 = 3600 to reach 50 percent.
TEST(TimeEstimates, WorkedFigures) {
    monitor::Galvory galvory = with_figures("3600", "0.25");
    ASSERT_EQ(monitor::calc_completion_time(galvory), 1);
    ASSERT_EQ(monitor::calc_finish_time(galvory, kNow), 1);
    ASSERT_EQ(monitor::calc_progress_time(galvory, "50", kNow), 1);
    Keys expected{{"mondat_completion_time", "14400.000000"},
                  {"mondat_comp_hour", "4"},
                  {"mondat_comp_min", "0"},
                  {"mondat_comp_sec", "0"}};
    expected.merge(moment_keys("mondat_finish_time", "mondat_ft_", kNow + 10800));
    expected.merge(moment_keys("mondat_progress_time", "mondat_prg_", kNow + 3600));
    EXPECT_EQ(galvory.mondat, expected);
}

// 5000.9 / 1 = 5000.9 in all. That gives 1 hour, then 1400.9 / 60 truncated to 23 minutes, then
// 5000.9 - 3600 - 1380 = 20.9 truncated to 20 seconds. Nothing is left, so the finish is now.
TEST(TimeEstimates, FinishedUnitEndsNowAndTakesItsCpuTime) {
    monitor::Galvory galvory = with_figures("5000.9", "1");
    ASSERT_EQ(monitor::calc_completion_time(galvory), 1);
    ASSERT_EQ(monitor::calc_finish_time(galvory, kNow), 1);
    EXPECT_EQ(galvory.mondat["mondat_completion_time"], "5000.900000");
    EXPECT_EQ(galvory.mondat["mondat_comp_hour"], "1");
    EXPECT_EQ(galvory.mondat["mondat_comp_min"], "23");
    EXPECT_EQ(galvory.mondat["mondat_comp_sec"], "20");
    EXPECT_EQ(galvory.mondat["mondat_finish_time"], std::to_string(kNow));
}

// A prog of 2 gives 1000 / 2 = 500 in all and 500 - 1000 = -500 left. Unlike the progress
// estimate, the finish estimate keeps a negative remainder.
TEST(TimeEstimates, FinishInThePastIsStillAnEstimate) {
    monitor::Galvory galvory = with_figures("1000", "2");
    ASSERT_EQ(monitor::calc_finish_time(galvory, kNow), 1);
    EXPECT_EQ(galvory.mondat["mondat_finish_time"], std::to_string(kNow - 500));
}

// 3600.5 / 0.25 = 14402, less 3600.5 spent; the int32 cast drops the half second.
TEST(TimeEstimates, RemainingSecondsAreTruncated) {
    monitor::Galvory galvory = with_figures("3600.5", "0.25");  // 10801.5 to go
    ASSERT_EQ(monitor::calc_finish_time(galvory, kNow), 1);
    EXPECT_EQ(galvory.mondat["mondat_finish_time"], std::to_string(kNow + 10801));
}

// A target of 200 makes 100 / percent = 0.5, so 14400 / 0.5 - 3600 = 25200 seconds ahead.
TEST(TimeEstimates, TargetAboveHundredIsAccepted) {
    monitor::Galvory galvory = with_figures("3600", "0.25");
    ASSERT_EQ(monitor::calc_progress_time(galvory, "200", kNow), 1);
    EXPECT_EQ(galvory.mondat["mondat_progress_time"], std::to_string(kNow + 25200));
}

struct NoEstimate {
    const char* label;
    // Lets gtest print a case by its label in failure messages instead of its raw bytes.
    friend void PrintTo(const NoEstimate& c, std::ostream* os) { *os << c.label; }
    const char* cpu;
    const char* prog;
    const char* target;
    bool progress;    // calc_progress_time makes an estimate
    bool finish;      // calc_finish_time makes one
    bool completion;  // calc_completion_time makes one
};

class NoEstimateCases : public testing::TestWithParam<NoEstimate> {};

// A failed estimate writes nothing: the keys of the last good one stay.
TEST_P(NoEstimateCases, LeaveTheLastFiguresInPlace) {
    const NoEstimate& c = GetParam();
    monitor::Galvory galvory = with_figures("3600", "0.25");
    ASSERT_EQ(monitor::calc_progress_time(galvory, "50", kNow), 1);
    ASSERT_EQ(monitor::calc_finish_time(galvory, kNow), 1);
    ASSERT_EQ(monitor::calc_completion_time(galvory), 1);
    // Snapshot taken after three good estimates, so a failed call shows up as keys left unchanged.
    const Keys before = galvory.mondat;

    galvory.data["cpu"] = c.cpu;
    galvory.data["prog"] = c.prog;
    EXPECT_EQ(monitor::calc_progress_time(galvory, c.target, kNow), c.progress ? 1 : 0);
    EXPECT_EQ(monitor::calc_finish_time(galvory, kNow), c.finish ? 1 : 0);
    EXPECT_EQ(monitor::calc_completion_time(galvory), c.completion ? 1 : 0);
    // The whole map is compared only when every call fails, because a call that succeeds rewrites
    // its keys.
    if (!c.progress && !c.finish && !c.completion) {
        EXPECT_EQ(galvory.mondat, before);
    }
    // A failed progress estimate must leave its time key and its seconds key as they were.
    if (!c.progress) {
        EXPECT_EQ(galvory.mondat["mondat_progress_time"], before.at("mondat_progress_time"));
        EXPECT_EQ(galvory.mondat["mondat_prg_sec"], before.at("mondat_prg_sec"));
    }
}

// How the rows fail, with total = cpu / prog. A target of 20 gives 14400 / 5 - 3600 = -720, which
// is not ahead. prog_tiny and cpu_infinite make the total infinite. too_far_ahead leaves 10^12 -
// 10^9 to go, past int32. In the last row the total is 2^32 and 2^31 is left, one over the int32
// maximum, while 75 percent needs 3221225472 - 2^31 = 2^30, which fits.
INSTANTIATE_TEST_SUITE_P(
    Table, NoEstimateCases,
    testing::Values(NoEstimate{"empty_target", "3600", "0.25", "", false, true, true},
                    NoEstimate{"zero_target", "3600", "0.25", "0", false, true, true},
                    NoEstimate{"target_not_a_number", "3600", "0.25", "half", false, true, true},
                    NoEstimate{"target_reached", "3600", "0.25", "20", false, true, true},
                    NoEstimate{"negative_target", "3600", "0.25", "-50", false, true, true},
                    NoEstimate{"infinite_target", "3600", "0.25", "1e999", false, true, true},
                    NoEstimate{"prog_zero", "3600", "0", "50", false, false, false},
                    NoEstimate{"prog_and_cpu_zero", "0", "0", "50", false, false, false},
                    NoEstimate{"prog_not_a_number", "3600", "abc", "50", false, false, false},
                    NoEstimate{"prog_missing", "3600", "", "50", false, false, false},
                    NoEstimate{"cpu_infinite", "1e999", "0.5", "50", false, false, false},
                    NoEstimate{"prog_tiny", "3600", "1e-320", "50", false, false, false},
                    // 10^12 seconds in all: beyond 32 bits.
                    NoEstimate{"too_far_ahead", "1000000000", "0.001", "50", false, false, false},
                    // 2^31 seconds to go to the end, half of that to 75 percent.
                    NoEstimate{"half_out_of_range", "2147483648", "0.5", "75", true, false,
                               false}));

// A 32-bit time_t ends at 2038-01-19 03:14:07 UTC; the estimates go on past it.
TEST(TimeEstimates, MomentsAfter2038HaveTheirLocalDates) {
    // A total of 7200 leaves 3600 to finish and 7200 / (100 / 75) - 3600 = 1800 to 75 percent. So
    // 2147482647 + 3600 = 2147486247, and 4119336000 + 1800 = 4119337800.
    monitor::Galvory galvory = with_figures("3600", "0.5");  // an hour to go, half an hour to 75
    const platform::calendar_time just_before_the_end = 2147483647 - 1000;
    ASSERT_EQ(monitor::calc_finish_time(galvory, just_before_the_end), 1);
    const platform::calendar_time july_2100 = 4119336000;  // 2100-07-15 12:00:00 UTC
    ASSERT_EQ(monitor::calc_progress_time(galvory, "75", july_2100), 1);
    EXPECT_EQ(galvory.mondat["mondat_finish_time"], "2147486247");
    EXPECT_EQ(galvory.mondat["mondat_ft_year"], "2038");
    EXPECT_EQ(galvory.mondat["mondat_progress_time"], "4119337800");
    EXPECT_EQ(galvory.mondat["mondat_prg_year"], "2100");
    EXPECT_EQ(galvory.mondat["mondat_prg_month"], "7");
    Keys expected = moment_keys("mondat_finish_time", "mondat_ft_", 2147486247);
    expected.merge(moment_keys("mondat_progress_time", "mondat_prg_", 4119337800));
    // The map holds both moments and nothing else, since the completion time is never asked for
    // here.
    EXPECT_EQ(galvory.mondat, expected);
}

TEST(TimeEstimates, MomentWithoutLocalTimeIsNoEstimate) {
    // Billions of years ahead: no local calendar date exists for it.
    const platform::calendar_time far = 100000000000000000LL;
    // Checks the premise first: the platform gives no local date for this moment.
    std::tm local{};
    ASSERT_FALSE(platform::local_time(far, &local));
    monitor::Galvory galvory = with_figures("3600", "0.25");
    // Both remainders (10800 and 3600) fit in int32, so the failure comes from the local time
    // lookup, and nothing is written.
    EXPECT_EQ(monitor::calc_finish_time(galvory, far), 0);
    EXPECT_EQ(monitor::calc_progress_time(galvory, "50", far), 0);
    EXPECT_TRUE(galvory.mondat.empty());
}

TEST(TimeEstimates, NegativeProgGivesDefinedFigures) {
    // A total of -200 truncates toward zero. -200 / 3600 gives 0 hours, -200 / 60 gives -3
    // minutes, and -200 + 180 leaves -20 seconds.
    monitor::Galvory galvory = with_figures("100", "-0.5");  // -200 seconds in all
    ASSERT_EQ(monitor::calc_completion_time(galvory), 1);
    EXPECT_EQ(galvory.mondat["mondat_completion_time"], "-200.000000");
    EXPECT_EQ(galvory.mondat["mondat_comp_hour"], "0");
    EXPECT_EQ(galvory.mondat["mondat_comp_min"], "-3");
    EXPECT_EQ(galvory.mondat["mondat_comp_sec"], "-20");
}

}  // namespace
