// The SHIORI request record over arbitrary request texts: parse, the request
// written back from the parsed fields and parsed again, and an answer of
// every status encoded for it and read back as a host reads it.  Besides the
// sanitizers' checks it holds the record to what the request road and a host
// rely on: the kind and its command agree, the reference list stays within
// its limit, fields that the request format can carry come back, and an
// answer is its status line, the value line of the request's kind and the
// Charset line.
#include <algorithm>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "kit/request_headers.h"
#include "kit/status_text.h"
#include "shiori/data/s20_data.h"

namespace {

using fuzz::require;
using shiori::s20_data;

struct Kind {
    std::int32_t code;
    const char* command;
    // The name of the answer's value line; null when the kind has none.
    const char* value_line;
};

// Every kind a parse can give; 204 is the kind of a request whose request
// line did not parse.
const Kind kKinds[] = {
    {shiori::KIND_NOTIFY, "NOTIFY", nullptr},
    {shiori::KIND_GET, "GET", "Value"},
    {shiori::KIND_GET_VERSION, "GET Version", nullptr},
    {shiori::KIND_GET_SENTENCE, "GET Sentence", "Sentence"},
    {shiori::KIND_GET_WORD, "GET Word", "Word"},
    {shiori::KIND_GET_STATUS, "GET Status", nullptr},
    {shiori::KIND_GET_STRING, "GET String", "String"},
    {shiori::KIND_NOTIFY_OTHER_GHOST_NAME, "NOTIFY OtherGhostName", nullptr},
    {s20_data::initial_code, "", nullptr},
};

// The statuses a dispatcher gives, the others with text, and one without.
constexpr std::int32_t kStatuses[] = {200, 204, 310, 400, 500, 0};

const Kind& kind_of(const s20_data& record) {
    for (const Kind& kind : kKinds) {
        if (kind.code == record.get_command_code()) {
            require(record.Command == kind.command, "the command text does not match its kind");
            return kind;
        }
    }
    require(false, "a parse gave a kind that is none");
    return kKinds[0];
}

constexpr unsigned kMaxRebuiltReferences = 1024;

// A version the protocol word can carry: one digit before the full stop and
// one after.
bool is_written_version(std::int32_t version) { return version >= 0 && version <= 99; }

std::string protocol_word(std::int32_t version) {
    return "SHIORI/" + std::to_string(version / 10) + "." + std::to_string(version % 10);
}

// Writes the parsed fields as a request of their own and parses it again.
void check_request_round_trip(const s20_data& record, const Kind& kind) {
    if (kind.code == s20_data::initial_code || !is_written_version(record.get_command_version())) {
        return;
    }
    // A short header such as "Reference30000" makes a long list: written out
    // it is a request of a megabyte, whose parse would take the fuzzer's time
    // from the short inputs that find faults.
    if (record.reference_count() > kMaxRebuiltReferences) return;
    std::string request =
        record.Command + " " + protocol_word(record.get_command_version()) + "\r\n";
    for (const shiori::RequestHeader& known : shiori::kRequestHeaders) {
        if (known.field == nullptr) continue;
        if (!fuzz::carried_twice(record.*known.field)) return;
        request += fuzz::header(std::string(known.name), record.*known.field);
    }
    for (unsigned n = 0; n < record.reference_count(); ++n) {
        if (!fuzz::carried_twice(record.get_reference(n))) return;
        request += fuzz::header("Reference" + std::to_string(n), record.get_reference(n));
    }
    s20_data again;
    require(again.parse(request) == 1, "a request built from parsed fields is refused");
    require(again.get_command_code() == record.get_command_code() &&
                again.get_command_version() == record.get_command_version(),
            "the request line did not come back");
    for (const shiori::RequestHeader& known : shiori::kRequestHeaders) {
        if (known.field == nullptr) continue;
        require(again.*known.field == record.*known.field, "a header value did not come back");
    }
    require(again.reference_count() == record.reference_count(),
            "the references did not come back");
    for (unsigned n = 0; n < record.reference_count(); ++n) {
        require(again.get_reference(n) == record.get_reference(n), "a reference did not come back");
    }
}

// Reads the answer line by line as a host does and compares it with the
// record it came from.
void check_answer(const s20_data& request, const Kind& kind, std::int32_t status) {
    s20_data answer;
    answer.set_command_code(status);
    answer.set_command_version(request.get_command_version());
    answer.set_buffer(request.Sentence);
    std::string text;
    const int encoded = answer.encode(text, request.answered_request());

    std::string status_line;
    const int has_text = answer.make_status_line(status_line);
    require(status_line.compare(0, 7, "SHIORI/") == 0, "status line");
    if (has_text == 0) {
        require(encoded == 0 && text == status_line, "an answer without status text");
        return;
    }
    // A 204 answer has no value line, so the request's kind is not asked.
    const bool kind_known = kind.code != s20_data::initial_code;
    require(encoded == (status == 204 || kind_known ? 1 : 0),
            "encode judged the request kind wrongly");
    std::string_view rest(text);
    require(rest.substr(0, status_line.size()) == status_line, "the answer's status line");
    rest.remove_prefix(status_line.size());
    if (status != 204 && kind.value_line != nullptr) {
        // CR and LF never reach the answer: a value (an escape in a header
        // can make one) would end its line and start a header of its own.
        std::string value = answer.Buffer;
        value.erase(std::remove_if(value.begin(), value.end(),
                                   [](char c) { return c == '\r' || c == '\n'; }),
                    value.end());
        const std::string line = std::string(kind.value_line) + ": " + value + "\r\n";
        require(rest.substr(0, line.size()) == line, "the answer's value line");
        rest.remove_prefix(line.size());
    }
    require(rest == "Charset: Shift_JIS\r\n\r\n", "the answer's end");

    // Read as a request, the answer gives back its version and nothing else.
    s20_data read_back;
    require(read_back.parse(text) == 0 && read_back.get_command_code() == s20_data::initial_code,
            "a status line parsed as a request line");
    if (is_written_version(answer.get_command_version())) {
        require(read_back.get_command_version() == answer.get_command_version(),
                "the answer's version did not come back");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::silence_stdout();
    const std::string text(reinterpret_cast<const char*>(data), size);

    s20_data record;
    const int parsed = record.parse(text);
    require(parsed == 0 || parsed == 1, "parse result");
    const Kind& kind = kind_of(record);
    require(record.reference_count() <= static_cast<unsigned>(kit::max_list_number) + 1,
            "the reference list grew past its limit");
    require(record.get_command_version() >= -9 && record.get_command_version() <= 99,
            "a version that two digits cannot give");
    check_request_round_trip(record, kind);
    for (std::int32_t status : kStatuses) check_answer(record, kind, status);
    return 0;
}
