// The three entry points by which a host drives one of the system's
// libraries.  Each is exported under its plain name and again with a leading
// underscore at the same entry, unmangled and caller-cleans.  On Windows the
// module definition file names the underscore entries; elsewhere the alias
// attribute makes them.
//
// Memory: a block given to an export is fixed memory that the export frees
// at once after copying exactly `length` bytes; the answer of request is a
// new block of exactly the answer's length, without terminator, which the
// caller frees.  A null block, a null length pointer or a negative length
// counts as an empty text.
//
// No C++ exception leaves an export: the host is not C++ and would end.  A
// load or unload that raises answers 0; a request that raises answers its
// protocol's "500 Internal Server Error" answer.
#ifndef VETREL_KIT_LIBRARY_EXPORTS_H
#define VETREL_KIT_LIBRARY_EXPORTS_H

#include <string>
#include <string_view>

#include "platform/platform.h"

#ifdef _WIN32
#define LIBRARY_EXPORT extern "C"
#else
#define LIBRARY_EXPORT extern "C" __attribute__((visibility("default")))
#endif

LIBRARY_EXPORT platform::boundary_length PLATFORM_CDECL load(platform::memory_handle block,
                                                             platform::boundary_length length);
LIBRARY_EXPORT platform::boundary_length PLATFORM_CDECL unload();
LIBRARY_EXPORT platform::memory_handle PLATFORM_CDECL request(platform::memory_handle block,
                                                              platform::boundary_length* length);

namespace kit {

// The request text of a block given to request: exactly *length bytes; the
// block is freed.  A null length pointer counts as an empty request.
inline std::string take_request(platform::memory_handle block,
                                const platform::boundary_length* length) {
    return platform::take_block(block, length != nullptr ? *length : 0);
}

// Stores the answer's length through the caller's pointer (when there is
// one) and returns a new block holding the answer, or null when the
// allocation failed.
inline platform::memory_handle give_answer(std::string_view answer,
                                           platform::boundary_length* length) {
    if (length != nullptr) *length = static_cast<platform::boundary_length>(answer.size());
    return platform::make_block(answer);
}

// Runs the step of load or unload: 1 when it ran to its end, 0 when it
// raised an exception.
template <typename Step>
platform::boundary_length guarded_step(Step step) noexcept {
    try {
        step();
        return 1;
    } catch (...) {
        return 0;
    }
}

// The answers of a request whose road raised an exception, one for each
// protocol.  Static text, as the heap may be what failed.
inline constexpr std::string_view shiori_failure_answer =
    "SHIORI/3.0 500 Internal Server Error\r\nCharset: Shift_JIS\r\n\r\n";
inline constexpr std::string_view saori_failure_answer =
    "SAORI/1.0 500 Internal Server Error\r\nCharset: Shift_JIS\r\n\r\n";

// The whole request export: takes the request block, lets the road turn the
// text into the answer and gives the answer block back.  When anything in
// it raises, the answer is failure_answer; the request block is freed in
// every case.
template <typename Road>
platform::memory_handle guarded_request(platform::memory_handle block,
                                        platform::boundary_length* length,
                                        std::string_view failure_answer, Road road) noexcept {
    try {
        std::string text = take_request(block, length);
        road(text);
        return give_answer(text, length);
    } catch (...) {
        return give_answer(failure_answer, length);
    }
}

}  // namespace kit

#ifndef _WIN32
LIBRARY_EXPORT platform::boundary_length _load(platform::memory_handle, platform::boundary_length)
    __attribute__((alias("load")));
LIBRARY_EXPORT platform::boundary_length _unload() __attribute__((alias("unload")));
LIBRARY_EXPORT platform::memory_handle _request(platform::memory_handle, platform::boundary_length*)
    __attribute__((alias("request")));
#endif

#endif  // VETREL_KIT_LIBRARY_EXPORTS_H
