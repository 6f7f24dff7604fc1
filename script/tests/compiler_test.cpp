/*
 * Exercises the script compiler through CompileFixture: each test compiles a text, then compares
 * the printed trace, the declared symbol types, the error reports or the label-resolved listing
 * with what it expects. Three parameterised suites map scripts to listings, expressions to their
 * postfix instruction order, and faulty scripts to their reports and the code that survived around
 * them. The remaining tests push the limits: the scanner buffer, parser stack depth, the node pool
 * of 1000 nodes and the code array of 5000 instructions, and jumps whose label was never placed.
 * Each test calls compile first; a second compile appends to the same code, and listing() resolves
 * labels before dumping.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "script/opcodes.h"
#include "script/tests/compile_fixture.h"

namespace {

using scripttest::CompileFixture;

// "行目" (line number)
const std::string kLineWord = "\x8d\x73\x96\xda";

std::string parse_error_report(int line) {
    char number[8];
    std::snprintf(number, sizeof number, "%5d", line);
    return "#== ERROR ==#\nVetrel Script: " + std::string(number) + kLineWord + " parse error\n\n";
}

// Counts occurrences by resuming each search one character after the last hit, so overlapping ones
// count as well: "aa" occurs twice in "aaa".
int count_of(const std::string& text, const std::string& part) {
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// The label is used only by PrintTo, so a failing case shows its name in the test output instead
// of a byte dump of the whole struct.
struct ListingCase {
    const char* label;
    friend void PrintTo(const ListingCase& c, std::ostream* os) { *os << c.label; }
    std::string script;
    std::string listing;
};

class CompiledListing : public CompileFixture, public testing::WithParamInterface<ListingCase> {};

// listing() resolves labels first, so each jump's operand in the expected text is the code index
// of its OP_LBL, not a label number.
TEST_P(CompiledListing, DumpShowsTheInstructions) {
    const ListingCase& c = GetParam();
    // On failure, output_ shows the compiler's trace and any error report.
    EXPECT_EQ(compile(c.script), 0) << output_;
    EXPECT_EQ(listing(), c.listing);
}

// Label numbers count up in the order the labels are generated, and each jump lands on its own
// OP_LBL. In if_else_shape, the JPZ at 3 goes to 7 (label 0, the else) and the JP at 6 goes to 10
// (label 1, the end). In the dangling-else case, labels 1 and 2 of the inner if sit inside the
// outer if's label 0 at 15. The and/or case applies OP_AND last, so it reads as a == 1 && (b == 2
// || c != 3). A saoricall array passed without a subscript is preceded by OP_PSHN -1.
INSTANTIATE_TEST_SUITE_P(
    Scripts, CompiledListing,
    testing::Values(
        ListingCase{"if_else_shape", "if (a > 0) b = 1; else b = 2;",
                    "   0  OP_PSHI    a\n"
                    "   1  OP_PSHN    0\n"
                    "   2  OP_GT     \n"
                    "   3  OP_JPZ                7\n"
                    "   4  OP_PSHN    1\n"
                    "   5  OP_POP     b\n"
                    "   6  OP_JP                 10\n"
                    "   7  OP_LBL     0\n"
                    "   8  OP_PSHN    2\n"
                    "   9  OP_POP     b\n"
                    "  10  OP_LBL     1\n"},
        ListingCase{"if_without_else", "if (a != 0) { b = 1; c = 2; }",
                    "   0  OP_PSHI    a\n"
                    "   1  OP_PSHN    0\n"
                    "   2  OP_NEQ    \n"
                    "   3  OP_JPZ                8\n"
                    "   4  OP_PSHN    1\n"
                    "   5  OP_POP     b\n"
                    "   6  OP_PSHN    2\n"
                    "   7  OP_POP     c\n"
                    "   8  OP_LBL     0\n"},
        ListingCase{"dangling_else_binds_the_inner_if",
                    "if (a == 1) if (b == 1) x = 1; else x = 2;",
                    "   0  OP_PSHI    a\n"
                    "   1  OP_PSHN    1\n"
                    "   2  OP_EQ     \n"
                    "   3  OP_JPZ                15\n"
                    "   4  OP_PSHI    b\n"
                    "   5  OP_PSHN    1\n"
                    "   6  OP_EQ     \n"
                    "   7  OP_JPZ                11\n"
                    "   8  OP_PSHN    1\n"
                    "   9  OP_POP     x\n"
                    "  10  OP_JP                 14\n"
                    "  11  OP_LBL     1\n"
                    "  12  OP_PSHN    2\n"
                    "  13  OP_POP     x\n"
                    "  14  OP_LBL     2\n"
                    "  15  OP_LBL     0\n"},
        ListingCase{"else_if_chain", "if (a == 1) x = 1; else if (a == 2) x = 2; else x = 3;",
                    "   0  OP_PSHI    a\n"
                    "   1  OP_PSHN    1\n"
                    "   2  OP_EQ     \n"
                    "   3  OP_JPZ                7\n"
                    "   4  OP_PSHN    1\n"
                    "   5  OP_POP     x\n"
                    "   6  OP_JP                 19\n"
                    "   7  OP_LBL     0\n"
                    "   8  OP_PSHI    a\n"
                    "   9  OP_PSHN    2\n"
                    "  10  OP_EQ     \n"
                    "  11  OP_JPZ                15\n"
                    "  12  OP_PSHN    2\n"
                    "  13  OP_POP     x\n"
                    "  14  OP_JP                 18\n"
                    "  15  OP_LBL     2\n"
                    "  16  OP_PSHN    3\n"
                    "  17  OP_POP     x\n"
                    "  18  OP_LBL     3\n"
                    "  19  OP_LBL     1\n"},
        ListingCase{"conditions_and_or_group_right", "if (a == 1 && b == 2 || c != 3) x = 1;",
                    "   0  OP_PSHI    a\n"
                    "   1  OP_PSHN    1\n"
                    "   2  OP_EQ     \n"
                    "   3  OP_PSHI    b\n"
                    "   4  OP_PSHN    2\n"
                    "   5  OP_EQ     \n"
                    "   6  OP_PSHI    c\n"
                    "   7  OP_PSHN    3\n"
                    "   8  OP_NEQ    \n"
                    "   9  OP_OR     \n"
                    "  10  OP_AND    \n"
                    "  11  OP_JPZ                14\n"
                    "  12  OP_PSHN    1\n"
                    "  13  OP_POP     x\n"
                    "  14  OP_LBL     0\n"},
        ListingCase{"condition_of_bare_expressions", "if (a >= 1 || b && c) x = 1;",
                    "   0  OP_PSHI    a\n"
                    "   1  OP_PSHN    1\n"
                    "   2  OP_GE     \n"
                    "   3  OP_PSHI    b\n"
                    "   4  OP_PSHI    c\n"
                    "   5  OP_AND    \n"
                    "   6  OP_OR     \n"
                    "   7  OP_JPZ                10\n"
                    "   8  OP_PSHN    1\n"
                    "   9  OP_POP     x\n"
                    "  10  OP_LBL     0\n"},
        ListingCase{"parenthesised_conditions", "if ((a < b) && (c <= d)) x = 1;",
                    "   0  OP_PSHI    a\n"
                    "   1  OP_PSHI    b\n"
                    "   2  OP_LS     \n"
                    "   3  OP_PSHI    c\n"
                    "   4  OP_PSHI    d\n"
                    "   5  OP_LE     \n"
                    "   6  OP_AND    \n"
                    "   7  OP_JPZ                10\n"
                    "   8  OP_PSHN    1\n"
                    "   9  OP_POP     x\n"
                    "  10  OP_LBL     0\n"},
        ListingCase{"assignment_mul_before_add", "x = 1 + 2 * 3;",
                    "   0  OP_PSHN    1\n"
                    "   1  OP_PSHN    2\n"
                    "   2  OP_PSHN    3\n"
                    "   3  OP_MUL    \n"
                    "   4  OP_ADD    \n"
                    "   5  OP_POP     x\n"},
        ListingCase{"int_with_initial_value", "int n = -5;",
                    "   0  OP_PSHN    5\n"
                    "   1  OP_MIN    \n"
                    "   2  OP_POP     n\n"},
        ListingCase{"declarations_emit_nothing", "int a; char b; int c[]; char d[];", ""},
        ListingCase{"empty_statement_and_blocks", "; { } { { x = 1; } y = 2; }",
                    "   0  OP_PSHN    1\n"
                    "   1  OP_POP     x\n"
                    "   2  OP_PSHN    2\n"
                    "   3  OP_POP     y\n"},
        ListingCase{"strcpy_to_array_element", "char s[]; strcpy(s[2], \"abc\");",
                    "   0  OP_PSHN    2\n"
                    "   1  OP_PSHP    s\n"
                    "   2  OP_PSHP    abc\n"
                    "   3  OP_STRCPY \n"},
        ListingCase{"saoricall_with_bare_array", "char r[]; saoricall(\"alias\", 2, r);",
                    "   0  OP_PSHP    alias\n"
                    "   1  OP_PSHN    2\n"
                    "   2  OP_PSHN    -1\n"
                    "   3  OP_PSHP    r\n"
                    "   4  OP_SAORICALL\n"},
        ListingCase{"saoricall_in_an_expression", "char r[]; n = saoricall(\"a\", 1 + 1, r) + 1;",
                    "   0  OP_PSHP    a\n"
                    "   1  OP_PSHN    1\n"
                    "   2  OP_PSHN    1\n"
                    "   3  OP_ADD    \n"
                    "   4  OP_PSHN    -1\n"
                    "   5  OP_PSHP    r\n"
                    "   6  OP_SAORICALL\n"
                    "   7  OP_PSHN    1\n"
                    "   8  OP_ADD    \n"
                    "   9  OP_POP     n\n"},
        ListingCase{"string_commands",
                    "char s[]; char t; strcat(t, s[0]); n = strcmp(\"a\", t); n = atoi(itoa(5)); "
                    "sstpsend(\"127.0.0.1\", \"9801\", get_initfiledata(\"key\"));",
                    "   0  OP_PSHI    t\n"
                    "   1  OP_PSHN    0\n"
                    "   2  OP_PSHP    s\n"
                    "   3  OP_STRCAT \n"
                    "   4  OP_PSHP    a\n"
                    "   5  OP_PSHI    t\n"
                    "   6  OP_STRCMP \n"
                    "   7  OP_POP     n\n"
                    "   8  OP_PSHN    5\n"
                    "   9  OP_ITOA   \n"
                    "  10  OP_ATOI   \n"
                    "  11  OP_POP     n\n"
                    "  12  OP_PSHP    127.0.0.1\n"
                    "  13  OP_PSHP    9801\n"
                    "  14  OP_PSHP    key\n"
                    "  15  OP_GET_INITFILEDATA\n"
                    "  16  OP_SSTPSEND\n"},
        ListingCase{"date_rand_entry_refer",
                    "n = date(\"%year\") + rand(6) + entry_refer(\"word\");",
                    "   0  OP_PSHP    %year\n"
                    "   1  OP_DATE   \n"
                    "   2  OP_PSHN    6\n"
                    "   3  OP_RAND   \n"
                    "   4  OP_ADD    \n"
                    "   5  OP_PSHP    word\n"
                    "   6  OP_ENTRY_REFER\n"
                    "   7  OP_ADD    \n"
                    "   8  OP_POP     n\n"},
        ListingCase{"save_and_load", "save(\"f.txt\"); load(s);",
                    "   0  OP_PSHP    f.txt\n"
                    "   1  OP_SAVE   \n"
                    "   2  OP_PSHI    s\n"
                    "   3  OP_LOAD   \n"}));

// Expressions written as the postfix order of their instructions: a
// variable or a number stands for its push, a name for its operator.
struct GroupingCase {
    // label names the case in the test output; expression is inserted into "x = ...;", and postfix
    // is the operands and operator names, separated by spaces.
    const char* label;
    friend void PrintTo(const GroupingCase& c, std::ostream* os) { *os << c.label; }
    std::string expression;
    std::string postfix;
};

// A CompileFixture driven by a GroupingCase parameter.
class ExpressionGrouping : public CompileFixture,
                           public testing::WithParamInterface<GroupingCase> {};

// Each listing line is split into index, opcode and operand. For example, "   3  OP_MUL    " has
// an empty operand and contributes "MUL", while "   0  OP_PSHI    a" contributes "a".
TEST_P(ExpressionGrouping, FollowsTheGrammarsChoices) {
    const GroupingCase& c = GetParam();
    // ASSERT, not EXPECT, so that a failed compile never reaches the listing parser.
    ASSERT_EQ(compile("x = " + c.expression + ";"), 0) << output_;
    std::istringstream lines(listing());
    std::string line, postfix;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string index, name, operand;
        fields >> index >> name >> operand;
        // The closing OP_POP x is the assignment, not part of the expression, so it ends the scan.
        if (name == "OP_POP") break;
        if (!postfix.empty()) postfix += ' ';
        // substr(3) strips the "OP_" prefix from operator names.
        postfix += operand.empty() ? name.substr(3) : operand;
    }
    EXPECT_EQ(postfix, c.postfix);
}

// The binary operators & and | (ANDC, ORC) take everything after them as their right operand,
// while their left operand is only the nearest term. So "a * b & c" is a * (b & c), "a & b + c" is
// a & (b + c), and "-a & b" negates the whole a & b.
INSTANTIATE_TEST_SUITE_P(
    Operators, ExpressionGrouping,
    testing::Values(GroupingCase{"mul_over_add", "a + b * c", "a b c MUL ADD"},
                    GroupingCase{"add_sub_to_the_left", "a - b - c + d", "a b SUB c SUB d ADD"},
                    GroupingCase{"mul_div_to_the_left", "a / b * c", "a b DIV c MUL"},
                    GroupingCase{"parentheses", "(a + b) * c", "a b ADD c MUL"},
                    GroupingCase{"negation_binds_tightest", "-a * b", "a MIN b MUL"},
                    GroupingCase{"amp_takes_all_after_it_mul", "a * b & c", "a b c ANDC MUL"},
                    GroupingCase{"amp_takes_all_after_it_add", "a + b & c", "a b c ANDC ADD"},
                    GroupingCase{"amp_then_add", "a & b + c", "a b c ADD ANDC"},
                    GroupingCase{"amp_then_bar", "a & b | c", "a b c ORC ANDC"},
                    GroupingCase{"bar_then_mul", "a | b * c - d", "a b c MUL d SUB ORC"},
                    GroupingCase{"negated_amp", "-a & b", "a b ANDC MIN"},
                    GroupingCase{"number_and_call_leaves", "2 * atoi(s) & 7",
                                 "2 s ATOI 7 ANDC MUL"}));

// The trace prints each symbol lookup, each instruction stored as index, opcode and operand, and
// each generated label with its number and the index of its jump. The two jumps are stored with
// their label numbers 0 and 1 as operands.
TEST_F(CompileFixture, CompilationTracesEveryInstructionAndLabel) {
    ASSERT_EQ(compile("char r[];\nif (a > 0) saoricall(\"x\", 1, r); else b = 2;"), 0);
    EXPECT_EQ(output_,
              "symbol_look : r\n"
              "set_symbol_type0:0:6\n"
              "set_symbol_type:0:6\n"
              "symbol_look : a\n"
              "ID:1\n"
              "codegenerator[  0]: 24:  1\n"
              "codegenerator[  1]:  3:  0\n"
              "codegenerator[  2]: 35:  8\n"
              "genlabel:0:3\n"
              "codegenerator[  3]: 21:  0\n"
              "xx\n"
              "symbol_look : r\n"
              "codegenerator[  4]: 25:  2\n"
              "codegenerator[  5]:  3:  1\n"
              "hit!!\n"
              "codegenerator[  6]:  3: -1\n"
              "codegenerator[  7]: 25:  0\n"
              "DIM 0 -1\n"
              "codegenerator[  8]: 61:  0\n"
              "genlabel:1:9\n"
              "codegenerator[  9]: 20:  1\n"
              "codegenerator[ 10]:  5:  0\n"
              "symbol_look : b\n"
              "codegenerator[ 11]:  3:  2\n"
              "codegenerator[ 12]:  1:  3\n"
              "codegenerator[ 13]:  5:  1\n");
    // Resolving reports the label count and, for each label, the index of the jump that uses it: 3
    // and 9.
    EXPECT_EQ(resolve(), "label_count: 2\nlabel_count:0:3\nlabel_count:1:9\n");
    // After resolving, the jump at 3 holds index 10 and the jump at 9 holds index 13, in place of
    // label numbers 0 and 1.
    EXPECT_EQ(code_.at(3).operand, 10);
    EXPECT_EQ(code_.at(9).operand, 13);
}

// Declarations store a type on the symbol and emit no code.
TEST_F(CompileFixture, DeclarationsTypeTheirSymbols) {
    ASSERT_EQ(compile("int i; char c; int v[]; char s[]; int n = 1;"), 0);
    EXPECT_EQ(symbols_.get_symbol_type(symbols_.find_symbol("i", 1)), script::TYPE_INT);
    EXPECT_EQ(symbols_.get_symbol_type(symbols_.find_symbol("c", 2)), script::TYPE_CHAR);
    EXPECT_EQ(symbols_.get_symbol_type(symbols_.find_symbol("v", 5)), script::TYPE_INTDIM);
    EXPECT_EQ(symbols_.get_symbol_type(symbols_.find_symbol("s", 6)), script::TYPE_CHARDIM);
    // An initial value does not change the declared type: n stays TYPE_INT.
    EXPECT_EQ(symbols_.get_symbol_type(symbols_.find_symbol("n", 1)), script::TYPE_INT);
}

// "count" first appears as a string constant and is declared as an int only afterwards. The
// declaration turns that same symbol into the int instead of creating a new one.
TEST_F(CompileFixture, ConstantDeclaredLaterAsIntBecomesTheInt) {
    ASSERT_EQ(compile("strcpy(s, \"count\"); int count;"), 0);
    std::int32_t count = symbols_.find_symbol("count", script::TYPE_INT);
    ASSERT_GE(count, 0);
    // strcpy(s, "count") pushes s at index 0, then the constant at index 1.
    EXPECT_EQ(code_.at(1).operand, count) << "the constant pushed is that symbol";
}

// result is what compile must return, report_lines gives the expected line of each report in
// order, and listing is the code that still compiled.
struct ErrorCase {
    const char* label;
    friend void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.label; }
    std::string script;
    int result;
    std::vector<int> report_lines;
    std::string listing;  // what compiled around the errors
};

class CompileErrors : public CompileFixture, public testing::WithParamInterface<ErrorCase> {};

TEST_P(CompileErrors, ReportEachErrorOnceAndCompileTheRest) {
    const ErrorCase& c = GetParam();
    EXPECT_EQ(compile(c.script), c.result);
    std::string reports;
    for (int line : c.report_lines) reports += parse_error_report(line);
    std::string found;
    for (std::size_t at = output_.find("#== ERROR"); at != std::string::npos;
         at = output_.find("#== ERROR", at + 1)) {
        // Each report is cut from "#== ERROR" through its blank line, so trace lines in between
        // are ignored. Each report must therefore appear exactly once and in order.
        found += output_.substr(at, output_.find("\n\n", at) + 2 - at);
    }
    EXPECT_EQ(found, reports) << output_;
    EXPECT_EQ(listing(), c.listing);
}

// x = 1 comes before the bad line and y = 2 after it, so finding both shows that parsing resumed
// past the error.
const std::string kXY =
    "   0  OP_PSHN    1\n"
    "   1  OP_POP     x\n"
    "   2  OP_PSHN    2\n"
    "   3  OP_POP     y\n";

INSTANTIATE_TEST_SUITE_P(
    Scripts, CompileErrors,
    testing::Values(
        ErrorCase{"empty_input", "", 1, {1}, ""},
        ErrorCase{"only_blanks_and_comments", "\n  // nothing\n", 1, {3}, ""},
        ErrorCase{"input_ends_inside_a_statement",
                  "x = 1;\ny = 2",
                  1,
                  {2},
                  "   0  OP_PSHN    1\n"
                  "   1  OP_POP     x\n"},
        ErrorCase{"error_in_line_3_then_good_line_4", "x = 1;\n\nz = ;\ny = 2;\n", 0, {3}, kXY},
        ErrorCase{"several_bad_tokens_one_report", "x = 1;\nz = = = 3 4;\ny = 2;\n", 0, {2}, kXY},
        ErrorCase{"two_errors_two_reports", "a = ;\nx = 1;\nb = );\ny = 2;\n", 0, {1, 3}, kXY},
        ErrorCase{"recovery_at_a_closing_brace", "x = 1;\nz = 1 }\ny = 2;\n", 0, {2}, kXY},
        ErrorCase{"error_inside_a_block", "x = 1;\n{ z = ; y = 2; }\n", 0, {2}, kXY},
        ErrorCase{"comparison_outside_a_condition", "x = 1;\nz = a == b;\ny = 2;\n", 0, {2}, kXY},
        ErrorCase{"bare_expression_as_condition", "x = 1;\nif (a) z = 1;\ny = 2;\n", 0, {2}, kXY},
        ErrorCase{"comparison_and_bare_expression",
                  "x = 1;\nif (a == 1 && b) z = 1;\ny = 2;\n",
                  0,
                  {2},
                  kXY},
        ErrorCase{"bare_expression_and_comparison",
                  "x = 1;\nif (a && b == 1) z = 1;\ny = 2;\n",
                  0,
                  {2},
                  kXY},
        ErrorCase{"array_declared_twice", "char s[];\nx = 1;\nchar s[];\ny = 2;\n", 0, {3}, kXY},
        ErrorCase{"subscript_must_be_a_number",
                  "char s[];\nx = 1;\nstrcpy(s[i], t);\ny = 2;\n",
                  0,
                  {3},
                  kXY},
        ErrorCase{"itoa_is_no_expression", "x = 1;\nz = itoa(3);\ny = 2;\n", 0, {2}, kXY},
        ErrorCase{"lone_cr", "x = 1;\nz = \r3;\ny = 2;\n", 0, {2}, kXY},
        ErrorCase{"byte_above_7f_outside_strings", "x = 1;\nz = \x82\xa0;\ny = 2;\n", 0, {2}, kXY},
        ErrorCase{"nul_byte_does_not_end_the_script",
                  testsupport::bytes("x = 1;\nz = \0;\ny = 2;\n"),
                  0,
                  {2},
                  kXY},
        ErrorCase{"line_feed_inside_a_string_counts",
                  "x = 1;\nstrcpy(s, \"a\nb\") z;\ny = 2;\n",
                  0,
                  {3},
                  kXY}));

// A single token of kBufferSize 'w' characters overflows the scanner's buffer.
TEST_F(CompileFixture, ScannerFailureEndsTheCompilationWithoutAParseError) {
    testing::internal::CaptureStderr();
    // The scanner writes its message to stderr, not stdout, so stderr is captured separately.
    int result =
        compile("x = 1;\ny = " + std::string(script::Scanner::kBufferSize, 'w') + ";\nz = 2;\n");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "input buffer overflow, can't enlarge buffer because scanner uses REJECT\n");
    EXPECT_EQ(result, 1);
    EXPECT_EQ(output_.find("#== ERROR"), std::string::npos) << output_;
    EXPECT_EQ(listing(),
              "   0  OP_PSHN    1\n"
              "   1  OP_POP     x\n");
}

// 300 nested blocks fit in the parser stack, and braces add no instructions, leaving only the 2 of
// x = 1.
TEST_F(CompileFixture, NestingWithinTheParserStackCompiles) {
    std::string script = std::string(300, '{') + "x = 1;" + std::string(300, '}');
    EXPECT_EQ(compile(script), 0);
    EXPECT_EQ(code_.code_count(), 2);
}

// 401 nested blocks exceed the stack and end the compilation with 2, not the 1 of an input error.
TEST_F(CompileFixture, NestingDeeperThan400IsAStackOverflow) {
    std::string script = "x = 1;\n" + std::string(401, '{') + "y = 2;" + std::string(401, '}');
    EXPECT_EQ(compile(script), 2);
    char number[8];
    std::snprintf(number, sizeof number, "%5d", 2);
    EXPECT_EQ(count_of(output_, "#== ERROR =="), 1);
    EXPECT_NE(output_.find("#== ERROR ==#\nVetrel Script: " + std::string(number) + kLineWord +
                           " parser stack overflow\n\n"),
              std::string::npos);
    EXPECT_EQ(code_.code_count(), 2) << "what came before stays";
}

// open_log(0) turns on the script log at level 0, and the parse error report is written there as
// well as to stdout.
TEST_F(CompileFixture, ParseErrorReportGoesToTheScriptLog) {
    open_log(0);
    compile("x = 1;\ny = ;\n");
    EXPECT_NE(log_text().find(parse_error_report(2)), std::string::npos);
}

// Joins terms ones with "+": 3 gives "1+1+1". That is terms leaves and terms - 1 additions, 2 *
// terms - 1 nodes in all.
std::string long_sum(int terms) {
    std::string sum = "1";
    for (int i = 1; i < terms; ++i) sum += "+1";
    return sum;
}

// "nodeエリアが足りません" (the node area is not large enough)
const std::string kNodeAreaFull =
    "node\x83\x47\x83\x8a\x83\x41\x82\xaa\x91\xab\x82\xe8\x82\xdc\x82\xb9\x82\xf1\n";

TEST_F(CompileFixture, StatementBeyondTheNodeAreaCompilesToNothing) {
    // 600 terms need 1199 nodes.
    ASSERT_EQ(compile("x = 1;\nz = " + long_sum(600) + ";\ny = 2;\n"), 0);
    // 199 messages: the 1199 nodes needed exceed the pool of 1000 by 199.
    EXPECT_EQ(count_of(output_, kNodeAreaFull), 199);
    EXPECT_EQ(listing(), kXY);
    // The pool was reset for the next statement.
    ASSERT_EQ(compile("w = " + long_sum(500) + ";"), 0);
    // 500 terms need 999 nodes, which fit: 500 pushes, 499 additions and one pop make 1000
    // instructions, added to the 4 of x and y.
    EXPECT_EQ(code_.code_count(), 4 + 1000);
}

// The oversized condition compiles to a bare push of 0, so its JPZ always takes the else branch.
TEST_F(CompileFixture, ConditionBeyondTheNodeAreaIsFalse) {
    ASSERT_EQ(compile("if (a == " + long_sum(600) + ") x = 1; else y = 2;"), 0);
    EXPECT_EQ(listing(),
              "   0  OP_PSHN    0\n"
              "   1  OP_JPZ                5\n"
              "   2  OP_PSHN    1\n"
              "   3  OP_POP     x\n"
              "   4  OP_JP                 8\n"
              "   5  OP_LBL     0\n"
              "   6  OP_PSHN    2\n"
              "   7  OP_POP     y\n"
              "   8  OP_LBL     1\n");
}

// The second compile continues the code at index 7 and the label numbers at 1, and resolving
// handles both parts as one program.
TEST_F(CompileFixture, SecondCompilationAppends) {
    ASSERT_EQ(compile("if (a > 0) x = 1;\n"), 0);
    ASSERT_EQ(compile("if (b > 0) y = 2;\n"), 0);
    EXPECT_EQ(listing(),
              "   0  OP_PSHI    a\n"
              "   1  OP_PSHN    0\n"
              "   2  OP_GT     \n"
              "   3  OP_JPZ                6\n"
              "   4  OP_PSHN    1\n"
              "   5  OP_POP     x\n"
              "   6  OP_LBL     0\n"
              "   7  OP_PSHI    b\n"
              "   8  OP_PSHN    0\n"
              "   9  OP_GT     \n"
              "  10  OP_JPZ                13\n"
              "  11  OP_PSHN    2\n"
              "  12  OP_POP     y\n"
              "  13  OP_LBL     1\n");
    // Each text is one line ending in a line feed, so after two compiles the counter stands at 3.
    EXPECT_EQ(scanner_.line(), 3) << "the line counter goes on";
}

// An if whose closing brace never comes leaves its jump without a label;
// as a code index the label number would send the run back to the start.
TEST_F(CompileFixture, JumpLeftWithoutItsLabelEndsTheProgram) {
    open_log(0);
    // The block never closes, so the input ends in an error and compile returns 1.
    ASSERT_EQ(compile("x = 1;\nif (a > 0) {\n y = 2;\n"), 1);
    // 8 instructions: 2 for x = 1, then a, 0, GT and the JPZ at 5, then the 2 of y = 2.
    EXPECT_EQ(code_.code_count(), 8);
    std::string warning =
        "#== Warning ==#\nresolve_labels : label 0 of the jump at 5 was never placed; the jump "
        "now ends the program (7)\n\n";
    // Resolve prints the warning to stdout and to the script log, and gives the jump operand 7 as
    // the warning states.
    EXPECT_EQ(resolve(), "label_count: 1\nlabel_count:0:5\n" + warning);
    EXPECT_EQ(code_.at(5).op, script::OP_JPZ);
    EXPECT_EQ(code_.at(5).operand, 7);
    EXPECT_EQ(log_text().find(warning) != std::string::npos, true);
}

TEST_F(CompileFixture, CodeArrayStopsAt5000Instructions) {
    std::string script;
    // 2600 two-instruction statements ask for 5200 slots.
    for (int i = 0; i < 2600; ++i) script += "x = 1;\n";
    ASSERT_EQ(compile(script), 0);
    // The array keeps only its first kCapacity instructions, and the dump header shows that count.
    EXPECT_EQ(code_.code_count(), script::Code::kCapacity);
    EXPECT_NE(dump().find("code_count:5000L\n"), std::string::npos);
    std::string lines = listing();
    EXPECT_EQ(count_of(lines, "\n"), 5000);
    // Index 4999, the last slot, holds the pop of the 2500th statement; four digits fill the index
    // column, so no spaces come before it.
    EXPECT_NE(lines.find("\n4999  OP_POP     x\n"), std::string::npos);
}

// A full array drops the OP_LBL of a jump stored just before the limit.
TEST_F(CompileFixture, FullCodeArrayLeavesNoJumpOutsideTheCode) {
    std::string script;
    // 4994 instructions leave room for the if's a, 0 and GT, the JPZ at 4997 and the 2
    // instructions of x = 1, which fill slots 4998 and 4999.
    for (int i = 0; i < 2497; ++i) script += "x = 1;\n";  // 4994 instructions
    script += "if (a > 0) { x = 1; y = 2; } else z = 3;\nif (b > 0) w = 4;\n";
    ASSERT_EQ(compile(script), 0);
    ASSERT_EQ(code_.code_count(), 5000);
    std::string resolved = resolve();
    EXPECT_EQ(code_.at(4997).op, script::OP_JPZ);
    // The jump's label never fits in the array, so the jump is resolved to 4999, the last index.
    EXPECT_EQ(code_.at(4997).operand, 4999);
    // Everything after x = 1, including the else jump and the second if, was dropped, so only this
    // one jump lacks its label.
    EXPECT_EQ(count_of(resolved, "#== Warning ==#"), 1) << "the later jumps were never stored";
    // Every stored jump must point forward and stay inside the stored code.
    for (std::int32_t i = 0; i < code_.code_count(); ++i) {
        if (code_.at(i).op == script::OP_JP || code_.at(i).op == script::OP_JPZ) {
            EXPECT_GE(code_.at(i).operand, i);
            EXPECT_LT(code_.at(i).operand, code_.code_count());
        }
    }
}

}  // namespace
