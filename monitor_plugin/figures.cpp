/*
 * Converts the client's figure texts to doubles and back: to_double parses with strtod, fits_int32
 * bounds a value before truncation, and format_double prints into a 64-byte buffer, retrying in an
 * exactly sized string when snprintf reports a longer text.
 */
#include "monitor_plugin/figures.h"

#include <cstdio>
#include <cstdlib>

namespace monitor {

double to_double(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

bool fits_int32(double value) {
    // NaN fails both comparisons.
    return value > -2147483649.0 && value < 2147483648.0;
}

std::string format_double(const char* format, double value) {
    char small[64];
    const int needed = std::snprintf(small, sizeof small, format, value);
    if (needed < 0) return std::string();
    if (static_cast<std::size_t>(needed) < sizeof small) return std::string(small, needed);
    std::string text(static_cast<std::size_t>(needed) + 1, '\0');
    std::snprintf(&text[0], text.size(), format, value);
    text.resize(static_cast<std::size_t>(needed));
    return text;
}

}  // namespace monitor
