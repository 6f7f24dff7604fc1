#include "shiori/data/s20_data.h"

#include <cstdio>
#include <string_view>

#include "kit/number.h"
#include "kit/request_headers.h"
#include "kit/status_text.h"

namespace shiori {
namespace {

const char kProtocolPrefix[] = "SHIORI/";
constexpr std::string_view kReferencePrefix = "Reference";

struct KindName {
    const char* word;  // null: any other word
    const char* command;
    std::int32_t code;
};

// The kinds by the word after "GET" or "NOTIFY", in the order the words are
// compared.  The last row of each takes any other word, which is then itself
// the protocol word ("GET SHIORI/3.0").
const KindName kGetKinds[] = {
    {"Version", "GET Version", KIND_GET_VERSION}, {"Sentence", "GET Sentence", KIND_GET_SENTENCE},
    {"Word", "GET Word", KIND_GET_WORD},          {"Status", "GET Status", KIND_GET_STATUS},
    {"String", "GET String", KIND_GET_STRING},    {nullptr, "GET", KIND_GET},
};
const KindName kNotifyKinds[] = {
    {"OtherGhostName", "NOTIFY OtherGhostName", KIND_NOTIFY_OTHER_GHOST_NAME},
    {nullptr, "NOTIFY", KIND_NOTIFY},
};

// The name of the value line for each request kind; null for the kinds that
// carry no value line.
bool value_line_name(std::int32_t request_kind, const char** name) {
    switch (request_kind) {
        case KIND_GET:
            *name = "Value: ";
            return true;
        case KIND_GET_SENTENCE:
            *name = "Sentence: ";
            return true;
        case KIND_GET_WORD:
            *name = "Word: ";
            return true;
        case KIND_GET_STRING:
            *name = "String: ";
            return true;
        case KIND_NONE:
        case KIND_NOTIFY:
        case KIND_GET_VERSION:
        case KIND_GET_STATUS:
        case KIND_RESERVED:
        case KIND_NOTIFY_OTHER_GHOST_NAME:
            *name = nullptr;
            return true;
        default:
            *name = nullptr;
            return false;
    }
}

}  // namespace

int s20_data::set_buffer(std::string buffer) {
    Buffer = std::move(buffer);
    return 1;
}

int s20_data::set_event(std::string event) {
    Event = std::move(event);
    return 1;
}

std::string s20_data::get_reference(unsigned n) const { return kit::get_numbered(Reference, n); }

void s20_data::set_reference(std::string value, std::int32_t n) {
    kit::set_numbered(Reference, std::move(value), n);
}

void s20_data::set_references(std::vector<std::string>&& references) {
    const std::size_t numbers = static_cast<std::size_t>(kit::max_list_number) + 1;
    if (references.size() > numbers) references.resize(numbers);
    Reference = std::move(references);
}

int s20_data::clear_reference() {
    Reference.clear();
    return 1;
}

int s20_data::assign(const s20_data& other) {
    *this = other;
    return 1;
}

int s20_data::parse(std::string_view text) {
    return kit::parse_request(
        text, [this](std::string_view line) { return parse_request_line(line); },
        [this](kit::HeaderLine& header, std::string_view line, bool plain) {
            return parse_header(header, line, plain);
        });
}

int s20_data::parse_request_line(std::string_view line) {
    std::string word;
    line.remove_prefix(kit::read_token(word, line, kit::TOKEN_WORD));
    const KindName* kind = word == "GET" ? kGetKinds : word == "NOTIFY" ? kNotifyKinds : nullptr;
    int result = 0;
    if (kind != nullptr) {
        line.remove_prefix(kit::read_token(word, line, kit::TOKEN_WORD));
        while (kind->word != nullptr && word != kind->word) ++kind;
        Command = kind->command;
        command_code = kind->code;
        // The protocol word comes after a word that names the kind.
        if (kind->word != nullptr) kit::read_token(word, line, kit::TOKEN_WORD);
        result = 1;
    }
    // word is now the protocol word: in "SHIORI/2.2" the digits around the
    // full stop make the version.
    if (word.size() == 10 && word.compare(0, 7, kProtocolPrefix) == 0) {
        const char digits[] = {word[7], word[9]};
        set_command_version(kit::to_long(std::string_view(digits, 2)));
    } else {
        set_command_version(0);
        result = 0;
    }
    return result;
}

int s20_data::parse_header(std::string_view line) {
    // A line token may hold a line end that an escape made, which must
    // still end the value: only a line cut from a request is read plainly.
    kit::HeaderLine header;
    return parse_header(header, line, false);
}

int s20_data::parse_header(kit::HeaderLine& header, std::string_view line, bool plain) {
    const bool colon = header.read(line, plain);
    const std::string_view name = header.name();
    for (const RequestHeader& known : kRequestHeaders) {
        if (name != known.name) continue;
        if (!colon) {
            std::fputs("error!\n", stdout);
        } else if (known.field != nullptr) {
            header.value(this->*known.field);
        }
        return 1;
    }
    if (colon && kit::starts_with(name, kReferencePrefix)) {
        const std::int32_t n = kit::to_long(name.substr(kReferencePrefix.size()));
        if (std::string* reference = kit::numbered_slot(Reference, n)) header.value(*reference);
        return 1;
    }
    std::fputs(kit::unknown_header_message, stdout);
    return 0;
}

int s20_data::make_status_line(std::string& out) const {
    out = kProtocolPrefix + std::to_string(command_version / 10) + "." +
          std::to_string(command_version % 10);
    const char* status = kit::status_text(command_code);
    if (status == nullptr) return 0;
    out += status;
    return 1;
}

int s20_data::encode(std::string& out, const AnsweredRequest& request) const {
    if (make_status_line(out) == 0) return 0;
    int result = 1;
    if (command_code != kit::kStatusNoContent) {
        const char* name = nullptr;
        if (!value_line_name(request.kind, &name)) result = 0;
        if (name != nullptr) {
            out += name;
            // The value may hold text from outside: a reference is expanded
            // like the dictionary's words.
            kit::append_header_value(out, Buffer);
            out += "\r\n";
        }
    }
    out += "Charset: Shift_JIS\r\n\r\n";
    return result;
}

}  // namespace shiori
