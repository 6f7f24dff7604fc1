// shiori-host: a stand-in for the desktop-character host.
//
//   shiori-host LIBRARY GHOST_FOLDER [REQUEST ...]
//       Opens the SHIORI library LIBRARY, calls its load with GHOST_FOLDER (a
//       path separator is added when it does not end with one), sends every
//       REQUEST, or when there is none every request read from standard
//       input, prints each answer exactly as it came back, and calls unload.
//
//   shiori-host --saori PLUGIN [ARGUMENT ...]
//       Opens the SAORI plug-in PLUGIN, calls its load with the plug-in's own
//       folder, sends one "EXECUTE SAORI/1.0" request whose Argument0,
//       Argument1, ... are the ARGUMENTs, prints the answer and calls unload.
//
// Writing requests: give a request's lines separated by newlines (in a shell,
// $'GET SHIORI/3.0\nID: OnBoot'); every line end is sent as CR LF and the
// request is closed by an empty line.  On standard input, separate requests
// by empty lines.  Texts are sent as bytes, unconverted (Shift_JIS).
//
// Exit status: 0 when every call went through, 1 when the library did not
// open or answered a request with a null block, 2 for a wrong command line.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "host/library_client.h"
#include "host/request_text.h"

namespace {

#ifdef _WIN32
const char kSeparator = '\\';
#else
const char kSeparator = '/';
#endif

void usage() {
    std::fputs(
        "usage: shiori-host LIBRARY GHOST_FOLDER [REQUEST ...]\n"
        "       shiori-host --saori PLUGIN [ARGUMENT ...]\n"
        "Requests: lines separated by newlines, sent with CR LF and a closing\n"
        "empty line; without REQUEST, read from standard input, separated by\n"
        "empty lines.\n",
        stderr);
}

std::string read_all(std::FILE* in) {
    std::string text;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0) text.append(buffer, n);
    return text;
}

void print_answer(const std::string& answer) {
    std::fflush(stdout);
    std::fwrite(answer.data(), 1, answer.size(), stdout);
    std::fflush(stdout);
}

bool open_library(host::LibraryClient& library, const std::string& path) {
    if (library.open(path)) return true;
    std::fprintf(stderr, "shiori-host: %s\n", library.why().c_str());
    return false;
}

// Sends one request; false when the library answered with a null block.
bool send(host::LibraryClient& library, const std::string& request) {
    std::string answer;
    if (!library.request(request, &answer)) {
        std::fputs("shiori-host: the library answered with a null block\n", stderr);
        return false;
    }
    print_answer(answer);
    return true;
}

int run_shiori(const std::string& path, std::string ghost, const std::vector<std::string>& texts) {
    host::LibraryClient library;
    if (!open_library(library, path)) return 1;
    if (ghost.empty()) ghost = ".";
    if (ghost.back() != '/' && ghost.back() != '\\') ghost += kSeparator;
    std::vector<std::string> requests;
    if (texts.empty()) {
        requests = host::split_requests(read_all(stdin));
    } else {
        for (const std::string& text : texts) requests.push_back(host::frame_request(text));
    }
    library.load(ghost);
    bool all_answered = true;
    for (const std::string& request : requests)
        all_answered = send(library, request) && all_answered;
    library.unload();
    return all_answered ? 0 : 1;
}

int run_saori(const std::string& path, const std::vector<std::string>& arguments) {
    host::LibraryClient plugin;
    if (!open_library(plugin, path)) return 1;
    // A SAORI caller gives the plug-in its own folder.
    const std::size_t cut = path.find_last_of("/\\");
    const std::string folder =
        cut == std::string::npos ? std::string(".") + kSeparator : path.substr(0, cut + 1);
    plugin.load(folder);
    const bool answered = send(plugin, host::saori_execute_request(arguments));
    plugin.unload();
    return answered ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    // Answers are printed exactly as they came, CR LF line ends included.
    platform::binary_standard_output();
    std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && args[0] == "--saori") {
        if (args.size() < 2) {
            usage();
            return 2;
        }
        return run_saori(args[1], std::vector<std::string>(args.begin() + 2, args.end()));
    }
    if (args.size() < 2 || (!args[0].empty() && args[0][0] == '-')) {
        usage();
        return 2;
    }
    return run_shiori(args[0], args[1], std::vector<std::string>(args.begin() + 2, args.end()));
}
