// The SHIORI library end to end: the real vetrel library opened by path and
// driven through its exports as the host drives it.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>
#include <vector>
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "host/library_client.h"
#include "platform/platform.h"
#include "testing/test_support.h"
#ifndef _WIN32
#include "testing/allocation_failure.h"
#endif
#include "script/tests/symbol_listing.h"

namespace {

const char kUnknownHeader[] =
    "\x96\xa2\x92\x6d\x82\xcc\x83\x77\x83\x62\x83\x5f\x82\xc5\x82\xa0\x82\xe9\x81\x42\n";  // 未知のヘッダである。

const std::string k204_25 = "SHIORI/2.5 204 No Content\r\nCharset: Shift_JIS\r\n\r\n";

class Vetrel : public testing::Test {
  protected:
    Vetrel() { EXPECT_TRUE(library_.open(VETREL_LIBRARY)) << library_.why(); }
    void load(const std::string& config) {
        testsupport::write_file(ghost_.file("vetrel.ini"), config);
        testsupport::StdoutCapture capture;
        EXPECT_EQ(library_.load(ghost_.path()), 1);
    }
    std::string send(const std::string& text, std::string* printed = nullptr) {
        testsupport::StdoutCapture capture;
        std::string answer;
        EXPECT_TRUE(library_.request(text, &answer));
        std::string out = capture.take();
        if (printed != nullptr) *printed = out;
        return answer;
    }
    void unload() {
        testsupport::StdoutCapture capture;
        EXPECT_EQ(library_.unload(), 1);
    }
    std::string log_file() const {
        return testsupport::read_text_file(ghost_.file("vetrel_log.txt"));
    }

    testsupport::TempDir ghost_;
    host::LibraryClient library_;
};

TEST_F(Vetrel, RequestRoadLogsRequestAndAnswerAtLevel2) {
    load("shiori_log : on\nshiori_logmode : DYNAMIC\nshiori_loglv : 2\nshiori_version : 30\n");
    const std::string request = "GET SHIORI/3.0\r\nID: name\r\nReference0: r\r\n\r\n";
    const std::string answer = "SHIORI/3.0 200 OK\r\nValue: Vetrel\r\nCharset: Shift_JIS\r\n\r\n";
    const std::size_t before = log_file().size();
    EXPECT_EQ(send(request), answer);
    EXPECT_EQ(log_file().substr(before), "### request ###\n" + request +
                                             "=== script return\nevent : \nreference0 : r\n"
                                             "=== script return\nevent : name\nreference0 : r\n"
                                             "### answer ###\n" +
                                             answer);
    unload();
}

TEST_F(Vetrel, LogLevel1KeepsTrafficOut) {
    load("shiori_log : on\nshiori_logmode : DYNAMIC\nshiori_loglv : 1\n");
    send("GET SHIORI/3.0\r\nID: name\r\n\r\n");
    unload();
    EXPECT_EQ(log_file(), "--- Log Write Start. ---\nLog mode : DYNAMIC.\nLog Lv : 1\n");
}

TEST_F(Vetrel, RequestIsLoggedUpToItsFirstNul) {
    load("shiori_log : on\nshiori_logmode : DYNAMIC\nshiori_loglv : 2\n");
    const std::size_t before = log_file().size();
    EXPECT_EQ(send(testsupport::bytes("NOTIFY SHIORI/2.0\r\nEvent: On\0Hidden\r\n")), k204_25);
    EXPECT_EQ(log_file().substr(before, 50),
              "### request ###\nNOTIFY SHIORI/2.0\r\nEvent: On=== sc");
    unload();
}

struct RoadCase {
    const char* label;
    friend void PrintTo(const RoadCase& c, std::ostream* os) { *os << c.label; }
    std::string request;
    std::string answer;
    std::string printed;
};

class VetrelRoad : public Vetrel, public testing::WithParamInterface<RoadCase> {};

TEST_P(VetrelRoad, AnswersByteForByte) {
    load("x : y\n");
    std::string printed;
    EXPECT_EQ(send(GetParam().request, &printed), GetParam().answer);
    EXPECT_EQ(scripttest::without_symbol_listing(printed), GetParam().printed);
    unload();
}

std::string many_headers(int count, const std::string& name) {
    std::string text = "GET SHIORI/3.0\r\nID: version\r\n";
    for (int i = 0; i < count; ++i) text += name + std::to_string(i) + ": v\r\n";
    return text + "\r\n";
}

std::string repeated(const std::string& text, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += text;
    return out;
}

const std::string kVersion30 = "SHIORI/3.0 200 OK\r\nValue: 2.00.b4\r\nCharset: Shift_JIS\r\n\r\n";

INSTANTIATE_TEST_SUITE_P(
    Table, VetrelRoad,
    testing::Values(
        RoadCase{"shiori3_builtin", "GET SHIORI/3.0\r\nID: version\r\n\r\n", kVersion30, ""},
        RoadCase{"value_line_follows_the_kind_sent",
                 "GET Sentence SHIORI/2.2\r\nEvent: name\r\n\r\n",
                 "SHIORI/2.2 200 OK\r\nSentence: Vetrel\r\nCharset: Shift_JIS\r\n\r\n", ""},
        RoadCase{"get_version", "GET Version SHIORI/2.0\r\n\r\n",
                 "SHIORI/2.5 200 OK\r\nCharset: Shift_JIS\r\n\r\n", "request::get_version\n"},
        RoadCase{"notify", "NOTIFY SHIORI/3.0\r\nID: OnSecondChange\r\n\r\n", k204_25, ""},
        RoadCase{"lf_only_and_lone_cr", "GET SHIORI/3.0\nSender: host\rID: name\n",
                 "SHIORI/3.0 200 OK\r\nValue: Vetrel\r\nCharset: Shift_JIS\r\n\r\n", ""},
        RoadCase{"length_0", "", k204_25, ""},
        RoadCase{"no_request_line", "ID: version\r\nEvent: version\r\n\r\n", k204_25, ""},
        // "GET SHI": a SHIORI/3.0 GET of version 0 whose headers are not read.
        RoadCase{"nul_in_request_line", testsupport::bytes("GET SHI\0ORI/3.0\r\nID: name\r\n"),
                 "SHIORI/3.0 204 No Content\r\nCharset: Shift_JIS\r\n\r\n", ""},
        RoadCase{"nul_bytes_only", std::string(64, '\0'), k204_25, ""},
        RoadCase{"nul_in_header", testsupport::bytes("GET SHIORI/3.0\r\nID: vers\0ion\r\n"),
                 "SHIORI/3.0 204 No Content\r\nCharset: Shift_JIS\r\n\r\n", ""},
        RoadCase{"unknown_and_malformed_headers",
                 "GET SHIORI/3.0\r\nX: 1\r\nID\r\nID: version\r\n: \r\n\r\n", kVersion30,
                 std::string(kUnknownHeader) + "error!\n" + kUnknownHeader},
        RoadCase{"thousands_of_references", many_headers(20000, "Reference"), kVersion30, ""},
        RoadCase{"thousands_of_unknown_headers", many_headers(5000, "X-"), kVersion30,
                 repeated(kUnknownHeader, 5000)},
        RoadCase{"megabyte_header_value",
                 "GET SHIORI/3.0\r\nID: version\r\nSender: " + std::string(1 << 20, 'x') +
                     "\r\nReference0: " + std::string(1 << 20, '"') + "\r\n\r\n",
                 kVersion30, ""},
        RoadCase{"megabyte_id", "GET SHIORI/3.0\r\nID: " + std::string(1 << 20, '\x82') + "\r\n",
                 "SHIORI/3.0 204 No Content\r\nCharset: Shift_JIS\r\n\r\n", ""},
        RoadCase{"megabyte_of_line_ends",
                 "GET SHIORI/3.0\r\n" + repeated("\r\n", 1 << 19) + "ID: version\r\n", kVersion30,
                 ""},
        RoadCase{"huge_reference_numbers",
                 "GET SHIORI/3.0\r\nID: version\r\nReference2147483647: a\r\n"
                 "Reference-5: b\r\nReference99999999999999999999: c\r\n",
                 kVersion30, ""}),
    [](const testing::TestParamInfo<RoadCase>& info) { return std::string(info.param.label); });

// Mended: a reference is expanded like dictionary text, so a request could
// have the answer carry a header line of its choosing.
TEST_F(Vetrel, LineEndsFromAReferenceForgeNoHeaderLine) {
    testsupport::write_file(ghost_.file("words.txt"),
                            "vetrel event OnEcho : [${System.Request.Reference0}]\n");
    load("dict : words.txt\n");
    EXPECT_EQ(send("GET SHIORI/3.0\r\nID: OnEcho\r\nReference0: $(chr 13)$(chr 10)X-Injected: 1\r\n"
                   "\r\n"),
              "SHIORI/3.0 200 OK\r\nValue: [X-Injected: 1]\r\nCharset: Shift_JIS\r\n\r\n");
    unload();
}

TEST_F(Vetrel, UnderscoreExportsAreTheSameEntries) {
    host::LibraryClient underscored;
    ASSERT_TRUE(underscored.open_underscored(VETREL_LIBRARY)) << underscored.why();
    testsupport::StdoutCapture capture;
    EXPECT_EQ(underscored.load(ghost_.path()), 1);
    std::string answer;
    ASSERT_TRUE(underscored.request("GET SHIORI/3.0\r\nID: version\r\n\r\n", &answer));
    EXPECT_EQ(answer, kVersion30);
    EXPECT_EQ(underscored.unload(), 1);
}

using RawRequest = platform::memory_handle(PLATFORM_CDECL*)(platform::memory_handle,
                                                            platform::boundary_length*);

TEST_F(Vetrel, NullBlockNullLengthAndNegativeLengthAreEmptyTexts) {
    platform::library_handle library = platform::library_open(VETREL_LIBRARY);
    ASSERT_NE(library, nullptr);
    auto raw = reinterpret_cast<RawRequest>(platform::library_symbol(library, "request"));
    ASSERT_NE(raw, nullptr);
    testsupport::StdoutCapture capture;

    platform::boundary_length length = 25;
    platform::memory_handle answer = raw(nullptr, &length);
    ASSERT_NE(answer, nullptr);
    // The block holds exactly the answer, without terminator.
    EXPECT_EQ(length, static_cast<platform::boundary_length>(k204_25.size()));
    EXPECT_EQ(std::string(static_cast<char*>(answer), static_cast<std::size_t>(length)), k204_25);
    platform::block_free(answer);

    answer = raw(platform::make_block("GET SHIORI/3.0\r\nID: version\r\n"), nullptr);
    ASSERT_NE(answer, nullptr);
    platform::block_free(answer);

    length = -3;
    answer = raw(platform::make_block("GET SHIORI/3.0\r\nID: version\r\n"), &length);
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(length, static_cast<platform::boundary_length>(k204_25.size()));
    platform::block_free(answer);
    using RawLoad = platform::boundary_length(PLATFORM_CDECL*)(platform::memory_handle,
                                                               platform::boundary_length);
    auto raw_load = reinterpret_cast<RawLoad>(platform::library_symbol(library, "load"));
    ASSERT_NE(raw_load, nullptr);
    EXPECT_EQ(raw_load(nullptr, -5), 1);
    capture.take();
    platform::library_close(library);
}

#ifndef _WIN32
// Every allocation of the big request's size fails in turn, wherever the
// road makes it: each such request answers the protocol's error, and the
// ghost goes on answering as before.
TEST_F(Vetrel, AllocationFailureAnywhereInTheRoadAnswers500AndTheGhostGoesOn) {
    load("shiori_version : 30\n");
    const std::string small = "GET SHIORI/3.0\r\nID: name\r\n\r\n";
    const std::string normal = "SHIORI/3.0 200 OK\r\nValue: Vetrel\r\nCharset: Shift_JIS\r\n\r\n";
    const std::string failure =
        "SHIORI/3.0 500 Internal Server Error\r\nCharset: Shift_JIS\r\n\r\n";
    constexpr std::size_t kBig = 1 << 20;
    const std::string big =
        "GET SHIORI/3.0\r\nID: name\r\nReference0: " + std::string(kBig, 'r') + "\r\n\r\n";
    unsigned spared = 0;
    for (;; ++spared) {
        ASSERT_LT(spared, 100u) << "the big request never got through";
        std::string answer;
        unsigned failures;
        testsupport::StdoutCapture capture;
        {
            testsupport::AllocationFailure failing(kBig, spared);
            EXPECT_TRUE(library_.request(big, &answer));
            failures = failing.failures();
        }
        capture.take();
        if (failures == 0) {
            EXPECT_EQ(answer, normal);
            break;
        }
        EXPECT_EQ(answer, failure) << "with " << spared << " spared";
        EXPECT_EQ(send(small), normal);
    }
    EXPECT_GT(spared, 0u);
    unload();
}

TEST_F(Vetrel, AllocationFailureInLoadOrUnloadAnswers0) {
    // A dictionary line of a megabyte is built in growing pieces.
    testsupport::write_file(ghost_.file("dic.txt"), "word : " + std::string(1 << 20, 'w') + "\n");
    testsupport::write_file(ghost_.file("vetrel.ini"), "dict : dic.txt\n");
    testsupport::StdoutCapture capture;
    long loaded;
    {
        testsupport::AllocationFailure failing(1 << 19);
        loaded = library_.load(ghost_.path());
    }
    EXPECT_EQ(loaded, 0);
    EXPECT_EQ(library_.load(ghost_.path()), 1);
    long unloaded;
    {
        testsupport::AllocationFailure failing(0);
        unloaded = library_.unload();
    }
    EXPECT_EQ(unloaded, 0);
}
#endif

// What a ghost folder prepared by someone else may hold at a log's name: a
// FIFO that nobody reads, so that an open that waited for a reader would
// never return, or a link or another name of a file outside the folder,
// which would let the request texts in the log be appended to any file.
enum class Foreign { fifo, link, hard_link };

struct ForeignLogCase {
    const char* label;
    friend void PrintTo(const ForeignLogCase& c, std::ostream* os) { *os << c.label; }
    std::string config;
    std::string log;  // the log's file name
    Foreign kind;
};

class ForeignLog : public Vetrel, public testing::WithParamInterface<ForeignLogCase> {};

// The log is refused as a log whose file does not open: said once on
// standard output, and the ghost answers as before.
TEST_P(ForeignLog, IsRefusedAsALogThatDoesNotOpen) {
    const ForeignLogCase& c = GetParam();
    testsupport::TempDir outer;
    std::string outside = outer.file("outside.txt");
    std::string ghost = ghost_.path();
    int refusal = EMLINK;
#ifdef _WIN32
    if (c.kind == Foreign::link) {
        // Under Wine a Windows program makes no link: the Windows run's Unix
        // ones, which Wine follows.
        const std::string set = testsupport::unix_links("log");
        if (set.empty())
            GTEST_SKIP() << "no Unix links beside the test program: the Windows run under Wine "
                            "(scripts/windows-tests.sh) makes them";
        ghost = set + "ghost\\";
        outside = set + "outside\\log.txt";
        refusal = EINVAL;
    }
#endif
    testsupport::write_file(outside, "kept\n");
    const std::string path = ghost + c.log;
#ifndef _WIN32
    if (c.kind == Foreign::fifo) {
        ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
        refusal = ENXIO;
    } else if (c.kind == Foreign::link) {
        ASSERT_EQ(::symlink(outside.c_str(), path.c_str()), 0);
        refusal = ELOOP;
    }
#endif
    if (c.kind == Foreign::hard_link) std::filesystem::create_hard_link(outside, path);
    const std::filesystem::file_type kind = std::filesystem::symlink_status(path).type();
    testsupport::write_file(ghost + "main.vtl", "int x;\n");
    testsupport::write_file(ghost + "vetrel.ini", c.config + "script : main.vtl\n");
    std::string printed;
    {
#ifndef _WIN32
        testsupport::Watchdog watchdog(60, "a load opened a log on a FIFO");
#endif
        testsupport::StdoutCapture capture;
        EXPECT_EQ(library_.load(ghost), 1);
        printed = capture.take();
        EXPECT_EQ(send("GET SHIORI/3.0\r\nID: name\r\n\r\n"),
                  "SHIORI/3.0 200 OK\r\nValue: Vetrel\r\nCharset: Shift_JIS\r\n\r\n");
        unload();
    }
    const std::string line = "File Write Error : " + path + " : " + std::strerror(refusal) + "\n";
    const std::size_t at = printed.find(line);
    EXPECT_NE(at, std::string::npos) << printed;
    EXPECT_EQ(printed.find(line, at + 1), std::string::npos) << "said once: " << printed;
    EXPECT_EQ(testsupport::read_file(outside), "kept\n");
    EXPECT_EQ(std::filesystem::symlink_status(path).type(), kind) << "left as it was";
}

const std::string kShioriStatic = "shiori_log : on\nshiori_loglv : 2\n";
const std::string kShioriDynamic = "shiori_log : on\nshiori_logmode : DYNAMIC\nshiori_loglv : 2\n";
const std::string kScriptStatic = "script_log : on\nscript_loglv : 10\n";
const std::string kScriptDynamic = "script_log : on\nscript_logmode : dynamic\nscript_loglv : 10\n";

INSTANTIATE_TEST_SUITE_P(
    Table, ForeignLog,
    testing::Values(
#ifndef _WIN32
        ForeignLogCase{"shiori_log_static_fifo", "shiori_log : on\n", "vetrel_log.txt",
                       Foreign::fifo},
        ForeignLogCase{"shiori_log_dynamic_fifo", "shiori_log : on\nshiori_logmode : DYNAMIC\n",
                       "vetrel_log.txt", Foreign::fifo},
        ForeignLogCase{"script_log_static_fifo", "script_log : on\n", "script_log2.txt",
                       Foreign::fifo},
#endif
        ForeignLogCase{"shiori_log_static_link", kShioriStatic, "vetrel_log.txt", Foreign::link},
        ForeignLogCase{"shiori_log_dynamic_link", kShioriDynamic, "vetrel_log.txt", Foreign::link},
        ForeignLogCase{"script_log_dynamic_link", kScriptDynamic, "script_log2.txt", Foreign::link},
        ForeignLogCase{"shiori_log_static_hard_link", kShioriStatic, "vetrel_log.txt",
                       Foreign::hard_link},
        ForeignLogCase{"shiori_log_dynamic_hard_link", kShioriDynamic, "vetrel_log.txt",
                       Foreign::hard_link},
        ForeignLogCase{"script_log_static_hard_link", kScriptStatic, "script_log2.txt",
                       Foreign::hard_link},
        ForeignLogCase{"script_log_dynamic_hard_link", kScriptDynamic, "script_log2.txt",
                       Foreign::hard_link}),
    [](const testing::TestParamInfo<ForeignLogCase>& info) {
        return std::string(info.param.label);
    });

TEST_F(Vetrel, RequestsWorkWithoutLoad) {
    EXPECT_EQ(send("GET SHIORI/3.0\r\nID: name\r\n"),
              "SHIORI/3.0 200 OK\r\nValue: Vetrel\r\nCharset: Shift_JIS\r\n\r\n");
}

TEST_F(Vetrel, LoadPrintsItsSettingsAndUnloadClosesTheLog) {
    testsupport::write_file(ghost_.file("vetrel.ini"), "shiori_log : ON\nshiori_loglv : 2\n");
    {
        testsupport::StdoutCapture capture;
        EXPECT_EQ(library_.load(ghost_.path()), 1);
        EXPECT_EQ(scripttest::without_symbol_listing(capture.take()),
                  "Log Mode : STATIC : \nLog ON!!\nLog init!\n");
    }
    send("NOTIFY SHIORI/2.0\r\n\r\n");
    unload();
    const std::string log = log_file();
    const std::string start = "--- Log Write Start. ---\nLog mode : STATIC.\nLog Lv : 2\n===";
    EXPECT_EQ(log.compare(0, start.size(), start), 0) << log;
    EXPECT_NE(log.find("### answer ###\n" + k204_25), std::string::npos);
    EXPECT_NE(log.find("event : SE.Unload\n"), std::string::npos);
    // The file is closed: what comes after unload is dropped.
    send("NOTIFY SHIORI/2.0\r\n\r\n");
    EXPECT_EQ(log_file(), log);
}

// Unload ends the script engine and closes a STATIC log, but the ghost keeps
// its contents until the next load: a request after unload is answered from
// the loaded dictionary, a DYNAMIC log still takes it and a STATIC one does
// not.  The next load starts afresh.
TEST_F(Vetrel, UnloadKeepsTheGhostUntilTheNextLoad) {
    testsupport::write_file(ghost_.file("words.txt"), "vetrel event OnPlain : plain\n");
    const std::string plain = "GET Sentence SHIORI/2.2\r\nEvent: OnPlain\r\n\r\n";
    const std::string answered =
        "SHIORI/2.2 200 OK\r\nSentence: plain\r\nCharset: Shift_JIS\r\n\r\n";
    for (const char* mode : {"STATIC", "DYNAMIC"}) {
        SCOPED_TRACE(mode);
        std::remove(ghost_.file("vetrel_log.txt").c_str());
        load(std::string("dict : words.txt\nshiori_log : ON\nshiori_loglv : 2\nshiori_logmode : ") +
             mode + "\n");
        unload();
        const std::string before = log_file();
        EXPECT_EQ(send(plain), answered);
        const std::string after = log_file();
        ASSERT_EQ(after.compare(0, before.size(), before), 0);
        if (std::string(mode) == "STATIC") {
            EXPECT_EQ(after, before);
        } else {
            EXPECT_EQ(after.substr(before.size()).rfind("### request ###\n" + plain, 0), 0u)
                << after.substr(before.size());
            EXPECT_NE(after.find("### answer ###\n" + answered), std::string::npos);
        }
    }
    testsupport::write_file(ghost_.file("other.txt"), "vetrel event OnOther : other\n");
    load("dict : other.txt\n");
    EXPECT_EQ(send(plain), "SHIORI/2.2 204 No Content\r\nCharset: Shift_JIS\r\n\r\n");
    EXPECT_EQ(send("GET Sentence SHIORI/2.2\r\nEvent: OnOther\r\n\r\n"),
              "SHIORI/2.2 200 OK\r\nSentence: other\r\nCharset: Shift_JIS\r\n\r\n");
    unload();
}

TEST_F(Vetrel, EveryOpenStartsFromAFreshLibrary) {
    load("shiori_version : 24\n");
    EXPECT_EQ(send("GET Version SHIORI/2.0\r\n"),
              "SHIORI/2.4 200 OK\r\nCharset: Shift_JIS\r\n\r\n");
    unload();
    library_.close();
    ASSERT_TRUE(library_.open(VETREL_LIBRARY));
    load("shiori_version : 21\n");
    EXPECT_EQ(send("GET Version SHIORI/2.0\r\n"),
              "SHIORI/2.1 200 OK\r\nCharset: Shift_JIS\r\n\r\n");
    unload();
}

// With a fixed "randomseed" every load makes the same choices for the same
// requests: each request draws once for the sentence (one candidate) and
// once for each of its three words, as the oracle std::mt19937 predicts.
TEST_F(Vetrel, FixedRandomseedGivesTheSameAnswersAtEveryLoad) {
    testsupport::write_file(ghost_.file("words.txt"),
                            "vetrel event OnTalk : ${w}-${w}-${w}\n"
                            "w : 0, 1, 2, 3, 4, 5, 6, 7, 8, 9\n");
    std::vector<std::string> expected;
    std::mt19937 oracle(1031);
    for (int i = 0; i < 20; ++i) {
        oracle();
        std::string value;
        for (int k = 0; k < 3; ++k) {
            value += std::to_string((std::uint64_t{oracle()} * 10) >> 32) + (k < 2 ? "-" : "");
        }
        expected.push_back("SHIORI/3.0 200 OK\r\nValue: " + value +
                           "\r\nCharset: Shift_JIS\r\n\r\n");
    }
    for (int run = 0; run < 2; ++run) {
        if (run > 0) {
            ASSERT_TRUE(library_.open(VETREL_LIBRARY));
        }
        load("dict : words.txt\nrandomseed : 1031\n");
        for (int i = 0; i < 20; ++i) {
            EXPECT_EQ(send("GET SHIORI/3.0\r\nID: OnTalk\r\n\r\n"), expected[i]) << run << " " << i;
        }
        unload();
        library_.close();
    }
}

// The sample ghost in the test's folder, with the plug-in galvory beside it
// and the sample client folder of its configuration named by its full path.
class SampleGhost : public Vetrel {
  protected:
    SampleGhost() { restore(); }
    // Puts back the sample's files, its save file too, and removes the logs.
    void restore() {
        namespace fs = std::filesystem;
        ghost_.copy_from(VETREL_SAMPLE_GHOST);
        // Never written again: the library may be mapped.
        fs::copy(GALVORY_LIBRARY, ghost_.file(GALVORY_FILE_NAME), fs::copy_options::skip_existing);
        std::string config = testsupport::read_file(ghost_.file("vetrel.ini"));
        const std::string seti = "seti_folder : examples\\seti\\SetiAtHome\\\n";
        const std::size_t at = config.find(seti);
        ASSERT_NE(at, std::string::npos);
        config.replace(at, seti.size(), "seti_folder : " SETI_EXAMPLES_DIR "/SetiAtHome/\n");
        testsupport::write_file(ghost_.file("vetrel.ini"), config);
        fs::remove(ghost_.file("vetrel_log.txt"));
        fs::remove(ghost_.file("script_log2.txt"));
    }
    // What one load, OnBoot, OnSeti and unload gave and left behind.
    struct Cycle {
        std::string answers;
        std::string printed;
        std::string logs;
        std::string save_file;
    };
    Cycle cycle() {
        Cycle c;
        testsupport::StdoutCapture capture;
        EXPECT_EQ(library_.load(ghost_.path()), 1);
        for (const char* id : {"OnBoot", "OnSeti"}) {
            std::string answer;
            EXPECT_TRUE(
                library_.request(std::string("GET SHIORI/3.0\r\nID: ") + id + "\r\n\r\n", &answer));
            c.answers += answer;
        }
        EXPECT_EQ(library_.unload(), 1);
        c.printed = capture.take();
        c.logs = log_file() + testsupport::read_text_file(ghost_.file("script_log2.txt"));
        c.save_file = testsupport::read_file(ghost_.file("ghost_save.txt"));
        return c;
    }
};

// Every load builds the ghost afresh: the script is compiled once, the
// dictionary read once, the symbols, the SAORI table and the random
// generator start anew, the logs start anew, and the plug-in is released
// at unload.  The traces on standard output list the symbols and the code,
// so equal traces also say that nothing grew.
TEST_F(SampleGhost, FiftyLoadsInOneProcessRepeatTheFirst) {
    const Cycle first = cycle();
    EXPECT_NE(first.answers.find("This is boot number 1."), std::string::npos) << first.answers;
    EXPECT_NE(first.answers.find("SETI@home 3.08 is working on"), std::string::npos)
        << first.answers;
    for (int i = 1; i < 50; ++i) {
        restore();
        const Cycle again = cycle();
        ASSERT_EQ(again.answers, first.answers) << "cycle " << i;
        ASSERT_EQ(again.printed, first.printed) << "cycle " << i;
        ASSERT_EQ(again.logs, first.logs) << "cycle " << i;
        ASSERT_EQ(again.save_file, first.save_file) << "cycle " << i;
    }
}

TEST_F(SampleGhost, EachLoadRunsTheBootScriptOnce) {
    for (int boot = 1; boot <= 50; ++boot) {
        const std::string answers = cycle().answers;
        EXPECT_NE(answers.find("This is boot number " + std::to_string(boot) + "."),
                  std::string::npos)
            << answers;
    }
}

// A load without unload before it releases the earlier ghost, its plug-in
// included, and starts as afresh.
TEST_F(SampleGhost, LoadWithoutUnloadStartsAfresh) {
    const Cycle first = cycle();
    restore();
    testsupport::StdoutCapture capture;
    EXPECT_EQ(library_.load(ghost_.path()), 1);
    std::string answer;
    EXPECT_TRUE(library_.request("GET SHIORI/3.0\r\nID: OnSeti\r\n\r\n", &answer));
    capture.take();
    restore();
    EXPECT_EQ(cycle().answers, first.answers);
}

}  // namespace

namespace {

// Chains of inline events, each event's sentence its number and the next.
std::string inline_chain(const std::string& prefix, int last) {
    std::string words;
    for (int k = 1; k < last; ++k) {
        words += "vetrel event " + prefix + std::to_string(k) + " : " + std::to_string(k) +
                 "$(vetrel_event " + prefix + std::to_string(k + 1) + ")\n";
    }
    return words + "vetrel event " + prefix + std::to_string(last) + " : end\n";
}

}  // namespace

TEST_F(Vetrel, InlineEventsThatDoNotRepeatExpandInFull) {
    testsupport::write_file(ghost_.file("words.txt"),
                            inline_chain("OnE", 13) + inline_chain("OnF", 64));
    load("dict : words.txt\n");
    EXPECT_EQ(send("GET Sentence SHIORI/2.2\r\nEvent: OnE1\r\n\r\n"),
              "SHIORI/2.2 200 OK\r\nSentence: 123456789101112end\r\nCharset: Shift_JIS\r\n\r\n");
    EXPECT_EQ(send("GET SHIORI/3.0\r\nID: OnE1\r\n\r\n"),
              "SHIORI/3.0 200 OK\r\nValue: 123456789101112end\r\nCharset: Shift_JIS\r\n\r\n");
    std::string all;
    for (int k = 1; k < 64; ++k) all += std::to_string(k);
    EXPECT_EQ(send("GET SHIORI/3.0\r\nID: OnF1\r\n\r\n"),
              "SHIORI/3.0 200 OK\r\nValue: " + all + "end\r\nCharset: Shift_JIS\r\n\r\n");
    unload();
}

#ifndef _WIN32
// Mended: an allocation failure inside an inline event left the event on the
// chain and the nesting counted, so the budget of later requests was never
// renewed (chains of inline events decayed to their first word after a few
// dozen requests) and the recursion check read the failed request's freed
// event.
TEST_F(Vetrel, AllocationFailureInsideAnInlineEventLeavesNoNestingBehind) {
    testsupport::write_file(ghost_.file("words.txt"),
                            inline_chain("OnE", 13) +
                                "vetrel event OnRootEventWithALongName : a$(vetrel_event OnBig)b\n"
                                "vetrel event OnBig : ${big}\n"
                                "big : " +
                                std::string(1 << 20, 'w') + "\n");
    load("dict : words.txt\n");
    const std::string chain = "GET SHIORI/3.0\r\nID: OnE1\r\n\r\n";
    const std::string full =
        "SHIORI/3.0 200 OK\r\nValue: 123456789101112end\r\nCharset: Shift_JIS\r\n\r\n";
    EXPECT_EQ(send(chain), full);
    std::string answer;
    {
        testsupport::StdoutCapture capture;
        testsupport::AllocationFailure failing(std::size_t{1} << 19);
        EXPECT_TRUE(
            library_.request("GET SHIORI/3.0\r\nID: OnRootEventWithALongName\r\n\r\n", &answer));
        EXPECT_GT(failing.failures(), 0u);
    }
    EXPECT_EQ(answer, "SHIORI/3.0 500 Internal Server Error\r\nCharset: Shift_JIS\r\n\r\n");
    for (int i = 0; i < 60; ++i) ASSERT_EQ(send(chain), full) << "request " << i;
    unload();
}
#endif

#ifdef __linux__
// A program that the host starts after loading the library gets none of its
// files.  With STATIC logs the library holds both log files open for as
// long as the ghost is loaded; the child lists what it holds itself.
TEST_F(Vetrel, ProgramTheHostStartsAfterLoadHoldsNoFileOfTheGhost) {
    testsupport::write_file(ghost_.file("main.vtl"), "int x;\n");
    load("shiori_log : on\nscript_log : on\nscript : main.vtl\n");
    std::string held_here;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code gone;
        held_here += std::filesystem::read_symlink(entry.path(), gone).string() + "\n";
    }
    for (const char* log : {"vetrel_log.txt", "script_log2.txt"})
        EXPECT_NE(held_here.find(ghost_.file(log)), std::string::npos) << log << "\n" << held_here;
    std::FILE* child = ::popen("ls -l /proc/self/fd/", "r");
    ASSERT_NE(child, nullptr);
    std::string held_there;
    char piece[4096];
    for (std::size_t n; (n = std::fread(piece, 1, sizeof piece, child)) > 0;)
        held_there.append(piece, n);
    EXPECT_EQ(::pclose(child), 0);
    EXPECT_NE(held_there.find("/proc/"), std::string::npos) << "the child listed its files";
    EXPECT_EQ(held_there.find(ghost_.path()), std::string::npos) << held_there;
    unload();
}
#endif

// Mended: a ghost that named its own SHIORI library as a plug-in crashed the
// host: the plug-in caller loaded the library the host had loaded (the same
// file), whose load released the ghost whose load or request was running.
// Now a call into the library while one of its calls runs does nothing, and
// the plug-in counts as one that did not load.
TEST(VetrelAsItsOwnPlugin, IsNotLoadedAndTheGhostGoesOn) {
    testsupport::TempDir ghost;
    const std::string name = std::filesystem::path(VETREL_LIBRARY).filename().string();
    std::filesystem::copy_file(VETREL_LIBRARY, ghost.file(name));
    testsupport::write_file(ghost.file("words.txt"),
                            "vetrel event OnCalled : called ${System.Request.Reference0}\n");
    testsupport::write_file(ghost.file("s.vtl"),
                            "char a[]; int r;\n"
                            "if (strcmp(System.Request.Event, \"OnCall\") == 0) {\n"
                            "  strcpy(a[0], \"x\");\n"
                            "  r = saoricall(\"again\", 1, a);\n"
                            "  strcpy(System.UserEvent, \"OnCalled\");\n"
                            "  strcpy(System.UserReference0, itoa(r));\n"
                            "}\n");
    testsupport::write_file(ghost.file("vetrel.ini"),
                            "dict : words.txt\nscript : s.vtl\nsaori : " + name +
                                " self preload\nsaori : " + name + " again loadoncall\n");
    host::LibraryClient library;
    // The host loads the copy in the ghost's folder, as a host does.
    ASSERT_TRUE(library.open(ghost.file(name))) << library.why();
    testsupport::StdoutCapture capture;
    EXPECT_EQ(library.load(ghost.path()), 1);
    for (int i = 0; i < 2; ++i) {
        std::string answer;
        EXPECT_TRUE(library.request("GET SHIORI/3.0\r\nID: OnCall\r\n\r\n", &answer));
        EXPECT_EQ(answer, "SHIORI/3.0 200 OK\r\nValue: called -1\r\nCharset: Shift_JIS\r\n\r\n");
    }
    EXPECT_EQ(library.unload(), 1);
    library.close();
}
