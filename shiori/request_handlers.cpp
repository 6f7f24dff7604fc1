// The handlers that answer from the dictionary.  Until the dictionary and the
// sentence expansion exist they answer as an empty dictionary does: nothing
// is found, status 204.
#include <cstdio>

#include "shiori/request.h"

namespace shiori {

void request::request_getsentence(s20_data& answer, s20_data query) {
    switch (query.get_command_version()) {
        case 20:
            answer.set_command_code(204);
            answer.set_command_version(20);
            break;
        case 22:
            if (query.get_event() == "SE.GhostCommunicate") {
                answer.set_command_code(204);
                answer.set_command_version(23);
            } else if (query.get_event() == "SE.NoSearchDic") {
                answer.set_command_code(204);
                answer.set_command_version(22);
            } else {
                answer.set_command_version(22);
                // The dictionary chooses and expands a sentence for the
                // event here; with none chosen the answer is 204.
                answer.set_command_code(204);
            }
            break;
        case 23:
            std::fputs("Version 23\n", stdout);
            break;
        default:
            break;
    }
}

void request::request_getword(s20_data& answer, s20_data) {
    // Answers a word of the entry "compatible." + Type once the dictionary
    // exists.
    answer.set_command_code(204);
    answer.set_command_version(20);
}

void request::request_getstring(s20_data& answer, s20_data) {
    // Answers the event "GetString" once the dictionary exists.
    answer.set_command_code(204);
    answer.set_command_version(25);
}

}  // namespace shiori
