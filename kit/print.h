// Traces on standard output.
#ifndef VETREL_KIT_PRINT_H
#define VETREL_KIT_PRINT_H

#include <cstdio>
#include <string_view>

namespace kit {

// Writes the text whole, NUL bytes included, to standard output.
inline void print(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stdout); }

}  // namespace kit

#endif  // VETREL_KIT_PRINT_H
