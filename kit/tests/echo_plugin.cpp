// A plug-in for the frame's tests: built twice, with output_trace on and off.
// EXECUTE "echo" answers 200 with Result = Argument1 and one Value per
// argument after it; "status N" answers with status N; "raise bad_alloc" and
// "raise length_error" raise that exception; anything else 400.  Loaded with
// the text "raise", load raises; loaded with "raise at unload", unload does.
#include <cstdio>
#include <new>
#include <stdexcept>

#include "kit/number.h"
#include "kit/plugin_frame.h"

namespace kit {

extern const bool output_trace = ECHO_PLUGIN_TRACE != 0;

namespace {
bool raise_at_unload = false;
}

int plugin_load(std::string text) {
    std::printf("echo loaded from [%s]\n", text.c_str());
    if (text == "raise") throw std::bad_alloc();
    raise_at_unload = text == "raise at unload";
    return 1;
}

void plugin_unload() {
    std::printf("echo unloaded\n");
    if (raise_at_unload) throw std::bad_alloc();
}

int plugin_execute(Saori_data* data) {
    std::printf("echo executes %s\n", data->get_argument(0).c_str());
    const std::string command = data->get_argument(0);
    if (command == "echo") {
        data->set_result(data->get_argument(1));
        for (std::size_t i = 2; i < data->Argument.size(); ++i) {
            data->set_value(data->get_argument(static_cast<unsigned>(i)), static_cast<int>(i - 2));
        }
        return 200;
    }
    if (command == "status") return to_long(data->get_argument(1));
    if (command == "raise") {
        if (data->get_argument(1) == "length_error") throw std::length_error("echo");
        throw std::bad_alloc();
    }
    return 400;
}

}  // namespace kit
