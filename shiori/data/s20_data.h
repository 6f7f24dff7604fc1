// One SHIORI request as the host sends it, or the answer being built for it.
//
// A request record is filled by parse() from the request text: the request
// line gives the kind (command_code) and the protocol version, and every
// non-empty line after it is read as a header.  An answer record carries the
// status in command_code, the answer version in command_version and the
// answer value in Buffer; encode() writes the answer text from it and from
// what the answer takes from the request it answers (AnsweredRequest).
//
// Request text: "GET SHIORI/3.0", "GET Sentence SHIORI/2.2", "NOTIFY
// OtherGhostName SHIORI/2.3" and so on, then header lines "Name: value".  CR,
// LF and CR LF all end a line.  The headers read are those of
// kRequestHeaders (below; GhostEx is accepted and its value dropped) and
// ReferenceN.
//
// Answer text: "SHIORI/x.y" and the status text, then (unless the status is
// 204) one value line whose name follows the request kind, then
// "Charset: Shift_JIS" and an empty line, each ended by CR LF.  The value
// line leaves out the CR and LF bytes of the value.
//
// Versions are stored as ten times the major plus the minor number (22 for
// SHIORI/2.2).  Version 23 is sticky: once a record carries it, no later
// version setting changes it, which is how an answer marked 2.3 keeps that
// mark through every later step.
//
// Records are plain values: copies copy every field.
#ifndef VETREL_SHIORI_DATA_S20_DATA_H
#define VETREL_SHIORI_DATA_S20_DATA_H

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "kit/status_text.h"
#include "kit/tokenizer.h"

namespace kit {
class HeaderLine;
}  // namespace kit

namespace shiori {

// Request kinds (command_code of a request record).  No request line gives
// KIND_NONE or KIND_RESERVED; the answer to either, as to a notification,
// has no value line.
enum RequestKind : std::int32_t {
    KIND_NONE = 0,
    KIND_NOTIFY = 1,
    KIND_GET = 2,  // a SHIORI/3.0 request
    KIND_GET_VERSION = 3,
    KIND_GET_SENTENCE = 4,
    KIND_GET_WORD = 5,
    KIND_GET_STATUS = 6,
    KIND_GET_STRING = 7,
    KIND_RESERVED = 8,
    KIND_NOTIFY_OTHER_GHOST_NAME = 9,
};

// Protocol versions (command_version): SHIORI_2_2 for "SHIORI/2.2".
enum ProtocolVersion : std::int32_t {
    SHIORI_2_0 = 20,
    SHIORI_2_2 = 22,
    SHIORI_2_3 = 23,  // sticky: see set_command_version
    SHIORI_2_5 = 25,
    SHIORI_3_0 = 30,
};

// What an answer's text takes from the request it answers.  The request road
// takes it from the request as the host sent it, before the dispatcher hands
// the request's record on to the script, which may rewrite it.  A header that
// the answer carries back is a field here, copied in
// s20_data::answered_request() and written by s20_data::encode().
struct AnsweredRequest {
    // The request's kind, which names the answer's value line.
    std::int32_t kind;
};

class s20_data {
  public:
    // A fresh record reads as the answer "204 No Content" of version 2.5,
    // the answer the dispatcher itself gives to a request it has no handler
    // for.  An answer record that no handler touches is therefore still a
    // well-formed answer, and a request whose request line did not parse
    // keeps kind 204, which is no request kind and gets that same answer.
    static constexpr std::int32_t initial_code = kit::kStatusNoContent;
    static constexpr std::int32_t initial_version = SHIORI_2_5;

    std::int32_t get_command_code() const { return command_code; }
    // Inline: the expansion sets the status of every piece it inserts.
    int set_command_code(std::int32_t code) {
        command_code = code;
        return 1;
    }
    std::int32_t get_command_version() const { return command_version; }
    // Sets the version unless the record's version is SHIORI_2_3.  Always 1.
    int set_command_version(std::int32_t version) {
        if (command_version != SHIORI_2_3) command_version = version;
        return 1;
    }

    std::string get_buffer() const { return Buffer; }
    int set_buffer(std::string buffer);
    std::string get_id() const { return ID; }
    std::string get_type() const { return Type; }
    std::string get_event() const { return Event; }
    int set_event(std::string event);

    unsigned reference_count() const { return static_cast<unsigned>(Reference.size()); }
    // A copy of reference n; empty when n is not below reference_count().
    std::string get_reference(unsigned n) const;
    // Reference n without a copy, valid until the record changes.
    std::string_view reference_view(unsigned n) const {
        return n < Reference.size() ? std::string_view(Reference[n]) : std::string_view();
    }
    // Sets reference n, growing the list with empty strings up to n.  A
    // negative n or one above kit::max_list_number stores nothing.
    void set_reference(std::string value, std::int32_t n);
    // Replaces the references with the list, as set_reference would set
    // them one by one from 0: those above kit::max_list_number are dropped.
    void set_references(std::vector<std::string>&& references);
    // Hands the list of references over (the record then has none), so that
    // a caller that fills many records keeps its storage.
    std::vector<std::string> take_references() { return std::move(Reference); }
    int clear_reference();

    // Copies every field of the other record into this one.  Always 1.
    int assign(const s20_data& other);

    // Fills the record from a request text.  1 when the request line parsed
    // and the last header line read was known (or there was none); 0 when
    // the request line did not parse (no header is read then) or the last
    // header line was unknown.  Complaints about headers go to standard
    // output.
    int parse(std::string_view text);
    // Reads the request line (its line token).
    int parse_request_line(std::string_view line);
    // Reads one header line (its line token).  0 for an unknown header name.
    int parse_header(std::string_view line);

    // Called on a request record: what its answer's text takes from it.
    AnsweredRequest answered_request() const { return AnsweredRequest{command_code}; }
    // Called on an answer record: replaces out with the answer text for the
    // request.  0 when the status has no text (out then holds only
    // "SHIORI/x.y") or the request kind has no place in the value-line table.
    int encode(std::string& out, const AnsweredRequest& request) const;
    // Replaces out with the status line; 0 when the status has no text.
    int make_status_line(std::string& out) const;

    // The request line's command and the headers' values, which the parser
    // fills, and the answer's value (Buffer); copies carry them all.  Public:
    // a caller that only reads one reads it in place, without the copy that
    // the accessors above make.
    std::string Command;
    std::string Buffer;
    std::string Sender;
    std::string Charset;
    std::string ID;
    std::string SecurityLevel;
    std::string Sentence;
    std::string Type;
    std::string Ghost;
    std::string Event;

  private:
    // parse_header with the reader that parse keeps for all the lines;
    // plain as kit::HeaderLine::read takes it.
    int parse_header(kit::HeaderLine& header, std::string_view line, bool plain);

    std::int32_t command_code = initial_code;
    std::int32_t command_version = initial_version;
    std::vector<std::string> Reference;
};

// A request header that the parser knows, and the field that keeps its
// value; a null field accepts the header and drops its value.
struct RequestHeader {
    std::string_view name;
    std::string s20_data::*field;
};

// Every header name the parser knows but the numbered "ReferenceN", in the
// order it compares them.
inline constexpr RequestHeader kRequestHeaders[] = {
    {"Sender", &s20_data::Sender},
    {"Charset", &s20_data::Charset},
    {"ID", &s20_data::ID},
    {"SecurityLevel", &s20_data::SecurityLevel},
    {"Sentence", &s20_data::Sentence},
    {"Type", &s20_data::Type},
    {"Ghost", &s20_data::Ghost},
    {"Event", &s20_data::Event},
    {"GhostEx", nullptr},
};

// The expansion context of a request handler: a record that the sentence
// expansion reads the request's event and references from.
class sentence_command : public s20_data {};

}  // namespace shiori

#endif  // VETREL_SHIORI_DATA_S20_DATA_H
