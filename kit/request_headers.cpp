#include "kit/request_headers.h"

#include "kit/tokenizer.h"

namespace kit {

// 未知のヘッダである。
const char unknown_header_message[] =
    "\x96\xa2\x92\x6d\x82\xcc\x83\x77\x83\x62\x83\x5f\x82\xc5\x82\xa0\x82\xe9\x81\x42\n";

bool read_header(std::string_view line, std::string& name, std::string& value) {
    const std::size_t after_name = read_token(name, line, TOKEN_NAME);
    if (after_name >= line.size() || line[after_name] != ':') return false;
    read_token(value, line.substr(after_name + 1), TOKEN_LINE);
    return true;
}

void append_header_value(std::string& out, std::string_view value) {
    for (std::size_t end = value.find_first_of("\r\n"); end != std::string_view::npos;
         end = value.find_first_of("\r\n")) {
        out.append(value.substr(0, end));
        value.remove_prefix(end + 1);
    }
    out.append(value);
}

void set_numbered(std::vector<std::string>& list, std::string text, std::int32_t n) {
    if (n < 0 || n > max_list_number) return;
    const std::size_t index = static_cast<std::size_t>(n);
    if (list.size() <= index) list.resize(index + 1);
    list[index] = std::move(text);
}

std::string get_numbered(const std::vector<std::string>& list, unsigned n) {
    return n < list.size() ? list[n] : std::string();
}

}  // namespace kit
