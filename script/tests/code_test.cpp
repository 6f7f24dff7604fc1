/*
 * Checks how node kinds map to opcodes, the trace that codegenerator prints for each stored
 * instruction, the node area's capacity and reset, and the code dump to standard output and to the
 * log. The dump tests compile through CompileFixture. Each expected output is a whole string, so
 * any change in a trace format shows as a failure.
 */
#include "script/code.h"

#include <gtest/gtest.h>

#include "script/code_dump.h"
#include "script/opcodes.h"
#include "script/tests/compile_fixture.h"

namespace {

using scripttest::CompileFixture;

TEST(Opcodes, NodeKindsMapToTheirInstructions) {
    // Kinds 1 to 13 map to 28 to 40, and kinds 14 to 25 map to 50 to 61. Kind 25 gives 61, the
    // opcode whose name is checked below.
    for (std::int32_t kind = 1; kind <= 13; ++kind) {
        EXPECT_EQ(script::opcode_for_node_kind(kind), 27 + kind) << kind;
    }
    for (std::int32_t kind = 14; kind <= 25; ++kind) {
        EXPECT_EQ(script::opcode_for_node_kind(kind), 36 + kind) << kind;
    }
    EXPECT_EQ(script::opcode_for_node_kind(script::NODE_ANDC), script::OP_ANDC);
    EXPECT_EQ(script::opcode_for_node_kind(script::NODE_ORC), script::OP_ORC);
    EXPECT_EQ(script::opcode_for_node_kind(script::NODE_ENTRY_REFER), 64);
    // Leaf kinds give no instruction: 0.
    for (std::int32_t leaf : {0, 100, 101, 102, 103, 105}) {
        EXPECT_EQ(script::opcode_for_node_kind(leaf), 0) << leaf;
    }
    EXPECT_STREQ(script::opcode_name(61), "OP_SAORICALL");
    // An opcode without a name gives "?".
    EXPECT_STREQ(script::opcode_name(4), "?");
}

TEST(CodeGenerator, OperatorRequestStoresTheOperatorWithItsKind) {
    script::Code code;
    testsupport::StdoutCapture capture;
    // The kind becomes the opcode and stays as the operand. NODE_ORC shows as op 63 with operand
    // 27, and NODE_SUB shows as 29 with operand 2, which fits 27 + kind.
    code.codegenerator(script::Code::kOperatorByKind, script::NODE_ORC);
    code.codegenerator(script::Code::kOperatorByKind, script::NODE_SUB);
    code.codegenerator(script::OP_PSHN, -12345);
    // Each trace line shows the index and two values in fields of width 3. -12345 is wider than
    // its field and prints whole.
    EXPECT_EQ(capture.take(),
              "codegenerator[  0]: 63: 27\n"
              "codegenerator[  1]: 29:  2\n"
              "codegenerator[  2]:  3:-12345\n");
    EXPECT_EQ(code.at(0).op, script::OP_ORC);
    EXPECT_EQ(code.at(0).operand, 27);
}

TEST(CodeGenerator, FullArrayDropsSilently) {
    script::Code code;
    testsupport::StdoutCapture capture;
    for (int i = 0; i < script::Code::kCapacity; ++i) code.codegenerator(script::OP_PSHN, i);
    // Drains the traces of the filling calls, so only the output of the extra call is checked.
    capture.take();
    testsupport::StdoutCapture after;
    code.codegenerator(script::OP_PSHN, 7);
    EXPECT_EQ(after.take(), "");
    // The extra instruction is dropped: the count stays the same and the last slot still holds
    // kCapacity - 1.
    EXPECT_EQ(code.code_count(), script::Code::kCapacity);
    EXPECT_EQ(code.at(script::Code::kCapacity - 1).operand, script::Code::kCapacity - 1);
}

TEST(CodeGenerator, StringArrayElementPushesIndexThenArray) {
    script::Code code;
    script::NodeArea nodes;
    nodes.init_node_area(10);
    // An element node with an index leaf of kind 101 and value 4, and a string leaf with symbol 9.
    script::ExprNode* element = nodes.make_op(script::NODE_ELEMENT, nodes.make_leaf(101, 4),
                                              nodes.make_leaf(script::NODE_STRING, 9));
    testsupport::StdoutCapture capture;
    code.gen_expr(element);
    // The index 4 is pushed first with opcode 3, then opcode 25 comes with 9, and the line DIM 9 4
    // follows.
    EXPECT_EQ(capture.take(),
              "codegenerator[  0]:  3:  4\n"
              "codegenerator[  1]: 25:  9\n"
              "DIM 9 4\n");
}

TEST(NodeArea, GivesAtMostItsCapacityUntilReset) {
    script::NodeArea nodes;
    // With a capacity of 2, two leaves fit and the third node fails with a message.
    ASSERT_EQ(nodes.init_node_area(2), 1);
    EXPECT_NE(nodes.make_leaf(101, 1), nullptr);
    EXPECT_NE(nodes.make_leaf(101, 2), nullptr);
    EXPECT_FALSE(nodes.exhausted());
    testsupport::StdoutCapture capture;
    EXPECT_EQ(nodes.make_op(script::NODE_ADD, nullptr, nullptr), nullptr);
    // "nodeエリアが足りません"
    EXPECT_EQ(capture.take(),
              "node\x83\x47\x83\x8a\x83\x41\x82\xaa\x91\xab\x82\xe8\x82\xdc\x82\xb9\x82\xf1\n");
    EXPECT_TRUE(nodes.exhausted());
    // Reset makes the whole capacity available again, and the new node has value 0.
    nodes.reset_node_area();
    EXPECT_FALSE(nodes.exhausted());
    script::ExprNode* node = nodes.make_op(script::NODE_ADD, nullptr, nullptr);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->kind, script::NODE_ADD);
    EXPECT_EQ(node->value, 0);
}

TEST(NodeArea, PoolThatCannotBeMadeGivesNoNodes) {
    script::NodeArea nodes;
    testsupport::StdoutCapture capture;
    // A negative size makes no pool: init returns 0 and prints its message.
    EXPECT_EQ(nodes.init_node_area(-1), 0);
    // "nodeエリアの確保ができません"
    EXPECT_EQ(capture.take(),
              "node\x83\x47\x83\x8a\x83\x41\x82\xcc\x8a\x6d\x95\xdb\x82\xaa\x82\xc5\x82\xab\x82"
              "\xdc\x82\xb9\x82\xf1\n");
    testsupport::StdoutCapture later;
    EXPECT_EQ(nodes.alloc_node(), nullptr);
    // Drains whatever alloc_node printed; only its null result is checked.
    later.take();
}

TEST_F(CompileFixture, DumpWritesItsListingToStandardOutputAndTheLog) {
    open_log(1);
    ASSERT_EQ(compile("char s[];\nif (a > 10) strcpy(s[1], \"t\");\n"), 0);
    resolve();
    // a > 10 compiles to push a, push 10, compare, and a jump-if-zero whose REF_LINE is 8, the
    // label after strcpy. strcpy takes the index 1 first, then s and t.
    const std::string lines =
        "   0  OP_PSHI    a\n"
        "   1  OP_PSHN    10\n"
        "   2  OP_GT     \n"
        "   3  OP_JPZ                8\n"
        "   4  OP_PSHN    1\n"
        "   5  OP_PSHP    s\n"
        "   6  OP_PSHP    t\n"
        "   7  OP_STRCPY \n"
        "   8  OP_LBL     0\n";
    EXPECT_EQ(dump(),
              "--- Script Dump Code ---\n"
              "code_count:9L\n"
              "LINE  OP_CODE    SUB_CODE   REF_LINE\n"
              "\n" +
                  lines);
    const std::string logged = log_text();
    const std::string expected_log =
        "#== Script Dump Code ==#\n"
        "code_count : 9L\n"
        "LINE  OP_CODE    SUB_CODE   REF_LINE\n"
        " -----------------------------------\n" +
        lines + "\n";
    // Only the end of the log is compared, so anything logged before the dump does not matter.
    ASSERT_GE(logged.size(), expected_log.size());
    EXPECT_EQ(logged.substr(logged.size() - expected_log.size()), expected_log);
}

TEST_F(CompileFixture, DumpStaysOutOfALogBelowLevel1) {
    open_log(0);
    ASSERT_EQ(compile("x = 1;"), 0);
    dump();
    // At level 0 the dump leaves no heading in the log.
    EXPECT_EQ(log_text().find("Dump"), std::string::npos);
}

TEST_F(CompileFixture, DumpOfAnEmptyProgramIsItsHeadings) {
    // With no instructions the dump is its headings, a count of 0 and the blank line.
    EXPECT_EQ(dump(),
              "--- Script Dump Code ---\ncode_count:0L\nLINE  OP_CODE    SUB_CODE   REF_LINE\n\n");
}

}  // namespace
