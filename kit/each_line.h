// Reading a whole text file line by line.
#ifndef VETREL_KIT_EACH_LINE_H
#define VETREL_KIT_EACH_LINE_H

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "platform/platform.h"

namespace kit {

// Calls handle(line) on every line of the file, each with its LF (handle may
// take the line's text); the last line counts also without a newline, and a
// file that ends with a newline gives one last, empty line.
// The file is read in large blocks, not a line at a time.
template <typename Handle>
void for_each_line(std::FILE* file, Handle handle) {
    constexpr std::size_t kBlock = 64 * 1024;
    const std::unique_ptr<char[]> block(new char[kBlock]);
    std::string line;
    std::string unfinished;
    std::size_t n;
    while ((n = platform::read_text_block(block.get(), kBlock, file)) > 0) {
        const char* p = block.get();
        const char* const end = p + n;
        while (const void* lf = std::memchr(p, '\n', static_cast<std::size_t>(end - p))) {
            const char* after = static_cast<const char*>(lf) + 1;
            line.swap(unfinished);
            line.append(p, static_cast<std::size_t>(after - p));
            unfinished.clear();
            handle(line);
            line.clear();
            p = after;
        }
        unfinished.append(p, static_cast<std::size_t>(end - p));
    }
    handle(unfinished);
}

}  // namespace kit

#endif  // VETREL_KIT_EACH_LINE_H
