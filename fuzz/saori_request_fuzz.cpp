// The SAORI request record over arbitrary request texts: parse, dump, an echo
// executor, encode, and a read of its own answer; then the record written
// back as a request and parsed again.  The plug-in frame's request road runs
// on the same text.  Besides the sanitizers' checks it holds the record to
// what a SAORI caller relies on: the answer is the status line, the Result
// and Value lines and the Charset line, each value as it was set, and a
// request built from the parsed fields parses to the same fields wherever
// the request format can carry them.
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "kit/plugin_frame.h"
#include "kit/request_headers.h"
#include "kit/saori_data.h"
#include "kit/status_text.h"

namespace {

using fuzz::require;

// The statuses an executor may give, and two that have no text.
constexpr int kStatuses[] = {200, 204, 310, 400, 500, 0, 299};

// The echo executor of the frame's tests: Argument0 comes back as Result,
// every further argument as a value.
int echo(kit::Saori_data* data, int status) {
    data->set_result(data->get_argument(0));
    for (std::size_t i = 1; i < data->Argument.size(); ++i) {
        data->set_value(data->Argument[i], static_cast<std::int32_t>(i - 1));
    }
    return status;
}

// What the format cannot carry: a line end inside a value ends its line.
bool fits_a_line(const std::string& value) {
    return value.find_first_of("\r\n") == std::string::npos;
}

// Reads the answer line by line as a SAORI caller does and compares it with
// the record it came from.
void check_answer(const kit::Saori_data& record, const std::string& answer, int encoded) {
    std::string status_line;
    const int has_text = record.encode_status_line(status_line);
    require(encoded == has_text, "encode and encode_status_line disagree");
    if (encoded == 0) {
        require(answer == status_line, "an answer without status text has more than the version");
        return;
    }
    std::vector<std::string> expected;
    if (record.command_code == 2 && record.status_code != 204) {
        if (!record.Result.empty()) expected.push_back("Result: " + record.Result);
        for (std::size_t i = 0; i < record.Value.size(); ++i) {
            expected.push_back("Value" + std::to_string(i) + ": " + record.Value[i]);
        }
    }
    std::string_view rest(answer);
    require(rest.substr(0, status_line.size()) == status_line, "status line");
    rest.remove_prefix(status_line.size());
    for (const std::string& line : expected) {
        if (!fits_a_line(line)) return;
        require(rest.substr(0, line.size() + 2) == line + "\r\n", "a Result or Value line");
        rest.remove_prefix(line.size() + 2);
    }
    require(rest == "Charset: Shift_JIS\r\n\r\n", "the answer's end");
}

// What quotes carry, without the blanks, tabs and LF that the reader trims
// from a value's end.
bool carried_by_quotes(const std::string& value) {
    std::string trimmed = value;
    kit::trim_right(trimmed);
    return trimmed == value && fuzz::quotes_carry(value);
}

std::string quoted(const std::string& value) { return "\"" + kit::escape_text(value) + "\""; }

// The parser reads a header line as a line token and then its value as a
// token of its own: quotes and escapes are undone twice, so a value goes in
// quoted twice.
bool carried_twice(const std::string& value) {
    return carried_by_quotes(value) && carried_by_quotes(quoted(value));
}

std::string header(const std::string& name, const std::string& value) {
    return name + ": " + quoted(quoted(value)) + "\r\n";
}

// Writes the parsed fields as a request of their own and parses it again.
void check_request_round_trip(const kit::Saori_data& record) {
    if (record.command_code == 0 || record.command_version != 10) return;
    const std::vector<std::string> fields = {record.SecurityLevel, record.Charset, record.Sender};
    for (const std::string& field : fields) {
        if (!carried_twice(field)) return;
    }
    for (const std::string& argument : record.Argument) {
        if (!carried_twice(argument)) return;
    }
    std::string request = record.Command + " SAORI/1.0\r\n";
    request += header("SecurityLevel", record.SecurityLevel);
    request += header("Charset", record.Charset);
    request += header("Sender", record.Sender);
    for (std::size_t i = 0; i < record.Argument.size(); ++i) {
        request += header("Argument" + std::to_string(i), record.Argument[i]);
    }
    kit::Saori_data again;
    require(again.parse(request) == 1, "a request built from parsed fields is refused");
    require(again.command_code == record.command_code && again.Command == record.Command,
            "the command did not come back");
    require(again.SecurityLevel == record.SecurityLevel && again.Charset == record.Charset &&
                again.Sender == record.Sender,
            "a header value did not come back");
    require(again.Argument == record.Argument, "the arguments did not come back");
}

int status_for(std::size_t size) {
    return kStatuses[size % (sizeof kStatuses / sizeof kStatuses[0])];
}

}  // namespace

namespace kit {

extern const bool output_trace = true;

int plugin_load(std::string) { return 1; }

void plugin_unload() {}

int plugin_execute(Saori_data* data) { return echo(data, 200); }

}  // namespace kit

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::silence_stdout();
    const std::string text(reinterpret_cast<const char*>(data), size);

    kit::Saori_data record;
    record.parse(text);
    require(record.command_code >= 0 && record.command_code <= 2, "command code");
    require(record.Command == (record.command_code == 1   ? "GET Version"
                               : record.command_code == 2 ? "EXECUTE"
                                                          : ""),
            "the command text does not match its code");
    require(record.Argument.size() <= static_cast<std::size_t>(kit::max_list_number) + 1,
            "the argument list grew past its limit");
    record.dump();
    if (record.command_code == 2) record.set_status(echo(&record, status_for(size)));
    if (record.command_code == 1) record.set_status(200);
    std::string answer;
    check_answer(record, answer, record.encode(answer));
    check_request_round_trip(record);

    std::string road = text;
    kit::process_request(road);
    require(road.compare(0, 6, "SAORI/") == 0, "the request road's answer");
    return 0;
}
