/*
 * Runs scripts that call saoricall on the probe plug-in copied into MachineFixture's ghost folder.
 * The test writes the probe's answer to a file beforehand, then checks the request bytes the probe
 * saved, the status and array elements the script got back, the load, request and unload lines the
 * probe logged, and what setup printed for each configuration line. Error cases look for whole
 * error texts by their bytes, in printed output and in the log.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "script/saori_call.h"
#include "script/tests/machine_fixture.h"

namespace {

// Error texts compared byte for byte, each with its header and the blank line that follows.
const std::string kNotLoaded =
    "#== Error ==#\n SAORI\x82\xaaLoad\x82\xb3\x82\xea\x82\xc4\x82\xa2\x82\xc8\x82\xa2\x81\x42"
    "\n\n";  // SAORIがLoadされていない。
const std::string kNotAnArray =
    "#== Error ==#\n "
    "\x88\xf8\x90\x94\x82\xcd\x94\x7a\x97\xf1\x82\xcc\x83\x7c\x83\x43\x83\x93\x83\x5e\x82\xc5\x82"
    "\xc8\x82\xaf\x82\xea\x82\xce\x82\xc8\x82\xe7\x82\xc8\x82\xa2\x81\x42\n\n";  // 引数は配列のポインタでなければならない。
const std::string kNotDefined =
    "#== Error ==#\n \x8c\xc4\x82\xd1\x8f\x6f\x82\xbb\x82\xa4\x82\xc6\x82\xb5\x82\xbd"
    "SAORI\x82\xcd\x92\xe8\x8b\x60\x82\xb3\x82\xea\x82\xc4\x82\xa2\x82\xc8\x82\xa2\x81\x42"
    "\n\n";  // 呼び出そうとしたSAORIは定義されていない。
const std::string kBadAnswer =
    "#== Error ==#\n SAORI\x82\xcc\x95\xd4\x82\xe8\x92\x6c\x82\xaa\x95\x73\x90\xb3\x82\xc5\x82"
    "\xa0\x82\xe9\x81\x42\n\n";  // SAORIの返り値が不正である。

// The headers that close each expected request, after the Argument lines.
const std::string kTail = "Sender: vetrel\r\nCharset: Shift_JIS\r\n\r\n";

// The ghost folder of MachineFixture with the probe plug-in in it.
class SaoriFixture : public scripttest::MachineFixture {
  protected:
    // Copies the probe plug-in into the ghost folder (or a subfolder) under
    // the name given, with the platform's suffix.
    void install_probe(const std::string& name) {
        // The probe as built. The ASSERT records a failure at the copy, so a missing build does
        // not show up only later as a failed call.
        const std::string library =
            testsupport::read_file(std::string(PLUGIN_DIR) + "/saori_probe" + PLUGIN_SUFFIX);
        ASSERT_FALSE(library.empty());
        testsupport::write_file(dir_.file(name + PLUGIN_SUFFIX), library);
    }
    // The configuration, then the SAORI table from it; what setup printed
    // is in setup_output.
    void set_up(const std::string& ini) {
        // setup reads config_, so configure must come first.
        configure(ini);
        testsupport::StdoutCapture capture;
        saori_.setup(config_, dir_.path());
        setup_output_ = capture.take();
    }
    // The probe reads this file on every request; with no file it answers with a null block.
    void answer(const std::string& text) {
        testsupport::write_file(dir_.file("probe_answer.txt"), text);
    }
    std::string probe_log() { return testsupport::read_file(dir_.file("probe_log.txt")); }
    std::string probe_request() { return testsupport::read_file(dir_.file("probe_request.txt")); }
    // "load [<ghost folder>]" as the probe logs it.
    std::string loaded() { return "load [" + dir_.path() + "]\n"; }

    std::string setup_output_;
};

TEST_F(SaoriFixture, RequestCarriesTheElementsAsArguments) {
    install_probe("probe");
    set_up("saori : probe.dll probe loadoncall\n");
    answer("SAORI/1.0 200 OK\r\n\r\n");
    // In the C++ literal, "C:\\\\x" is script source C:\\x, which the script reads as C:\x, and
    // that is what Argument1 carries. The status 200 from the answer's first line becomes r.
    run("char a[]; int r; strcpy(a[0], \"set_path\"); strcpy(a[1], \"C:\\\\x\");"
        " r = saoricall(\"probe\", 2, a);");
    EXPECT_EQ(probe_request(),
              "EXECUTE SAORI/1.0\r\nArgument0: set_path\r\nArgument1: C:\\x\r\n" + kTail);
    EXPECT_EQ(int_of("r"), 200);
    EXPECT_NE(output_.find("buffer:EXECUTE SAORI/1.0\r\n"), std::string::npos) << output_;
}

// Mended: an element holding a line end (here from the script's own
// escapes) forged a header line in the plug-in's request.
TEST_F(SaoriFixture, LineEndsOfAnElementAreLeftOut) {
    install_probe("probe");
    set_up("saori : probe.dll probe loadoncall\n");
    answer("SAORI/1.0 200 OK\r\n\r\n");
    // The script's own escapes put CR and LF into a[1]; the request leaves them out, so the header
    // text is joined onto the argument's line.
    run("char a[]; int r; strcpy(a[0], \"get\");"
        " strcpy(a[1], \"x\\r\\nSecurityLevel: external\\r\");"
        " r = saoricall(\"probe\", 2, a);");
    EXPECT_EQ(
        probe_request(),
        "EXECUTE SAORI/1.0\r\nArgument0: get\r\nArgument1: xSecurityLevel: external\r\n" + kTail);
}

TEST_F(SaoriFixture, CountZeroSendsNoArgument) {
    install_probe("probe");
    set_up("saori : probe.dll probe\n");
    answer("SAORI/1.0 204 No Content\r\n\r\n");
    // With count 0, no Argument line is sent, and with no Result in the answer a[0] keeps x.
    run("char a[]; int r; strcpy(a[0], \"x\"); r = saoricall(\"probe\", 0, a);");
    EXPECT_EQ(probe_request(), "EXECUTE SAORI/1.0\r\n" + kTail);
    EXPECT_EQ(int_of("r"), 204);
    EXPECT_EQ(element("a", 0), "x");
}

struct AnswerCase {
    const char* label;
    friend void PrintTo(const AnswerCase& c, std::ostream* os) { *os << c.label; }
    // Null leaves probe_answer.txt unwritten.
    const char* answer;  // null: the plug-in answers with a null block
    std::int32_t status;
    std::vector<std::string> elements;  // a[0] .. a[3] afterwards
};

class SaoriAnswer : public SaoriFixture, public testing::WithParamInterface<AnswerCase> {};

// The array holds "x0".."x3" before the call, and the call sends two of them.
TEST_P(SaoriAnswer, FillsTheArray) {
    install_probe("probe");
    set_up("saori : probe.dll probe loadoncall\n");
    if (GetParam().answer != nullptr) answer(GetParam().answer);
    // Two elements are sent, so a[2] and a[3] show how far the answer reaches past the count.
    run("char a[]; int r; strcpy(a[0], \"x0\"); strcpy(a[1], \"x1\"); strcpy(a[2], \"x2\");"
        " strcpy(a[3], \"x3\"); r = saoricall(\"probe\", 2, a);");
    EXPECT_EQ(int_of("r"), GetParam().status);
    for (std::int32_t i = 0; i < 4; ++i) EXPECT_EQ(element("a", i), GetParam().elements[i]) << i;
}

// Placed, quotes included, in each sent element when the answer is not a SAORI one or is missing.
const char kFailure[] = "\"SAORI DLL failure.\"";

// Read from the cases: Result fills a[0] and ValueN fills a[N+1]. With no Result, no values are
// read and the sent elements are emptied. Values are taken only in order, so Value1 ahead of
// Value0 is skipped. A status with no digits gives 0, blanks around Result are trimmed and
// double-byte text is kept. A non-SAORI answer or a null one gives 0 and kFailure.
INSTANTIATE_TEST_SUITE_P(
    Answers, SaoriAnswer,
    testing::Values(
        AnswerCase{"result_and_values",
                   "SAORI/1.0 200 OK\r\nResult: 5\r\nValue0: a\r\nValue1: b\r\nCharset: "
                   "Shift_JIS\r\n\r\n",
                   200,
                   {"5", "a", "b", "x3"}},
        AnswerCase{"values_without_result_are_not_read",
                   "SAORI/1.0 200 OK\r\nValue0: a\r\nValue1: b\r\n\r\n",
                   200,
                   {"", "", "x2", "x3"}},
        AnswerCase{"values_read_in_order_only",
                   "SAORI/1.0 200 OK\r\nResult: r\r\nValue1: b\r\nValue0: a\r\n\r\n",
                   200,
                   {"r", "a", "x2", "x3"}},
        AnswerCase{
            "status_without_digits", "SAORI/1.0 OK\r\nResult: 1\r\n\r\n", 0, {"1", "", "x2", "x3"}},
        AnswerCase{"result_with_blanks_and_double_bytes",
                   "SAORI/1.0 200 OK\r\nResult:   \x82\xa0 b  \r\n\r\n",
                   200,
                   {"\x82\xa0 b", "", "x2", "x3"}},
        AnswerCase{"not_saori",
                   "HTTP/1.0 200 OK\r\nResult: 5\r\n\r\n",
                   0,
                   {kFailure, kFailure, "x2", "x3"}},
        AnswerCase{"null_answer", nullptr, 0, {kFailure, kFailure, "x2", "x3"}}));

TEST_F(SaoriFixture, BadAnswerIsReported) {
    install_probe("probe");
    set_up("saori : probe.dll probe loadoncall\n");
    // The version 2.0 is reported as kBadAnswer in output and log alike.
    answer("SAORI/2.0 200 OK\r\n\r\n");
    open_log(0);
    run("char a[]; int r; r = saoricall(\"probe\", 1, a);");
    EXPECT_NE(output_.find(kBadAnswer), std::string::npos);
    EXPECT_NE(log_text().find(kBadAnswer), std::string::npos);
}

TEST_F(SaoriFixture, UnknownAliasGivesMinusOneAndAddsNoEntry) {
    install_probe("probe");
    set_up("saori : probe.dll probe loadoncall\n");
    open_log(0);
    // a[2] lies past the count of 2, so it keeps its text while a[0] and a[1] get the not-found
    // text.
    run("char a[]; int r; strcpy(a[2], \"keep\"); r = saoricall(\"nobody\", 2, a);");
    EXPECT_EQ(int_of("r"), -1);
    EXPECT_EQ(element("a", 0), "\"SAORI DLL Not Found.\"");
    EXPECT_EQ(element("a", 1), "\"SAORI DLL Not Found.\"");
    EXPECT_EQ(element("a", 2), "keep");
    // The unknown alias adds no entry to the table, and the probe is never called.
    EXPECT_EQ(saori_.entries().size(), 1u);
    EXPECT_EQ(log_text().substr(log_text().find("#==")), kNotLoaded + kNotDefined);
    EXPECT_EQ(probe_log(), "");
}

// A call to an alias that names no plug-in composes no request, yet traces
// it as a call that sends it does, with every argument the count asks for
// (here far more than one piece of the trace).
TEST_F(SaoriFixture, UnknownAliasTracesTheRequestItWouldSend) {
    set_up("");
    open_log(10);
    run("char a[]; int r; strcpy(a[0], \"x\\r\\ny\"); strcpy(a[2], \"z\");"
        " r = saoricall(\"nobody\", 44444444444441, a);");
    std::string request = "EXECUTE SAORI/1.0\r\nArgument0: xy\r\nArgument1: \r\nArgument2: z\r\n";
    for (int i = 3; i < 65536; ++i) request += "Argument" + std::to_string(i) + ": \r\n";
    request += kTail;
    EXPECT_NE(output_.find("buffer:" + request + "\n send data:\n" + request + kNotDefined),
              std::string::npos);
    EXPECT_NE(log_text().find(" send data:\n" + request + " -- Saori_call::call_saori --\n"),
              std::string::npos);
    EXPECT_EQ(int_of("r"), -1);
    EXPECT_EQ(size_of("a"), 65536);
}

TEST_F(SaoriFixture, ElementAsThirdArgumentIsRefused) {
    install_probe("probe");
    set_up("saori : probe.dll probe loadoncall\n");
    // A single element where the array belongs gives -2 and kNotAnArray, a stays at one element
    // and the probe is never called.
    run("char a[]; int r; strcpy(a[0], \"x\"); r = saoricall(\"probe\", 1, a[0]);");
    EXPECT_EQ(int_of("r"), -2);
    EXPECT_EQ(element("a", 0), "x");
    EXPECT_EQ(size_of("a"), 1);
    EXPECT_NE(output_.find(kNotAnArray), std::string::npos);
    EXPECT_EQ(probe_log(), "");
}

TEST_F(SaoriFixture, ElementOfAnArrayAsAlias) {
    install_probe("probe");
    set_up("saori : probe.dll probe loadoncall\n");
    answer("SAORI/1.0 200 OK\r\nResult: ok\r\n\r\n");
    // The alias is read from an element, and y shows the script goes on after the call.
    run("char n[]; char a[]; int r; strcpy(n[1], \"probe\"); r = saoricall(n[1], 1, a);"
        " int y; y = 2 + 3;");
    EXPECT_EQ(int_of("r"), 200);
    EXPECT_EQ(element("a", 0), "ok");
    EXPECT_EQ(int_of("y"), 5);
}

// A count taken from a request cannot make the request (or the array)
// larger than the array can be.
TEST_F(SaoriFixture, HugeCountIsBoundedByTheArrayLimit) {
    install_probe("probe");
    set_up("saori : probe.dll probe loadoncall\n");
    answer("SAORI/1.0 200 OK\r\n\r\n");
    // 2000000000 is bounded to 65536 arguments, the last being Argument65535.
    run("char a[]; int r; r = saoricall(\"probe\", 2000000000, a);");
    EXPECT_EQ(int_of("r"), 200);
    const std::string request = probe_request();
    EXPECT_NE(request.find("\r\nArgument65535: \r\nSender"), std::string::npos);
    EXPECT_EQ(size_of("a"), 65536);
}

TEST_F(SaoriFixture, LoadOnCallLoadsOnceUntilReleased) {
    install_probe("probe");
    set_up("saori : probe.dll probe loadoncall\n");
    // The third column follows the mode word (loadoncall 1, noresident 2, preload and unknown
    // words 0). The next line shows 1 only for preload, the mode that loaded at setup.
    EXPECT_EQ(setup_output_, "probe:\tprobe.dll:\t1\n0\n");
    answer("SAORI/1.0 200 OK\r\n\r\n");
    run("char a[]; int r; r = saoricall(\"probe\", 0, a);");
    rerun();
    // One load serves both calls; after unload_all the next run loads again.
    EXPECT_EQ(probe_log(), loaded() + "request\nrequest\n");
    saori_.unload_all();
    EXPECT_EQ(probe_log(), loaded() + "request\nrequest\nunload\n");
    rerun();
    EXPECT_EQ(int_of("r"), 200);
    EXPECT_EQ(probe_log(), loaded() + "request\nrequest\nunload\n" + loaded() + "request\n");
}

TEST_F(SaoriFixture, NoResidentLoadsAndReleasesForEveryCall) {
    install_probe("probe");
    set_up("saori : probe.dll probe noresident\n");
    answer("SAORI/1.0 200 OK\r\n\r\n");
    run("char a[]; int r; r = saoricall(\"probe\", 0, a);");
    rerun();
    // Each call loads, sends its request and unloads.
    EXPECT_EQ(probe_log(), loaded() + "request\nunload\n" + loaded() + "request\nunload\n");
    saori_.unload_all();
    EXPECT_EQ(int_of("r"), 200);
}

TEST_F(SaoriFixture, PreloadIsGoneAfterRelease) {
    install_probe("probe");
    set_up("saori : probe.dll probe preload\n");
    // Preload loads during setup, before any call.
    EXPECT_EQ(setup_output_, "probe:\tprobe.dll:\t0\n1\n");
    EXPECT_EQ(probe_log(), loaded());
    answer("SAORI/1.0 200 OK\r\n\r\n");
    run("char a[]; int r; r = saoricall(\"probe\", 0, a);");
    EXPECT_EQ(int_of("r"), 200);
    saori_.unload_all();
    rerun();
    // After release the preloaded plug-in is not loaded again: -1, and no new load line.
    EXPECT_EQ(int_of("r"), -1);
    EXPECT_EQ(probe_log(), loaded() + "request\nunload\n");
}

TEST_F(SaoriFixture, LibraryInASubfolderGetsItsOwnFolder) {
    std::filesystem::create_directory(dir_.file("sub"));
    install_probe("sub/probe");
    set_up("saori : sub\\probe.dll probe\n");
    EXPECT_EQ(testsupport::read_file(dir_.file("sub/probe_log.txt")),
              "load [" + dir_.path() + "sub\\]\n");
}

TEST_F(SaoriFixture, LoadThatFailsLeavesThePlugInNotLoaded) {
    install_probe("probe");
    // The probe's load returns 0: the call gives -1 and the probe logs load then unload with no
    // request.
    testsupport::write_file(dir_.file("probe_load_result.txt"), "0");
    set_up("saori : probe.dll probe noresident\n");
    open_log(0);
    run("char a[]; int r; r = saoricall(\"probe\", 0, a);");
    EXPECT_EQ(int_of("r"), -1);
    // The library was mapped, so it is released as a noresident one is.
    EXPECT_EQ(probe_log(), loaded() + "unload\n");
    EXPECT_NE(log_text().find(kNotLoaded + kNotDefined), std::string::npos);
}

struct TableCase {
    const char* label;
    friend void PrintTo(const TableCase& c, std::ostream* os) { *os << c.label; }
    std::string ini;
    std::string printed;  // what setup prints
};

class SaoriTable : public SaoriFixture, public testing::WithParamInterface<TableCase> {};

TEST_P(SaoriTable, Setup) {
    set_up(GetParam().ini);
    EXPECT_EQ(setup_output_, GetParam().printed);
}

// Mode words are case-sensitive, the first line for an alias wins, a missing alias prints empty,
// tabs stay inside the file name, and aliases print in byte order.
INSTANTIATE_TEST_SUITE_P(
    Lines, SaoriTable,
    testing::Values(TableCase{"modes", "saori : a.dll x loadoncall\nSAORI : b.dll y noresident\n",
                              "x:\ta.dll:\t1\n0\ny:\tb.dll:\t2\n0\n"},
                    TableCase{"mode_words_are_case_sensitive", "saori : a.dll x LoadOnCall\n",
                              "x:\ta.dll:\t0\n0\n"},
                    TableCase{"first_line_of_an_alias_wins",
                              "saori : a.dll x noresident\nsaori : b.dll x loadoncall\n",
                              "x:\ta.dll:\t2\n0\n"},
                    TableCase{"missing_alias_and_mode", "saori : a.dll\n", ":\ta.dll:\t0\n0\n"},
                    TableCase{"tabs_do_not_separate", "saori : a.dll\tx\tloadoncall\n",
                              ":\ta.dll\tx\tloadoncall:\t0\n0\n"},
                    TableCase{"aliases_in_byte_order",
                              "saori : b.dll b noresident\nsaori : a.dll a noresident\n",
                              "a:\ta.dll:\t2\n0\nb:\tb.dll:\t2\n0\n"}));

// With no ghost folder the library is looked for in the current folder,
// never along the system's search path.
TEST_F(SaoriFixture, EmptyBaseDirectoryIsTheCurrentFolder) {
    install_probe("probe");
    const std::filesystem::path before = std::filesystem::current_path();
    // The current folder is restored right after the call, before the checks, so later tests start
    // where they did.
    std::filesystem::current_path(dir_.path());
    script::Saori_module module;
    const int result = module.load("probe.dll", "");
    module.unload();
    std::filesystem::current_path(before);
    EXPECT_EQ(result, 1);
    // An empty base directory reaches the probe's load as .\\.
    EXPECT_EQ(probe_log(), "load [.\\]\nunload\n");
}

}  // namespace
