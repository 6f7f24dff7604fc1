/*
 * Reads plug-in lines from the configuration into a table keyed by alias, then loads, calls and
 * unloads the plug-ins according to their load mode. setup must run first: it fills the table and
 * sets the base directory that every later load joins with an entry's path. call_saori loads a
 * loadoncall entry on its first call and a noresident entry on every call, and unloads a
 * noresident entry again after the call. unload_all unloads the loaded entries that are not
 * noresident.
 */
#include "script/saori_call.h"

#include <cstdio>

#include "kit/tokenizer.h"
#include "script/trace.h"
#include "shiori/data/ini_data.h"
#include "shiori/data/logcode.h"

namespace script {

namespace {

// "#== Error ==#\n SAORIがLoadされていない。\n\n" (the SAORI is not loaded)
const char kNotLoaded[] =
    "#== Error ==#\n SAORI\x82\xaaLoad\x82\xb3\x82\xea\x82\xc4\x82\xa2\x82\xc8\x82\xa2\x81\x42\n\n";
// "#== Error ==#\n SAORIが Unload できなかった。\n\n" (the SAORI could not be unloaded)
const char kNotUnloaded[] =
    "#== Error ==#\n SAORI\x82\xaa Unload "
    "\x82\xc5\x82\xab\x82\xc8\x82\xa9\x82\xc1\x82\xbd\x81\x42\n\n";

bool is_separator(char c) { return c == '\\' || c == '/'; }

}  // namespace

// Any other word, including an empty or missing mode, selects preload.
std::int32_t saori_load_mode(const std::string& word) {
    if (word == "loadoncall") return SAORI_LOADONCALL;
    if (word == "noresident") return SAORI_NORESIDENT;
    return SAORI_PRELOAD;
}

// Adds a backslash unless the directory already ends in either separator, so base "ghost/" and
// "a.dll" give "ghost/a.dll". The library's own folder is the full path up to and including its
// last separator. The result is 1 only when the open succeeds and load returns 1.
int Saori_module::load(std::string dll_path, std::string base_directory) {
    // On POSIX the ghost directory ends with '/', which serves as well as
    // the backslash of Windows.
    std::string directory = base_directory.empty() ? ".\\" : std::move(base_directory);
    if (!is_separator(directory.back())) directory += "\\";
    const std::string path = directory + dll_path;
    if (library_.open(path) != kit::PluginLibrary::Opened::ok) return 0;
    const std::string own_folder = path.substr(0, path.find_last_of("\\/") + 1);
    return library_.load(own_folder) == 1 ? 1 : 0;
}

// Returns 1 whatever the library makes of the request.
int Saori_module::request(std::string& text) {
    // The answer takes the request's room.
    library_.request(text, text);
    return 1;
}

// Returns 0 when nothing is open; otherwise 1 only if closing succeeds after unload.
int Saori_module::unload() {
    if (!library_.is_open()) return 0;
    library_.unload();
    return library_.close() ? 1 : 0;
}

// A line with no first word is skipped. A missing alias or mode gives an empty alias and preload
// mode. When lines share an alias only the first is kept, because try_emplace leaves an existing
// entry untouched.
int Saori_call::setup(const shiori::ini_data& config, std::string directory) {
    base_directory = std::move(directory);
    for (unsigned i = 0; i < config.saori_count(); ++i) {
        std::string line;
        config.get_saori(line, i);
        kit::TextSource words(line);
        std::string dll_path;
        if (kit::get_token(dll_path, words, kit::TOKEN_SAORI_WORD) == 0) continue;
        std::string setup_alias;
        kit::get_token(setup_alias, words, kit::TOKEN_SAORI_WORD);
        std::string mode;
        kit::get_token(mode, words, kit::TOKEN_SAORI_WORD);
        const auto [slot, added] = table.try_emplace(setup_alias);
        if (!added) continue;
        Saori_Data& setup_entry = slot->second;
        setup_entry.dll_path = dll_path;
        setup_entry.load_mode = saori_load_mode(mode);
    }
    // Only preload entries load here; each entry's alias, path, mode and load result are printed.
    for (auto& [alias, entry] : table) {
        print(alias + ":\t" + entry.dll_path + ":\t" + std::to_string(entry.load_mode) + "\n");
        if (entry.load_mode == SAORI_PRELOAD) {
            entry.loaded = entry.module.load(entry.dll_path, base_directory);
        }
        print(std::to_string(entry.loaded) + "\n");
    }
    return 1;
}

// An unknown alias logs the not-loaded error and returns 0.
int Saori_call::call_saori(std::string alias, std::string& text) {
    log_.write(" -- Saori_call::call_saori --\n", 10);
    auto found = table.find(alias);
    if (found == table.end()) {
        log_.write(kNotLoaded, 0);
        return 0;
    }
    Saori_Data& entry = found->second;
    // A preload entry is used as setup left it; a failed preload is never retried here.
    if (entry.load_mode == SAORI_NORESIDENT) {
        entry.loaded = entry.module.load(entry.dll_path, base_directory);
    } else if (entry.load_mode == SAORI_LOADONCALL && entry.loaded == 0) {
        log_.write(" SAORI_LOADONCALL\n", 10);
        entry.loaded = entry.module.load(entry.dll_path, base_directory);
    }
    int result = 0;
    // Only a load result of exactly 1 lets the request through.
    if (entry.loaded == 1) {
        entry.module.request(text);
        print(text);
        result = 1;
    } else {
        log_.write(kNotLoaded, 0);
    }
    // A noresident entry is unloaded whether or not the request went through, provided its module
    // is mapped. A failed unload leaves loaded as it was.
    if (entry.load_mode == SAORI_NORESIDENT && entry.module.mapped()) {
        if (entry.module.unload() == 1) {
            entry.loaded = 0;
        } else {
            log_.write(kNotUnloaded, 0);
        }
    }
    return result;
}

// Skips noresident entries, which call_saori unloads itself, and entries that are not loaded.
// loaded is reset to 0 whatever unload does.
int Saori_call::unload_all() {
    for (auto& [alias, entry] : table) {
        if (entry.load_mode == SAORI_NORESIDENT || entry.loaded != 1) continue;
        entry.module.unload();
        entry.loaded = 0;
    }
    return 1;
}

}  // namespace script
