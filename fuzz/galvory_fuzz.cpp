// The monitor plug-in's client-file readers, layouts, time estimates and
// EXECUTE commands over client folders written from the input.
//
// Input: named files ("@@ state.sah", "@@ unit0/version.sah", see
// fuzz_support.h) written into a folder of this process, and before the first
// file the commands, one a line: Argument0, a tab, Argument1.  The monitor is
// first pointed at the folder; a "set_path" command may name a subfolder of
// it, never a folder elsewhere.  Every answer is encoded as the frame does.
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "kit/saori_data.h"
#include "monitor_plugin/commands.h"
#include "monitor_plugin/galvory.h"
#include "monitor_plugin/time_estimates.h"
#include "monitor_plugin/unit_scan.h"

namespace {

using fuzz::require;

// Enough commands to reach every state of the monitor, few enough to keep an
// input fast.
constexpr int kMaxCommands = 16;
// A fixed moment for the estimates that take one: 2001-09-09 01:46:40 UTC.
constexpr std::time_t kNow = 1000000000;

void run_command(monitor::Galvory& galvory, const std::string& command,
                 const std::string& argument) {
    kit::Saori_data data;
    data.command_code = 2;
    data.command_version = 10;
    data.set_argument(command, 0);
    data.set_argument(argument, 1);
    const int status = monitor::execute_command(galvory, &data);
    require(status == 200 || status == 400 || status == 500, "a command gave another status");
    if (status != 200) {
        require(data.Result.empty() && data.Value.empty(), "a failed command set answers");
    }
    data.set_status(status);
    std::string answer;
    require(data.encode(answer) == 1, "the answer of a command has no status text");
}

// The folder a set_path command names: the private folder or a safe
// subfolder of it.
std::string confined_folder(const std::string& root, const std::string& argument) {
    return fuzz::is_safe_name(argument) ? root + argument : root;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::silence_stdout();
    const std::string& root = fuzz::private_folder();
    const auto sections =
        fuzz::split_sections(std::string_view(reinterpret_cast<const char*>(data), size));
    fuzz::write_sections(root, sections);

    monitor::Galvory galvory;
    run_command(galvory, "set_path", root);

    std::string_view commands = sections.front().second;
    for (int n = 0; n < kMaxCommands && !commands.empty(); ++n) {
        std::size_t end = commands.find('\n');
        std::string_view line = commands.substr(0, end);
        commands.remove_prefix(end == std::string_view::npos ? commands.size() : end + 1);
        std::size_t tab = line.find('\t');
        std::string command(line.substr(0, tab));
        std::string argument(tab == std::string_view::npos ? "" : line.substr(tab + 1));
        if (command == "set_path") argument = confined_folder(root, argument);
        run_command(galvory, command, argument);
        if (command == "progress_time") monitor::calc_progress_time(galvory, argument, kNow);
    }

    // The readers and estimates once more on their own, on what is there now.
    monitor::update(galvory);
    monitor::calc_finish_time(galvory, kNow);
    monitor::calc_completion_time(galvory);
    monitor::calc_progress_time(galvory, "50", kNow);
    return 0;
}
