// Reading a whole text file line by line.
#ifndef VETREL_KIT_EACH_LINE_H
#define VETREL_KIT_EACH_LINE_H

#include <cstdio>
#include <string>

#include "kit/tokenizer.h"

namespace kit {

// Calls handle(line) on every line of the file, each with its LF (handle may
// take the line's text); the last line counts also without a newline, and a
// file that ends with a newline gives one last, empty line.
template <typename Handle>
void for_each_line(std::FILE* file, Handle handle) {
    std::string line;
    bool more = true;
    while (more) {
        more = read_line(line, file);
        handle(line);
    }
}

}  // namespace kit

#endif  // VETREL_KIT_EACH_LINE_H
