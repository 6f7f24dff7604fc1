// What the header parsers of the SAORI record (Saori_data) and of the SHIORI
// record (shiori::s20_data) share: how a header line is cut into its name and
// value, the complaint they print about a header they do not know, and the
// lists that numbered headers fill ("Argument2", "Reference5").
//
// A numbered list holds texts numbered from 0.  Setting a number past its end
// grows the list with empty texts; reading a number past its end gives the
// empty text.  Numbers below 0 or above max_list_number are refused, so that a
// header such as "Reference99999999" cannot make a list that long.
#ifndef VETREL_KIT_REQUEST_HEADERS_H
#define VETREL_KIT_REQUEST_HEADERS_H

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kit {

// "未知のヘッダである。\n" (an unknown header), printed to standard output.
extern const char unknown_header_message[];

// The lines of a request text one after another, each as get_line_token
// reads it.  A line without a quote or a NUL is its own line token, but for
// blanks and tabs at its ends that a header's name and value drop anyway: it
// is given as it stands, without a copy or a second reading.  Most requests
// hold neither byte anywhere.
class RequestLines {
  public:
    // The text must outlive the reader.
    explicit RequestLines(std::string_view text);
    bool empty() const { return text_.empty(); }
    // The next line, valid until the next call.
    std::string_view next();

  private:
    std::string_view text_;
    std::string token_;
    bool all_plain_;
};

// Cuts a header line (one line token of the request, no line end in it) into
// its name, a TOKEN_NAME token, and, when ':' follows the name directly, the
// text after the ':', from which read_header_value reads the value.  True
// when the ':' is there; value_text is left as it was when it is not.
bool read_header_name(std::string_view line, std::string& name, std::string_view& value_text);
// The value of a header (the TOKEN_LINE token of its value text) into out,
// which may be the field that keeps it: the value is copied only once.
void read_header_value(std::string& out, std::string_view value_text);

// Appends a header's value to a protocol text being written, leaving out its
// CR and LF bytes: the value may come from outside, and a line end in it
// would start a header line of the sender's choosing.
void append_header_value(std::string& out, std::string_view value);

constexpr std::int32_t max_list_number = 65535;

// list[n], the list grown with empty texts up to n; null when n is negative
// or above max_list_number.
std::string* numbered_slot(std::vector<std::string>& list, std::int32_t n);
// Sets list[n] to text, growing the list with empty texts up to n; stores
// nothing when n is negative or above max_list_number.
void set_numbered(std::vector<std::string>& list, std::string text, std::int32_t n);
// A copy of list[n]; the empty text when n is not below the list's size.
std::string get_numbered(const std::vector<std::string>& list, unsigned n);

}  // namespace kit

#endif  // VETREL_KIT_REQUEST_HEADERS_H
