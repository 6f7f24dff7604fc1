// The dictionary: its file format, and the random choices of words and
// event answers checked against the generator's oracle, std::mt19937.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "shiori/data/dic_data.h"
#include "shiori/data/dic_file.h"
#include "shiori/data/logcode.h"
#include "shiori/data/random.h"
#include "shiori/data/s20_data.h"
#include "shiori/data/scramble.h"
#include "testing/test_support.h"

namespace {

using shiori::dic_data;
using shiori::s20_data;

// A fixed seed lets an std::mt19937 oracle seeded alike reproduce the numbers that shiori::MtState
// yields.
const std::uint32_t kSeed = 4321;
const int kDraws = 200;

// 1 when kDraws draws of choose() give exactly the words that the oracle's
// numbers pick from expected, in the generator's order; an empty expected
// list means every draw finds nothing and draws no number.
testing::AssertionResult draws_from(
    const std::vector<std::string>& expected,
    const std::function<int(std::string&, shiori::MtState&)>& choose) {
    // mt and the oracle start from the same seed. Each successful choice must consume one number
    // from mt, matched here by one oracle() call.
    shiori::MtState mt;
    shiori::mt_seed(mt, kSeed);
    std::mt19937 oracle(kSeed);
    for (int i = 0; i < kDraws; ++i) {
        std::string out = "untouched";
        const int found = choose(out, mt);
        if (expected.empty()) {
            if (found != 0 || out != "untouched") {
                return testing::AssertionFailure() << "found '" << out << "'";
            }
            continue;
        }
        // The index is the 32-bit number times the count, keeping the top 32 bits, which is always
        // below the count. For example, 0x80000000 with 3 candidates gives 1.5, so index 1.
        const std::size_t index =
            static_cast<std::size_t>((std::uint64_t{oracle()} * expected.size()) >> 32);
        if (found != 1 || out != expected[index]) {
            return testing::AssertionFailure()
                   << "draw " << i << ": '" << out << "', expected '" << expected[index] << "'";
        }
    }
    // When nothing may be found, mt must be unmoved. Its next real, scaled by 2^32, must equal the
    // oracle's very first output, which treats mt_real as the raw number over 2^32.
    if (expected.empty() && shiori::mt_real(mt) * 4294967296.0 != oracle()) {
        return testing::AssertionFailure() << "a choice without candidates drew a number";
    }
    return testing::AssertionSuccess();
}

// Wraps pick_word for a single name. The view is copied only on success, so a failure leaves the
// sentinel visible to draws_from.
testing::AssertionResult entry_is(const dic_data& dictionary, const std::string& name,
                                  const std::vector<std::string>& words) {
    return draws_from(words, [&](std::string& out, shiori::MtState& mt) {
        std::string_view word;
        const int found = dictionary.pick_word(word, name, mt);
        if (found == 1) out = word;
        return found;
    });
}

// Same wrapping for choose_event_answer, so the sentences drawn for one request can be checked
// against the oracle.
testing::AssertionResult answers_are(const dic_data& dictionary, const s20_data& request,
                                     const std::vector<std::string>& sentences) {
    return draws_from(sentences, [&](std::string& out, shiori::MtState& mt) {
        std::string_view sentence;
        const int found = dictionary.choose_event_answer(sentence, request, mt);
        if (found == 1) out = sentence;
        return found;
    });
}

// references[i] becomes reference i, numbered from 0.
s20_data event_request(const std::string& event, const std::vector<std::string>& references) {
    s20_data request;
    request.set_event(event);
    for (std::size_t i = 0; i < references.size(); ++i) {
        request.set_reference(references[i], static_cast<std::int32_t>(i));
    }
    return request;
}

class DictionaryFile : public testing::Test {
  protected:
    // Reads the text as one dictionary file into dictionary_.
    void read(const std::string& text) {
        testsupport::write_file(ghost_.file("dic.txt"), text);
        shiori::dic_file reader;
        reader.read_dict(dictionary_, log_, ghost_.file("dic.txt"));
    }
    // Switches the log on (DYNAMIC) into log.txt of the ghost folder, leaving
    // out its start lines.
    void log_to_file() {
        log_.set_mode(shiori::logcode::DYNAMIC);
        log_.set_enabled(1);
        log_.open(ghost_.path(), "log.txt");
        testsupport::write_file(ghost_.file("log.txt"), "");
    }
    std::string log_text() const { return testsupport::read_text_file(ghost_.file("log.txt")); }

    testsupport::TempDir ghost_;
    shiori::logcode log_;
    dic_data dictionary_;
};

// Each entry names a word list that must be drawn in stored order; an empty list means pick_word
// must find nothing for that name.
struct FormatCase {
    const char* label;
    friend void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.label; }
    std::string file;
    std::vector<std::pair<std::string, std::vector<std::string>>> entries;
};

class DictionaryFormat : public DictionaryFile, public testing::WithParamInterface<FormatCase> {};

TEST_P(DictionaryFormat, EntriesHoldTheirWordsInOrder) {
    read(GetParam().file);
    for (const auto& [name, words] : GetParam().entries) {
        EXPECT_TRUE(entry_is(dictionary_, name, words)) << name;
    }
}

const std::string kScrambledComment = shiori::scramble_line("#greeting : A");

// Words split on commas with blanks trimmed, and later lines add to an entry in file order. Names
// split on ',' and '&', and only the first blank-separated word of a plain name counts ('good
// morning' gives 'good'). Quotes protect separators; file text x, two backslashes, n, y reads as
// x, newline, y. An open quote swallows the colon, so its line adds nothing. Column-one '#' marks
// a comment, but a scrambled line never does. 'vetrel' followed by anything but 'event' adds
// nothing.
INSTANTIATE_TEST_SUITE_P(
    Table, DictionaryFormat,
    testing::Values(
        FormatCase{"words_by_comma",
                   "greeting : Hello, Good day, Hi\n",
                   {{"greeting", {"Hello", "Good day", "Hi"}}}},
        FormatCase{"lines_add_in_file_order",
                   "a : 1\nb : x\na : 2, 3\n",
                   {{"a", {"1", "2", "3"}}, {"b", {"x"}}}},
        FormatCase{"names_by_comma_and_ampersand",
                   "hi, hello & hey : Yo, Oi\n",
                   {{"hi", {"Yo", "Oi"}}, {"hello", {"Yo", "Oi"}}, {"hey", {"Yo", "Oi"}}}},
        // Each word goes to every name in turn, before the next word.
        FormatCase{"same_entry_named_twice", "a, a : x, y\n", {{"a", {"x", "x", "y", "y"}}}},
        FormatCase{"quoted_names_on_one_line",
                   "\"x,1\" & \"y,2\" : w\n",
                   {{"x,1", {"w"}}, {"y,2", {"w"}}}},
        FormatCase{
            "first_word_of_a_name", "good morning : x\n", {{"good", {"x"}}, {"morning", {}}}},
        FormatCase{
            "blanks_around_words_dropped", "a :   x  ,\ty\t , z\n", {{"a", {"x", "y", "z"}}}},
        FormatCase{"quoted_word_holds_a_comma", "q : \"a, b\", c\n", {{"q", {"a, b", "c"}}}},
        FormatCase{"escaped_newline", "q : \"x\\\\ny\"\n", {{"q", {"x\ny"}}}},
        FormatCase{"quoted_name_holds_separators", "\"a,b:c\" : w\n", {{"a,b:c", {"w"}}}},
        FormatCase{"empty_words_skipped", "a : , x,,\n", {{"a", {"x"}}}},
        FormatCase{"no_colon_adds_nothing", "a x y\nb :\n", {{"a", {}}, {"b", {}}}},
        FormatCase{"open_quote_takes_the_colon",
                   "\"a : x\nb : y\n",
                   {{"\"a", {}}, {"a", {}}, {"b", {"y"}}}},
        FormatCase{"comment_in_column_one",
                   "#greeting : A\n #x : B\n",
                   {{"#greeting", {}}, {"#x", {"B"}}}},
        FormatCase{
            "scrambled_line_is_never_a_comment", kScrambledComment + "\n", {{"#greeting", {"A"}}}},
        FormatCase{"scrambled_and_plain_lines_mix",
                   "a : 1\n" + shiori::scramble_line("a : 2") + "\na : 3\n",
                   {{"a", {"1", "2", "3"}}}},
        FormatCase{"last_line_without_newline", "a : 1\nb : 2", {{"a", {"1"}}, {"b", {"2"}}}},
        FormatCase{"crlf_lines", "a : 1\r\nb : 2\r\n", {{"a", {"1"}}, {"b", {"2"}}}},
        FormatCase{"vetrel_other_than_event_adds_nothing",
                   "vetrel talk : x\nvetrel event : y\n",
                   {{"vetrel", {}}, {"talk", {}}}},
        FormatCase{"japanese_words",
                   "\x82\xcd\x82\xa2 : \x82\xa2\x82\xa2\x82\xa6, b\n",
                   {{"\x82\xcd\x82\xa2", {"\x82\xa2\x82\xa2\x82\xa6", "b"}}}}),
    [](const testing::TestParamInfo<FormatCase>& info) { return std::string(info.param.label); });

// The references given are matched against each line's reference conditions. A sentence without a
// condition is always a candidate, and candidates keep file order. Event names match
// case-sensitively, and several blanks between words are allowed.
TEST_F(DictionaryFile, EventAnswersWithAndWithoutConditions) {
    read(
        "vetrel event OnBoot reference0[a] : X\n"
        "vetrel event OnBoot : Y\n"
        "vetrel  event   OnBoot  reference1[b] : Z\n"
        "vetrel event OnBoot\treference1[b] : T\n");
    EXPECT_TRUE(answers_are(dictionary_, event_request("OnBoot", {"a"}), {"X", "Y"}));
    EXPECT_TRUE(answers_are(dictionary_, event_request("OnBoot", {"c"}), {"Y"}));
    EXPECT_TRUE(answers_are(dictionary_, event_request("OnBoot", {"a", "b"}), {"X", "Y", "Z"}));
    EXPECT_TRUE(answers_are(dictionary_, event_request("onboot", {"a"}), {}));
    EXPECT_TRUE(answers_are(dictionary_, event_request("Other", {}), {}));
    // Only blanks separate the words of a name: a tab belongs to the event.
    EXPECT_TRUE(answers_are(dictionary_, event_request("OnBoot\treference1[b]", {}), {"T"}));
}

// Event names of every length find their answers, however the key is built.
TEST_F(DictionaryFile, EventNamesOfAnyLengthFindTheirAnswers) {
    const std::string fits(51, 'f');  // with "vetrel event ", 64 bytes
    const std::string over(52, 'o');  // 65
    const std::string long_name(300, 'l');
    read("vetrel event " + fits + " : F\nvetrel event " + over + " : O\nvetrel event " + long_name +
         " reference0[a] : L\n");
    EXPECT_TRUE(answers_are(dictionary_, event_request(fits, {}), {"F"}));
    EXPECT_TRUE(answers_are(dictionary_, event_request(over, {}), {"O"}));
    EXPECT_TRUE(answers_are(dictionary_, event_request(long_name, {"a"}), {"L"}));
    // A request one byte longer than a stored name finds nothing, so names never match by prefix.
    EXPECT_TRUE(answers_are(dictionary_, event_request(fits + "f", {}), {}));
}

// Sentences that repeat a condition, between others and in other events,
// keep their places among the candidates.
TEST_F(DictionaryFile, SentencesSharingAConditionKeepTheirOrder) {
    read(
        "vetrel event OnBoot reference0[a] : A1\n"
        "vetrel event OnBoot reference0[b] : B1\n"
        "vetrel event OnBoot : N\n"
        "vetrel event OnBoot reference0[a] : A2, A3\n"
        "vetrel event OnTalk reference0[a] : T\n");
    // The candidates are the sentences whose condition holds, in file order, with the
    // unconditioned N kept in its place between them.
    EXPECT_TRUE(answers_are(dictionary_, event_request("OnBoot", {"a"}), {"A1", "N", "A2", "A3"}));
    EXPECT_TRUE(answers_are(dictionary_, event_request("OnBoot", {"b"}), {"B1", "N"}));
    EXPECT_TRUE(answers_are(dictionary_, event_request("OnTalk", {"a"}), {"T"}));
    EXPECT_TRUE(answers_are(dictionary_, event_request("OnTalk", {"b"}), {}));
}

TEST_F(DictionaryFile, OneLineNamingAnEventTwiceAddsEachSentenceToBothInTurn) {
    // The sentences go to both names in turn. With reference0 'a', both names hold, giving X, X,
    // Y, Y; with 'b', only the unconditioned name is left, giving X, Y.
    read("vetrel event OnBoot reference0[a], vetrel event OnBoot : X, Y\n");
    EXPECT_TRUE(answers_are(dictionary_, event_request("OnBoot", {"a"}), {"X", "X", "Y", "Y"}));
    EXPECT_TRUE(answers_are(dictionary_, event_request("OnBoot", {"b"}), {"X", "Y"}));
}

// Lines that add to many entries in turn, as a large dictionary does.
TEST_F(DictionaryFile, EntriesFilledInTurnKeepTheirOwnWords) {
    // There are 300 entries over three rounds, each line adding two words. Entry ei must end with
    // a0_i, b0_i, a1_i, b1_i, a2_i, b2_i and nothing from its neighbours.
    const int kEntries = 300;
    std::string text;
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < kEntries; ++i) {
            const std::string word = std::to_string(round) + "_" + std::to_string(i);
            text += "e" + std::to_string(i) + " : a" + word + ", b" + word + "\n";
        }
    }
    read(text);
    for (int i = 0; i < kEntries; ++i) {
        std::vector<std::string> words;
        for (int round = 0; round < 3; ++round) {
            const std::string word = std::to_string(round) + "_" + std::to_string(i);
            words.push_back("a" + word);
            words.push_back("b" + word);
        }
        // ASSERT stops at the first wrong entry instead of reporting hundreds of failures.
        ASSERT_TRUE(entry_is(dictionary_, "e" + std::to_string(i), words)) << i;
    }
}

// The event has sentences, but no condition holds, so the choice returns 0 and, by draws_from's
// final check, consumes no number.
TEST_F(DictionaryFile, OnlyFailingConditionsFindNothingAndDrawNothing) {
    read("vetrel event OnBoot reference0[a] : X\nvetrel event OnBoot reference0[b] : Y\n");
    EXPECT_TRUE(answers_are(dictionary_, event_request("OnBoot", {"c"}), {}));
}

// A reference0 of 'x:y' selects K, while 'a' matches neither line. The separators inside the
// brackets therefore belong to the condition and do not split names or values.
TEST_F(DictionaryFile, ConditionsMayHoldSeparatorsInBrackets) {
    read(
        "vetrel event OnKey reference0[(a,b)|x:y|(c&d)] & other : K\n"
        "vetrel event OnKey reference0[a,b&c] : never\n");
    EXPECT_TRUE(answers_are(dictionary_, event_request("OnKey", {"x:y"}), {"K"}));
    EXPECT_TRUE(answers_are(dictionary_, event_request("OnKey", {"a"}), {}));
    // The '&' outside the brackets separates a second name.
    EXPECT_TRUE(entry_is(dictionary_, "other", {"K"}));
}

// pick_word takes a list of names. Both an empty list and two names find nothing and draw no
// number; only a single name succeeds.
TEST_F(DictionaryFile, PickWordWantsExactlyOneName) {
    read("a : 1\nb : 2\n");
    EXPECT_TRUE(draws_from({}, [&](std::string& out, shiori::MtState& mt) {
        return dictionary_.pick_word(out, {}, mt);
    }));
    EXPECT_TRUE(draws_from({}, [&](std::string& out, shiori::MtState& mt) {
        return dictionary_.pick_word(out, {"a", "b"}, mt);
    }));
    EXPECT_TRUE(draws_from({"1"}, [&](std::string& out, shiori::MtState& mt) {
        return dictionary_.pick_word(out, {"a"}, mt);
    }));
}

// The third argument to add_word is a condition, which pick_word ignores, so 'w' is found although
// the condition never holds.
TEST_F(DictionaryFile, ConditionsPlayNoPartInPickWord) {
    dictionary_.add_word("plain", "w", "reference0[never]");
    EXPECT_TRUE(entry_is(dictionary_, "plain", {"w"}));
}

// The same message, naming the full path of the missing file, must reach both stdout and the log.
TEST_F(DictionaryFile, MissingFileIsReportedWithItsPath) {
    log_to_file();
    testsupport::StdoutCapture capture;
    shiori::dic_file reader;
    reader.read_dict(dictionary_, log_, ghost_.file("none.txt"));
    // #== ERROR ==# 辞書ファイル <path> が開けません
    const std::string message = "#== ERROR ==#\n\x8e\xab\x8f\x91\x83\x74\x83\x40\x83\x43\x83\x8b " +
                                ghost_.file("none.txt") +
                                " \x82\xaa\x8a\x4a\x82\xaf\x82\xdc\x82\xb9\x82\xf1\n";
    EXPECT_EQ(capture.take(), message);
    EXPECT_EQ(log_text(), message);
}

// dict and DICT lines feed one list, read in order. The missing none.txt is reported on stdout
// with its path, yet the files around it are still read, so 'a' holds 1 and then 2.
TEST_F(DictionaryFile, LoadConfigReadsEveryDictionaryInOrderAndSkipsMissingOnes) {
    testsupport::write_file(ghost_.file("vetrel.ini"),
                            "dict : one.txt, none.txt\nDICT : two.txt\n");
    testsupport::write_file(ghost_.file("one.txt"), "a : 1\n");
    testsupport::write_file(ghost_.file("two.txt"), "a : 2\n");
    testsupport::StdoutCapture capture;
    shiori::dic_file reader;
    shiori::ini_data config;
    reader.load_config(config, dictionary_, log_, ghost_.path());
    EXPECT_NE(capture.take().find(ghost_.file("none.txt")), std::string::npos);
    EXPECT_TRUE(entry_is(dictionary_, "a", {"1", "2"}));
}

// A second load reads the configuration again into the same objects: the
// list of dictionary files then names every file twice, and all of them are
// read again, so each word is held three times, not twice.
TEST_F(DictionaryFile, SecondLoadHoldsEveryWordThreeTimes) {
    testsupport::write_file(ghost_.file("vetrel.ini"), "dict : one.txt\n");
    testsupport::write_file(ghost_.file("one.txt"), "a : x, y\n");
    shiori::dic_file reader;
    shiori::ini_data config;
    reader.load_config(config, dictionary_, log_, ghost_.path());
    EXPECT_TRUE(entry_is(dictionary_, "a", {"x", "y"}));
    // The dict list now names one.txt twice, and both are read again.
    reader.load_config(config, dictionary_, log_, ghost_.path());
    EXPECT_TRUE(entry_is(dictionary_, "a", {"x", "y", "x", "y", "x", "y"}));
}

}  // namespace
