/*
 * Expands the rows of VETREL_SCRIPT_OPCODES into three lookups: the dump name and the operand
 * shape through switch cases, and the opcode for a node kind through a chain of if-tests. A number
 * that matches no row falls through to the value after the table.
 */
#include "script/opcodes.h"

namespace script {

const char* opcode_name(std::int32_t op) {
    switch (op) {
#define VETREL_SCRIPT_OPCODE_NAME(name, number, shape, node_kind, runs, effect) \
    case name:                                                                  \
        return #name;
        VETREL_SCRIPT_OPCODES(VETREL_SCRIPT_OPCODE_NAME)
#undef VETREL_SCRIPT_OPCODE_NAME
    }
    return "?";
}

OperandShape operand_shape(std::int32_t op) {
    switch (op) {
#define VETREL_SCRIPT_OPCODE_SHAPE(name, number, shape, node_kind, runs, effect) \
    case name:                                                                   \
        return shape;
        VETREL_SCRIPT_OPCODES(VETREL_SCRIPT_OPCODE_SHAPE)
#undef VETREL_SCRIPT_OPCODE_SHAPE
    }
    return OPERAND_NONE;
}

std::int32_t opcode_for_node_kind(std::int32_t kind) {
    // Kind 0 is tested first because every row that no node compiles to has node kind 0; without
    // this test, kind 0 would match OP_POP, the first such row.
    if (kind == 0) return 0;
#define VETREL_SCRIPT_OPCODE_FOR_KIND(name, number, shape, node_kind, runs, effect) \
    if (kind == node_kind) return name;
    VETREL_SCRIPT_OPCODES(VETREL_SCRIPT_OPCODE_FOR_KIND)
#undef VETREL_SCRIPT_OPCODE_FOR_KIND
    return 0;
}

}  // namespace script
