#include "kit/request_headers.h"

#include <cstring>

#include "kit/tokenizer.h"

namespace kit {

// 未知のヘッダである。
const char unknown_header_message[] =
    "\x96\xa2\x92\x6d\x82\xcc\x83\x77\x83\x62\x83\x5f\x82\xc5\x82\xa0\x82\xe9\x81\x42\n";

namespace {

bool has_byte(std::string_view text, char c) {
    return std::memchr(text.data(), c, text.size()) != nullptr;
}

bool plain_line(std::string_view text) { return !has_byte(text, '"') && !has_byte(text, '\0'); }

}  // namespace

RequestLines::RequestLines(std::string_view text) : text_(text), all_plain_(plain_line(text)) {}

std::string_view RequestLines::next() {
    const std::size_t end = find_line_end(text_);
    std::string_view line = text_.substr(0, end);
    text_.remove_prefix(end < text_.size() ? end + 1 : end);
    if (all_plain_ || plain_line(line)) {
        trim_left(line);
        return line;
    }
    read_token(token_, line, TOKEN_LINE);
    return token_;
}

bool read_header_name(std::string_view line, std::string& name, std::string_view& value_text) {
    const std::size_t after_name = read_token(name, line, TOKEN_NAME);
    if (after_name >= line.size() || line[after_name] != ':') return false;
    value_text = line.substr(after_name + 1);
    return true;
}

void read_header_value(std::string& out, std::string_view value_text) {
    read_token(out, value_text, TOKEN_LINE);
}

void append_header_value(std::string& out, std::string_view value) {
    for (std::size_t end = value.find_first_of("\r\n"); end != std::string_view::npos;
         end = value.find_first_of("\r\n")) {
        out.append(value.substr(0, end));
        value.remove_prefix(end + 1);
    }
    out.append(value);
}

std::string* numbered_slot(std::vector<std::string>& list, std::int32_t n) {
    if (n < 0 || n > max_list_number) return nullptr;
    const std::size_t index = static_cast<std::size_t>(n);
    if (list.size() <= index) list.resize(index + 1);
    return &list[index];
}

void set_numbered(std::vector<std::string>& list, std::string text, std::int32_t n) {
    if (std::string* slot = numbered_slot(list, n)) *slot = std::move(text);
}

std::string get_numbered(const std::vector<std::string>& list, unsigned n) {
    return n < list.size() ? list[n] : std::string();
}

}  // namespace kit
