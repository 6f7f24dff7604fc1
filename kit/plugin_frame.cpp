/*
 * Turns one SAORI request text into its answer in place: parse, dump, set a status by command,
 * encode, and optionally trace the result.
 */
#include "kit/plugin_frame.h"

#include <cstdio>

#include "kit/status_text.h"

namespace kit {

void process_request(std::string& text) {
    Saori_data data;
    data.parse(text);
    data.dump();
    // Any other command gets no status from this function.
    if (data.get_command() == kSaoriGetVersion) {
        data.set_status(kStatusOk);
    } else if (data.get_command() == kSaoriExecute) {
        data.set_status(plugin_execute(&data));
    }
    data.encode(text);
    if (output_trace) {
        std::fputs("outputdata:\n", stdout);
        std::fwrite(text.data(), 1, text.size(), stdout);
        std::fputs("\n", stdout);
    }
}

}  // namespace kit
