/*
 * Turns one host's ClientData into a DisplayData and prints it as one tab-separated line, or as a
 * block of user fields in log mode. derive_display prints the label, resets the per-host values,
 * and copies scores and progress when a prog line was read. It derives total and remaining times
 * from cpu/prog, and picks the run state from the files present. print_host_line must follow it,
 * since its columns continue the label's line. DisplayData::user is replaced only when user_code
 * is 1, so otherwise it keeps the previous host's values.
 */
#include "console_monitor/host_line.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "console_monitor/line_functions.h"

namespace console {

// Copied into DisplayData::version by init_display.
const char console_version[] = "0.61";

namespace {

// Indexed by the client state codes, in the order CONSOLE_CLIENT_STATES lists them.
const char* const state_names[CLIENT_STATE_COUNT] = {CONSOLE_CLIENT_STATES(CONSOLE_ROW_TEXT)};

// Whether truncating a finite value toward zero gives an int32.
bool fits_int32(double value) { return value > -2147483649.0 && value < 2147483648.0; }

// Prints one '*' per byte, so the key's length shows but not its content.
void print_masked(const char* secret) {
    for (const char* c = secret; *c != '\0'; ++c) std::putchar('*');
}

// The user-info and work-info columns: the key comes from the client
// record, the id from the display record.
void print_account_columns(const ClientData* client, const DisplayData* display) {
    // The mask follows client->user, which a missing file empties. The id follows display->user,
    // which is replaced only when user_code is 1.
    std::putchar('\t');
    print_masked(client->user.key);
    std::printf("\t%s", display->user.id);
}

// 3725.5 seconds splits into 1, 2 and 5.5 and prints as "TT:   1h2m5.50sec".
void print_time_column(const char* name, const TimeSplit& time) {
    std::printf("\t%s: %3dh%dm%2.2fsec", name, static_cast<int>(time.hours),
                static_cast<int>(time.minutes), time.seconds);
}

// Every text field is printed, with the key masked; the numeric fields are not printed.
void print_user_block(const UserInfo& user) {
    std::printf("\tid:%s\n", user.id);
    std::fputs("\tkey:", stdout);
    print_masked(user.key);
    std::putchar('\n');
    std::printf("\temail_addr:%s\n", user.email_addr);
    std::printf("\tuser_name:%s\n", user.name);
    std::printf("\turl:%s\n", user.url);
    std::printf("\tcountry:%s\n", user.country);
    std::printf("\tpostal_code:%s\n", user.postal_code);
    std::printf("\tshow_name:%s\n", user.show_name);
    std::printf("\tshow_email:%s\n", user.show_email);
    std::printf("\tvenue:%s\n", user.venue);
    std::printf("\tregister_time:%s\n", user.register_time);
    std::printf("\tlast_wu_time:%s\n", user.last_wu_time);
    std::printf("\tlast_result_time:%s\n", user.last_result_time);
}

// The run state from the files present and the state file.
std::int32_t client_state(const ClientData* client) {
    // work_unit == 1 means wtemp is present without work_unit. For example, a .sah client with a
    // prog line and a work_unit file but no result file is CLIENT_CALCULATION.
    bool computing = client->state_code == 2;
    bool work_unit = client->work_unit == 2;
    bool receiving = client->work_unit == 1;
    if (client->extension == EXTENSION_SAH) {
        if (computing) {
            if (client->result) return CLIENT_CALCULATION_COMPLETION;
            return work_unit ? CLIENT_CALCULATION : CLIENT_RECEIVING;
        }
        if (work_unit) return CLIENT_CALCULATION_WAIT;
        if (receiving) return CLIENT_RECEIVING;
        return CLIENT_NOTHING;
    }
    // For .txt clients, wtemp alone is checked before the prog line, so it reads as receiving even
    // while computing.
    if (receiving) return CLIENT_RECEIVING;
    if (computing) return client->result ? CLIENT_CALCULATION_COMPLETION : CLIENT_CALCULATION;
    if (work_unit) return CLIENT_CALCULATION_WAIT;
    // A result file without a work unit means sending; an outfile alone means waiting to
    // calculate.
    if (client->result) return CLIENT_SENDING;
    if (client->outfile) return CLIENT_CALCULATION_WAIT;
    return CLIENT_NOTHING;
}

}  // namespace

const char* client_state_name(std::int32_t code) {
    // Out-of-range codes show the CLIENT_NOTHING name instead of reading past the table.
    if (code < 0 || code >= CLIENT_STATE_COUNT) return state_names[CLIENT_NOTHING];
    return state_names[code];
}

void init_display(DisplayData* display) {
    std::memset(display, 0, sizeof *display);
    copy_text(display->version, sizeof display->version, console_version);
}

void clear_display(DisplayData* display) {
    // The user and version fields are left as they are, so only the numeric columns and the state
    // reset per host.
    display->percent = 0.0;
    display->spike_score = 0.0;
    display->spike_power = 0.0;
    display->gaussian_score = 0.0;
    display->gaussian_sigma = 0.0;
    display->gaussian_power = 0.0;
    display->gaussian_true_mean = 0.0;
    display->gaussian_chisq = 0.0;
    display->state_code = CLIENT_NOTHING;
    display->total = TimeSplit{0, 0, 0.0};
    display->remaining = TimeSplit{0, 0, 0.0};
}

TimeSplit split_time(double seconds) {
    TimeSplit split = {0, 0, 0.0};
    // An infinite cpu/prog, or NaN, splits as zero.
    if (!std::isfinite(seconds)) return split;
    double hours = seconds * (1.0 / 3600.0);
    // Hours beyond int32 also split as zero, so the casts below stay in range.
    if (!fits_int32(hours)) return split;
    split.hours = static_cast<std::int32_t>(hours);
    // Within the hour: at most a few thousand seconds either way.
    double minutes = (seconds - split.hours * 3600.0) * (1.0 / 60.0);
    // Parts are cut toward zero: 3725.5 gives 1.03 hours, so 1, then 125.5/60 is 2.09, so 2, and
    // the seconds are 3725.5 - 3600 - 120 = 5.5.
    split.minutes = static_cast<std::int32_t>(minutes);
    split.seconds = seconds - split.hours * 3600.0 - split.minutes * 60.0;
    return split;
}

void derive_display(const ClientData* client, const MonitorOptions* options, DisplayData* display,
                    const char* label) {
    // The label starts the host's line; every column printed afterward follows it on the same
    // line.
    std::printf("%s", label);
    clear_display(display);
    if (client->state_code == 2) {
        double cpu = client->state[STATE_CPU];
        double prog = client->state[STATE_PROG];
        display->percent = prog * 100.0;
        display->spike_score = client->state[STATE_BS_SCORE];
        display->spike_power = client->state[STATE_BS_POWER];
        display->gaussian_score = client->state[STATE_BG_SCORE];
        display->gaussian_sigma = client->state[STATE_BG_SIGMA];
        display->gaussian_power = client->state[STATE_BG_POWER];
        display->gaussian_true_mean = client->state[STATE_BG_TRUE_MEAN];
        display->gaussian_chisq = client->state[STATE_BG_CHISQ];
        // No progress yet tells nothing about the whole unit's time: both
        // times stay at zero.
        if (prog != 0.0) {
            // cpu 1800 with prog 0.25 gives a total of 7200 and a remaining time of 5400, that is
            // 1h30m.
            double total = cpu / prog;
            double remaining = total - cpu;
            if (options->total_time) display->total = split_time(total);
            if (options->end_hour) display->remaining = split_time(remaining);
        }
    }
    if (client->user_code == 1) display->user = client->user;
    // Without the state option, state_code keeps the CLIENT_NOTHING set by clear_display.
    if (options->state) display->state_code = client_state(client);
}

void print_host_line(const ClientData* client, const MonitorOptions* options,
                     const DisplayData* display) {
    // Log mode prints only the user block after the label, and none of the other columns.
    if (options->log) {
        print_user_block(display->user);
        return;
    }
    if (client->state_code == 2) {
        if (options->progress) std::printf("\t%f%%", display->percent);
        if (options->total_time) print_time_column("TT", display->total);
        if (options->end_hour) print_time_column("EH", display->remaining);
        if (options->spike) {
            std::printf("\tSpike: Score= %f ,Power= %f", display->spike_score,
                        display->spike_power);
        }
        if (options->gaussian) {
            std::printf("\tGaussian: Score= %f ,Power= %f ,Fit= %f ,TrueMean= %f ,Sigma= %f",
                        display->gaussian_score, display->gaussian_power, display->gaussian_chisq,
                        display->gaussian_true_mean, display->gaussian_sigma);
        }
    } else if (options->progress) {
        // A host without a prog line still shows a progress column, as 0.000000%.
        std::printf("\t%f%%", 0.0);
    }
    if (options->user_info) print_account_columns(client, display);
    // Both options print the same columns, so giving both prints them twice.
    if (options->work_info) print_account_columns(client, display);
    if (options->state) std::printf("\t%s", client_state_name(display->state_code));
    std::putchar('\n');
}

}  // namespace console
