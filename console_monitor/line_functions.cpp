#include "console_monitor/line_functions.h"

#include <climits>
#include <cstdlib>
#include <cstring>

namespace console {
namespace {

bool is_separator(char c) { return c == ' ' || c == '\t' || c == ','; }

bool ends_token(char c) {
    return c == '\0' || c == ' ' || c == '\t' || c == ',' || c == '\n' || c == '=';
}

bool is_capital(char c) { return c >= 'A' && c <= 'Z'; }

bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::size_t skip_separators(const char* line, std::size_t at) {
    while (is_separator(line[at])) ++at;
    return at;
}

// Copies line[from, to) into out as far as it fits and moves the bytes from
// `to` on (the terminator included) to the front of the line.
std::size_t take(char* line, std::size_t from, std::size_t to, char* out, std::size_t out_size) {
    std::size_t length = to - from;
    std::size_t copied = length < out_size ? length : out_size - 1;
    std::memcpy(out, line + from, copied);
    out[copied] = '\0';
    std::memmove(line, line + to, std::strlen(line + to) + 1);
    return length;
}

// Skips separators, then every byte that `wanted` rejects, then cuts the run
// of bytes that it accepts.
std::size_t next_run(char* line, char* out, std::size_t out_size, bool (*wanted)(char)) {
    std::size_t from = skip_separators(line, 0);
    while (line[from] != '\0' && !wanted(line[from])) ++from;
    std::size_t to = from;
    while (wanted(line[to])) ++to;
    return take(line, from, to, out, out_size);
}

}  // namespace

std::size_t next_token(char* line, char* out, std::size_t out_size) {
    std::size_t from = skip_separators(line, 0);
    std::size_t to = from;
    while (!ends_token(line[to])) ++to;
    return take(line, from, to, out, out_size);
}

std::size_t next_word(char* line, char* out, std::size_t out_size) {
    return next_run(line, out, out_size, is_capital);
}

std::size_t next_number(char* line, char* out, std::size_t out_size) {
    return next_run(line, out, out_size, is_digit);
}

std::size_t rest_of_line(char* out, std::size_t out_size, char* line) {
    std::size_t from = skip_separators(line, 0);
    std::size_t to = from;
    while (line[to] != '\0' && line[to] != '\n') ++to;
    return take(line, from, to, out, out_size);
}

char drop_first_char(char* line) {
    char first = line[0];
    if (first != '\0') std::memmove(line, line + 1, std::strlen(line + 1) + 1);
    return first;
}

void upper_copy(const char* source, char* out, std::size_t out_size) {
    std::size_t n = 0;
    for (; source[n] != '\0' && n + 1 < out_size; ++n) {
        char c = source[n];
        out[n] = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    }
    out[n] = '\0';
}

void copy_text(char* out, std::size_t out_size, const char* source) {
    std::size_t n = 0;
    for (; source[n] != '\0' && n + 1 < out_size; ++n) out[n] = source[n];
    out[n] = '\0';
}

std::int32_t decimal_value(const char* text, const char** end) {
    char* stop = nullptr;
    long value = std::strtol(text, &stop, 10);
    if (end != nullptr) *end = stop;
    // strtol already saturates at LONG_MIN/LONG_MAX; where long is wider than
    // 32 bits the value is held to the int32 range here.
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return static_cast<std::int32_t>(value);
}

}  // namespace console
