// The commands that reach outside the script: the save file, the
// configuration and the dictionary.
#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "kit/each_line.h"
#include "kit/tokenizer.h"
#include "platform/platform.h"
#include "script/commands.h"
#include "script/machine.h"
#include "script/save_file.h"
#include "script/trace.h"
#include "shiori/data/dic_data.h"
#include "shiori/data/dic_file.h"
#include "shiori/data/ini_data.h"
#include "shiori/data/logcode.h"
#include "shiori/data/scramble.h"

namespace script {

namespace {

// "#== Error ==#\n セーブするファイルがオープンできない。\n\n" (the file to save cannot be opened)
const char kCannotSave[] =
    "#== Error ==#\n "
    "\x83\x5a\x81\x5b\x83\x75\x82\xb7\x82\xe9\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xaa\x83\x49\x81"
    "\x5b\x83\x76\x83\x93\x82\xc5\x82\xab\x82\xc8\x82\xa2\x81\x42\n\n";
const char kCannotLoad[] = "#== Error ==#\n Datafile can not open.\n\n";

// Reports a save that left the old file as it was: on the script log as a
// file that does not open, and the file that failed with the reason on
// standard output.
int save_failed(Machine& m, const std::string& failed_path, int error) {
    m.log.write(kCannotSave, 0);
    shiori::report_unwritable(failed_path, error);
    return 0;
}

}  // namespace

int vetrel_sccom_save(Machine& m, std::int32_t& sp) {
    m.log.write(" -- vetrel_sccom_save --\n", 10);
    std::string mode;
    const bool scrambled = m.config.get(mode, "savemode") != 0 && mode == "crypt";
    const std::string file = m.vetrel_script_getstackstring(sp);
    print(m.base.get() + "\n" + file + "\n");
    const std::string path = m.base.get() + file;
    m.log.write(" Save filename: " + path + "\n", 10);
    // A name that leads out of the ghost folder, by its text or through a
    // link, is no save file of this ghost: refused without a word on
    // standard output, as nothing was tried.
    platform::ConfinedFile target;
    const platform::ConfinedFile::Reach reach = target.reach(m.base.get(), file);
    if (reach == platform::ConfinedFile::Reach::outside) {
        m.log.write(kCannotSave, 0);
        return 0;
    }
    if (reach == platform::ConfinedFile::Reach::failed) return save_failed(m, path, errno);
    // A save file is the ghost's memory: a new one is written beside it and
    // put in its place only when every byte reached the disk, so that a full
    // disk or a size limit leaves the old one whole.
    platform::FileReplacement out(target);
    if (!out.open()) return save_failed(m, out.failed_path(), out.error());
    std::printf("%d\n", m.symbols.symbol_count());
    for (std::int32_t n = 0; n < m.symbols.symbol_count(); ++n) {
        const std::string name = m.symbols.get_symbol_name(n);
        if (Symbol::is_system_name(name)) {
            print(name + " : System Symbol.\n");
            continue;
        }
        const std::string line = save_line(m.symbols, n);
        if (line.empty()) continue;
        m.log.write(line, 10);
        const std::string text = scrambled ? shiori::scramble_line(line) + "\n" : line;
        out.write(text);
    }
    if (!out.commit()) return save_failed(m, out.failed_path(), out.error());
    return 1;
}

int vetrel_sccom_load(Machine& m, std::int32_t& sp) {
    m.log.write(" -- vetrel_sccom_load --\n", 10);
    const std::string file = m.vetrel_script_getstackstring(sp);
    m.log.write(" Load filename: " + m.base.get() + file + "\n", 10);
    platform::ConfinedFile source;
    std::FILE* in = source.reach(m.base.get(), file) == platform::ConfinedFile::Reach::inside
                        ? source.open_read()
                        : nullptr;
    if (in == nullptr) {
        m.log.write(kCannotLoad, 0);
        return 0;
    }
    kit::for_each_line(in, [&](const std::string& line) {
        if (!line.empty()) load_line(m.symbols, line);
    });
    std::fclose(in);
    return 1;
}

int vetrel_sccom_get_initfiledata(Machine& m, std::int32_t& sp) {
    const std::string key = m.vetrel_script_getstackstring(sp);
    std::string value;
    m.config.get(value, key);
    m.stack_set(sp, m.symbols.add_symbol(value, TYPE_CONST), TYPE_CONST);
    return 1;
}

int vetrel_sccom_entry_refer(Machine& m, std::int32_t& sp) {
    std::printf("vetrel_sccom_entry_refer\n");
    const std::string entry = m.vetrel_script_getstackstring(sp);
    std::string word;
    const int picked = m.dictionary.pick_word(word, std::vector<std::string>{entry}, m.choices);
    const bool found = !word.empty();
    m.stack_set(sp, found ? 1 : 0, TAG_NUMBER);
    std::printf(found ? "1\n" : "0\n");
    return picked;
}

}  // namespace script
