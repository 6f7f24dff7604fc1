// The instruction set of the script's stack machine, declared once.
//
// Each row of VETREL_SCRIPT_OPCODES names one instruction: its number (stored
// in the code array and therefore fixed), its enum name, which is also the
// name the code dump prints, the shape of its operand, the kind of expression
// node that the code generator turns into it (0 when none does), what runs
// it, and what it does when it runs.  The enum, the dump's tables, the code
// generator's choice of instruction and the machine's dispatch are generated
// from the rows.
//
// What runs an instruction is one of:
//   IN_MACHINE                  a case of its own in Machine::step
//   NO_OP                       nothing: the instruction has no effect
//   COMMAND(f)                  the command function f (commands.h); its
//                               result is not used
//   COMMAND_OR_REPORT(f, text)  the same, and when f returns 0 the machine
//                               prints "PC <pc> : <name>:<text>" and goes on
// Every row names one of them, and the dispatch holds each row to it: a row
// that names nothing, or the machine without a case of its own, does not
// compile, nor does a case of the machine's own for a row that names
// another runner (machine.cpp).
//
// A row is not all that a new instruction takes: a script must be able to
// say it (its node kind in expr_node.h, its keyword or operator in the
// scanner, its token and rule in parser.y).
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

// X(name, number, operand shape, node kind, runs, effect)
#define VETREL_SCRIPT_OPCODES(X)                                                                   \
    X(OP_POP, 1, OPERAND_SYMBOL, 0, IN_MACHINE,                                                    \
      "pop the top slot into the variable's integer value")                                        \
    X(OP_PSHN, 3, OPERAND_NUMBER, 0, IN_MACHINE, "push the operand as an immediate integer")       \
    X(OP_LBL, 5, OPERAND_NUMBER, 0, NO_OP, "place of a label")                                     \
    X(OP_JP, 20, OPERAND_JUMP, 0, IN_MACHINE, "continue after the instruction at the operand")     \
    X(OP_JPZ, 21, OPERAND_JUMP, 0, IN_MACHINE, "pop the top slot; when it is 0, jump as OP_JP")    \
    X(OP_PSHI, 24, OPERAND_SYMBOL, 0, IN_MACHINE, "push a variable, tagged with its type")         \
    X(OP_PSHP, 25, OPERAND_SYMBOL, 0, IN_MACHINE, "push a string constant or string array")        \
    X(OP_ADD, 28, OPERAND_KIND, NODE_ADD, COMMAND(vetrel_sccom_add), "a + b")                      \
    X(OP_SUB, 29, OPERAND_KIND, NODE_SUB, IN_MACHINE, "a - b")                                     \
    X(OP_MUL, 30, OPERAND_KIND, NODE_MUL, IN_MACHINE, "a * b")                                     \
    X(OP_DIV, 31, OPERAND_KIND, NODE_DIV, IN_MACHINE, "a / b")                                     \
    X(OP_MIN, 32, OPERAND_KIND, NODE_NEG, IN_MACHINE, "negate the top slot")                       \
    X(OP_EQ, 33, OPERAND_KIND, NODE_EQ, IN_MACHINE, "a == b")                                      \
    X(OP_NEQ, 34, OPERAND_KIND, NODE_NEQ, IN_MACHINE, "a != b")                                    \
    X(OP_GT, 35, OPERAND_KIND, NODE_GT, IN_MACHINE, "a > b")                                       \
    X(OP_GE, 36, OPERAND_KIND, NODE_GE, IN_MACHINE, "a >= b")                                      \
    X(OP_LS, 37, OPERAND_KIND, NODE_LS, IN_MACHINE, "a < b")                                       \
    X(OP_LE, 38, OPERAND_KIND, NODE_LE, IN_MACHINE, "a <= b")                                      \
    X(OP_AND, 39, OPERAND_KIND, NODE_AND, COMMAND(vetrel_sccom_and), "a && b, both evaluated")     \
    X(OP_OR, 40, OPERAND_KIND, NODE_OR, COMMAND(vetrel_sccom_or), "a || b, both evaluated")        \
    X(OP_STRCPY, 50, OPERAND_NONE, NODE_STRCPY,                                                    \
      COMMAND_OR_REPORT(vetrel_sccom_strcpy, kStrcpyNotDestination), "strcpy(dest, src)")          \
    X(OP_STRCAT, 51, OPERAND_NONE, NODE_STRCAT, COMMAND(vetrel_sccom_strcat), "strcat(dest, src)") \
    X(OP_STRCMP, 52, OPERAND_NONE, NODE_STRCMP, COMMAND(vetrel_sccom_strcmp),                      \
      "strcmp(a, b): -1, 0 or 1")                                                                  \
    X(OP_ATOI, 53, OPERAND_NONE, NODE_ATOI, COMMAND(vetrel_sccom_atoi), "atoi(s)")                 \
    X(OP_ITOA, 54, OPERAND_NONE, NODE_ITOA, COMMAND(vetrel_sccom_itoa),                            \
      "itoa(n): a string constant of the decimal text")                                            \
    X(OP_DATE, 55, OPERAND_NONE, NODE_DATE, COMMAND(vetrel_sccom_date),                            \
      "date(word): a field of the local time")                                                     \
    X(OP_SSTPSEND, 56, OPERAND_NONE, NODE_SSTPSEND, COMMAND(vetrel_sccom_sstpsend),                \
      "sstpsend(ip, port, text): prints them")                                                     \
    X(OP_SAVE, 57, OPERAND_NONE, NODE_SAVE, COMMAND(vetrel_sccom_save),                            \
      "save(file): write the variables")                                                           \
    X(OP_LOAD, 58, OPERAND_NONE, NODE_LOAD, COMMAND(vetrel_sccom_load),                            \
      "load(file): read the variables back")                                                       \
    X(OP_GET_INITFILEDATA, 59, OPERAND_NONE, NODE_GET_INITFILEDATA,                                \
      COMMAND(vetrel_sccom_get_initfiledata), "a configuration value")                             \
    X(OP_RAND, 60, OPERAND_NONE, NODE_RAND, COMMAND(vetrel_sccom_rand),                            \
      "rand(n): a random number below n")                                                          \
    X(OP_SAORICALL, 61, OPERAND_NONE, NODE_SAORICALL, COMMAND(vetrel_sccom_saoricall),             \
      "call a plug-in by its alias")                                                               \
    X(OP_ANDC, 62, OPERAND_KIND, NODE_ANDC, COMMAND(vetrel_sccom_andc), "a & b")                   \
    X(OP_ORC, 63, OPERAND_KIND, NODE_ORC, COMMAND(vetrel_sccom_orc), "a | b")                      \
    X(OP_ENTRY_REFER, 64, OPERAND_NONE, NODE_ENTRY_REFER, COMMAND(vetrel_sccom_entry_refer),       \
      "1 when the entry has a word")

enum Opcode : std::int32_t {
#define VETREL_SCRIPT_OPCODE_ENUM(name, number, shape, node_kind, runs, effect) name = number,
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
