// A fresh ghost for each test, whose script part a RecordingRunner plays,
// with a ghost folder and a way to read the SHIORI log.
#ifndef VETREL_SHIORI_ROAD_TESTS_GHOST_FIXTURE_H
#define VETREL_SHIORI_ROAD_TESTS_GHOST_FIXTURE_H

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "shiori/data/s20_data.h"
#include "shiori/road/ghost.h"
#include "shiori/road/request.h"
#include "shiori/road/tests/recording_runner.h"
#include "testing/test_support.h"

// Parses the request text, dispatches it and encodes the answer, as the
// request road does; what the library printed goes to *printed when given.
inline std::string answer_to(shiori::Ghost& ghost, const std::string& text,
                             std::string* printed = nullptr) {
    shiori::s20_data query;
    query.parse(text);
    shiori::s20_data answer;
    testsupport::StdoutCapture capture;
    shiori::request handler(ghost);
    const shiori::AnsweredRequest answered = query.answered_request();
    handler.dispatch(answer, std::move(query));
    std::string out;
    answer.encode(out, answered);
    std::string stdout_text = capture.take();
    if (printed != nullptr) *printed = stdout_text;
    return out;
}

class FreshGhost : public testing::Test {
  protected:
    std::string answer_to(const std::string& text, std::string* printed = nullptr) {
        return ::answer_to(ghost_, text, printed);
    }
    // Switches the SHIORI log on (DYNAMIC, level 2) into log.txt of the ghost
    // folder, leaving out its start lines.
    void log_to_file() {
        ghost_.shiori_log.set_mode(shiori::logcode::DYNAMIC);
        ghost_.shiori_log.set_level(2);
        ghost_.shiori_log.set_enabled(1);
        ghost_.shiori_log.open(folder_.path(), "log.txt");
        testsupport::write_file(folder_.file("log.txt"), "");
    }
    std::string log_text() const { return testsupport::read_text_file(folder_.file("log.txt")); }
    void configure(const std::string& key, const std::string& value) {
        ghost_.configuration.set(key, value);
    }
    // Adds the lines to the ghost's dictionary as a dictionary file would.
    void add_words(const std::string& lines) {
        testsupport::write_file(folder_.file("words.txt"), lines);
        shiori::dic_file reader;
        reader.read_dict(ghost_.dictionary, ghost_.shiori_log, folder_.file("words.txt"));
    }

    testsupport::TempDir folder_;
    RecordingRunner runner_;
    shiori::Ghost ghost_{&runner_};
};

#endif  // VETREL_SHIORI_ROAD_TESTS_GHOST_FIXTURE_H
