// A text log in the ghost's folder: an on switch, a mode and a level.
//
// The SHIORI library keeps two of them, the SHIORI log ("vetrel_log.txt")
// and the script log ("script_log2.txt").  A message carries its own line
// ends and comes with a level; it is written when the log is on and its
// level is not above the configured one, both compared as unsigned 32-bit
// numbers (so a negative configured level lets everything through).  A
// caller hands a message over whole, or its parts (write_joined), which the
// log joins only when the level passes; the blocks about a request are
// composed here too.
//
// A STATIC log opens its file once, in open(), and keeps it until close(); a
// DYNAMIC log opens, appends and closes the file for every message, so that
// every line is on disk at once.  The file is opened for appending in text
// mode, and only when it is a regular file reached without a link and with
// no other name: a FIFO or a device at the name, a link to a file elsewhere,
// or a file with another name (a hard link), is a file that does not open.
// A message is written up to its first NUL byte.
//
// Usage: set the mode, level and on switch first, then open(), so that the
// start lines show the settings in force.
#ifndef VETREL_SHIORI_DATA_LOGCODE_H
#define VETREL_SHIORI_DATA_LOGCODE_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace shiori {

class s20_data;

// Says on standard output, in one line, that the file at path could not be
// created or written and why (the system's text for the errno value
// `error`).  For a ghost's own files, where the same message in a log of the
// same folder would be lost too.
void report_unwritable(const std::string& path, int error);

class logcode {
  public:
    static constexpr std::int32_t STATIC = 0;
    static constexpr std::int32_t DYNAMIC = 1;

    // A new log is off, STATIC, at level 0, with no file.
    logcode() = default;
    // Closes a file still kept open, so that a library freed without its
    // unload leaves no handle behind.
    ~logcode();
    logcode(const logcode&) = delete;
    logcode& operator=(const logcode&) = delete;

    // 1 switches the log on; any other value off.  Always 1.
    int set_enabled(std::int32_t enabled);
    // DYNAMIC (1); any other value acts as STATIC.  Always 1.
    int set_mode(std::int32_t mode);
    int set_level(std::int32_t level);

    // The file becomes directory followed directly by file_name (the
    // directory is expected to end with its separator).  A STATIC log closes
    // the file it kept from an earlier open and opens the new one, whether or
    // not the log is on; then the start lines are written at level 0.
    // Always 1.
    int open(std::string directory, std::string file_name);
    // Writes the message when the log is on and the level passes.  0 only
    // when the file of a DYNAMIC log did not open (the message is lost).
    // A log that is on and cannot create its file says so once on standard
    // output (report_unwritable), again only after its file opened in between.
    int write(const std::string& message, std::uint32_t level);
    // Writes the parts (texts), joined in order, as one message, as write
    // does.  They are joined only when the level passes, in a buffer the log
    // keeps: a part may be a request's text of megabytes.
    template <typename... Parts>
    int write_joined(std::uint32_t level, const Parts&... parts) {
        if (!passes(level)) return 1;
        message_.clear();
        ((message_ += parts), ...);
        const int written = write(message_, level);
        // The buffer keeps the room of ordinary lines, not that of a long one.
        if (message_.capacity() > kKeptMessageBytes) std::string().swap(message_);
        return written;
    }
    // Writes one block as one message: "-- title --", then "Event: " and the
    // request's event, then "ReferenceN: " and each reference, a line each.
    // Always 1.
    int write_request_dump(std::string title, const s20_data& request, std::uint32_t level);
    // Writes heading, then "event : " and the request's event, then
    // "referenceN : " and each reference, each line a message of its own.
    // Always 1.
    int write_event_lines(std::string_view heading, const s20_data& request, std::uint32_t level);
    // Closes the kept file; later messages of a STATIC log are dropped until
    // the next open.  Always 1.
    int close();

    // True when a message of this level would be written now, so that a
    // caller can skip composing a long message that nobody will see.
    bool passes(std::uint32_t level) const;

  private:
    // Opens path_ for appending; a failure of a log that is on is reported.
    std::FILE* open_file();

    std::FILE* file_ = nullptr;
    std::string directory_;
    std::string path_;
    std::int32_t enabled_ = 0;
    std::int32_t mode_ = STATIC;
    std::int32_t level_ = 0;
    // The file did not open and that was reported.
    bool unwritable_reported_ = false;
    // Where write_joined joins a message, and the most room it keeps.
    static constexpr std::size_t kKeptMessageBytes = 4096;
    std::string message_;
};

}  // namespace shiori

#endif  // VETREL_SHIORI_DATA_LOGCODE_H
