#include "shiori/data/logcode.h"

#include <cerrno>
#include <cstring>

#include "kit/print.h"
#include "platform/platform.h"
#include "shiori/data/s20_data.h"

namespace shiori {

void report_unwritable(const std::string& path, int error) {
    kit::print("File Write Error : " + path + " : " + std::strerror(error) + "\n");
}

logcode::~logcode() { close(); }

int logcode::set_enabled(std::int32_t enabled) {
    enabled_ = enabled;
    return 1;
}

int logcode::set_mode(std::int32_t mode) {
    mode_ = mode;
    return 1;
}

int logcode::set_level(std::int32_t level) {
    level_ = level;
    return 1;
}

bool logcode::passes(std::uint32_t level) const {
    return enabled_ == 1 && level <= static_cast<std::uint32_t>(level_);
}

int logcode::open(std::string directory, std::string file_name) {
    directory_ = std::move(directory);
    path_ = directory_ + file_name;
    // A second load opens the log again: the file of the first must not stay
    // open behind it.
    close();
    unwritable_reported_ = false;
    if (mode_ == DYNAMIC) {
        write("--- Log Write Start. ---\n", 0);
        write("Log mode : DYNAMIC.\n", 0);
    } else {
        file_ = open_file();
        if (file_ != nullptr) {
            write("--- Log Write Start. ---\n", 0);
            write("Log mode : STATIC.\n", 0);
        }
    }
    write("Log Lv : " + std::to_string(level_) + "\n", 0);
    return 1;
}

int logcode::write(const std::string& message, std::uint32_t level) {
    if (!passes(level)) return 1;
    if (mode_ == DYNAMIC) {
        std::FILE* file = open_file();
        if (file == nullptr) return 0;
        std::fputs(message.c_str(), file);
        std::fclose(file);
        return 1;
    }
    if (file_ != nullptr) std::fputs(message.c_str(), file_);
    return 1;
}

int logcode::write_request_dump(std::string title, const s20_data& request, std::uint32_t level) {
    if (!passes(level)) return 1;
    // One message (a NUL in it ends what the file gets, as in every
    // message), put together from the record's texts without copies of them.
    std::string text = "-- " + title + " --\nEvent: ";
    text += request.Event;
    text += '\n';
    for (unsigned i = 0; i < request.reference_count(); ++i) {
        text += "Reference";
        text += std::to_string(i);
        text += ": ";
        text += request.reference_view(i);
        text += '\n';
    }
    write(text, level);
    return 1;
}

int logcode::write_event_lines(std::string_view heading, const s20_data& request,
                               std::uint32_t level) {
    if (!passes(level)) return 1;
    write_joined(level, heading);
    write_joined(level, "event : ", request.Event, "\n");
    for (unsigned i = 0; i < request.reference_count(); ++i) {
        write_joined(level, "reference", std::to_string(i), " : ", request.reference_view(i), "\n");
    }
    return 1;
}

std::FILE* logcode::open_file() {
    std::FILE* file = platform::open_append(path_);
    if (file != nullptr) {
        unwritable_reported_ = false;
    } else if (enabled_ == 1 && !unwritable_reported_) {
        // The log cannot tell its own failure: standard output is the one
        // place left where the reason shows.
        report_unwritable(path_, errno);
        unwritable_reported_ = true;
    }
    return file;
}

int logcode::close() {
    // Only a STATIC log keeps a file; whatever the mode is now, a file kept
    // from an earlier STATIC open is closed.
    if (file_ != nullptr) std::fclose(file_);
    file_ = nullptr;
    return 1;
}

}  // namespace shiori
