#include "script/engine.h"

#include <cstdio>
#include <string_view>

#include "kit/each_line.h"
#include "platform/platform.h"
#include "script/compiler.h"
#include "shiori/data/dic_file.h"
#include "shiori/data/log_setup.h"
#include "shiori/data/logcode.h"
#include "shiori/data/s20_data.h"
#include "shiori/data/scramble.h"

namespace script {

namespace {

const char kCopyFile[] = "script_tmp.vtl";

// "スクリプトファイル " (script file) and " が開けません" (cannot be opened)
const char kScriptFile[] =
    "\x83\x58\x83\x4e\x83\x8a\x83\x76\x83\x67\x83\x74\x83\x40\x83\x43\x83\x8b ";
const char kCannotOpen[] = " \x82\xaa\x8a\x4a\x82\xaf\x82\xdc\x82\xb9\x82\xf1";

// The event on which every plug-in is released.
constexpr std::string_view kUpdateReady = "OnUpdateReady";

// Copies the script line by line through the scrambled-line filter, the
// last line too when it has no line end.
void copy_plain(std::FILE* from, platform::FileWriter& to) {
    kit::for_each_line(from,
                       [&](const std::string& line) { to.write(shiori::unscramble_line(line)); });
}

}  // namespace

// Compiles the script at path; 1, or 0 when it was not compiled.
int Engine::compile(const std::string& path) {
    std::FILE* script = platform::open_read(path);
    if (script == nullptr) {
        report_unopened(path);
        return 0;
    }
    script_message = "#== Script File Open ==#\nVetrel Script : " + path + " Reading.\n\n";
    script_log.write(script_message, 1);
    // Without a whole plain copy there is nothing the scanner could read: a
    // part of it would compile into a part of the script, with parse errors
    // on correct lines.  A ghost folder that cannot be written runs without
    // its script.  The copy is this load's own: when something stands at its
    // name (another host's copy of the same script, one left by a crash, a
    // file of the ghost's), it is made beside it under a name of its own,
    // and only the file made here is removed.
    platform::FileWriter plain;
    const bool created = plain.open(script_machine.base.get() + kCopyFile);
    const std::string& copy_path = plain.path();
    if (created) copy_plain(script, plain);
    std::fclose(script);
    if (!plain.close()) {
        if (created) platform::remove_file(copy_path);
        report_unopened(copy_path);
        shiori::report_unwritable(copy_path, plain.error());
        return 0;
    }
    std::FILE* copy = platform::open_read(copy_path);
    if (copy == nullptr) {
        platform::remove_file(copy_path);
        report_unopened(copy_path);
        return 0;
    }
    compile_script(copy, script_scanner, symbol_table, script_code, node_area, compiled_script,
                   script_log);
    std::fclose(copy);
    platform::remove_file(copy_path);
    saori_table.setup(script_machine.config, script_machine.base.get());
    return 1;
}

void Engine::report_unopened(const std::string& path) {
    script_message = std::string("#== ERROR ==#\n") + kScriptFile + path + kCannotOpen + "\n\n";
    script_log.write(script_message, 0);
}

void Engine::set_up_script_log() {
    shiori::set_up_log(script_log, script_machine.config, script_machine.base.get(),
                       shiori::kScriptLogSettings);
}

Engine::Engine(const shiori::ini_data& config, const shiori::dic_file& base,
               const shiori::dic_data& dictionary, shiori::MtState& choices)
    : script_machine{symbol_table, script_code,
                     Surroundings{script_log, saori_table, config, base, dictionary, choices}} {}

int Engine::vetrel_script_init(std::string path) {
    set_up_script_log();
    script_log.write("#== vetrel_script_init start. ==#\n", 1);
    const int result = compile(path);
    script_log.write("#== vetrel_script_init end. ==#\n", 1);
    return result;
}

int Engine::vetrel_script_execute(shiori::s20_data& request) {
    if (request.Event.empty()) return 0;
    if (request.Event == kUpdateReady) saori_table.unload_all();
    // Every request runs the script up to three times: nothing is composed
    // for a log that does not take it, not even a message's string.
    const bool logged = script_log.passes(1);
    if (logged) script_log.write("#== vetrel_script_execute start. ==#\n", 1);
    request_symbols.set(symbol_table, request);
    const std::int32_t made_by_the_run = symbol_table.symbol_count();
    if (logged) script_log.write_request_dump("script inputdata", request, 1);
    const int result = script_machine.exec_code();
    symbol_listing.write(symbol_table, script_log);
    request_symbols.system_entry_output(symbol_table, request, script_log);
    symbol_table.release_system_texts();
    // The texts that commands made for this run (itoa, get_initfiledata)
    // end with it; kept, every distinct value ever computed would stay and
    // be listed by every later run.
    symbol_table.drop_constants_from(made_by_the_run);
    if (logged) script_log.write_request_dump("script outputdata", request, 1);
    if (logged) script_log.write("#== vetrel_script_execute end. ==#\n\n", 1);
    return result;
}

void Engine::vetrel_script_end() {
    node_area.free_node_area();
    saori_table.unload_all();
    if (script_machine.config.has("script_log")) script_log.close();
}

}  // namespace script
