#include "kit/request_headers.h"

#include <algorithm>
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

bool is_plain_text(std::string_view text) { return !has_byte(text, '"') && !has_byte(text, '\0'); }

}  // namespace

RequestLines::RequestLines(std::string_view text)
    : text_(text), cr_(find('\r')), lf_(find('\n')), all_plain_(is_plain_text(text)) {}

std::size_t RequestLines::find(char c) const {
    const void* at = std::memchr(text_.data() + pos_, c, text_.size() - pos_);
    return at != nullptr ? static_cast<std::size_t>(static_cast<const char*>(at) - text_.data())
                         : text_.size();
}

std::string_view RequestLines::next() {
    if (pos_ != 0) {
        while (pos_ < text_.size() && (text_[pos_] == '\r' || text_[pos_] == '\n')) ++pos_;
    }
    // CR and LF never occur as the second byte of a double-byte character,
    // so the first of them ends the line.
    const std::size_t end = std::min(next_of('\r', cr_), next_of('\n', lf_));
    std::string_view line = text_.substr(pos_, end - pos_);
    pos_ = end < text_.size() ? end + 1 : end;
    plain_ = all_plain_ || is_plain_text(line);
    if (plain_) {
        trim_left(line);
        return line;
    }
    read_token(token_, line, TOKEN_LINE);
    return token_;
}

bool HeaderLine::read(std::string_view line, bool plain) {
    std::string_view name;
    const std::size_t after_name = read_token_view(name, scratch_, line, TOKEN_NAME);
    // Kept field by field: the view was just stored in two halves, and a
    // copy of it whole would wait for those stores.
    name_ = std::string_view(name.data(), name.size());
    if (after_name >= line.size() || line[after_name] != ':') return false;
    value_text_ = line.substr(after_name + 1);
    plain_ = plain;
    return true;
}

void HeaderLine::value(std::string& out) const {
    if (!plain_) {
        read_token(out, value_text_, TOKEN_LINE);
        return;
    }
    // Without a quote or a NUL, and with no line end in a line, nothing but
    // blanks and tabs at its ends stands between a text and its line token.
    std::string_view text = value_text_;
    trim_left(text);
    out.assign(text);
    trim_right(out);
}

void append_header_value(std::string& out, std::string_view value) {
    // One pass over the bytes: find_first_of would search its set of two
    // bytes once for every byte of the value.
    const char* run = value.data();
    const char* const end = run + value.size();
    for (const char* p = run; p != end; ++p) {
        if (*p == '\r' || *p == '\n') {
            out.append(run, static_cast<std::size_t>(p - run));
            run = p + 1;
        }
    }
    out.append(run, static_cast<std::size_t>(end - run));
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
