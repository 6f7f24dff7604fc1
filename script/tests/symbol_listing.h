// For end-to-end tests of the SHIORI library that look at its standard
// output: every request with an event prints the script runner's symbol
// listing, which such a test may not be about.
#ifndef VETREL_SCRIPT_TESTS_SYMBOL_LISTING_H
#define VETREL_SCRIPT_TESTS_SYMBOL_LISTING_H

#include <string>

namespace scripttest {

// The text without the symbol listings that the script runner prints: each
// is the heading line, the symbols up to an empty line, the "symbol_lo : "
// lines, an empty line and the "System : " lines.
inline std::string without_symbol_listing(const std::string& text) {
    const std::string heading = "symbol:\tnum:\tsymboltype:\tint_value:\tchar_string:\t\n";
    std::string out;
    std::size_t at = 0;
    auto line_end = [&](std::size_t from) {
        std::size_t end = text.find('\n', from);
        return end == std::string::npos ? text.size() : end + 1;
    };
    auto skip_lines_with = [&](std::size_t from, const std::string& prefix) {
        while (from < text.size() && text.compare(from, prefix.size(), prefix) == 0) {
            from = line_end(from);
        }
        return from;
    };
    for (std::size_t found = text.find(heading); found != std::string::npos;
         found = text.find(heading, at)) {
        out.append(text, at, found - at);
        std::size_t next = found + heading.size();
        while (next < text.size() && text[next] != '\n') next = line_end(next);
        next = skip_lines_with(next + 1, "symbol_lo : ");
        at = skip_lines_with(next + 1, "System : ");
    }
    out.append(text, at < text.size() ? at : text.size(), std::string::npos);
    return out;
}

}  // namespace scripttest

#endif  // VETREL_SCRIPT_TESTS_SYMBOL_LISTING_H
