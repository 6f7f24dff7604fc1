#include "console_monitor/options.h"

#include <cstdio>
#include <cstring>

#include "console_monitor/key_table.h"
#include "console_monitor/line_functions.h"

namespace console {
namespace {

static_assert(keys_are_whole(option_keywords, OPTION_KEYWORD_COUNT),
              "every option keyword must be found at its own slot");

// After a bad argument: the help, and no pass unless a later argument asks
// for one again.
void refuse(MonitorOptions* options) {
    print_help();
    options->run = 0;
    options->repeat = 0;
}

// The flag that a keyword without a value of its own switches on.
std::int32_t* plain_flag(MonitorOptions* options, int keyword) {
    switch (keyword) {
        case OPTION_NOWTIME:
            return &options->now_time;
        case OPTION_ENDTIME:
            return &options->end_time;
        case OPTION_ENDHOUR:
            return &options->end_hour;
        case OPTION_TOTALTIME:
            return &options->total_time;
        case OPTION_STATE:
            return &options->state;
        case OPTION_SPIKE:
            return &options->spike;
        case OPTION_GAUSSIAN:
            return &options->gaussian;
        case OPTION_USERINFO:
            return &options->user_info;
        case OPTION_WORKINFO:
            return &options->work_info;
        default:
            return nullptr;
    }
}

// TIME: the digits follow the word in the same argument ("-time30") or come
// as the next argument ("-time 30"), which is then consumed.  A separate 0
// is accepted and repeats without a pause.
void parse_time(int argc, const char* const* argv, int* index, char* rest,
                MonitorOptions* options) {
    options->run = 1;
    options->repeat = 1;
    char digits[ARGUMENT_SIZE];
    std::size_t length = next_number(rest, digits, sizeof digits);
    if (length == 0 && *index + 1 < argc) {
        ++*index;
        char next[ARGUMENT_SIZE];
        copy_text(next, sizeof next, argv[*index]);
        if (next_number(next, digits, sizeof digits) == 0) {
            std::printf("bad arg: -time %s\n", argv[*index]);
            refuse(options);
        }
    } else if (decimal_value(digits, nullptr) <= 0) {
        std::fputs("bad arg: -time TIME\n", stdout);
        refuse(options);
    }
    options->wait = decimal_value(digits, nullptr);
    if (options->repeat == 1) std::printf("wait_time:%d\n", static_cast<int>(options->wait));
}

// VERSION: an optional ON or OFF as the next argument.
void parse_version(int argc, const char* const* argv, int* index, MonitorOptions* options) {
    options->run = 1;
    options->version = 1;
    if (*index + 1 >= argc) return;
    char next[ARGUMENT_SIZE];
    upper_copy(argv[*index + 1], next, sizeof next);
    if (std::strcmp(next, "ON") == 0) {
        ++*index;
    } else if (std::strcmp(next, "OFF") == 0) {
        options->version = 0;
        ++*index;
    }
}

// HOST: the next argument, as typed, is the label to show.  A name longer
// than the record holds is cut; no host list label is that long, so a cut
// name matches nothing, as the whole name would.
void parse_host(int argc, const char* const* argv, int* index, MonitorOptions* options) {
    options->host_filter = 1;
    options->run = 1;
    if (*index + 1 < argc) {
        ++*index;
        copy_text(options->host_name, sizeof options->host_name, argv[*index]);
    } else {
        std::fputs("bad arg: -host\n", stdout);
        refuse(options);
    }
}

}  // namespace

void init_options(MonitorOptions* options) {
    options->version = 1;
    options->host_filter = 0;
    options->progress = 1;
    options->now_time = 0;
    options->end_time = 0;
    options->end_hour = 0;
    options->total_time = 0;
    options->state = 0;
    options->spike = 0;
    options->gaussian = 0;
    options->user_info = 0;
    options->work_info = 0;
    options->log = 0;
    options->repeat = 0;
    options->wait = 0;
    options->host_name[0] = '\0';
}

void parse_options(int argc, const char* const* argv, MonitorOptions* options) {
    for (int i = 1; i < argc; ++i) {
        char line[ARGUMENT_SIZE];
        char word[ARGUMENT_SIZE];
        upper_copy(argv[i], line, sizeof line);
        next_word(line, word, sizeof word);
        int keyword = find_key(option_keywords, word);
        switch (keyword) {
            case OPTION_HELP:
                options->run = 0;
                options->repeat = 0;
                print_help();
                break;
            case OPTION_TIME:
                parse_time(argc, argv, &i, line, options);
                break;
            case OPTION_VERSION:
                parse_version(argc, argv, &i, options);
                break;
            case OPTION_HOST:
                parse_host(argc, argv, &i, options);
                break;
            case OPTION_SETILOG:
                options->log = 1;
                options->run = 1;
                options->progress = 0;
                break;
            default: {
                std::int32_t* flag = plain_flag(options, keyword);
                if (flag != nullptr) {
                    *flag = 1;
                    options->run = 1;
                } else {
                    std::printf("bad arg: %s\n", argv[i]);
                    refuse(options);
                }
                break;
            }
        }
    }
}

void print_help() {
    std::fputs(
        "options:\n"
        "\t-version  \tshow version info\n"
        "\t-time TIME\tset repeat time(sec)\n"
        "\t-totaltime\tshow total process time\n"
        "\t-endhour\tshow process remain time\n"
        "\t-host HOSTNAME\tshow HOSTNAME info\n"
        "\t-state    \tshow client run mode\n"
        "\t-spike    \tshow spike data\n"
        "\t-gaussian \tshow gaussian data\n"
        "\t-help     \tshow help info\n",
        stdout);
}

}  // namespace console
