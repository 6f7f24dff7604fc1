#include "console_monitor/console_main.h"

#include <cstdio>
#include <cstring>

#include "console_monitor/client_dir.h"
#include "console_monitor/host_line.h"
#include "console_monitor/line_functions.h"
#include "console_monitor/options.h"
#include "platform/platform.h"

namespace console {
namespace {

const char HOST_LIST[] = "galvory.cfg";

// Keeps the folder part of a path: everything up to and including its last
// '\' or '/'.
void cut_after_last_separator(char* path) {
    char* last = nullptr;
    for (char* c = path; *c != '\0'; ++c) {
        if (*c == '\\' || *c == '/') last = c;
    }
    if (last != nullptr) {
        last[1] = '\0';
    } else {
        path[0] = '\0';
    }
}

bool is_skipped_line(const char* line) {
    return line[0] == '#' || line[0] == ';' || line[0] == '\n' || line[0] == '\0';
}

void show_entry(char* line, const MonitorOptions* options, ClientData* client,
                DisplayData* display) {
    char label[PIECE_SIZE];
    char folder[PIECE_SIZE];
    next_token(line, label, sizeof label);
    next_token(line, folder, sizeof folder);
    cut_after_last_separator(folder);
    if (options->host_filter && std::strcmp(label, options->host_name) != 0) return;
    read_client_dir(folder, client);
    derive_display(client, options, display, label);
    print_host_line(client, options, display);
}

void run_pass(const MonitorOptions* options, ClientData* client, DisplayData* display) {
    std::FILE* list = platform::open_read(HOST_LIST);
    if (list == nullptr) {
        std::fputs("galvory.cfg open error!!\n", stdout);
        return;
    }
    char line[PIECE_SIZE];
    while (platform::read_text_piece(line, sizeof line, list) > 0) {
        if (!is_skipped_line(line)) show_entry(line, options, client, display);
    }
    std::fclose(list);
    std::putchar('\n');
}

}  // namespace

int console_main(int argc, const char* const* argv) {
    // Large records: kept out of the stack frame, one set for the run.
    static ClientData client;
    static DisplayData display;
    static MonitorOptions options;
    std::memset(&client, 0, sizeof client);
    std::memset(&options, 0, sizeof options);
    init_display(&display);
    init_options(&options);

    if (argc > 1) {
        parse_options(argc, argv, &options);
    } else {
        options.run = 1;
        options.repeat = 0;
    }
    if (options.version == 1) std::printf("Galvory Version %s\n", display.version);

    while (options.run == 1) {
        if (options.repeat == 0) options.run = 0;
        run_pass(&options, &client, &display);
        // Someone watching through a pipe or a file sees every pass as it
        // ends, not when the buffer happens to fill.
        std::fflush(stdout);
        if (options.wait > 0) platform::sleep_seconds(static_cast<unsigned long>(options.wait));
    }
    return 0;
}

}  // namespace console
