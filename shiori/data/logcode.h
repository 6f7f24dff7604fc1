// A text log in the ghost's folder: an on switch, a mode and a level.
//
// The SHIORI library keeps two of them, the SHIORI log ("vetrel_log.txt")
// and the script log ("script_log2.txt").  Each caller composes a message
// whole, with its own line ends, and hands it over with a level; the message
// is written when the log is on and its level is not above the configured
// one, both compared as unsigned 32-bit numbers (so a negative configured
// level lets everything through).
//
// A STATIC log opens its file once, in open(), and keeps it until close(); a
// DYNAMIC log opens, appends and closes the file for every message, so that
// every line is on disk at once.  The file is opened for appending in text
// mode, and only when it is a regular file reached without a link: a FIFO
// or a device at the name, or a link to a file elsewhere, is a file that
// does not open.  A message is written up to its first NUL byte.
//
// Usage: set the mode, level and on switch first, then open(), so that the
// start lines show the settings in force.
#ifndef VETREL_SHIORI_DATA_LOGCODE_H
#define VETREL_SHIORI_DATA_LOGCODE_H

#include <cstdint>
#include <cstdio>
#include <string>

#include "shiori/data/s20_data.h"

namespace shiori {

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
    // Writes one block: "-- title --", the request's event and every
    // reference, one per line.  Always 1.
    int write_request_dump(std::string title, const s20_data& request, std::uint32_t level);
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
};

}  // namespace shiori

#endif  // VETREL_SHIORI_DATA_LOGCODE_H
