// The monitor of a SETI@home client: what was read from the client's folder.
//
// The monitor never talks to the client.  It reads the small text files that
// the client keeps in its folder ("version.sah", "state.sah", "work_unit.sah",
// "result.sah"), each a list of key=value lines, into the map `data`, and
// derives four presence flags and a status text from them.  The time figures
// computed from that data (time_estimates.h) go into `mondat`.
//
// A folder is used as a prefix: file names are appended to it directly, so
// it must end with a backslash.  Every operation that takes a folder reads
// `path` when the folder is empty.  On POSIX a backslash in a path acts as
// '/' (platform::native_path).
//
// A folder holds one of several client layouts: the client's files
// themselves (SetiAtHome), or unit subfolders that each hold one client
// (SetiDoubler: unit0, unit1, ...; MultiSeti: U01, U02, ...), or nothing
// recognisable (NoExeFile).  detect_mode tells them apart; the multi-unit
// scan is in unit_scan.h.
//
// A plain class with public fields: the executors answer from them directly.
// Each deliverable keeps exactly one instance as a global.
#ifndef VETREL_MONITOR_PLUGIN_GALVORY_H
#define VETREL_MONITOR_PLUGIN_GALVORY_H

#include <cstdint>
#include <map>
#include <string>

namespace monitor {

// Client layouts, as kept in Galvory::mode.
enum Mode : std::int32_t {
    MODE_SETI_AT_HOME = 0,
    MODE_SETI_DOUBLER = 1,
    MODE_MULTI_SETI = 2,
    MODE_NO_EXE_FILE = 3,
};

// The status texts of a folder read (Galvory::decide_status).
extern const char* const kStatusCompletion;   // "Calculation Completion"
extern const char* const kStatusCalculation;  // "Calculation"
extern const char* const kStatusWait;         // "Calculation Wait"
extern const char* const kStatusUnknown;      // "unknown"
extern const char* const kStatusNoData;       // "no data"

class Galvory {
  public:
    // key=value pairs of the last folder read: every line of "state.sah",
    // the header lines of the work unit and "client_version".
    std::map<std::string, std::string> data;
    // Figures of the time estimates under "mondat_" keys; never cleared.
    std::map<std::string, std::string> mondat;
    // The client folder; ends with a backslash once set.
    std::string path;
    // Status of the last folder read successfully; empty before.
    std::string status;
    std::int32_t version_file = 0;    // "version.sah" present in the last folder tested
    std::int32_t state = 0;           // "state.sah" present with a "cpu" of 2 bytes or more
    std::int32_t work_unit_file = 0;  // "work_unit.sah" present
    std::int32_t result_file = 0;     // "result.sah" present
    std::int32_t mode = MODE_SETI_AT_HOME;
    std::int32_t unit_count = 0;        // units read by the last scan
    std::int32_t completed_count = 0;   // units of the last scan in kStatusCompletion
    std::int32_t waiting_count = 0;     // units of the last scan in kStatusWait
    std::int32_t calculating_unit = 0;  // index of the unit last found in kStatusCalculation

    // ---- one client folder ----------------------------------------------

    // Clears `data` and reads the folder: 0 when it holds no "version.sah"
    // (flags and status then keep their values), else 1 with the flags, the
    // data and the status of the folder.
    int read_folder(std::string folder);
    // Stores "client_version" from "version.sah" (major.minor, a one-digit
    // minor padded with 0: 3 and 8 give "3.08").  0 when the file is absent.
    int read_version_file(std::string folder);
    // Stores every line of "state.sah" and sets `state`.  0 when absent.
    int read_state_file(std::string folder);
    // Stores the header lines of "work_unit.sah", or of "result.sah" when
    // there is no work unit, up to the line "end_seti_header".
    int read_work_unit_header(std::string folder);

    // Presence tests; each sets its flag and returns it.
    int check_version_file(std::string folder);
    int check_state(std::string folder);  // reads "state.sah" as well
    int check_work_unit_file(std::string folder);
    int check_result_file(std::string folder);
    // Sets `status` from the flags; always 1.
    int decide_status();

    // The value under the key; a missing key reads as (and is entered as)
    // the empty text.
    std::string get_data(const std::string& key);
    std::string get_mondat(const std::string& key);
    // The counters as decimal texts.
    std::string get_unit_count() const;
    std::string get_completed_count() const;
    std::string get_waiting_count() const;
    std::string get_calculating_unit() const;

    // Sets `path`, appending a backslash when the last byte is not one; 0 and
    // nothing changed for an empty folder, else 1.
    int set_path(std::string folder);
    std::string get_path() const { return path; }
    std::string get_status() const { return status; }

    // ---- layouts -----------------------------------------------------------

    // Sets `mode` (and `version_file`) from what exists in `path`; a later
    // test wins: "version.sah", then unit0, then U01.  Returns the mode.
    int detect_mode();
    // "SetiAtHome", "SetiDoubler", "MultiSeti", or "NoExeFile" for any other
    // mode.
    std::string get_mode_name() const;
    // The folder of unit i of the current multi-unit layout, without the
    // final backslash (path + "unit3", path + "U04"); empty for a layout
    // without units.
    std::string unit_folder(std::int32_t i) const;

  private:
    // The folder, or `path` when it is empty.
    const std::string& folder_or_path(const std::string& folder) const {
        return folder.empty() ? path : folder;
    }
};

}  // namespace monitor

#endif  // VETREL_MONITOR_PLUGIN_GALVORY_H
