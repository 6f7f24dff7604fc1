// The parts of the platform layer that read the same on every system.
#include <cerrno>
#include <cstring>

#include "platform.h"

namespace platform {
namespace {

int next_byte(std::FILE* file) {
#ifdef _WIN32
    return std::getc(file);
#else
    return getc_unlocked(file);
#endif
}

void push_back_byte(int c, std::FILE* file) { std::ungetc(c, file); }

// The Windows runtime turns CR LF into LF in a file opened in text mode
// before these readers see a byte; turning it again would make the CR CR LF
// that a text-mode writer leaves of a line ending in CR a bare LF.  Elsewhere
// the readers do the runtime's part themselves.
#ifdef _WIN32
constexpr bool kRuntimeTurnsCrLfIntoLf = true;
#else
constexpr bool kRuntimeTurnsCrLfIntoLf = false;
#endif

}  // namespace

std::string take_block(memory_handle block, long length) {
    struct FreedOnEveryWayOut {
        memory_handle block;
        ~FreedOnEveryWayOut() { block_free(block); }
    } owner{block};
    std::string text;
    if (block != nullptr && length > 0) {
        text.assign(static_cast<const char*>(block), static_cast<std::size_t>(length));
    }
    return text;
}

memory_handle make_block(std::string_view text) {
    memory_handle block = block_alloc(text.size());
    if (block != nullptr && !text.empty()) {
        std::memcpy(block, text.data(), text.size());
    }
    return block;
}

FileWriter::~FileWriter() {
    if (file_ != nullptr) std::fclose(file_);
}

void FileWriter::fail(int error) {
    if (error_ == 0) error_ = error != 0 ? error : EIO;
}

bool FileWriter::open(const std::string& path) {
    // What stands at the name is gone first, a link or a FIFO itself and
    // never what a link points to; the exclusive create then fails on
    // anything that came back in between instead of writing into it.
    if (!remove_file(path) && errno != ENOENT) {
        fail(errno);
        return false;
    }
    file_ = create_new(path);
    if (file_ == nullptr) fail(errno);
    return file_ != nullptr;
}

void FileWriter::write(std::string_view text) {
    if (file_ == nullptr || error_ != 0 || text.empty()) return;
    if (std::fwrite(text.data(), 1, text.size(), file_) != text.size()) fail(errno);
}

bool FileWriter::close() {
    if (file_ != nullptr) {
        // A full disk or a size limit often shows only when the buffer goes
        // out, at the flush or at the close.
        if (std::fflush(file_) != 0 || std::ferror(file_) != 0) fail(errno);
        if (std::fclose(file_) != 0) fail(errno);
        file_ = nullptr;
    }
    return error_ == 0;
}

std::size_t read_text_piece(char* buffer, std::size_t size, std::FILE* file) {
    std::size_t n = 0;
    while (n + 1 < size) {
        int c = next_byte(file);
        if (c == EOF) break;
        if (c == '\r' && !kRuntimeTurnsCrLfIntoLf) {
            int after = next_byte(file);
            if (after == '\n') {
                c = '\n';
            } else if (after != EOF) {
                push_back_byte(after, file);
            }
        }
        buffer[n++] = static_cast<char>(c);
        if (c == '\n') break;
    }
    buffer[n] = '\0';
    return n;
}

std::size_t read_text_block(char* buffer, std::size_t size, std::FILE* file) {
    const std::size_t n = std::fread(buffer, 1, size, file);
    if (kRuntimeTurnsCrLfIntoLf) return n;
    // Bytes before the first CR stay where they are; most files have none.
    const void* first_cr = std::memchr(buffer, '\r', n);
    if (first_cr == nullptr) return n;
    std::size_t kept = static_cast<std::size_t>(static_cast<const char*>(first_cr) - buffer);
    for (std::size_t i = kept; i < n; ++i) {
        char c = buffer[i];
        if (c == '\r') {
            if (i + 1 < n) {
                if (buffer[i + 1] == '\n') continue;  // the LF stays
            } else {
                const int after = next_byte(file);
                if (after == '\n') {
                    c = '\n';
                } else if (after != EOF) {
                    push_back_byte(after, file);
                }
            }
        }
        buffer[kept++] = c;
    }
    return kept;
}

}  // namespace platform
