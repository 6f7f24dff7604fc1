// In-process tests share the library's global objects: this fixture puts
// them back into the state of a freshly attached library around each test,
// and gives the test a ghost folder and a way to read the SHIORI log.
#ifndef VETREL_SHIORI_ROAD_TESTS_GLOBALS_FIXTURE_H
#define VETREL_SHIORI_ROAD_TESTS_GLOBALS_FIXTURE_H

#include <gtest/gtest.h>

#include "testing/test_support.h"
#include "shiori/road/request.h"
#include "shiori/data/s20_data.h"
#include "shiori/road/shiori_load.h"
#include "shiori/road/tests/fake_script_runner.h"

// Parses the request text, dispatches it and encodes the answer, as the
// request road does; what the library printed goes to *printed when given.
inline std::string answer_to(const std::string& text, std::string* printed = nullptr) {
    shiori::s20_data query;
    query.parse(text);
    shiori::s20_data answer;
    testsupport::StdoutCapture capture;
    shiori::request handler;
    handler.dispatch(answer, query);
    std::string out;
    answer.encode(out, query);
    std::string stdout_text = capture.take();
    if (printed != nullptr) *printed = stdout_text;
    return out;
}

class FreshLibrary : public testing::Test {
  protected:
    FreshLibrary() { reset(); }
    ~FreshLibrary() override { reset(); }

    // Switches the SHIORI log on (DYNAMIC, level 2) into log.txt of the ghost
    // folder, leaving out its start lines.
    void log_to_file() {
        shiori::shiori_log.set_mode(shiori::logcode::DYNAMIC);
        shiori::shiori_log.set_level(2);
        shiori::shiori_log.set_enabled(1);
        shiori::shiori_log.open(ghost_.path(), "log.txt");
        testsupport::write_file(ghost_.file("log.txt"), "");
    }
    std::string log_text() const { return testsupport::read_text_file(ghost_.file("log.txt")); }
    void configure(const std::string& key, const std::string& value) {
        shiori::configuration.set(key, value);
    }
    // Adds the lines to the library's dictionary as a dictionary file would.
    void add_words(const std::string& lines) {
        testsupport::write_file(ghost_.file("words.txt"), lines);
        shiori::dic_file reader;
        reader.read_dict(shiori::dictionary, ghost_.file("words.txt"));
    }

    testsupport::TempDir ghost_;

  private:
    static void reset() {
        shiori::base_directory = shiori::dic_file();
        shiori::dictionary = shiori::dic_data();
        shiori::random_state = shiori::MtState();
        shiori::expansion_budget = shiori::ExpansionBudget();
        shiori::configuration = shiori::ini_data();
        shiori::shiori_log.close();
        shiori::shiori_log.set_enabled(0);
        shiori::shiori_log.set_mode(shiori::logcode::STATIC);
        shiori::shiori_log.set_level(0);
        shiori::log_message.clear();
        shiori::compiled_script = script::Script();
        fake_runner::reset();
    }
};

#endif  // VETREL_SHIORI_ROAD_TESTS_GLOBALS_FIXTURE_H
