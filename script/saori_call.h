// The SAORI caller: the plug-in libraries that the script calls by alias.
//
// The configuration names each plug-in by a line of three words: its library
// file (relative to the ghost directory, subfolders allowed), an alias and a
// load mode:
//
//   saori : galvory.dll galvory loadoncall
//
//   mode         loaded                            released
//   preload      when the script is compiled       unload_all (OnUpdateReady,
//   (or any      (setup)                           end of the engine); not
//   other word)                                    loaded again before the
//                                                  next compilation
//   loadoncall   by the first call that finds it   unload_all; loaded again by
//                not loaded                        the next call
//   noresident   before every call                 after every call
//
// Words are separated by blanks only (a tab does not separate them); the
// first line of an alias wins.  A plug-in is loaded when its library opened,
// it exports load, unload and request, and its load returned 1; a library
// that lacks an export is closed again and counts as not loaded.
//
// One Saori_call lives as long as the ghost it serves.  Its destructor
// releases no plug-in: the engine's end does, through unload_all.
#ifndef VETREL_SCRIPT_SAORI_CALL_H
#define VETREL_SCRIPT_SAORI_CALL_H

#include <cstdint>
#include <map>
#include <string>

#include "kit/plugin_library.h"

namespace shiori {
class ini_data;
class logcode;
}  // namespace shiori

namespace script {

enum SaoriLoadMode : std::int32_t {
    SAORI_PRELOAD = 0,
    SAORI_LOADONCALL = 1,
    SAORI_NORESIDENT = 2,
};

// One plug-in library, opened by path and driven through its three exports
// (kit::PluginLibrary).  Destroying a module leaves its library mapped:
// libraries are released by unload() only, never while the SHIORI library
// itself is being detached.
class Saori_module {
  public:
    Saori_module() = default;
    ~Saori_module() { library_.leave_mapped(); }
    Saori_module(const Saori_module&) = delete;
    Saori_module& operator=(const Saori_module&) = delete;

    // Opens base_directory + dll_path and calls its load with the library's
    // own folder (the path up to its last separator).  A separator is put
    // after the base directory when it has none; an empty base directory is
    // the current folder, so that the library is never looked for along the
    // system's search path.  1 when the library opened with all three
    // exports and its load returned 1, else 0.  A library whose load
    // returned another value stays mapped; one that lacks an export is
    // closed again.  A library still mapped from an earlier load is closed
    // first.
    int load(std::string dll_path, std::string base_directory);
    // Sends text as a request and replaces it with the answer, empty when
    // the plug-in returned none.  The library must be mapped.  1.
    int request(std::string& text);
    // Calls unload and closes the library.  1 when a library was mapped and
    // closed, 0 when none was or the system refused to close it.
    int unload();
    bool mapped() const { return library_.is_open(); }

  private:
    kit::PluginLibrary library_;
};

// One entry of the SAORI table.
struct Saori_Data {
    std::string dll_path;
    std::int32_t load_mode = SAORI_PRELOAD;
    Saori_module module;
    std::int32_t loaded = 0;
};

class Saori_call {
  public:
    // The log receives the caller's errors and traces; it must outlive the
    // caller.
    explicit Saori_call(shiori::logcode& log) : log_(log) {}

    // Reads the SAORI lines of the configuration into the table (an alias
    // already there keeps its entry), prints the table and loads every
    // "preload" plug-in.  1.
    int setup(const shiori::ini_data& config, std::string base_directory);
    // Sends text to the plug-in of alias and replaces text with its answer,
    // loading and releasing the library as its mode says.  1 when the
    // plug-in was called; 0, with an error on the log and text unchanged,
    // when the alias is unknown or its plug-in is not loaded.
    int call_saori(std::string alias, std::string& text);
    // True when the configuration names a plug-in for alias, loaded or not.
    bool has_alias(const std::string& alias) const { return table.count(alias) != 0; }
    // Releases every loaded "preload" and "loadoncall" plug-in.  1.
    int unload_all();

    const std::map<std::string, Saori_Data>& entries() const { return table; }

  private:
    std::map<std::string, Saori_Data> table;
    std::string base_directory;
    shiori::logcode& log_;
};

// The mode of a configuration word: exact, case-sensitive matches;
// SAORI_PRELOAD for any other word.
std::int32_t saori_load_mode(const std::string& word);

}  // namespace script

#endif  // VETREL_SCRIPT_SAORI_CALL_H
