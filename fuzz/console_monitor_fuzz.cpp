// The console monitor over a host list and client folders written from the
// input: the option parser on the input's arguments, the client-folder
// reader and the host line on every folder of the input, and one pass of the
// program over its host list.
//
// Input: named files ("@@ galvory.cfg", "@@ a/state.sah", see
// fuzz_support.h) written into the process's working folder, and before the
// first file the program's arguments, one a line.  Arguments that would make
// the program repeat or pause are dropped: one pass is the unit of work.
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "console_monitor/client_dir.h"
#include "console_monitor/console_main.h"
#include "console_monitor/host_line.h"
#include "console_monitor/options.h"
#include "fuzz/fuzz_support.h"

namespace {

constexpr std::size_t kMaxArguments = 8;

std::vector<std::string> arguments_of(std::string_view text) {
    std::vector<std::string> arguments = {"galvory-console"};
    while (!text.empty() && arguments.size() <= kMaxArguments) {
        std::size_t end = text.find('\n');
        arguments.emplace_back(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return arguments;
}

// The program reads its host list, and the host list names its folders,
// relative to the working folder: the private folder while an input runs.
// libFuzzer names its own files relative to the folder it started in.
class InPrivateFolder {
  public:
    InPrivateFolder() { std::filesystem::current_path(fuzz::private_folder()); }
    ~InPrivateFolder() { std::filesystem::current_path(started_in_); }
    InPrivateFolder(const InPrivateFolder&) = delete;
    InPrivateFolder& operator=(const InPrivateFolder&) = delete;

  private:
    const std::filesystem::path started_in_ = std::filesystem::current_path();
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::silence_stdout();
    InPrivateFolder in_private_folder;
    const auto sections =
        fuzz::split_sections(std::string_view(reinterpret_cast<const char*>(data), size));
    fuzz::write_sections(fuzz::private_folder(), sections);

    const std::vector<std::string> arguments = arguments_of(sections.front().second);
    std::vector<const char*> argv;
    for (const std::string& argument : arguments) argv.push_back(argument.c_str());

    console::MonitorOptions options;
    std::memset(&options, 0, sizeof options);
    console::init_options(&options);
    options.run = 1;
    console::parse_options(static_cast<int>(argv.size()), argv.data(), &options);

    // Every folder that the input holds files in, read and shown on its own.
    std::set<std::string> folders;
    for (const auto& [name, bytes] : sections) {
        std::size_t slash = name.find('/');
        if (fuzz::is_safe_name(name) && slash != std::string::npos) {
            folders.insert(name.substr(0, slash + 1));
        }
    }
    static console::ClientData client;
    static console::DisplayData display;
    for (const std::string& folder : folders) {
        std::memset(&client, 0, sizeof client);
        console::init_display(&display);
        console::read_client_dir(folder.c_str(), &client);
        console::derive_display(&client, &options, &display, folder.c_str());
        console::print_host_line(&client, &options, &display);
    }

    if (options.repeat != 0 || options.wait > 0) argv.resize(1);
    console::console_main(static_cast<int>(argv.size()), argv.data());
    return 0;
}
