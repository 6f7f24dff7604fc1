/*
 * Tests how one client's record becomes a line on standard output. derive_display fills the
 * display record from the client record and the options, then print_host_line prints from all
 * three. The fixture keeps one client, options and display record across calls, so a test can
 * change the client between lines and see what the display keeps or clears. Other tests cover
 * state names chosen from file flags and how split_time breaks seconds into hours, minutes and
 * seconds.
 */
#include "console_monitor/host_line.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "testing/test_support.h"

namespace {

using console::ClientData;
using console::DisplayData;
using console::MonitorOptions;

class HostLine : public testing::Test {
  protected:
    // Zeroing first leaves every field that init_options or a test does not set at zero, so only
    // the flags a test turns on add columns; init_options still sets progress to 1, so the percent
    // column shows by default.
    HostLine() {
        std::memset(&client_, 0, sizeof client_);
        std::memset(&options_, 0, sizeof options_);
        console::init_options(&options_);
        console::init_display(&display_);
    }

    // A ".sah" client working on its unit.
    void computing(double cpu, double prog) {
        // state_code 2 with work_unit 2 on a ".sah" client is the pair the state table below names
        // Data_Calculation.
        client_.extension = console::EXTENSION_SAH;
        client_.work_unit = 2;
        client_.state_code = 2;
        client_.state[console::STATE_CPU] = cpu;
        client_.state[console::STATE_PROG] = prog;
    }
    // A client whose user file gave this id and key.
    void user(const char* id, const char* key) {
        client_.user_code = 1;
        std::strcpy(client_.user.id, id);
        std::strcpy(client_.user.key, key);
    }

    // derive_display must run before print_host_line, because the printer reads the display record
    // that derive_display fills.
    std::string line(const char* label = "pc1") {
        testsupport::StdoutCapture capture;
        console::derive_display(&client_, &options_, &display_, label);
        console::print_host_line(&client_, &options_, &display_);
        return capture.take();
    }

    ClientData client_;
    MonitorOptions options_;
    DisplayData display_;
};

TEST_F(HostLine, TimesAndStateOfAWorkingClient) {
    // Total time is cpu divided by progress, 3600 / 0.25 = 14400 s = 4h, and the remaining time is
    // 14400 - 3600 = 10800 s = 3h.
    computing(3600, 0.25);
    options_.total_time = 1;
    options_.end_hour = 1;
    options_.state = 1;
    EXPECT_EQ(line(), "pc1\t25.000000%\tTT:   4h0m0.00sec\tEH:   3h0m0.00sec\tData_Calculation\n");
}

TEST_F(HostLine, TimeSplitWithMinutesAndSeconds) {
    computing(1000, 0.2);  // total 5000 s = 1h23m20s, remaining 4000 s = 1h6m40s
    options_.total_time = 1;
    options_.end_hour = 1;
    EXPECT_EQ(line(), "pc1\t20.000000%\tTT:   1h23m20.00sec\tEH:   1h6m40.00sec\n");
}

TEST_F(HostLine, SpikeAndGaussianColumns) {
    computing(10, 0.5);
    client_.state[console::STATE_BS_SCORE] = 1.5;
    client_.state[console::STATE_BS_POWER] = 21.25;
    client_.state[console::STATE_BG_SCORE] = 0.5;
    client_.state[console::STATE_BG_POWER] = 2;
    client_.state[console::STATE_BG_CHISQ] = 3;
    client_.state[console::STATE_BG_TRUE_MEAN] = 4;
    client_.state[console::STATE_BG_SIGMA] = 5;
    options_.spike = 1;
    options_.gaussian = 1;
    EXPECT_EQ(line(),
              "pc1\t50.000000%\tSpike: Score= 1.500000 ,Power= 21.250000"
              "\tGaussian: Score= 0.500000 ,Power= 2.000000 ,Fit= 3.000000 ,TrueMean= "
              "4.000000 ,Sigma= 5.000000\n");
}

TEST_F(HostLine, WithoutProgressLineOnlyTheZeroPercentColumnShows) {
    // state_code 1 is not the in-progress code, so although every column flag is on and a spike
    // score is set, only the label and a zero percent are expected.
    client_.state_code = 1;
    client_.state[console::STATE_BS_SCORE] = 1.5;
    options_.total_time = 1;
    options_.end_hour = 1;
    options_.spike = 1;
    options_.gaussian = 1;
    EXPECT_EQ(line(), "pc1\t0.000000%\n");
}

TEST_F(HostLine, ZeroOrNonFiniteTimesShowAsZero) {
    options_.total_time = 1;
    options_.end_hour = 1;
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Each pair divides by zero progress, feeds an infinite or NaN time, or gives a total too
    // large to split: 1e300 / 1e-300 overflows to infinity, and 1e300 / 0.5 = 2e300 is far past
    // the limit shown in SplitTime.
    struct {
        double cpu, prog;
    } cases[] = {{3600, 0}, {0, 0}, {inf, 0.5}, {nan, 0.5}, {1e300, 1e-300}, {1e300, 0.5}};
    for (const auto& c : cases) {
        computing(c.cpu, c.prog);
        // find is used because the percent column differs from case to case, while both time
        // columns must read zero.
        std::string shown = line();
        EXPECT_NE(shown.find("\tTT:   0h0m0.00sec\tEH:   0h0m0.00sec\n"), std::string::npos)
            << c.cpu << " / " << c.prog << ": " << shown;
    }
}

TEST(SplitTime, HoursMinutesSeconds) {
    struct {
        double seconds;
        int hours, minutes;
        double rest;
    } cases[] = {{0, 0, 0, 0},        {59.5, 0, 0, 59.5},           {3661.25, 1, 1, 1.25},
                 {-3661, -1, -1, -1}, {7.7e12, 2138888888, 53, 20}, {7.8e12, 0, 0, 0},
                 {-7.8e12, 0, 0, 0}};
    // -3661 keeps its sign in every part, giving -1, -1, -1. 7.7e12 s is 2138888888 h with 3200 s
    // left, which is 53m20s; 7.8e12 s would need about 2166666667 h, past INT32_MAX, so it and its
    // negative split to all zeros.
    for (const auto& c : cases) {
        console::TimeSplit split = console::split_time(c.seconds);
        EXPECT_EQ(split.hours, c.hours) << c.seconds;
        EXPECT_EQ(split.minutes, c.minutes) << c.seconds;
        EXPECT_DOUBLE_EQ(split.seconds, c.rest) << c.seconds;
    }
}

// PrintTo makes gtest name each row by its label.
struct StateCase {
    const char* label;
    friend void PrintTo(const StateCase& c, std::ostream* os) { *os << c.label; }
    std::int32_t extension;
    std::int32_t state_code;
    std::int32_t work_unit;
    std::int32_t result;
    std::int32_t outfile;
    const char* name;
};

class ClientStateName : public testing::TestWithParam<StateCase> {};

// The label is empty, progress is off and only state is on, so the line is a tab, the state name
// and a newline.
TEST_P(ClientStateName, FromFilesAndProgress) {
    const StateCase& c = GetParam();
    ClientData client;
    std::memset(&client, 0, sizeof client);
    client.extension = c.extension;
    client.state_code = c.state_code;
    client.work_unit = c.work_unit;
    client.result = c.result;
    client.outfile = c.outfile;
    client.state[console::STATE_PROG] = 0.5;
    MonitorOptions options;
    std::memset(&options, 0, sizeof options);
    console::init_options(&options);
    options.state = 1;
    options.progress = 0;
    DisplayData display;
    console::init_display(&display);
    testsupport::StdoutCapture capture;
    console::derive_display(&client, &options, &display, "");
    console::print_host_line(&client, &options, &display);
    EXPECT_EQ(capture.take(), std::string("\t") + c.name + "\n");
}

const std::int32_t TXT = console::EXTENSION_TXT;
const std::int32_t SAH = console::EXTENSION_SAH;

INSTANTIATE_TEST_SUITE_P(
    Generations, ClientStateName,
    testing::Values(
        StateCase{"txt_receiving_wins", TXT, 2, 1, 1, 1, "Data_Receiving"},
        StateCase{"txt_progress_with_result", TXT, 2, 0, 1, 0, "Data_Calculation_completion"},
        StateCase{"txt_progress", TXT, 2, 2, 0, 0, "Data_Calculation"},
        StateCase{"txt_work_unit_waiting", TXT, 0, 2, 1, 0, "Data_Calculation_wait"},
        StateCase{"txt_result_sending", TXT, 1, 0, 1, 1, "Data_Sending"},
        StateCase{"txt_outfile", TXT, 0, 0, 0, 1, "Data_Calculation_wait"},
        StateCase{"txt_nothing", TXT, 1, 0, 0, 0, "Data_nothing"},
        StateCase{"sah_progress_with_result", SAH, 2, 1, 1, 0, "Data_Calculation_completion"},
        StateCase{"sah_progress_with_work_unit", SAH, 2, 2, 0, 0, "Data_Calculation"},
        StateCase{"sah_progress_without_work_unit", SAH, 2, 1, 0, 0, "Data_Receiving"},
        StateCase{"sah_work_unit_waiting", SAH, 0, 2, 1, 1, "Data_Calculation_wait"},
        StateCase{"sah_receiving", SAH, 1, 1, 1, 0, "Data_Receiving"},
        StateCase{"sah_result_alone_is_nothing", SAH, 1, 0, 1, 1, "Data_nothing"}));

// With log on, the user block takes the place of the time and state columns. The key prints as one
// '*' per character, six here, and texts left empty print as empty fields.
TEST_F(HostLine, SetilogPrintsTheUserBlockWithTheKeyMasked) {
    computing(10, 0.5);
    options_.log = 1;
    options_.progress = 0;
    options_.state = 1;
    options_.total_time = 1;
    user("1047", "5f2a9c");
    std::strcpy(client_.user.email_addr, "a@example.com");
    std::strcpy(client_.user.name, "A, B");
    std::strcpy(client_.user.show_name, "yes");
    std::strcpy(client_.user.last_result_time, "2 x");
    EXPECT_EQ(line(),
              "pc1\tid:1047\n\tkey:******\n\temail_addr:a@example.com\n\tuser_name:A, B\n"
              "\turl:\n\tcountry:\n\tpostal_code:\n\tshow_name:yes\n\tshow_email:\n\tvenue:\n"
              "\tregister_time:\n\tlast_wu_time:\n\tlast_result_time:2 x\n");
}

// The user column and the work column both print the masked key and the id, so "***\t77" appears
// twice.
TEST_F(HostLine, UserAndWorkInfoColumnsMaskTheKey) {
    computing(10, 0.5);
    options_.user_info = 1;
    options_.work_info = 1;
    options_.state = 1;
    user("77", "abc");
    EXPECT_EQ(line(), "pc1\t50.000000%\t***\t77\t***\t77\tData_Calculation\n");
}

TEST_F(HostLine, UserTextsAreTakenOnlyWithAnId) {
    options_.user_info = 1;
    client_.state_code = 1;
    user("first", "k1");
    EXPECT_EQ(line("a"), "a\t0.000000%\t**\tfirst\n");
    // A user information file without an id: the display keeps the texts
    // it last took, the key column follows the client record.
    client_.user_code = 0;
    // The id column still shows "first" from the previous line, while the mask follows the new
    // three-character key.
    std::strcpy(client_.user.id, "");
    std::strcpy(client_.user.key, "k22");
    EXPECT_EQ(line("b"), "b\t0.000000%\t***\tfirst\n");
}

// After an in-progress line, a second line for a client with no work unit must bring percent,
// hours and state back to their cleared values rather than keep 25% and 4h; the version text
// survives the clearing.
TEST_F(HostLine, NumbersAreClearedBeforeEveryLine) {
    computing(3600, 0.25);
    options_.total_time = 1;
    options_.state = 1;
    line();
    client_.state_code = 1;
    client_.work_unit = 0;
    line();
    EXPECT_EQ(display_.percent, 0.0);
    EXPECT_EQ(display_.total.hours, 0);
    EXPECT_EQ(display_.state_code, console::CLIENT_NOTHING);
    EXPECT_STREQ(display_.version, "0.61");
}

}  // namespace
