/*
 * Google Test checks of the event-condition functions. The Condition table runs
 * check_event_condition on a condition string against a request built by with_references and
 * expects 1 or 0. MatchReferencePattern inspects the digit expression that match_reference_pattern
 * appends, where each operand has become 0 or 1. The Eval table runs eval_condition on such digit
 * expressions. EvalMalformed feeds broken input and requires only a result of 0 or 1.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shiori/data/event_condition.h"
#include "shiori/data/s20_data.h"

namespace {

using shiori::check_event_condition;
using shiori::eval_condition;
using shiori::s20_data;

// Shift_JIS text written as byte escapes. The table expects a double-byte character to match as a
// whole, even where its trail byte equals an operator or a bracket.
const std::string kHai = "\x82\xcd\x82\xa2";          // はい
const std::string kIie = "\x82\xa2\x82\xa2\x82\xa6";  // いいえ
const std::string kPo = "\x83\x7c";                   // ポ: second byte is '|'
const std::string kZo = "\x83\x5d";                   // ゾ: second byte is ']'

// Sets references 0, 1, ... in order through set_reference. An empty list leaves the request with
// none, so every referenceN reads as missing, which the table treats like an empty reference.
s20_data with_references(const std::vector<std::string>& references) {
    s20_data request;
    for (std::size_t i = 0; i < references.size(); ++i) {
        request.set_reference(references[i], static_cast<std::int32_t>(i));
    }
    return request;
}

// "reference0[o0|o1|...|o<n-1>&!o7]": a term of n operands, o7 twice.
std::string many_operands(int n) {
    // n of 3 gives "reference0[o0|o1|o2&!o7]". Because operators run from the left, the trailing
    // &!o7 applies to the whole or-chain, so o7 fails and every other listed operand holds; the
    // table checks this with both 20 and 40 operands.
    std::string pattern;
    for (int i = 0; i < n; ++i) pattern += (i > 0 ? "|o" : "o") + std::to_string(i);
    return "reference0[" + pattern + "&!o7]";
}

// One row: label names the instance and its printout, condition is the text checked, references
// fill the request, and holds is the expected 1 or 0.
struct ConditionCase {
    const char* label;
    // Lets Google Test print the label rather than the struct's raw bytes when a case fails.
    friend void PrintTo(const ConditionCase& c, std::ostream* os) { *os << c.label; }
    std::string condition;
    std::vector<std::string> references;
    int holds;
};

class Condition : public testing::TestWithParam<ConditionCase> {};

TEST_P(Condition, HoldsAsExpected) {
    const ConditionCase& c = GetParam();
    EXPECT_EQ(check_event_condition(c.condition, with_references(c.references)), c.holds);
}

// In these rows, pattern operators bind left to right with no precedence: a|b&c is (a|b)&c, so
// both a and c give 0. Blanks inside an operand belong to it. Text that does not start with
// lowercase reference ends the check with the terms read so far. A reference term without a
// number, an operand or its closing bracket makes the condition fail.
INSTANTIATE_TEST_SUITE_P(
    Table, Condition,
    testing::Values(
        ConditionCase{"empty_holds", "", {}, 1}, ConditionCase{"blanks_only_hold", "  \t ", {}, 1},
        ConditionCase{"equal", "reference0[a]", {"a"}, 1},
        ConditionCase{"case_counts", "reference0[a]", {"A"}, 0},
        ConditionCase{"missing_reference_is_empty", "reference0[a]", {}, 0},
        ConditionCase{"not_on_missing_reference", "reference0[!a]", {}, 1},
        ConditionCase{"or_first", "reference0[a|b]", {"a"}, 1},
        ConditionCase{"or_second", "reference0[a|b]", {"b"}, 1},
        ConditionCase{"or_neither", "reference0[a|b]", {"c"}, 0},
        ConditionCase{"comma_is_and", "reference0[a,b]", {"a"}, 0},
        ConditionCase{"ampersand_is_and", "reference0[a&b]", {"b"}, 0},
        ConditionCase{"left_to_right_a_or_b_and_c", "reference0[a|b&c]", {"a"}, 0},
        ConditionCase{"left_to_right_c", "reference0[a|b&c]", {"c"}, 0},
        ConditionCase{"parentheses_group", "reference0[a|(b&c)]", {"a"}, 1},
        ConditionCase{"not_binds_to_the_group", "reference0[!(a|b)]", {"b"}, 0},
        ConditionCase{"not_then_and", "reference0[!a&b]", {"b"}, 1},
        ConditionCase{"double_not", "reference0[!!a]", {"a"}, 1},
        ConditionCase{"and_not", "reference0[a&!b]", {"a"}, 1},
        ConditionCase{"group_and_not", "reference0[( a | b ) & !c]", {"b"}, 1},
        ConditionCase{"group_and_not_fails", "reference0[(a|b)&!c]", {"c"}, 0},
        ConditionCase{
            "inner_blank_is_part_of_operand", "reference0[good morning]", {"good morning"}, 1},
        ConditionCase{"inner_blank_whole_text_only", "reference0[good morning]", {"good"}, 0},
        ConditionCase{"two_terms_both", "reference0[a] reference1[b]", {"a", "b"}, 1},
        ConditionCase{"two_terms_second_fails", "reference0[a] reference1[b]", {"a", "x"}, 0},
        ConditionCase{"two_terms_without_blank", "reference0[a]reference1[b]", {"a", "b"}, 1},
        ConditionCase{
            "other_text_ends_the_check", "reference0[a] foo reference1[b]", {"a", "x"}, 1},
        ConditionCase{"other_text_after_a_failed_term", "reference0[a] foo", {"x"}, 0},
        ConditionCase{"capital_r_is_other_text", "Reference0[a]", {"x"}, 1},
        ConditionCase{"no_number", "reference [a]", {"a"}, 0},
        ConditionCase{"letters_for_number", "referencex[a]", {"a"}, 0},
        ConditionCase{"word_before_bracket", "reference0 x[a]", {"a"}, 0},
        ConditionCase{"empty_pattern", "reference0[]", {""}, 0},
        ConditionCase{"blank_pattern", "reference0[  ]", {""}, 0},
        ConditionCase{"no_closing_bracket", "reference0[a", {"a"}, 0},
        ConditionCase{"nothing_after_number", "reference0", {"a"}, 0},
        ConditionCase{"blank_before_bracket", "reference0 [a]", {"a"}, 1},
        ConditionCase{"tab_before_bracket", "reference0\t[a]", {"a"}, 1},
        ConditionCase{"two_digit_number",
                      "reference12[x]",
                      {"", "", "", "", "", "", "", "", "", "", "", "", "x"},
                      1},
        ConditionCase{"number_beyond_references", "reference12[x]", {"x"}, 0},
        ConditionCase{"huge_number_is_a_missing_reference", "reference99999999999[!a]", {"a"}, 1},
        ConditionCase{"japanese_first", "reference0[" + kHai + "|" + kIie + "]", {kHai}, 1},
        ConditionCase{"japanese_second", "reference0[" + kHai + "|" + kIie + "]", {kIie}, 1},
        ConditionCase{"japanese_neither", "reference0[" + kHai + "|" + kIie + "]", {"hai"}, 0},
        ConditionCase{"second_byte_bar_is_no_operator", "reference0[" + kPo + "]", {kPo}, 1},
        ConditionCase{"second_byte_bracket_closes_nothing", "reference0[" + kZo + "]", {kZo}, 1},
        // The pattern token drops the quotes before operands are cut.
        ConditionCase{"quotes_vanish_before_operands", "reference0[\"a|b\"]", {"a|b"}, 0},
        ConditionCase{"quoted_pattern_still_an_or", "reference0[\"a|b\"]", {"b"}, 1},
        ConditionCase{"quoted_bracket", "reference0[\"x]y\"]", {"x]y"}, 1},
        ConditionCase{"operator_without_operand_fails_cleanly", "reference0[a||b]", {"c"}, 0},
        // One reference equals every operand of the same text at once.
        ConditionCase{"same_operand_and_not_itself", "reference0[a&!a]", {"a"}, 0},
        ConditionCase{"same_operand_or_not_itself", "reference0[a|!a]", {"a"}, 1},
        ConditionCase{"few_operands_repeated_one", many_operands(20), {"o7"}, 0},
        ConditionCase{"few_operands_other_one", many_operands(20), {"o19"}, 1},
        ConditionCase{"few_operands_none", many_operands(20), {"x"}, 0},
        ConditionCase{"many_operands_repeated_one", many_operands(40), {"o7"}, 0},
        ConditionCase{"many_operands_other_one", many_operands(40), {"o39"}, 1},
        ConditionCase{"many_operands_none", many_operands(40), {"x"}, 0}),
    [](const testing::TestParamInfo<ConditionCase>& info) {
        // Test names come from the labels, so each label must be unique and made only of letters,
        // digits and underscores.
        return std::string(info.param.label);
    });

TEST(MatchReferencePattern, OperandsBecomeDigitsOperatorsStay) {
    // The operands a, b and c are compared with reference b and become 0, 1 and 0. Blanks are
    // dropped, operators and parentheses stay, and the result is appended after the existing
    // prefix.
    std::string expression = "prefix:";
    shiori::match_reference_pattern(expression, " ( a | b ) & !c ", "b");
    EXPECT_EQ(expression, "prefix:(0|1)&!0");
    expression.clear();
    // Called directly, the quoted x,y stays one operand, so its comma is no operator. kPo equals
    // the reference and becomes 1, while kHai becomes 0.
    shiori::match_reference_pattern(expression, kHai + "|" + kPo + "&\"x,y\"", kPo);
    EXPECT_EQ(expression, "0|1&0");
    expression.clear();
    shiori::match_reference_pattern(expression, "a", "");
    EXPECT_EQ(expression, "0");  // an operand never equals the empty reference
}

// A well-formed digit expression and the value eval_condition should give for it.
struct EvalCase {
    const char* label;
    friend void PrintTo(const EvalCase& c, std::ostream* os) { *os << c.label; }
    std::string expression;
    int value;
};

class Eval : public testing::TestWithParam<EvalCase> {};

TEST_P(Eval, WellFormedExpressions) {
    EXPECT_EQ(eval_condition(GetParam().expression), GetParam().value);
}

// All operators share one precedence and run from the left: 1|0&0 is (1|0)&0 = 0, and 0&0|1 is
// (0&0)|1 = 1. A comma acts as and, ^ as exclusive or, and ! applies to the next value or group.
// An unclosed group is closed at the end, and an expression with no value gives 0.
INSTANTIATE_TEST_SUITE_P(
    Table, Eval,
    testing::Values(
        EvalCase{"one", "1", 1}, EvalCase{"zero", "0", 0}, EvalCase{"lone_operator", "|", 0},
        EvalCase{"empty", "", 0}, EvalCase{"no_values", "()", 0}, EvalCase{"or", "0|1", 1},
        EvalCase{"and", "1&0", 0}, EvalCase{"comma", "1,1", 1}, EvalCase{"xor", "1^1", 0},
        EvalCase{"xor_differ", "0^1", 1}, EvalCase{"same_precedence_from_the_left", "1|0&0", 0},
        EvalCase{"from_the_left_again", "0&0|1", 1}, EvalCase{"group", "1|(0&0)", 1},
        EvalCase{"not_group", "!(0|1)", 0}, EvalCase{"not_before_and", "!1&0", 0},
        EvalCase{"not_after_and", "1&!0", 1}, EvalCase{"nested_groups", "((1|0)&(0|1))&!(0)", 1},
        EvalCase{"open_group_at_the_end", "(1|0", 1}),
    [](const testing::TestParamInfo<EvalCase>& info) { return std::string(info.param.label); });

// Malformed expressions and patterns: whatever they give, it is 0 or 1, and
// the sanitizer build proves the stacks are never left.
TEST(EvalMalformed, StaysWithinItsStacks) {
    // The last entry is built with an explicit length so that the embedded zero byte stays inside
    // the string.
    const std::vector<std::string> expressions = {"||",     "1|",
                                                  "|1",     "&&&&&&&&1",
                                                  "))))1",  "1))))",
                                                  "((((",   "!",
                                                  "!!!!!!", ")(",
                                                  "1)0(1",  "10|",
                                                  "1&&0",   "1!0",
                                                  "(&1)",   "1|)|0",
                                                  "^^",     "1^",
                                                  "0,,",    "!(!(!(",
                                                  "11111",  std::string("1\0|1", 4)};
    // Only the range of each result is checked; these inputs have no expected value.
    for (const std::string& e : expressions) {
        const int value = eval_condition(e);
        EXPECT_TRUE(value == 0 || value == 1) << e;
    }
    const std::vector<std::string> patterns = {
        "reference0[|]",     "reference0[a||b]", "reference0[)))a(((]", "reference0[!]",
        "reference0[((((a]", "reference0[a|]",   "reference0[,&|!()]",  "reference0[a)b(c]"};
    // Each pattern is checked against the single reference a, which some patterns also name as an
    // operand.
    for (const std::string& p : patterns) {
        const int holds = check_event_condition(p, with_references({"a"}));
        EXPECT_TRUE(holds == 0 || holds == 1) << p;
    }
}

}  // namespace
