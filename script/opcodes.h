// The instruction set of the script's stack machine, declared once.
//
// Each row of VETREL_SCRIPT_OPCODES names one instruction: its number (stored
// in the code array and therefore fixed), its enum name, which is also the
// name the code dump prints, the shape of its operand, the kind of expression
// node that the code generator turns into it (0 when none does), and what it
// does when it runs.  The enum and the dump's tables are generated from the
// rows, so adding an instruction is one line here.
//
// Operand shapes:
//   OPERAND_SYMBOL  a symbol number; the dump prints the symbol's name
//   OPERAND_NUMBER  a plain number (an integer, a label number)
//   OPERAND_JUMP    a label number until the labels are resolved, then the
//                   code index of that label's OP_LBL
//   OPERAND_KIND    the node kind the operator was compiled from; nothing
//                   reads it, the dump does not show it
//   OPERAND_NONE    0; nothing reads it
#ifndef VETREL_SCRIPT_OPCODES_H
#define VETREL_SCRIPT_OPCODES_H

#include <cstdint>

#include "script/expr_node.h"

namespace script {

enum OperandShape { OPERAND_NONE, OPERAND_KIND, OPERAND_SYMBOL, OPERAND_NUMBER, OPERAND_JUMP };

// X(name, number, operand shape, node kind, effect)
#define VETREL_SCRIPT_OPCODES(X)                                                              \
    X(OP_POP, 1, OPERAND_SYMBOL, 0, "pop the top slot into the variable's integer value")     \
    X(OP_PSHN, 3, OPERAND_NUMBER, 0, "push the operand as an immediate integer")              \
    X(OP_LBL, 5, OPERAND_NUMBER, 0, "place of a label; does nothing")                         \
    X(OP_JP, 20, OPERAND_JUMP, 0, "continue after the instruction at the operand")            \
    X(OP_JPZ, 21, OPERAND_JUMP, 0, "pop the top slot; when it is 0, jump as OP_JP")           \
    X(OP_PSHI, 24, OPERAND_SYMBOL, 0, "push a variable, tagged with its type")                \
    X(OP_PSHP, 25, OPERAND_SYMBOL, 0, "push a string constant or string array")               \
    X(OP_ADD, 28, OPERAND_KIND, NODE_ADD, "a + b")                                            \
    X(OP_SUB, 29, OPERAND_KIND, NODE_SUB, "a - b")                                            \
    X(OP_MUL, 30, OPERAND_KIND, NODE_MUL, "a * b")                                            \
    X(OP_DIV, 31, OPERAND_KIND, NODE_DIV, "a / b")                                            \
    X(OP_MIN, 32, OPERAND_KIND, NODE_NEG, "negate the top slot")                              \
    X(OP_EQ, 33, OPERAND_KIND, NODE_EQ, "a == b")                                             \
    X(OP_NEQ, 34, OPERAND_KIND, NODE_NEQ, "a != b")                                           \
    X(OP_GT, 35, OPERAND_KIND, NODE_GT, "a > b")                                              \
    X(OP_GE, 36, OPERAND_KIND, NODE_GE, "a >= b")                                             \
    X(OP_LS, 37, OPERAND_KIND, NODE_LS, "a < b")                                              \
    X(OP_LE, 38, OPERAND_KIND, NODE_LE, "a <= b")                                             \
    X(OP_AND, 39, OPERAND_KIND, NODE_AND, "a && b, both evaluated")                           \
    X(OP_OR, 40, OPERAND_KIND, NODE_OR, "a || b, both evaluated")                             \
    X(OP_STRCPY, 50, OPERAND_NONE, NODE_STRCPY, "strcpy(dest, src)")                          \
    X(OP_STRCAT, 51, OPERAND_NONE, NODE_STRCAT, "strcat(dest, src)")                          \
    X(OP_STRCMP, 52, OPERAND_NONE, NODE_STRCMP, "strcmp(a, b): -1, 0 or 1")                   \
    X(OP_ATOI, 53, OPERAND_NONE, NODE_ATOI, "atoi(s)")                                        \
    X(OP_ITOA, 54, OPERAND_NONE, NODE_ITOA, "itoa(n): a string constant of the decimal text") \
    X(OP_DATE, 55, OPERAND_NONE, NODE_DATE, "date(word): a field of the local time")          \
    X(OP_SSTPSEND, 56, OPERAND_NONE, NODE_SSTPSEND, "sstpsend(ip, port, text): prints them")  \
    X(OP_SAVE, 57, OPERAND_NONE, NODE_SAVE, "save(file): write the variables")                \
    X(OP_LOAD, 58, OPERAND_NONE, NODE_LOAD, "load(file): read the variables back")            \
    X(OP_GET_INITFILEDATA, 59, OPERAND_NONE, NODE_GET_INITFILEDATA, "a configuration value")  \
    X(OP_RAND, 60, OPERAND_NONE, NODE_RAND, "rand(n): a random number below n")               \
    X(OP_SAORICALL, 61, OPERAND_NONE, NODE_SAORICALL, "call a plug-in by its alias")          \
    X(OP_ANDC, 62, OPERAND_KIND, NODE_ANDC, "a & b")                                          \
    X(OP_ORC, 63, OPERAND_KIND, NODE_ORC, "a | b")                                            \
    X(OP_ENTRY_REFER, 64, OPERAND_NONE, NODE_ENTRY_REFER, "1 when the entry has a word")

enum Opcode : std::int32_t {
#define VETREL_SCRIPT_OPCODE_ENUM(name, number, shape, node_kind, effect) name = number,
    VETREL_SCRIPT_OPCODES(VETREL_SCRIPT_OPCODE_ENUM)
#undef VETREL_SCRIPT_OPCODE_ENUM
};

// The dump name of an opcode ("OP_ADD"); "?" for a number that is no opcode.
const char* opcode_name(std::int32_t op);
// The operand shape of an opcode; OPERAND_NONE for a number that is no opcode.
OperandShape operand_shape(std::int32_t op);
// The opcode that a node kind of an operator or built-in call compiles to;
// 0 for a kind that has no instruction of its own (leaves, argument pairs).
std::int32_t opcode_for_node_kind(std::int32_t kind);

}  // namespace script

#endif  // VETREL_SCRIPT_OPCODES_H
