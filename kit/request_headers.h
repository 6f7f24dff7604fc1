// What the request parsers of the SAORI record (Saori_data) and of the SHIORI
// record (shiori::s20_data) share: how a request text is read line by line,
// how a header line is cut into its name and value, the complaint they print
// about a header they do not know, and the lists that numbered headers fill
// ("Argument2", "Reference5").
//
// A numbered list holds texts numbered from 0.  Setting a number past its end
// grows the list with empty texts; reading a number past its end gives the
// empty text.  Numbers below 0 or above max_list_number are refused, so that a
// header such as "Reference99999999" cannot make a list that long.
#ifndef VETREL_KIT_REQUEST_HEADERS_H
#define VETREL_KIT_REQUEST_HEADERS_H

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace kit {

// "未知のヘッダである。\n" (an unknown header), printed to standard output.
extern const char unknown_header_message[];

// The lines of a request text one after another, each as get_line_token
// reads it, but for the empty lines after the first, which no header parser
// reads (the one between the CR and the LF of a line end among them).  A line
// without a quote or a NUL is its own line token, but for blanks and tabs at
// its ends that a header's name and value drop anyway: it is given as it
// stands, without a copy or a second reading.  Most requests hold neither
// byte anywhere.
class RequestLines {
  public:
    // The text must outlive the reader.
    explicit RequestLines(std::string_view text);
    bool empty() const { return pos_ >= text_.size(); }
    // The next line, valid until the next call; empty at the end.
    std::string_view next();
    // True when the line next() gave last stands as it is in the text: it
    // holds no quote and no NUL.
    bool plain() const { return plain_; }

  private:
    // Where the first c lies from the front on; the text's size when there
    // is none.
    std::size_t find(char c) const;
    // The same, as found says unless the front has passed it.
    std::size_t next_of(char c, std::size_t& found) const {
        if (found < pos_) found = find(c);
        return found;
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    // The last CR and LF found, each looked for again only once the front
    // has passed it: one search over the text for each, not a test of both
    // at every byte.
    std::size_t cr_ = 0;
    std::size_t lf_ = 0;
    std::string token_;
    bool all_plain_;
    bool plain_ = true;
};

// True when text begins with prefix.
inline bool starts_with(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           std::memcmp(text.data(), prefix.data(), prefix.size()) == 0;
}

// A header line (one line token of the request, no line end in it) cut into
// its name, a TOKEN_NAME token, and, when ':' follows the name directly, the
// text after the ':', from which value() reads the value.
class HeaderLine {
  public:
    // True when the ':' is there.  plain: the line holds no quote and no NUL
    // (RequestLines::plain); its value is then its text without the blanks
    // and tabs at its ends, taken without a second reading.
    bool read(std::string_view line, bool plain);
    // Valid while the line lives and until the next read.
    std::string_view name() const { return name_; }
    // The value (the TOKEN_LINE token of the value text) into out, which may
    // be the field that keeps it: the value is copied only once.  Only after
    // a read that found the ':'.
    void value(std::string& out) const;

  private:
    std::string scratch_;
    std::string_view name_;
    std::string_view value_text_;
    bool plain_ = false;
};

// Reads a request text as the SAORI and SHIORI records both do: its request
// line, and only when that parsed, every non-empty line after it as a header
// line, all through one HeaderLine.  request_line(line) and
// header(reader, line, plain) (plain as RequestLines::plain gives it) return
// 1 or 0.  The result is 0 when the request line did not parse, else that of
// the last header line read (1 when there was none).
template <typename RequestLine, typename Header>
int parse_request(std::string_view text, RequestLine request_line, Header header) {
    RequestLines lines(text);
    int result = request_line(lines.next());
    if (result == 0) return 0;
    HeaderLine reader;
    while (!lines.empty()) {
        const std::string_view line = lines.next();
        if (!line.empty()) result = header(reader, line, lines.plain());
    }
    return result;
}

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
