/*
 * Parses a SAORI request text into the record's fields, prints them, and encodes the answer from
 * the record. parse hands the shared line reader two callbacks: the request line sets Command,
 * command_code and command_version, and each later non-empty line goes to parse_header through one
 * HeaderLine reused for all lines. encode writes the status line from status_text, then Result and
 * Values only for EXECUTE with a status other than 204, then the Charset line. The Argument and
 * Value lists go through set_numbered and numbered_slot, which refuse numbers below 0 or above
 * max_list_number.
 */
#include "kit/saori_data.h"

#include <cstdio>
#include <string_view>

#include "kit/number.h"
#include "kit/print.h"
#include "kit/request_headers.h"
#include "kit/status_text.h"

namespace kit {
namespace {

constexpr std::string_view kArgumentPrefix = "Argument";

}  // namespace

int Saori_data::parse(std::string_view text) {
    return parse_request(
        text, [this](std::string_view line) { return parse_request_line(line); },
        [this](HeaderLine& header, std::string_view line, bool plain) {
            return parse_header(header, line, plain);
        });
}

int Saori_data::parse_request_line(std::string_view line) {
    std::string word;
    // read_token's result is used as the count of characters to drop, so the next read starts
    // after the command word.
    line.remove_prefix(read_token(word, line, TOKEN_WORD));
    int result = 0;
    // A command other than "GET Version" or "EXECUTE" leaves result at 0, but the protocol word is
    // still read. So "HELLO SAORI/1.0" is answered "SAORI/1.0 400 Bad Request".
    if (word == "GET") {
        line.remove_prefix(read_token(word, line, TOKEN_WORD));
        if (word == "Version") {
            Command = "GET Version";
            command_code = kSaoriGetVersion;
            result = 1;
        }
    } else if (word == "EXECUTE") {
        Command = "EXECUTE";
        command_code = kSaoriExecute;
        result = 1;
    }
    std::string protocol;
    read_token(protocol, line, TOKEN_WORD);
    // "SAORI/1.0" gives the digits "10", which to_long reads as version 10. "SAORI/1.00" has ten
    // characters, so it fails here and is answered "SAORI/0.0".
    if (protocol.size() == 9 && protocol.compare(0, 6, "SAORI/") == 0) {
        // "SAORI/1.0": the digits around the full stop make the version.
        const char digits[] = {protocol[6], protocol[8]};
        command_version = to_long(std::string_view(digits, 2));
    } else {
        command_version = 0;
        // A bad protocol word makes the line fail even after a valid command.
        result = 0;
    }
    return result;
}

int Saori_data::parse_header(std::string_view line) {
    // A line token may hold a line end that an escape made, which must
    // still end the value: only a line cut from a request is read plainly.
    HeaderLine header;
    return parse_header(header, line, false);
}

int Saori_data::parse_header(HeaderLine& header, std::string_view line, bool plain) {
    if (header.read(line, plain)) {
        const std::string_view known = header.name();
        std::string* field = nullptr;
        if (known == "SecurityLevel") {
            field = &SecurityLevel;
        } else if (known == "Charset") {
            field = &Charset;
        } else if (known == "Sender") {
            field = &Sender;
        } else if (starts_with(known, kArgumentPrefix)) {
            // A refused number reads nothing and still counts as known.
            field = numbered_slot(Argument, to_long(known.substr(kArgumentPrefix.size())));
            if (field == nullptr) return 1;
        }
        if (field != nullptr) {
            // The value is written straight into the record's field, or into the list slot.
            header.value(*field);
            return 1;
        }
    }
    // Reached both for a line with no ':' right after its name and for a name that matches none of
    // the headers above.
    std::fputs(unknown_header_message, stdout);
    return 0;
}

int Saori_data::dump() const {
    std::printf("command_code\t:%ld\n", static_cast<long>(command_code));
    std::printf("command_version\t:%ld\n", static_cast<long>(command_version));
    print("SecurityLevel\t:" + SecurityLevel + "\n");
    print("Charset\t\t:" + Charset + "\n");
    for (std::size_t i = 0; i < Argument.size(); ++i) {
        print("Argument" + std::to_string(i) + "\t:" + Argument[i] + "\n");
    }
    return 1;
}

int Saori_data::encode_status_line(std::string& out) const {
    // The version is split into two digits: 10 gives "SAORI/1.0", and 0 (a failed request line)
    // gives "SAORI/0.0".
    out = "SAORI/" + std::to_string(command_version / 10) + "." +
          std::to_string(command_version % 10);
    const char* text = status_text(status_code);
    // out keeps the version text with no line end, as the status_without_text case of the tests
    // expects.
    if (text == nullptr) return 0;
    out += text;
    return 1;
}

int Saori_data::encode(std::string& out) const {
    std::fputs("Saori_data::encode\n", stdout);
    if (encode_status_line(out) == 0) return 0;
    if (command_code == kSaoriExecute && status_code != kStatusNoContent) {
        // An empty Result gives no line, but every Value gives a line even when it is empty, such
        // as "Value1: ".
        if (!Result.empty()) out += "Result: " + Result + "\r\n";
        for (std::size_t i = 0; i < Value.size(); ++i) {
            out += "Value" + std::to_string(i) + ": " + Value[i] + "\r\n";
        }
    }
    // The empty line after Charset ends the answer.
    out += "Charset: Shift_JIS\r\n\r\n";
    return 1;
}

void Saori_data::set_value(std::string value, std::int32_t n) {
    set_numbered(Value, std::move(value), n);
}

void Saori_data::set_argument(std::string argument, std::int32_t n) {
    set_numbered(Argument, std::move(argument), n);
}

// n is unsigned, so a number past the end simply gives the empty text.
std::string Saori_data::get_argument(unsigned n) const { return get_numbered(Argument, n); }

}  // namespace kit
