/*
 * Supplies the helpers every fuzz target shares. An input is cut into named sections by
 * split_sections, filtered by is_safe_name and written by write_sections into the folder that
 * private_folder creates on first call and removes at normal exit. silence_stdout and require stop
 * a run on setup failures or broken properties. quotes_carry and the quoting helpers after it
 * decide whether a value comes back unchanged after kit::escape_text and double quotes.
 */
#include "fuzz/fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

#include "kit/byte_scan.h"
#include "kit/tokenizer.h"

namespace fuzz {
namespace {

namespace fs = std::filesystem;

#ifdef _WIN32
const char kNullDevice[] = "NUL";
#else
const char kNullDevice[] = "/dev/null";
#endif

// Two random numbers make the name; create_directory gives false without an error when the name is
// taken, so a clash tries again while any real error aborts.
std::string make_private_folder() {
    std::random_device entropy;
    std::error_code error;
    for (;;) {
        fs::path folder = fs::temp_directory_path() /
                          ("vetrel-fuzz-" + std::to_string(entropy()) + std::to_string(entropy()));
        // generic_string uses '/' separators, so the returned path ends with '/' as private_folder
        // promises.
        if (fs::create_directory(folder, error)) return folder.generic_string() + "/";
        require(!error, "cannot create a temporary folder");
    }
}

// Holds the folder for the process and removes it with what is left in it
// when the process ends normally.
struct PrivateFolder {
    const std::string path = make_private_folder();
    ~PrivateFolder() {
        std::error_code error;
        // The error_code overload keeps a failed removal from throwing out of a destructor.
        fs::remove_all(path, error);
    }
};

bool is_name_byte(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-' || c == '.';
}

bool is_safe_part(std::string_view part) {
    if (part.empty() || part == "." || part == "..") return false;
    for (char c : part) {
        if (!is_name_byte(c)) return false;
    }
    return true;
}

}  // namespace

void silence_stdout() {
    // The static runs freopen only on the first call; later calls just check its result.
    static const bool done = std::freopen(kNullDevice, "w", stdout) != nullptr;
    require(done, "cannot send standard output to the null device");
}

void require(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

const std::string& private_folder() {
    // Built on first call, so the folder exists only in processes that ask for it.
    static const PrivateFolder folder;
    return folder.path;
}

std::vector<Section> split_sections(std::string_view input) {
    // One unnamed section from the start keeps front() valid even for an empty input.
    std::vector<Section> sections(1);
    std::size_t at = 0;
    while (at < input.size()) {
        std::size_t end = input.find('\n', at);
        std::size_t next = end == std::string_view::npos ? input.size() : end + 1;
        std::string_view line = input.substr(at, next - at);
        if (line.substr(0, 3) == "@@ ") {
            std::string_view name = line.substr(3);
            // Both LF and CR LF end the name: "@@ a/b\r\n" gives "a/b".
            while (!name.empty() && (name.back() == '\n' || name.back() == '\r')) {
                name.remove_suffix(1);
            }
            sections.emplace_back(std::string(name), std::string());
        } else {
            // The line keeps its LF, so a file's bytes are exactly those of the input.
            sections.back().second.append(line);
        }
        at = next;
    }
    return sections;
}

bool is_safe_name(const std::string& name) {
    std::string_view rest(name);
    std::size_t slash = rest.find('/');
    if (slash == std::string_view::npos) return is_safe_part(rest);
    // is_name_byte rejects '/', so "a/b/c" fails in its second part.
    return is_safe_part(rest.substr(0, slash)) && is_safe_part(rest.substr(slash + 1));
}

void write_sections(const std::string& folder, const std::vector<Section>& sections) {
    std::error_code error;
    // Clearing first keeps files of an earlier input from reaching this one.
    for (const auto& entry : fs::directory_iterator(folder, error)) fs::remove_all(entry, error);
    for (const auto& [name, bytes] : sections) {
        if (!is_safe_name(name)) continue;
        fs::path file = fs::path(folder) / name;
        fs::create_directories(file.parent_path(), error);
        // A name that is a folder already (or under a file) is skipped.
        std::ofstream out(file, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
}

namespace {

// What quotes carry, without the blanks, tabs and LF that the reader trims
// from a value's end.
bool carried_by_quotes(const std::string& value) {
    std::string trimmed = value;
    kit::trim_right(trimmed);
    // A value whose end the reader would trim cannot come back equal.
    return trimmed == value && quotes_carry(value);
}

}  // namespace

std::string quoted(const std::string& text) { return "\"" + kit::escape_text(text) + "\""; }

bool carried_twice(const std::string& value) {
    return carried_by_quotes(value) && carried_by_quotes(quoted(value));
}

std::string header(const std::string& name, const std::string& value) {
    // The header's line token and its value token each undo one layer of quotes.
    return name + ": " + quoted(quoted(value)) + "\r\n";
}

bool quotes_carry(const std::string& text) {
    kit::TextSource source(text);
    std::string c;
    bool lone_lead = false;
    while (kit::take_char(c, source) != 0) {
        // Reset on each character, so only the last one decides the result.
        lone_lead = c.size() == 1 && kit::is_sjis_lead(static_cast<unsigned char>(c[0]));
        if (c == "\\" && !source.empty() && (source.byte() == 'n' || source.byte() == 'r')) {
            return false;
        }
    }
    return !lone_lead;
}

}  // namespace fuzz
