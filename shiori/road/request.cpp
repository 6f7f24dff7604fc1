#include "shiori/road/request.h"

#include <cstdint>
#include <cstdio>
#include <optional>

#include "kit/status_text.h"
#include "shiori/road/ghost.h"

namespace shiori {
namespace {

struct FixedAnswer {
    const char* event;
    const char* value;
};

const FixedAnswer kFixedAnswers[] = {
    {"craftman", "Vetrel Team"},
    // ヴェトレル開発チーム (Vetrel Team)
    {"craftmanw",
     "\x83\x94\x83\x46\x83\x67\x83\x8c\x83\x8b\x8a\x4a\x94\xad\x83\x60\x81\x5b\x83\x80"},
    {"name", "Vetrel"},
    {"version", "2.00.b4"},
};

const std::int32_t kDefaultVersion = SHIORI_2_5;

}  // namespace

void answer_request(Ghost& ghost, std::string& text) {
    const StackGuard::Entry entry(ghost.stack_guard);
    s20_data query;
    s20_data answer;
    request handler(ghost);
    // Composed only when the log takes them: every request passes here.
    if (ghost.shiori_log.passes(2)) {
        ghost.shiori_log.write("### request ###\n", 2);
        ghost.shiori_log.write(text, 2);
    }
    query.parse(text);
    // Past the parse, the request text is not needed until the answer
    // replaces it.
    std::string().swap(text);
    // Taken before the script sees the request: the answer follows the
    // request as the host sent it.
    const AnsweredRequest answered = query.answered_request();
    handler.dispatch(answer, std::move(query));
    answer.encode(text, answered);
    // The answer's storage serves the next request's.
    ghost.expansion_scratch.give_back(std::move(answer.Buffer));
    if (ghost.shiori_log.passes(2)) {
        ghost.shiori_log.write("### answer ###\n", 2);
        ghost.shiori_log.write(text, 2);
    }
}

void request::dispatch(s20_data& answer, s20_data&& query) {
    ghost_.script.vetrel_script_execute(query);
    ghost_.shiori_log.write_event_lines("=== script return\n", query, 2);
    switch (query.get_command_code()) {
        case KIND_GET:
            // The request goes on as a GET Sentence request of its own; for
            // its kind no built-in answer applies here, only the version.
            request_shiori3(answer, std::move(query));
            configured_answer_version(answer);
            return;
        case KIND_GET_VERSION:
            get_version(answer, query);
            break;
        case KIND_GET_SENTENCE:
            request_getsentence(answer, query);
            break;
        case KIND_GET_WORD:
            request_getword(answer, query);
            break;
        case KIND_GET_STRING:
            request_getstring(answer, query);
            break;
        default:
            answer.set_command_code(kit::kStatusNoContent);
            answer.set_command_version(kDefaultVersion);
            break;
    }
    fixed_answers(answer, query);
}

int request::fixed_answers(s20_data& answer, const s20_data& query) {
    if (answer.get_command_code() == kit::kStatusNoContent &&
        query.get_command_code() == KIND_GET_SENTENCE) {
        for (const FixedAnswer& fixed : kFixedAnswers) {
            if (query.Event == fixed.event) {
                answer.set_command_code(kit::kStatusOk);
                answer.set_buffer(fixed.value);
                break;
            }
        }
    }
    configured_answer_version(answer);
    return 1;
}

void request::configured_answer_version(s20_data& answer) const {
    const std::optional<std::int32_t>& version = ghost_.configuration.shiori_version();
    if (version) answer.set_command_version(*version);
}

void request::request_shiori3(s20_data& answer, s20_data&& query) {
    query.set_event(query.get_id());
    query.set_command_code(KIND_GET_SENTENCE);
    query.set_command_version(SHIORI_2_2);
    dispatch(answer, std::move(query));
    answer.set_command_version(SHIORI_3_0);
}

void request::get_version(s20_data& answer, const s20_data&) {
    std::fputs("request::get_version\n", stdout);
    answer.set_command_code(kit::kStatusOk);
    answer.set_command_version(ghost_.configuration.shiori_version().value_or(kDefaultVersion));
}

}  // namespace shiori
