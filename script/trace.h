// Where the script engine's traces go: standard output, and for messages
// that the script log should also receive, the log at the message's level.
// Texts are written whole, NUL bytes included; the log writes a message up
// to its first NUL byte.
#ifndef VETREL_SCRIPT_TRACE_H
#define VETREL_SCRIPT_TRACE_H

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "kit/print.h"
#include "shiori/data/logcode.h"

namespace script {

using kit::print;

// The message to the log at level, and to standard output.
inline void report(shiori::logcode& log, const std::string& message, std::uint32_t level) {
    log.write(message, level);
    print(message);
}

// Writes a long text to standard output as it is composed, in pieces of
// some kilobytes, and a large piece as it is: the text is never held whole.
// Its bytes are those of one print of the whole text.
class PieceWriter {
  public:
    explicit PieceWriter(std::string& buffer) : buffer_(buffer) { buffer_.clear(); }
    ~PieceWriter() { flush(); }
    PieceWriter(const PieceWriter&) = delete;
    PieceWriter& operator=(const PieceWriter&) = delete;

    void append(std::string_view piece) {
        if (piece.size() >= kPiece) {
            flush();
            print(piece);
            return;
        }
        buffer_.append(piece);
        if (buffer_.size() >= kPiece) flush();
    }

  private:
    static constexpr std::size_t kPiece = 64 * 1024;

    void flush() {
        print(buffer_);
        buffer_.clear();
    }

    std::string& buffer_;
};

}  // namespace script

#endif  // VETREL_SCRIPT_TRACE_H
