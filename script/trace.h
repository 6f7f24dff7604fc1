// Where the script engine's traces go: standard output, and for messages
// that the script log should also receive, the log at the message's level.
// Texts are written whole, NUL bytes included; the log writes a message up
// to its first NUL byte.
#ifndef VETREL_SCRIPT_TRACE_H
#define VETREL_SCRIPT_TRACE_H

#include <cstdint>
#include <cstdio>
#include <string>

#include "kit/print.h"
#include "shiori/data/logcode.h"

namespace script {

using kit::print;

// The message to the log at level, and to standard output.
inline void report(shiori::logcode& log, const std::string& message, std::uint32_t level) {
    log.write(message, level);
    print(message);
}

}  // namespace script

#endif  // VETREL_SCRIPT_TRACE_H
