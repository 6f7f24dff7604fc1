// The handlers that answer from the dictionary: GET Sentence, GET Word and
// GET String.
#include <cstdio>
#include <string_view>

#include "kit/print.h"
#include "kit/status_text.h"
#include "shiori/road/expand.h"
#include "shiori/road/ghost.h"
#include "shiori/road/request.h"

namespace shiori {
namespace {

using kit::print;

// Events that a GET Sentence 2.2 request answers with 204 without looking in the dictionary; the
// first gets version 23, the second 22.
constexpr std::string_view kGhostCommunicate = "SE.GhostCommunicate";
constexpr std::string_view kNoSearchDic = "SE.NoSearchDic";

}  // namespace

void request::request_getsentence(s20_data& answer, const s20_data& query) {
    switch (query.get_command_version()) {
        case SHIORI_2_0:
            answer.set_command_code(kit::kStatusNoContent);
            answer.set_command_version(SHIORI_2_0);
            break;
        case SHIORI_2_2:
            if (query.Event == kGhostCommunicate) {
                answer.set_command_code(kit::kStatusNoContent);
                answer.set_command_version(SHIORI_2_3);
            } else if (query.Event == kNoSearchDic) {
                answer.set_command_code(kit::kStatusNoContent);
                answer.set_command_version(SHIORI_2_2);
            } else {
                // The version is set before the expansion, whose references and inline codes may
                // set the answer's status and version; the status is set after it, from the
                // Buffer.
                answer.set_command_version(SHIORI_2_2);
                std::string_view sentence;
                if (ghost_.dictionary.choose_event_answer(sentence, query, ghost_.random_state) ==
                    1) {
                    expand_whole(ghost_, query, answer, sentence);
                    // A chosen sentence whose expansion yields no text, as when each of its
                    // references finds no word, is still answered with 204.
                    answer.set_command_code(answer.Buffer.empty() ? kit::kStatusNoContent
                                                                  : kit::kStatusOk);
                } else {
                    answer.set_command_code(kit::kStatusNoContent);
                }
            }
            break;
        case SHIORI_2_3:
            std::fputs("Version 23\n", stdout);
            break;
        default:
            break;
    }
}

void request::request_getword(s20_data& answer, const s20_data& query) {
    std::fputs("request::request_getword\n", stdout);
    std::string type = query.get_type();
    // A request without a Type is answered with 204 and version 20, and nothing is expanded.
    if (type.empty()) {
        answer.set_command_version(SHIORI_2_0);
        answer.set_command_code(kit::kStatusNoContent);
        return;
    }
    type.erase(0, 1);  // the type "\ms" names the entry "compatible.ms"
    print("type:" + type + "\n");
    const std::string text = "${compatible." + type + "}";
    print("type:" + text + "\n");
    // The entry's word is reached as a one-reference text, so it is expanded like any word; the
    // status is 200 even when the entry has no word and the Buffer stays empty.
    expand_whole(ghost_, sentence_command(), answer, text);
    print("answer:" + answer.get_buffer() + "\n");
    answer.set_command_version(SHIORI_2_0);
    answer.set_command_code(kit::kStatusOk);
}

void request::request_getstring(s20_data& answer, const s20_data& query) {
    s20_data event;
    event.set_command_version(SHIORI_2_2);
    event.set_event("GetString");
    // The request's ID becomes reference 0 of a fresh GET Sentence 2.2 request for "GetString", so
    // the dictionary chooses among that event's sentences as it would for a host request.
    event.set_reference(query.get_id(), 0);
    std::string_view sentence;
    if (ghost_.dictionary.choose_event_answer(sentence, event, ghost_.random_state) == 1) {
        expand_whole(ghost_, sentence_command(), answer, sentence);
        // 200 whatever the expansion yields, unlike the GET Sentence handler.
        answer.set_command_code(kit::kStatusOk);
    } else {
        answer.set_command_code(kit::kStatusNoContent);
    }
    // Set after the expansion, so it replaces any version the expansion wrote; dispatch then
    // applies the configured version, if any.
    answer.set_command_version(SHIORI_2_5);
}

}  // namespace shiori
