// The parts of the platform layer that read the same on every system.
#include <cerrno>
#include <cstring>
#include <functional>
#include <string>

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
    std::string suffix;
    const bool made = create_own([&](const std::string& tried) { return create_new(path + tried); },
                                 true, &suffix);
    path_ = path + suffix;
    return made;
}

bool FileWriter::create_own(const std::function<std::FILE*(const std::string& suffix)>& create,
                            bool plain_first, std::string* suffix) {
    // Numbers taken in a row are new files of other writers of this process
    // (another copy of the library counts from 1 as well) or left by a
    // crash; so many in a row means something else is wrong.
    constexpr int kTries = 100;
    static unsigned long last_number = 0;
    suffix->clear();
    for (int tries = plain_first ? -1 : 0; tries < kTries; ++tries) {
        if (tries >= 0) {
            *suffix =
                "." + std::to_string(process_id()) + "-" + std::to_string(++last_number) + ".tmp";
        }
        std::FILE* file = create(*suffix);
        if (file != nullptr) return adopt(file);
        if (errno != EEXIST) break;
    }
    fail(errno);
    return false;
}

bool FileWriter::adopt(std::FILE* file) {
    file_ = file;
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

namespace {

bool is_separator(char c) { return c == '\\' || c == '/'; }

// A part of a path that Windows or POSIX may read as the parent folder:
// two dots or more, with nothing but dots and blanks, which Windows drops
// from the end of a name.
bool climbs(const std::string& part) {
    std::size_t dots = 0;
    for (char c : part) {
        if (c == '.') {
            ++dots;
        } else if (c != ' ') {
            return false;
        }
    }
    return dots >= 2;
}

}  // namespace

bool stays_in_folder(const std::string& name) {
    if (name.empty() || is_separator(name[0])) return false;
    if (name.find(':') != std::string::npos) return false;
    std::string part;
    for (char c : name) {
        if (is_separator(c)) {
            if (climbs(part)) return false;
            part.clear();
        } else {
            part.push_back(c);
        }
    }
    return !climbs(part);
}

std::vector<std::string> ConfinedFile::folder_parts(const std::string& name, std::string* leaf) {
    std::vector<std::string> parts;
    std::string part;
    for (char c : name) {
        if (!is_separator(c)) {
            part.push_back(c);
            continue;
        }
        if (!part.empty() && part != ".") parts.push_back(part);
        part.clear();
    }
    *leaf = part == "." ? std::string() : part;
    return parts;
}

ConfinedFile::~ConfinedFile() { let_go(); }

ConfinedFile::Reach ConfinedFile::reach(const std::string& folder, const std::string& name) {
    let_go();
    path_ = folder + name;
    if (!stays_in_folder(name)) return Reach::outside;
    const std::vector<std::string> parts = folder_parts(name, &leaf_);
    if (leaf_.empty()) {
        errno = EISDIR;
        return Reach::failed;
    }
    return open_folders(folder, parts);
}

FileReplacement::~FileReplacement() {
    if (made_) {
        writer_.close();
        target_.remove(new_leaf_);
    }
}

bool FileReplacement::fail(const std::string& path, int error) {
    failed_path_ = path;
    error_ = error;
    return false;
}

bool FileReplacement::open() {
    std::string suffix;
    made_ = writer_.create_own(
        [&](const std::string& tried) { return target_.create_new(target_.leaf_ + tried); }, false,
        &suffix);
    new_leaf_ = target_.leaf_ + suffix;
    new_path_ = target_.path() + suffix;
    return made_ || fail(new_path_, writer_.error());
}

bool FileReplacement::commit() {
    if (!made_) return false;
    made_ = false;
    if (!writer_.close()) {
        target_.remove(new_leaf_);
        return fail(new_path_, writer_.error());
    }
    if (!target_.rename(new_leaf_, target_.leaf_)) {
        const int error = errno;
        target_.remove(new_leaf_);
        return fail(target_.path(), error);
    }
    return true;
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
