// What every fuzz target shares: a quiet standard output, a check that stops
// the run, and a private folder into which an input writes its files.
//
// A target runs one input per call of LLVMFuzzerTestOneInput, under libFuzzer
// or under the replay program (replay_main.cpp); both see the same calls.
#ifndef VETREL_FUZZ_FUZZ_SUPPORT_H
#define VETREL_FUZZ_FUZZ_SUPPORT_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace fuzz {

// Sends standard output to the null device for the rest of the process: the
// code under test traces every step there, which would drown the fuzzer's
// own report.  Cheap to call on every input.
void silence_stdout();

// Stops the process with a message on standard error when a property does
// not hold; libFuzzer records the input as a crash, the replay fails.
void require(bool holds, const char* what);

// A folder of this process below the system's temporary folder, created on
// first use and removed at exit.  Ends with '/'.
const std::string& private_folder();

// One named file of an input.
using Section = std::pair<std::string, std::string>;

// Cuts an input into named files.  An input is a series of sections, each
// begun by a line "@@ NAME" (LF or CR LF); the bytes up to the next such line
// are the file.  Bytes before the first section come back under the empty
// name.
std::vector<Section> split_sections(std::string_view input);

// True when a section name is a relative path inside a folder: at most two
// parts separated by '/', each of letters, digits, '_', '-' and '.', and
// neither "." nor "..".
bool is_safe_name(const std::string& name);

// Empties `folder` (which ends with '/') and writes every section with a safe
// name below it, creating its subfolder.  Other sections are skipped.
void write_sections(const std::string& folder, const std::vector<Section>& sections);

// True when kit::escape_text(text), read back by kit::get_token inside double
// quotes, gives the text again up to the token's trimmed end.  Two things do
// not come back: a backslash before 'n' or 'r' (read as a line end), and a
// Shift_JIS lead byte at the very end (it pairs with the closing quote).
bool quotes_carry(const std::string& text);

}  // namespace fuzz

#endif  // VETREL_FUZZ_FUZZ_SUPPORT_H
