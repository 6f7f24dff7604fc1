// A ghost that runs for hours: the state it keeps between requests must not
// grow with the number of requests it answers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shiori/road/ghost.h"
#include "shiori/road/shiori_load.h"
#include "shiori/road/tests/ghost_fixture.h"
#include "testing/test_support.h"

namespace {

std::string shiori3(const char* method, const std::string& id, int references) {
    std::string text = std::string(method) + " SHIORI/3.0\r\nSender: host\r\nID: " + id + "\r\n";
    for (int i = 0; i < references; ++i) {
        text += "Reference" + std::to_string(i) + ": r" + std::to_string(i) + "\r\n";
    }
    return text + "\r\n";
}

// What a host sends the sample ghost over a session: its own events, each
// run of OnBoot counting one more boot (a new value for the script's itoa)
// and OnGreet without a time of day taking one from the configuration, and
// notifications and SHIORI/2.x requests.
std::vector<std::string> session() {
    std::vector<std::string> requests = {
        shiori3("GET", "OnBoot", 0),
        shiori3("GET", "OnGreet", 0),
        "GET SHIORI/3.0\r\nID: OnGreet\r\nReference0: morning\r\n\r\n",
        "GET SHIORI/3.0\r\nID: OnTalk\r\nReference0: night\r\n\r\n",
        shiori3("GET", "OnSeti", 0),
        "GET Sentence SHIORI/2.2\r\nEvent: OnClose\r\n\r\n",
        "GET Word SHIORI/2.0\r\nType: \\ms\r\n\r\n",
        "GET String SHIORI/2.5\r\nID: name\r\n\r\n",
    };
    for (int references = 0; references <= 4; ++references) {
        requests.push_back(shiori3("NOTIFY", "OnSecondChange", references));
        requests.push_back(shiori3("GET", "OnMinuteChange", references));
    }
    return requests;
}

TEST(LongRun, SampleGhostKeepsItsSymbolTableAsItWasAfterTheFirstRound) {
    testsupport::TempDir folder;
    folder.copy_from(VETREL_SAMPLE_GHOST);
    shiori::Ghost ghost;
    {
        testsupport::StdoutCapture quiet;
        shiori::shiori_load(ghost, folder.path());
    }
    const std::vector<std::string> requests = session();
    for (const std::string& request : requests) answer_to(ghost, request);
    const std::int32_t symbols = ghost.engine.symbol_table.symbol_count();
    const std::size_t system_symbols = ghost.engine.symbol_table.system_list().size();
    for (int round = 0; round < 150; ++round) {
        for (const std::string& request : requests) answer_to(ghost, request);
    }
    EXPECT_EQ(ghost.engine.symbol_table.symbol_count(), symbols);
    EXPECT_EQ(ghost.engine.symbol_table.system_list().size(), system_symbols);
    EXPECT_NE(answer_to(ghost, shiori3("GET", "OnBoot", 0)).find("boot number 152."),
              std::string::npos);
    testsupport::StdoutCapture quiet;
    shiori::shiori_unload(ghost);
}

}  // namespace
