// Stands in front of the platform layer's file and library openers for the
// targets whose inputs name files: a configuration names dictionaries, logs,
// a script and plug-ins, and a script names the files it saves and loads, so
// an input could otherwise write or read anywhere the fuzzer may.
//
// The linker sends every call of platform::open_read, platform::open_append,
// platform::create_new, platform::remove_file, platform::ConfinedFile::reach
// and platform::library_open from the code under test here (ld --wrap, see
// CMakeLists.txt); the platform layer's own function is __real_<name>.  A
// path is let through only when it lies in the private folder and has no
// ".." part (a confined file when its folder does: the platform keeps the
// rest of its name inside); any other one fails as a file that does not
// exist.  No library is ever opened: a plug-in of an input would run code of
// its choice.
#include <cerrno>
#include <cstdio>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "platform/platform.h"

namespace {

bool inside_private_folder(const std::string& path) {
    const std::string native = platform::native_path(path);
    const std::string& folder = fuzz::private_folder();
    if (native.compare(0, folder.size(), folder) != 0) return false;
    std::string_view rest(native);
    rest.remove_prefix(folder.size());
    while (!rest.empty()) {
        const std::size_t slash = rest.find('/');
        if (rest.substr(0, slash) == "..") return false;
        rest.remove_prefix(slash == std::string_view::npos ? rest.size() : slash + 1);
    }
    return true;
}

}  // namespace

// The mangled names of the functions (libstdc++'s std::string).
extern "C" {

std::FILE* __real__ZN8platform9open_readERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEE(
    const std::string& path);
std::FILE* __real__ZN8platform11open_appendERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEE(
    const std::string& path);
std::FILE* __real__ZN8platform10create_newERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEE(
    const std::string& path);
bool __real__ZN8platform11remove_fileERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEE(
    const std::string& path);
platform::ConfinedFile::Reach
__real__ZN8platform12ConfinedFile5reachERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEES8_(
    platform::ConfinedFile* self, const std::string& folder, const std::string& name);

}  // extern "C"

namespace {

std::FILE* open_confined(std::FILE* (*open)(const std::string&), const std::string& path) {
    if (inside_private_folder(path)) return open(path);
    errno = ENOENT;
    return nullptr;
}

}  // namespace

extern "C" {

std::FILE* __wrap__ZN8platform9open_readERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEE(
    const std::string& path) {
    return open_confined(
        __real__ZN8platform9open_readERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEE, path);
}

std::FILE* __wrap__ZN8platform11open_appendERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEE(
    const std::string& path) {
    return open_confined(
        __real__ZN8platform11open_appendERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEE,
        path);
}

std::FILE* __wrap__ZN8platform10create_newERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEE(
    const std::string& path) {
    return open_confined(
        __real__ZN8platform10create_newERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEE,
        path);
}

bool __wrap__ZN8platform11remove_fileERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEE(
    const std::string& path) {
    return inside_private_folder(path) &&
           __real__ZN8platform11remove_fileERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEE(
               path);
}

platform::ConfinedFile::Reach
__wrap__ZN8platform12ConfinedFile5reachERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEES8_(
    platform::ConfinedFile* self, const std::string& folder, const std::string& name) {
    if (inside_private_folder(folder))
        return __real__ZN8platform12ConfinedFile5reachERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEES8_(
            self, folder, name);
    errno = ENOENT;
    return platform::ConfinedFile::Reach::failed;
}

platform::library_handle
__wrap__ZN8platform12library_openERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEE(
    const std::string&) {
    return nullptr;
}

}  // extern "C"
