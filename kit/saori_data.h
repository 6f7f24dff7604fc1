// One SAORI/1.0 request as a plug-in receives it, and the answer it gives.
//
// The plug-in frame builds one record per request, parses the request text
// into it, hands it to the plug-in's executor (which reads the arguments and
// sets status, Result and Values) and encodes the answer from it.
//
// Request text: a request line ("GET Version SAORI/1.0" or
// "EXECUTE SAORI/1.0"), then header lines "Name: value" ended by CR LF or LF.
// Every line to the end of the text is read; the headers kept are
// SecurityLevel, Charset, Sender and ArgumentN.
//
// Answer text: "SAORI/1.0 200 OK" (version and status of the record), for
// EXECUTE and a status other than 204 the Result line when Result is set and
// the lines Value0.. for every value, then "Charset: Shift_JIS" and an empty
// line, each ended by CR LF.
#ifndef VETREL_KIT_SAORI_DATA_H
#define VETREL_KIT_SAORI_DATA_H

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "kit/status_text.h"
#include "kit/tokenizer.h"

namespace kit {

class HeaderLine;

// The command codes of a SAORI request (Saori_data::command_code).
constexpr std::int32_t kSaoriGetVersion = 1;
constexpr std::int32_t kSaoriExecute = 2;

class Saori_data {
  public:
    // 1 "GET Version", 2 "EXECUTE", 0 for any other request line.
    std::int32_t command_code = 0;
    // 10 for SAORI/1.0; 0 when the protocol word is missing or malformed.
    std::int32_t command_version = 0;
    std::string Command;
    std::string SecurityLevel;
    std::string Charset;
    std::string Sender;
    std::vector<std::string> Argument;
    // A request that is neither GET Version nor EXECUTE gets no status from
    // the frame and is answered 400 Bad Request.
    std::int32_t status_code = kStatusBadRequest;
    std::string Result;
    std::vector<std::string> Value;

    // Reads the request line and, when it is valid, every header line.
    int parse(std::string_view text);
    // Reads the request line (its line token).  1 when both the command and
    // the protocol word are valid.
    int parse_request_line(std::string_view line);
    // Stores one header line; 1 for a known header.  An unknown header, or a
    // line without ':' after its name, prints a message and is ignored.
    int parse_header(std::string_view line);
    // Prints the request fields to standard output.
    int dump() const;
    // Replaces out by the answer text; 0 (with only "SAORI/" and the version
    // in out) when the status has no text.
    int encode(std::string& out) const;
    int encode_status_line(std::string& out) const;

    std::int32_t get_command() const { return command_code; }
    void set_status(std::int32_t status) { status_code = status; }
    void set_result(std::string result) { Result = std::move(result); }
    // Sets Value[n] / Argument[n], growing the list with empty strings; a
    // negative n or one above kit::max_list_number stores nothing.
    void set_value(std::string value, std::int32_t n);
    void set_argument(std::string argument, std::int32_t n);
    // A copy of Argument[n]; empty when n is past the end.
    std::string get_argument(unsigned n) const;

  private:
    // parse_header with the reader that parse keeps for all the lines;
    // plain as HeaderLine::read takes it.
    int parse_header(HeaderLine& header, std::string_view line, bool plain);
};

}  // namespace kit

#endif  // VETREL_KIT_SAORI_DATA_H
