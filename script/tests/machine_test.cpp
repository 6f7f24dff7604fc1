/*
 * Exercises the stack machine through MachineFixture: most tests compile a script with run, then
 * read the resulting symbol values, the captured trace in output_, or the log text. Parameterised
 * suites cover integer arithmetic, conditions, commands and string arguments, each with a small
 * script and one expected value. Other tests emit instructions directly with codegenerator, which
 * tests jumps, pops and unknown opcodes without the compiler. Those tests capture and discard
 * codegenerator's own printing before rerun, so only the run's trace reaches output_.
 */
#include "script/machine.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "script/opcodes.h"
#include "script/tests/machine_fixture.h"

namespace {

using scripttest::MachineFixture;

// Expected report text for a strcpy whose destination is refused; tests look for it right after
// the instruction prefix "PC    3 : ", so the bytes must match the machine's output exactly.
const char kStrcpyMessage[] =
    "OP_STRCPY:\x83\x52\x83\x73\x81\x5b\x90\xe6\x82\xaa\x83\x7c\x83\x43\x83\x93\x83\x5e\x82\xc5"
    "\x82\xc8\x82\xa2\x81\x42\n";  // コピー先がポインタでない。

// One arithmetic, condition or command case: the script runs after "int x; " is prepended, and
// PrintTo makes gtest print the label instead of the struct's raw bytes in failure messages.
struct ValueCase {
    const char* label;
    friend void PrintTo(const ValueCase& c, std::ostream* os) { *os << c.label; }
    std::string script;
    std::int32_t x;  // the value of x after the run
};

class ScriptValue : public MachineFixture, public testing::WithParamInterface<ValueCase> {};

TEST_P(ScriptValue, RunLeavesX) {
    // The prepended declaration guarantees that x exists, because number() records a failure for a
    // name missing from the symbol table.
    run("int x; " + GetParam().script);
    EXPECT_EQ(int_of("x"), GetParam().x);
}

// Worked numbers: 65537 * 65537 is 2^32 + 131073, so only 131073 survives in 32 bits; 0 -
// 2147483647 - 2 is one below INT_MIN and wraps to INT_MAX. In the last case t is declared a
// string array after it is assigned, and x = 1 shows t then reads as 0.
INSTANTIATE_TEST_SUITE_P(
    Arithmetic, ScriptValue,
    testing::Values(
        ValueCase{"division_truncates", "x = 7 / 2;", 3},
        ValueCase{"negative_division_truncates_toward_zero", "x = -7 / 2;", -3},
        ValueCase{"division_by_zero_gives_zero", "x = 5 / 0;", 0},
        ValueCase{"smallest_over_minus_one_wraps", "m = 0 - 2147483647 - 1; x = m / -1;", INT_MIN},
        ValueCase{"addition_wraps", "x = 2147483647 + 1;", INT_MIN},
        ValueCase{"subtraction_wraps", "x = 0 - 2147483647 - 2;", INT_MAX},
        ValueCase{"multiplication_keeps_low_bits", "x = 65537 * 65537;", 131073},
        ValueCase{"negation_of_smallest_wraps", "m = 0 - 2147483647 - 1; x = -m;", INT_MIN},
        ValueCase{"precedence", "x = 2 + 3 * 4 - 6 / 2;", 11},
        ValueCase{"bitwise_and", "x = 7 & 12;", 4}, ValueCase{"bitwise_or", "x = 5 | 2;", 7},
        ValueCase{"untyped_variable_reads_its_integer", "a = 5; x = a + 1;", 6},
        ValueCase{"string_variable_reads_its_integer", "char s; s = 4; x = s * 2;", 8},
        ValueCase{"string_array_reads_zero", "t = 5; x = t + 1; char t[];", 1}));

// In nested_if_else the else belongs to the inner if: a is 1 and b is 2, so the inner test fails
// and x becomes 2. In logical_or, -5 counts as true.
INSTANTIATE_TEST_SUITE_P(
    Conditions, ScriptValue,
    testing::Values(
        ValueCase{"greater_runs_then_branch", "a = 2; b = 1; x = 5; if (a > b) x = 1;", 1},
        ValueCase{"equal_skips_then_branch", "a = 1; b = 1; x = 5; if (a > b) x = 1;", 5},
        ValueCase{"else_branch", "a = 1; if (a == 2) x = 1; else x = 2;", 2},
        ValueCase{"then_skips_else", "a = 2; if (a == 2) x = 1; else x = 2;", 1},
        ValueCase{"logical_and", "if (3 && 0) x = 1; else x = 2;", 2},
        ValueCase{"logical_or", "if (0 || -5) x = 1; else x = 2;", 1},
        ValueCase{"signed_comparison", "m = 0 - 1; if (m < 1) x = 1; else x = 2;", 1},
        ValueCase{"greater_or_equal", "if (2 >= 2) x = 1; else x = 2;", 1},
        ValueCase{"less_or_equal", "if (3 <= 2) x = 1; else x = 2;", 2},
        ValueCase{"not_equal", "if (3 != 2) x = 1; else x = 2;", 1},
        ValueCase{"and_then_or_groups_right", "if (1 == 1 && 2 == 3 || 4 == 4) x = 1; else x = 2;",
                  1},
        ValueCase{"nested_if_else", "a = 1; b = 2; if (a == 1) if (b == 1) x = 1; else x = 2;", 2},
        ValueCase{"strcmp_in_condition", "if (strcmp(\"a\", \"b\") == -1) x = 1; else x = 2;", 1}));

// strcmp yields only -1, 0 or 1. In the lead-byte case the first byte, 0x82, compares above 'z'
// (0x7a), giving 1. atoi skips leading spaces and stops at the first non-digit. An unknown date
// word overwrites the earlier 7 with 0.
INSTANTIATE_TEST_SUITE_P(
    Commands, ScriptValue,
    testing::Values(
        ValueCase{"strcmp_smaller", "x = strcmp(\"abc\", \"abd\");", -1},
        ValueCase{"strcmp_larger", "x = strcmp(\"b\", \"abc\");", 1},
        ValueCase{"strcmp_empty_texts", "x = strcmp(\"\", \"\");", 0},
        ValueCase{"strcmp_prefix_is_smaller", "x = strcmp(\"ab\", \"abc\");", -1},
        ValueCase{"strcmp_lead_byte_beats_ascii", "x = strcmp(\"\x82\xa0\", \"z\");", 1},
        ValueCase{"atoi_reads_as_atol", "x = atoi(\"  -42xyz\");", -42},
        ValueCase{"atoi_without_digits", "x = atoi(\"abc\");", 0},
        ValueCase{"atoi_of_a_string_variable", "char s; strcpy(s, \"17\"); x = atoi(s);", 17},
        ValueCase{"atoi_of_an_element", "char a[]; strcpy(a[1], \"9\"); x = atoi(a[1]) + 1;", 10},
        ValueCase{"rand_of_one", "x = rand(1);", 0}, ValueCase{"rand_of_zero", "x = rand(0);", 0},
        ValueCase{"date_of_an_unknown_word", "x = 7; x = date(\"%Year\");", 0}));

// Nothing is compiled, so the code array is empty: exec_code still returns 1 and prints no trace
// line.
TEST_F(MachineFixture, EmptyCodeRunsSilently) {
    rerun();
    EXPECT_EQ(output_, "");
}

// Each trace line is printed before its instruction runs and shows the stack left by the previous
// one. The four instructions (push 1, push 2, add, pop into x) give four lines, so the pop's
// effect appears in none of them.
TEST_F(MachineFixture, EveryInstructionTracesOneLine) {
    run("x = 1 + 2;");
    EXPECT_EQ(output_,
              "PC:0 : SP:-1 : \n"
              "PC:1 : SP:0 : 1\n"
              "PC:2 : SP:1 : 2\n"
              "PC:3 : SP:0 : 3\n");
}

// After the pop, slot 0 still holds 42: popping moves the stack pointer but leaves the slot's
// contents. Rerunning the same code stores 42 in x again.
TEST_F(MachineFixture, SlotsKeepTheirContentsBetweenRuns) {
    run("x = 41 + 1;");
    rerun();
    EXPECT_EQ(machine_.stack.get(0).value, 42);
    EXPECT_EQ(int_of("x"), 42);
}

// A jump opcode and the operand it is emitted with, placed at instruction index 2 by the test
// below.
struct JumpCase {
    const char* label;
    friend void PrintTo(const JumpCase& c, std::ostream* os) { *os << c.label; }
    std::int32_t op;
    std::int32_t target;
};

class BadJump : public MachineFixture, public testing::WithParamInterface<JumpCase> {};

// A jump that does not go forward inside the code ends the run: nothing
// after it runs and the run does not loop.
TEST_P(BadJump, EndsTheRun) {
    // Instructions 0 and 1 push zeros, so OP_JPZ has a value to test; the jump is instruction 2,
    // and instructions 3 and 4 would store 7 in x.
    std::int32_t x = symbols_.add_symbol("x", script::TYPE_INT);
    // codegenerator prints as it emits; take() discards that text before rerun opens its own
    // capture.
    testsupport::StdoutCapture quiet;
    code_.codegenerator(script::OP_PSHN, 0);
    code_.codegenerator(script::OP_PSHN, 0);
    code_.codegenerator(GetParam().op, GetParam().target);
    code_.codegenerator(script::OP_PSHN, 7);
    code_.codegenerator(script::OP_POP, x);
    quiet.take();
    rerun();
    // x keeps its initial 0 and no trace line for PC:3 appears, so the run stopped at the jump.
    EXPECT_EQ(int_of("x"), 0);
    EXPECT_EQ(output_.find("PC:3"), std::string::npos) << output_;
}

// With five instructions at indices 0 to 4, targets 0 and 1 lie before the jump, 2 is the jump
// itself, 5000 lies past the end, and -3 is negative.
INSTANTIATE_TEST_SUITE_P(Targets, BadJump,
                         testing::Values(JumpCase{"backwards", script::OP_JP, 0},
                                         JumpCase{"to_itself", script::OP_JP, 2},
                                         JumpCase{"beyond_the_code", script::OP_JP, 5000},
                                         JumpCase{"negative", script::OP_JP, -3},
                                         JumpCase{"conditional_backwards", script::OP_JPZ, 1}));

// The jump at index 0 targets the label at index 3. The test checks only that the run continues
// past the label, where the push and pop still store 9 in x.
TEST_F(MachineFixture, ForwardJumpSkipsToAfterItsTarget) {
    std::int32_t x = symbols_.add_symbol("x", script::TYPE_INT);
    testsupport::StdoutCapture quiet;
    code_.codegenerator(script::OP_JP, 3);
    code_.codegenerator(script::OP_PSHN, 7);
    code_.codegenerator(script::OP_POP, x);
    code_.codegenerator(script::OP_LBL, 0);
    code_.codegenerator(script::OP_PSHN, 9);
    code_.codegenerator(script::OP_POP, x);
    quiet.take();
    rerun();
    EXPECT_EQ(int_of("x"), 9);
}

// Opcodes 2, 99 and -1, and the label, each still get a trace line, and none of them touches the
// stack: SP stays at -1 throughout.
TEST_F(MachineFixture, UnknownOpcodesAndLabelsDoNothing) {
    testsupport::StdoutCapture quiet;
    code_.codegenerator(script::OP_LBL, 3);
    code_.codegenerator(2, 1);
    code_.codegenerator(99, 1);
    code_.codegenerator(-1, 1);
    quiet.take();
    rerun();
    EXPECT_EQ(output_, "PC:0 : SP:-1 : \nPC:1 : SP:-1 : \nPC:2 : SP:-1 : \nPC:3 : SP:-1 : \n");
}

// Both pops find the stack empty. x goes from 5 to 0, and no trace shows SP below -1, so an empty
// pop does not move the pointer further down.
TEST_F(MachineFixture, PopFromAnEmptyStackStoresZero) {
    std::int32_t x = symbols_.add_symbol("x", script::TYPE_INT);
    symbols_.set_symbol_val(x, 5);
    testsupport::StdoutCapture quiet;
    code_.codegenerator(script::OP_POP, x);
    code_.codegenerator(script::OP_POP, x);
    quiet.take();
    rerun();
    EXPECT_EQ(int_of("x"), 0);
    EXPECT_EQ(output_.find("SP:-2"), std::string::npos) << output_;
}

struct UnderflowCase {
    const char* label;
    friend void PrintTo(const UnderflowCase& c, std::ostream* os) { *os << c.label; }
    std::string script;
};

// Each script has a command that takes more slots than its statement pushed; the appended
// statement checks that the stack still works afterwards.
class StackUnderflow : public MachineFixture, public testing::WithParamInterface<UnderflowCase> {};

// Commands that take more slots than the statement pushed read slots below
// the stack; nothing is read or written outside it, and the next statement
// works on a sound stack.
TEST_P(StackUnderflow, NextStatementStillComputes) {
    // y = 1 + 2 runs after the faulty statement, and 3 shows its pushes and add worked on a
    // recovered stack.
    run(GetParam().script + " int y; y = 1 + 2;");
    EXPECT_EQ(int_of("y"), 3);
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, StackUnderflow,
    testing::Values(
        UnderflowCase{"array_declared_after_use", "strcpy(s, \"x\"); char s[];"},
        UnderflowCase{"constant_naming_an_array", "char s[]; strcpy(t, \"s\");"},
        UnderflowCase{"constant_naming_an_array_as_source", "char s[]; char d; strcpy(d, \"s\");"},
        UnderflowCase{"strcat_into_a_late_array", "strcat(s, \"x\"); char s[];"},
        UnderflowCase{"saoricall_with_a_variable_for_the_array", "saoricall(\"a\", 2, z);"},
        UnderflowCase{"sstpsend_of_late_arrays",
                      "sstpsend(a, b, c); char a[]; char b[]; char c[];"},
        UnderflowCase{"strcmp_of_late_arrays", "x = strcmp(a, b); char a[]; char b[];"}));

// Slot 0 holds symbol v (value 9) under each tag from 0 to 6: tags 0, 1, 2 and 5 read the symbol's
// value, tag 3 reads the stored number itself, and tags 4 and 6 read 0. Indices -1 and kSlots lie
// outside the stack and read 0; the capture swallows what those reads print.
TEST_F(MachineFixture, StackIntByTag) {
    std::int32_t v = symbols_.add_symbol("v", script::TYPE_INT);
    symbols_.set_symbol_val(v, 9);
    const std::int32_t expected[] = {9, 9, 9, v, 0, 9, 0};
    for (std::int32_t tag = 0; tag <= 6; ++tag) {
        machine_.stack_set(0, v, tag);
        EXPECT_EQ(machine_.stack_int(0), expected[tag]) << "tag " << tag;
    }
    testsupport::StdoutCapture quiet;
    EXPECT_EQ(machine_.stack_int(-1), 0);
    EXPECT_EQ(machine_.stack_int(script::EvalStack::kSlots), 0);
}

struct TextCase {
    const char* label;
    friend void PrintTo(const TextCase& c, std::ostream* os) { *os << c.label; }
    std::string script;
    std::string d;  // the text of d after the run
};

class StringArgument : public MachineFixture, public testing::WithParamInterface<TextCase> {};

TEST_P(StringArgument, ReadsAs) {
    // The prepended declaration makes d a plain string variable, the destination that each case's
    // strcpy or strcat writes.
    run("char d; " + GetParam().script);
    EXPECT_EQ(str_of("d"), GetParam().d);
}

// An integer variable passes its name, so n gives "n" rather than "3". A constant that names a
// string variable passes that variable's text, "hello". An element past the array's end reads
// empty and overwrites the earlier "z".
INSTANTIATE_TEST_SUITE_P(
    Sources, StringArgument,
    testing::Values(
        TextCase{"constant_reads_its_text", "strcpy(d, \"abc\");", "abc"},
        TextCase{"integer_variable_reads_its_name", "int n; n = 3; strcpy(d, n);", "n"},
        TextCase{"constant_naming_a_string_variable_reads_its_value",
                 "char v; strcpy(v, \"hello\"); strcpy(d, \"v\");", "hello"},
        TextCase{"element", "char a[]; strcpy(a[2], \"x\"); strcpy(d, a[2]);", "x"},
        TextCase{"element_beyond_the_array_is_empty",
                 "char a[]; strcpy(d, \"z\"); strcpy(d, a[4]);", ""},
        TextCase{"text_ends_at_its_first_nul", testsupport::bytes("strcpy(d, \"ab\0cd\");"), "ab"},
        TextCase{"itoa_text", "strcpy(d, itoa(-7));", "-7"},
        TextCase{"itoa_of_an_expression", "strcpy(d, itoa(6 * 7));", "42"},
        TextCase{"strcat", "strcpy(d, \"ab\"); strcat(d, \"cd\");", "abcd"},
        TextCase{"strcat_from_an_element",
                 "char a[]; strcpy(a[0], \"x\"); strcpy(d, \"w\"); strcat(d, a[0]);", "wx"}));

// Writing a[3] into an empty array grows it to four elements; a[0] to a[2] exist but stay empty.
TEST_F(MachineFixture, StrcpyIntoElementBeyondTheEndGrowsTheArray) {
    run("char a[]; strcpy(a[3], \"x\");");
    EXPECT_EQ(size_of("a"), 4);
    EXPECT_EQ(element("a", 3), "x");
    EXPECT_EQ(element("a", 0), "");
}

// The bare array name is refused with the report at instruction 3, and the array stays at size 0.
TEST_F(MachineFixture, StrcpyIntoBareArrayNameIsReportedAndStoresNothing) {
    run("char a[]; strcpy(a, \"x\");");
    EXPECT_NE(output_.find(std::string("PC    3 : ") + kStrcpyMessage), std::string::npos)
        << output_;
    EXPECT_EQ(size_of("a"), 0);
}

// A string array index of two thousand million would take more memory than
// the host has: elements beyond the limit are refused.
TEST_F(MachineFixture, StrcpyFarBeyondTheLimitStoresNothing) {
    // Index 2000000000 and index 65536 are both refused while 65535 is stored, so the array ends
    // at 65536 elements and 65535 is the highest index accepted.
    run("char a[]; strcpy(a[2000000000], \"x\"); strcpy(a[65535], \"y\"); strcpy(a[65536], "
        "\"z\");");
    EXPECT_EQ(size_of("a"), 65536);
    EXPECT_EQ(element("a", 65535), "y");
    EXPECT_NE(output_.find(std::string("PC    3 : ") + kStrcpyMessage), std::string::npos)
        << output_;
}

// Appending to a[1] gives "qr" and leaves a[0] as "p".
TEST_F(MachineFixture, StrcatAppendsToTheElementOnly) {
    run("char a[]; strcpy(a[0], \"p\"); strcpy(a[1], \"q\"); strcat(a[1], \"r\");");
    EXPECT_EQ(element("a", 0), "p");
    EXPECT_EQ(element("a", 1), "qr");
}

// itoa(5) leaves a constant symbol named "5". The second call and a whole rerun add no new symbol,
// so the count stays the same.
TEST_F(MachineFixture, ItoaOfTheSameNumberRefersToOneSymbol) {
    run("char d; strcpy(d, itoa(5)); strcpy(d, itoa(5));");
    const std::int32_t count = symbols_.symbol_count();
    rerun();
    EXPECT_EQ(symbols_.symbol_count(), count);
    EXPECT_EQ(symbols_.get_symbol_type(number("5")), script::TYPE_CONST);
}

// The expected values come from localtime on the host: %year is tm_year + 1900, %wday is tm_wday
// (0 to 6), and %month is tm_mon + 1.
TEST_F(MachineFixture, DateGivesTheLocalTime) {
    run("int y; int w; int m; y = date(\"%year\"); w = date(\"%wday\"); m = date(\"%month\");");
    std::time_t now = std::time(nullptr);
    std::tm local = *std::localtime(&now);
    EXPECT_EQ(int_of("y"), local.tm_year + 1900);
    EXPECT_EQ(int_of("w"), local.tm_wday);
    EXPECT_EQ(int_of("m"), local.tm_mon + 1);
}

// Over 51 runs, rand(6) stays within 0 to 5 and rand(-3) within -2 to 0. rand(1073741824) never
// exceeds 32767, so a large argument does not widen the range beyond that.
TEST_F(MachineFixture, RandStaysInTheRangeOfItsArgument) {
    run("int p; int n; int big; p = rand(6); n = rand(-3); big = rand(1073741824);");
    for (int i = 0; i < 50; ++i) {
        EXPECT_GE(int_of("p"), 0);
        EXPECT_LE(int_of("p"), 5);
        EXPECT_GE(int_of("n"), -2);
        EXPECT_LE(int_of("n"), 0);
        EXPECT_GE(int_of("big"), 0);
        EXPECT_LE(int_of("big"), 32767);
        rerun();
    }
}

// The generator starts from the same state in every engine, so a ghost's
// rand sequence restarts with every load of the library, whatever the
// process's own rand has been through.
TEST_F(MachineFixture, RandSequenceStartsAfreshWithEveryMachine) {
    // Five values come from the fixture's machine. srand then changes the process's own generator,
    // and a second Machine over the same symbols, code and surroundings must produce the same five
    // values.
    run("int big; big = rand(1073741824);");
    std::vector<std::int32_t> first{int_of("big")};
    for (int i = 0; i < 4; ++i) {
        rerun();
        first.push_back(int_of("big"));
    }
    std::srand(12345);
    script::Machine fresh{
        symbols_, code_, script::Surroundings{log_, saori_, config_, base_, dictionary_, choices_}};
    std::vector<std::int32_t> again;
    for (int i = 0; i < 5; ++i) {
        testsupport::StdoutCapture quiet;
        fresh.exec_code();
        again.push_back(int_of("big"));
    }
    EXPECT_EQ(again, first);
}

// sstpsend prints its arguments from index 2 down to 0, then a summary line. The next trace line
// shows SP:-1, so the command emptied the stack before x = 1 runs.
TEST_F(MachineFixture, SstpsendPrintsItsArgumentsAndEmptiesTheStack) {
    run("sstpsend(\"127.0.0.1\", \"9801\", \"hello\"); x = 1;");
    EXPECT_NE(output_.find("2:string:hello\n"), std::string::npos) << output_;
    EXPECT_NE(output_.find("1:port:9801\n"), std::string::npos);
    EXPECT_NE(output_.find("0:ip:127.0.0.1\n"), std::string::npos);
    EXPECT_NE(output_.find("ip:127.0.0.1 port:9801 string:hello\nPC:4 : SP:-1 : \n"),
              std::string::npos);
}

// Reading a[1] traces the slot's tag (6), the array's symbol number, its type and the text read.
// Storing into d traces d's number and type; both expectations are built from the numbers the
// compiler assigned.
TEST_F(MachineFixture, StringReadTracesWhatItReads) {
    run("char a[]; char d; strcpy(a[1], \"x\"); strcpy(d, a[1]);");
    const std::int32_t a = number("a");
    const std::string read = "vetrel_script_getstackstring\nsymbol:6 : num : " + std::to_string(a) +
                             "\nTYPE_CHARDIM:" + std::to_string(a) + "\nx\n";
    EXPECT_NE(output_.find(read), std::string::npos) << output_;
    const std::int32_t d = number("d");
    const std::string store = "vetrel_script_setstackstring\nnum:" + std::to_string(d) +
                              "\nTYPE_CHAR:" + std::to_string(d) + "\n";
    EXPECT_NE(output_.find(store), std::string::npos) << output_;
}

// At log level 9 the strcpy trace must be absent from the log, and at level 10 present.
// script_log2.txt is emptied after each level.
TEST_F(MachineFixture, StrcpyTracesReachTheLogFromLevel10) {
    for (int level : {9, 10}) {
        open_log(level);
        run("char s; strcpy(s, \"x\");");
        const bool traced =
            log_text().find(" -- vetrel_sccom_strcpy --\nword: x\n") != std::string::npos;
        EXPECT_EQ(traced, level >= 10) << level;
        testsupport::write_file(dir_.file("script_log2.txt"), "");
    }
}

}  // namespace

namespace {

// The whole output of a run through the arithmetic, comparison, jump and
// string instructions, compared byte for byte with the recorded trace: the trace
// lines carry negative, large and empty stack values, and the string
// commands print what they read and store.
TEST_F(MachineFixture, TraceOfEveryInstructionMatchesTheRecording) {
    // words.txt and the configuration supply the data that entry_refer and get_initfiledata read.
    // Worked values: i wraps to INT_MIN; -i / -1 * 3 stays INT_MIN, and minus 7 wraps to
    // 2147483641. The six ifs then leave x = 6, because i is negative.
    testsupport::write_file(dir_.file("words.txt"), "word : one, two\n");
    configure("dict : words.txt\nkey : from the configuration\n");
    run("int i; char s; char t[]; int x;\n"
        "i = 2147483647 + 1;\n"
        "x = -i / -1 * 3 - 7;\n"
        "if (i == 0) x = 1; if (i != 0) x = 2; if (i > 1) x = 3;\n"
        "if (i >= 1) x = 4; if (i < 1) x = 5; if (i <= 1) x = 6;\n"
        "x = (x & 6) | i; x = (x && i) || (i && 0);\n"
        "if (x > 100) x = 1; else x = -123456789;\n"
        "strcpy(s, \"ab\"); strcat(s, \"cd\"); strcpy(t[2], s); strcat(t[2], \"e\");\n"
        "x = strcmp(s, t[2]) + atoi(\"-42\");\n"
        "strcpy(s, itoa(x));\n"
        "x = date(\"%Year\") + rand(1000) + rand(-7) + entry_refer(\"word\");\n"
        "strcpy(s, get_initfiledata(\"key\"));\n"
        "sstpsend(\"127.0.0.1\", \"9801\", s);\n");
    // The output must equal the recorded file byte for byte, so any change to the trace format,
    // the command printouts or these values means recording the file again.
    EXPECT_EQ(output_, testsupport::read_file(GOLDEN_DIR "/every_instruction_trace.txt"));
}

}  // namespace
