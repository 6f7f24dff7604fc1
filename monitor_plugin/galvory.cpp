/*
 * Reads the key=value text files of one SETI@home client folder into the map data, sets one
 * presence flag per file and turns the flags into a status text. read_folder drives the order: it
 * clears data, gives up without version.sah, tests the other files, reads state.sah and then the
 * work unit header, and calls decide_status last. set_path and detect_mode fix the folder and its
 * layout, and unit_folder builds the subfolder name of unit i for the two multi-unit layouts. The
 * counters filled by the unit scan are only turned into text here.
 */
#include "monitor_plugin/galvory.h"

#include <cstdio>
#include <functional>

#include "kit/tokenizer.h"
#include "platform/platform.h"

namespace monitor {

const char* const kStatusCompletion = "Calculation Completion";
const char* const kStatusCalculation = "Calculation";
const char* const kStatusWait = "Calculation Wait";
const char* const kStatusUnknown = "unknown";
const char* const kStatusNoData = "no data";

namespace {

// Hands every key=value line of an open client file to `take` until it
// returns false or the file ends; a last line without a newline counts too.
// The key ends before '=' and the value before ','; both are trimmed.
void read_pairs(std::FILE* file,
                const std::function<bool(const std::string&, const std::string&)>& take) {
    std::string line;
    std::string key;
    std::string separator;
    std::string value;
    for (;;) {
        // read_line reports whether the line ended with a newline. A false result with an empty
        // line is the end of the file. A false result with text is a last unterminated line, which
        // is handed over once before the loop returns.
        const bool complete = kit::read_line(line, file);
        if (!complete && line.empty()) return;
        kit::TextSource source(line);
        // Key, separator and value are taken in that order from the same source. A line without
        // '=' leaves its whole text in key and the value empty, as the state-line tests expect.
        kit::get_token(key, source, kit::TOKEN_KEY);
        kit::take_char(separator, source);
        kit::get_token(value, source, kit::TOKEN_VALUE);
        if (!take(key, value) || !complete) return;
    }
}

// Opens folder + name and reads its pairs; nothing happens when it does not
// open.
void read_pairs_of(const std::string& file_path,
                   const std::function<bool(const std::string&, const std::string&)>& take) {
    std::FILE* file = platform::open_read(file_path);
    if (file == nullptr) return;
    read_pairs(file, take);
    std::fclose(file);
}

}  // namespace

int Galvory::read_folder(std::string folder) {
    const std::string where = folder_or_path(folder);
    data.clear();
    // data is already cleared at this point, so a folder without version.sah leaves data empty
    // while the flags and status keep the previous folder's values.
    if (read_version_file(where) == 0) return 0;
    check_version_file(where);
    check_state(where);
    check_work_unit_file(where);
    check_result_file(where);
    read_state_file(where);
    // The header is read after state.sah so that header keys such as name replace state keys of
    // the same name.
    read_work_unit_header(where);
    decide_status();
    return 1;
}

int Galvory::read_version_file(std::string folder) {
    const std::string file_path = folder_or_path(folder) + "version.sah";
    if (!platform::path_exists(file_path)) return 0;
    std::FILE* file = platform::open_read(file_path);
    // The path exists but does not open, for example a folder: the read still counts as done, but
    // no client_version is entered.
    if (file == nullptr) return 1;
    std::string version;
    read_pairs(file, [&version](const std::string& key, const std::string& value) {
        // Keys are taken in file order: a minor version alone gives ".08", and a second minor line
        // appends again, giving "3.08.09".
        if (key == "major_version") {
            version = value;
        } else if (key == "minor_version") {
            // A one-digit minor version is written with a leading zero.
            version += value.size() == 1 ? ".0" : ".";
            version += value;
        }
        return true;
    });
    std::fclose(file);
    data["client_version"] = version;
    return 1;
}

int Galvory::read_state_file(std::string folder) {
    const std::string file_path = folder_or_path(folder) + "state.sah";
    if (!platform::path_exists(file_path)) {
        state = 0;
        return 0;
    }
    read_pairs_of(file_path, [this](const std::string& key, const std::string& value) {
        data[key] = value;
        return true;
    });
    // state needs a cpu value of at least two bytes: "cpu=10" sets 1, "cpu=0" leaves 0.
    state = get_data("cpu").size() >= 2 ? 1 : 0;
    return 1;
}

int Galvory::read_work_unit_header(std::string folder) {
    const std::string& where = folder_or_path(folder);
    std::string file_path = where + "work_unit.sah";
    // work_unit.sah wins; result.sah is read only when there is no work unit.
    if (!platform::path_exists(file_path)) {
        file_path = where + "result.sah";
        if (!platform::path_exists(file_path)) return 0;
    }
    // The binary part of a work unit follows its header; it is never read.
    read_pairs_of(file_path, [this](const std::string& key, const std::string& value) {
        // Returning false stops read_pairs, so the marker itself and every later line stay out of
        // data.
        if (key == "end_seti_header") return false;
        data[key] = value;
        return true;
    });
    return 1;
}

int Galvory::check_version_file(std::string folder) {
    version_file = platform::path_exists(folder_or_path(folder) + "version.sah") ? 1 : 0;
    return version_file;
}

int Galvory::check_state(std::string folder) {
    const int read = read_state_file(folder);
    // The same rule as read_state_file, and it also forces 0 when the file is absent.
    state = read == 1 && get_data("cpu").size() >= 2 ? 1 : 0;
    return state;
}

int Galvory::check_work_unit_file(std::string folder) {
    work_unit_file = platform::path_exists(folder_or_path(folder) + "work_unit.sah") ? 1 : 0;
    return work_unit_file;
}

int Galvory::check_result_file(std::string folder) {
    result_file = platform::path_exists(folder_or_path(folder) + "result.sah") ? 1 : 0;
    return result_file;
}

int Galvory::decide_status() {
    // With state, result.sah gives Completion even when a work unit also exists. Without state,
    // result.sah alone gives unknown, and no file beyond version.sah gives no data.
    if (state == 1) {
        if (result_file == 1) {
            status = kStatusCompletion;
        } else {
            status = work_unit_file == 1 ? kStatusCalculation : kStatusUnknown;
        }
    } else if (work_unit_file == 1) {
        status = kStatusWait;
    } else {
        status = result_file == 1 ? kStatusUnknown : kStatusNoData;
    }
    return 1;
}

std::string Galvory::get_data(const std::string& key) { return data[key]; }

std::string Galvory::get_mondat(const std::string& key) { return mondat[key]; }

std::string Galvory::get_unit_count() const { return std::to_string(unit_count); }

std::string Galvory::get_completed_count() const { return std::to_string(completed_count); }

std::string Galvory::get_waiting_count() const { return std::to_string(waiting_count); }

std::string Galvory::get_calculating_unit() const { return std::to_string(calculating_unit); }

int Galvory::set_path(std::string folder) {
    if (folder.empty()) return 0;
    // The test is on the last byte: a double-byte character whose trail byte
    // is 0x5C already ends the folder as far as the file system knows.
    if (folder.back() != '\\') folder += '\\';
    path = std::move(folder);
    return 1;
}

int Galvory::detect_mode() {
    mode = check_version_file(path) == 1 ? MODE_SETI_AT_HOME : MODE_NO_EXE_FILE;
    // Only existence is tested, so a plain file named unit0 also selects SetiDoubler. version_file
    // still records whether version.sah exists whatever mode wins.
    if (platform::path_exists(path + "unit0")) mode = MODE_SETI_DOUBLER;
    if (platform::path_exists(path + "U01")) mode = MODE_MULTI_SETI;
    return mode;
}

std::string Galvory::get_mode_name() const {
    switch (mode) {
        case MODE_SETI_AT_HOME:
            return "SetiAtHome";
        case MODE_SETI_DOUBLER:
            return "SetiDoubler";
        case MODE_MULTI_SETI:
            return "MultiSeti";
        default:
            return "NoExeFile";
    }
}

std::string Galvory::unit_folder(std::int32_t i) const {
    // SetiDoubler folders count from unit0, MultiSeti folders from U01.
    if (mode == MODE_SETI_DOUBLER) return path + "unit" + std::to_string(i);
    if (mode == MODE_MULTI_SETI) {
        // The value is widened to 64 bits so the +1 cannot overflow for the largest i. For
        // example, i = 0 gives "U01" and i = 9 gives "U10".
        const std::int64_t number = static_cast<std::int64_t>(i) + 1;
        return path + (number < 10 ? "U0" : "U") + std::to_string(number);
    }
    return std::string();
}

}  // namespace monitor
