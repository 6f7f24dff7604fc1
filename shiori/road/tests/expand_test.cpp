#include "shiori/road/expand.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shiori/data/s20_data.h"
#include "shiori/road/tests/ghost_fixture.h"

namespace {

using shiori::s20_data;

const std::string kWarning = "#== Warning ==#\n";
// 指定されたエントリが存在しない
const std::string kNoEntry =
    " : \x8e\x77\x92\xe8\x82\xb3\x82\xea\x82\xbd\x83\x47\x83\x93\x83\x67\x83\x8a\x82\xaa\x91\xb6"
    "\x8d\xdd\x82\xb5\x82\xc8\x82\xa2\n";
const std::string kMa = "\x83\x7d";  // マ: its second byte is '}'

std::size_t count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

class Expansion : public FreshGhost {
  protected:
    Expansion() { log_to_file(); }

    // Expands text with a request of event OnTest and the references into
    // output_; what was not walked stays in source_.
    std::string expand(const std::string& text, const std::vector<std::string>& references = {},
                       char closing = ' ', unsigned depth = 0) {
        s20_data request;
        request.set_event("OnTest");
        for (std::size_t i = 0; i < references.size(); ++i) {
            request.set_reference(references[i], static_cast<std::int32_t>(i));
        }
        source_.set_buffer(text);
        testsupport::StdoutCapture capture;
        EXPECT_EQ(shiori::expand_text(ghost_, request, output_, source_, closing, depth), 1);
        printed_ = capture.take();
        return output_.get_buffer();
    }
    std::size_t warnings() const { return count(log_text(), kWarning); }
    // A kept log file at level 1, for tests that write many warnings; close
    // it before reading it.
    void log_warnings_only() {
        ghost_.shiori_log.set_mode(shiori::logcode::STATIC);
        ghost_.shiori_log.set_level(1);
        ghost_.shiori_log.open(folder_.path(), "log.txt");
    }

    s20_data output_;
    s20_data source_;
    std::string printed_;
};

std::string repeated(const std::string& text, std::size_t count) {
    std::string out;
    for (std::size_t i = 0; i < count; ++i) out += text;
    return out;
}

struct ExpandCase {
    const char* label;
    friend void PrintTo(const ExpandCase& c, std::ostream* os) { *os << c.label; }
    std::string dictionary;
    std::string text;
    std::string result;
    std::size_t warnings;
    std::string printed;
};

class ExpandTable : public Expansion, public testing::WithParamInterface<ExpandCase> {};

TEST_P(ExpandTable, Expands) {
    const ExpandCase& c = GetParam();
    add_words(c.dictionary);
    EXPECT_EQ(expand(c.text, {"a", "b", "c"}), c.result);
    EXPECT_EQ(source_.get_buffer(), "");
    EXPECT_EQ(warnings(), c.warnings) << log_text();
    EXPECT_EQ(printed_, c.printed);
}

const char kWords[] =
    "greeting : Hi ${name}\nname : Ann\na : A\nb : B\nn : 2\nx2 : two\n0 : zero\n"
    "twice : ${a}${0}\na)b : P\nx\x83\x7d : M\n"
    "vetrel event OnIn : ${b}${a}${0}\n"
    "vetrel event OnArgs : [${System.Request.Reference0}$(vetrel_event OnQ q)"
    "${System.Request.Reference1}]\n"
    "vetrel event OnQ : <${System.Request.Reference0}>\n";

INSTANTIATE_TEST_SUITE_P(
    Table, ExpandTable,
    testing::Values(
        ExpandCase{"plain_text", kWords, "Hello, world.", "Hello, world.", 0, ""},
        ExpandCase{"closers_at_the_top_are_text", kWords, "a}b)c", "a}b)c", 0, ""},
        ExpandCase{"dollar_at_the_end", kWords, "cost $", "cost $", 0, ""},
        ExpandCase{"dollar_before_other_bytes", kWords, "$x $ {a} $$", "$x $ {a} $$", 0, ""},
        ExpandCase{"nested_reference", kWords, "${greeting}!", "Hi Ann!", 0, ""},
        ExpandCase{"request_event", kWords, "${System.Request.Event}", "OnTest", 0, ""},
        ExpandCase{"request_reference_2", kWords, "${System.Request.Reference2}", "c", 0, ""},
        ExpandCase{"request_reference_alone_is_0", kWords, "${System.Request.Reference}", "a", 0,
                   ""},
        ExpandCase{"request_reference_beyond", kWords, "${System.Request.Reference7}", "", 1, ""},
        ExpandCase{"request_reference_negative", kWords, "${System.Request.Reference-1}", "", 1,
                   ""},
        ExpandCase{"other_system_name", kWords, "${System.Other}", "", 1, ""},
        ExpandCase{"back_reference", kWords, "${a}-${0}", "A-A", 0, ""},
        ExpandCase{"back_reference_first", kWords, "${0}", "[ ENTRY Not Return ]", 0, ""},
        ExpandCase{"back_reference_beyond", kWords, "${a}${5}", "A[ ENTRY Not Return ]", 0, ""},
        ExpandCase{"huge_back_reference", kWords, "${a}${99999999999}", "A[ ENTRY Not Return ]", 0,
                   ""},
        ExpandCase{"failed_reference_takes_a_number", kWords, "${none}${a}${1}",
                   "A"
                   "A",
                   1, ""},
        ExpandCase{"inline_code_takes_a_number", kWords, "${a}$(chr 66)${1}", "ABB", 0, ""},
        ExpandCase{"each_text_numbers_its_own", kWords, "${twice}|${0}", "AA|AA", 0, ""},
        ExpandCase{"name_built_by_a_reference", kWords, "${x${n}}", "two", 0, ""},
        ExpandCase{"blanks_around_a_name", kWords, "${ greeting }", "Hi Ann", 0, ""},
        ExpandCase{"blank_before_a_digit_is_a_name", kWords, "${ 0}", "zero", 0, ""},
        ExpandCase{"two_names_find_nothing", kWords, "${a,b}", "", 1, ""},
        ExpandCase{"a_name_list_stops_at_an_empty_name", kWords, "${a,,b}", "A", 0, ""},
        ExpandCase{"empty_name", kWords, "${}x${0}y", "xy", 1, ""},
        ExpandCase{"close_paren_inside_a_name", kWords, "${a)b}", "P", 0, ""},
        ExpandCase{"second_byte_brace_closes_nothing", kWords, "${x" + kMa + "}", "M", 0, ""},
        ExpandCase{"plain_bytes_and_lead_bytes_stay", kWords, "a$b" + kMa + "}c)d\x83",
                   "a$b" + kMa + "}c)d\x83", 0, ""},
        // Long runs of single bytes are passed over several at a time.
        ExpandCase{"references_between_long_runs", kWords,
                   std::string(19, 'x') + "${a}" + std::string(9, 'y') + kMa + std::string(8, 'z') +
                       "$(chr 66)" + std::string(16, 'w') + "$",
                   std::string(19, 'x') + "A" + std::string(9, 'y') + kMa + std::string(8, 'z') +
                       "B" + std::string(16, 'w') + "$",
                   0, ""},
        // Double-byte characters whose second byte is '}' fall at every
        // place of the bytes passed over at once.
        ExpandCase{"references_between_double_byte_runs", kWords,
                   repeated("x" + kMa, 7) + "${a}" + repeated(kMa + "y", 6) + "${x" + kMa + "}",
                   repeated("x" + kMa, 7) + "A" + repeated(kMa + "y", 6) + "M", 0, ""},
        ExpandCase{"unterminated_reference", kWords, "x${name", "xAnn", 0, ""},
        ExpandCase{"chr", kWords, "$(chr 65)", "A", 0, ""},
        ExpandCase{"chr_low_byte", kWords, "$(chr -191)", "A", 0, ""},
        ExpandCase{"chr_zero_byte", kWords, "$(chr 256)", "", 0, ""},
        ExpandCase{"chr_without_argument", kWords, "$(chr)", "", 0, ""},
        ExpandCase{"brace_inside_an_inline_code", kWords, "$(chr 65})x", "Ax", 0, ""},
        ExpandCase{"unterminated_inline_code", kWords, "$(chr 65", "A", 0, ""},
        ExpandCase{"unknown_inline_command", kWords, "<$(foo a)>", "<>", 0, "vexcode\n"},
        ExpandCase{"empty_inline_code", kWords, "$()", "", 0, "vexcode\n"},
        ExpandCase{"inline_event_without_event", kWords, "$(vetrel_event)", "", 0, ""},
        // The inline event's answer numbers its own references; the text
        // around it goes on with its own.
        ExpandCase{"back_references_around_an_inline_event", kWords,
                   "${a}$(vetrel_event OnIn)${1}${0}", "ABABBABA", 0, ""},
        ExpandCase{"inline_event_inside_an_inline_events_answer", kWords,
                   "$(vetrel_event OnArgs x y)", "[x<q>y]", 0, "args : x\nargs : y\nargs : q\n"},
        ExpandCase{"inline_event_inside_an_inline_code", kWords,
                   "$(vetrel_event OnArgs $(vetrel_event OnQ z) w)", "[<z><q>w]", 0,
                   "args : z\nargs : <z>\nargs : w\nargs : q\n"}),
    [](const testing::TestParamInfo<ExpandCase>& info) { return std::string(info.param.label); });

// The entries of every text lie on one stack the ghost keeps; a request
// with many entries, or long ones, must leave the next one its own.
TEST_F(Expansion, ManyAndLongEntriesStayTheirTextsOwn) {
    const std::string long_word(300, 'L');
    add_words("a : A\nlong : " + long_word + "\nnest : ${a}${long}${0}\n");
    const std::string text = repeated("${a}", 100) + "${long}${nest}${99}${100}${101}";
    EXPECT_EQ(expand(text), repeated("A", 100) + long_word + "A" + long_word + "A" + "A" +
                                long_word + "A" + long_word + "A");
    EXPECT_EQ(expand("${long}${a}${0}${1}"), long_word + "A" + long_word + "A");
    EXPECT_EQ(expand("${0}"), "[ ENTRY Not Return ]");
}

TEST_F(Expansion, WarningShowsTheRestOfTheTextFromTheReference) {
    add_words("a : A\n");
    EXPECT_EQ(expand("x${none}y${a}"), "xyA");
    const std::string log = log_text();
    EXPECT_NE(log.find(kWarning + "${none}y${a}" + kNoEntry), std::string::npos) << log;
    EXPECT_NE(log.find("=== get_entryword\nentrycode:none\nstring:\n"), std::string::npos) << log;
    EXPECT_NE(log.find("=== get_entryword\nentrycode:a\nstring:A\n"), std::string::npos) << log;
}

TEST_F(Expansion, OutputTakesStatusAndVersionOfTheLastPieceThatYieldedText) {
    add_words("a : A\n");
    output_.set_command_code(500);
    output_.set_command_version(11);
    expand("plain ${none}");
    EXPECT_EQ(output_.get_command_code(), 500);
    EXPECT_EQ(output_.get_command_version(), 11);
    expand("${a}");
    EXPECT_EQ(output_.get_command_code(), 200);
    EXPECT_EQ(output_.get_command_version(), 22);
    expand("${a}$(chr 65)$(foo)${none}");
    EXPECT_EQ(output_.get_command_version(), 25);
}

TEST_F(Expansion, ClosingCharacterStopsTheWalkAndStaysInTheRest) {
    add_words("a : A\n");
    EXPECT_EQ(expand("x${a}}rest", {}, '}'), "xA");
    EXPECT_EQ(source_.get_buffer(), "}rest");
    EXPECT_EQ(expand("x)y", {}, ')'), "x");
    EXPECT_EQ(source_.get_buffer(), ")y");
    EXPECT_EQ(expand("x)y}", {}, '}'), "x)y");
    EXPECT_EQ(source_.get_buffer(), "}");
}

TEST_F(Expansion, DepthLimitTouchesNothing) {
    output_.set_buffer("before");
    expand("${a}text", {}, ' ', shiori::kMaxExpansionDepth);
    EXPECT_EQ(output_.get_buffer(), "before");
    EXPECT_EQ(source_.get_buffer(), "${a}text");
}

// e1 refers to e2, e2 to e3 and so on: 98 words expand; the reference in
// the 98th fails (its name would be walked at depth 99) and the rest of it
// is read as text.
TEST_F(Expansion, ChainOfReferencesExpands98Words) {
    std::string words;
    std::string expected;
    for (int k = 1; k <= 100; ++k) {
        words += "e" + std::to_string(k) + " : " + std::to_string(k) + ".${e" +
                 std::to_string(k + 1) + "}\n";
        if (k <= 98) expected += std::to_string(k) + ".";
    }
    add_words(words);
    EXPECT_EQ(expand("${e1}"), expected + "e99}");
    EXPECT_EQ(warnings(), 1u);
    EXPECT_NE(log_text().find(kWarning + "${e99}" + kNoEntry), std::string::npos);
}

TEST_F(Expansion, InlineEventRunsThroughTheDispatcher) {
    add_words(
        "vetrel event OnInner : "
        "[${System.Request.Reference0}${System.Request.Reference1}]\\e\\e\n");
    EXPECT_EQ(expand("<$(vetrel_event OnInner x y)>"), "<[xy]\\e>");
    EXPECT_EQ(printed_, "args : x\nargs : y\n");
    EXPECT_EQ(output_.get_command_code(), 200);
    EXPECT_EQ(output_.get_command_version(), 22);
    ASSERT_EQ(runner_.executed.size(), 1u);
    const s20_data& inner = runner_.executed[0];
    EXPECT_EQ(inner.get_command_code(), shiori::KIND_GET_SENTENCE);
    EXPECT_EQ(inner.get_command_version(), 22);
    EXPECT_EQ(inner.get_event(), "OnInner");
    EXPECT_EQ(inner.reference_count(), 2u);
    const std::string log = log_text();
    EXPECT_NE(log.find("=== inline event\n= input_event\nevent : OnInner\nreference0 : x\n"
                       "reference1 : y\n=== script return\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("=return buffer : [xy]\\e\\e\n"), std::string::npos) << log;
}

TEST_F(Expansion, InlineEventGetsBuiltinAnswersAndNothingForNoSentence) {
    add_words("vetrel event OnEsc : a\\eb\n");
    EXPECT_EQ(expand("$(vetrel_event name)|$(vetrel_event OnNothing)|$(vetrel_event OnEsc)|${1}"),
              "Vetrel||ab|");
    EXPECT_EQ(warnings(), 0u);
}

// Mended: a sentence whose inline event calls its own event recursed until
// the stack overflowed.  Inline events now nest only so deep.
TEST_F(Expansion, SelfCallingInlineEventsStopAtTheNestingBound) {
    add_words("vetrel event OnA : a$(vetrel_event OnB)\nvetrel event OnB : b$(vetrel_event OnA)\n");
    const std::string answer = answer_to("GET Sentence SHIORI/2.2\r\nEvent: OnA\r\n\r\n");
    std::string expected;
    for (unsigned i = 0; i <= shiori::kMaxInlineNesting; ++i) expected += i % 2 == 0 ? "a" : "b";
    EXPECT_EQ(answer,
              "SHIORI/2.2 200 OK\r\nSentence: " + expected + "\r\nCharset: Shift_JIS\r\n\r\n");
    EXPECT_EQ(count(log_text(), "inline events nested"), 1u);
    EXPECT_TRUE(ghost_.expansion_scratch.idle());
}

// The bound on recursion counts from the request's own event: a chain of
// distinct events runs past it until an event comes back.
TEST_F(Expansion, EventThatComesBackDeepInItsChainStopsThere) {
    std::string words;
    for (int k = 1; k <= 10; ++k) {
        words += "vetrel event OnG" + std::to_string(k) + " : " + std::to_string(k) +
                 "$(vetrel_event OnG" + std::to_string(k % 10 + 1) + ")\n";
    }
    add_words(words);
    EXPECT_EQ(answer_to("GET Sentence SHIORI/2.2\r\nEvent: OnG1\r\n\r\n"),
              "SHIORI/2.2 200 OK\r\nSentence: 12345678910\r\nCharset: Shift_JIS\r\n\r\n");
    EXPECT_NE(
        log_text().find("$(vetrel_event OnG1) : inline events nested 9 deep, yields nothing\n"),
        std::string::npos)
        << log_text();
    EXPECT_TRUE(ghost_.expansion_scratch.idle());
}

// The deepest stack the bounds allow: a chain of references to the depth
// limit inside every level of nested inline events.
TEST_F(Expansion, DeepChainsInsideEveryNestedInlineEvent) {
    std::string words = "vetrel event OnDeep : ${e1}$(vetrel_event OnDeep)\n";
    std::string chain;
    for (int k = 1; k <= 100; ++k) {
        words += "e" + std::to_string(k) + " : " + "${e" + std::to_string(k + 1) + "}" +
                 (k <= 98 ? "." : "") + "\n";
        if (k <= 98) chain += ".";
    }
    add_words(words);
    std::string expected;
    for (unsigned i = 0; i <= shiori::kMaxInlineNesting; ++i) expected += "e99}" + chain;
    EXPECT_EQ(answer_to("GET Sentence SHIORI/2.2\r\nEvent: OnDeep\r\n\r\n"),
              "SHIORI/2.2 200 OK\r\nSentence: " + expected + "\r\nCharset: Shift_JIS\r\n\r\n");
}

// Mended: a word that refers to its own entry twice doubles the work at
// every level, about 2^98 references within the depth limit.  One request
// now spends a bounded number of references; the reference that ran past the
// budget yields nothing, like a missing entry.
TEST_F(Expansion, DoublingReferenceStopsAtTheRequestsBudget) {
    log_warnings_only();
    add_words("a : x${a}${a}\nb : B\n");
    EXPECT_EQ(expand("before ${a} after"), "before  after");
    ghost_.shiori_log.close();
    EXPECT_EQ(count(log_text(), "expansion limit"), 1u);
    // The next request has a budget of its own.
    EXPECT_EQ(expand("${b}"), "B");
}

TEST_F(Expansion, LongWordsCountAgainstTheBytesOfTheBudget) {
    log_warnings_only();
    add_words("big : " + std::string(1 << 20, 'z') + "\n");
    std::string text;
    for (int i = 0; i < 20; ++i) text += "${big}";
    const std::string result = expand(text);
    ghost_.shiori_log.close();
    // The words inserted before the budget ran out stay.
    EXPECT_LT(result.size(), std::size_t{20} << 20);
    EXPECT_GT(result.size(), 0u);
    EXPECT_EQ(result.find_first_not_of('z'), std::string::npos);
    EXPECT_EQ(count(log_text(), "expansion limit"), 1u);
}

struct FloodCase {
    const char* label;
    friend void PrintTo(const FloodCase& c, std::ostream* os) { *os << c.label; }
    std::string dictionary;
    std::string reference0;
    std::string answer;
};

class InlineEventFlood : public Expansion, public testing::WithParamInterface<FloodCase> {};

// Mended: every inline event runs the script, and the steps of the budget let
// one request run it tens of thousands of times (seconds, and hundreds of
// megabytes of traces).  One request now dispatches at most kInlineEvents
// inline events, the request's own two passes come on top, and what was cut
// yields nothing.
TEST_P(InlineEventFlood, RunsTheScriptABoundedNumberOfTimes) {
    log_warnings_only();
    add_words(GetParam().dictionary);
    EXPECT_EQ(answer_to("GET SHIORI/3.0\r\nID: OnTest\r\nReference0: " + GetParam().reference0 +
                        "\r\n\r\n"),
              GetParam().answer);
    EXPECT_EQ(runner_.executed.size(), shiori::kInlineEvents + 2);
    ghost_.shiori_log.close();
    EXPECT_EQ(count(log_text(), "expansion limit"), 1u);
    // The next request has a budget of its own.
    runner_.executed.clear();
    EXPECT_EQ(expand("$(vetrel_event OnY)"), "y");
    EXPECT_EQ(runner_.executed.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Table, InlineEventFlood,
    testing::Values(FloodCase{"reference_tree_with_an_inline_event_of_200_words",
                              "t : $(vetrel_event OnX)${t}${t}\n"
                              "vetrel event OnTest : ${System.Request.Reference0}${t}\n"
                              "vetrel event OnY : y\n",
                              "$(vetrel_event OnX" + repeated(" a", 199) + ")",
                              "SHIORI/3.0 204 No Content\r\nCharset: Shift_JIS\r\n\r\n"},
                    FloodCase{
                        "inline_events_side_by_side",
                        "vetrel event OnTest : " + repeated("$(vetrel_event OnY)", 1500) +
                            "\nvetrel event OnY : y\n",
                        "",
                        "SHIORI/3.0 200 OK\r\nValue: " + std::string(shiori::kInlineEvents, 'y') +
                            "\r\nCharset: Shift_JIS\r\n\r\n"}),
    [](const testing::TestParamInfo<FloodCase>& info) { return std::string(info.param.label); });

// Mended: every warning about a missing entry copies the rest of the text, so
// N of them in one sentence wrote about 2N^2 bytes (72 MB for N = 3,000).  The
// warnings of one request now stop at kWarningBytes, with one line saying so;
// below that every warning is written as it was.
TEST_F(Expansion, WarningsOfOneRequestStopAtTheirBound) {
    ghost_.shiori_log.set_level(1);
    for (std::size_t missing : {100u, 3000u}) {
        const std::string text = repeated("${m}", missing);
        std::string expected;
        std::uint64_t written = 0;
        for (std::size_t i = 0; i < missing; ++i) {
            const std::string warning = kWarning + text.substr(4 * i) + kNoEntry;
            if (written + warning.size() > shiori::kWarningBytes) {
                expected +=
                    kWarning + "warnings of this request exceed 1 MiB: the rest are left out\n";
                break;
            }
            written += warning.size();
            expected += warning;
        }
        testsupport::write_file(folder_.file("log.txt"), "");
        EXPECT_EQ(expand(text), "");
        const std::string log = log_text();
        // Not EXPECT_EQ: a difference would print megabytes.
        EXPECT_TRUE(log == expected) << missing << " missing entries: " << log.size()
                                     << " bytes logged, " << expected.size() << " expected";
        EXPECT_LE(log.size(), shiori::kWarningBytes + 100) << missing;
    }
    EXPECT_EQ(count(log_text(), "left out"), 1u);
}

}  // namespace
