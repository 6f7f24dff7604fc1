// The compiled program: the code array and the code generator that fills it.
//
// The code array holds at most 5000 instructions and is never emptied: a
// second compilation appends after the first program.  Only the members of
// Code write to it.  The parser hands it whole expression trees (gen_expr)
// and asks it for jumps and labels; every emitted instruction is traced on
// standard output.
//
// Jumps are compiled forward only.  emit_jump records a new label in the
// Script's label table (the label's entry is the jump's own index) and emits
// the jump with the label number as its operand; place_label emits the
// OP_LBL that the jump goes to.  After the parse, resolve_labels gives every
// jump the index of its OP_LBL.  A jump whose OP_LBL never came (the parse
// broke off, or the array was full) is pointed at the last instruction of
// the code, so that it ends the run instead of going back or outside.
#ifndef VETREL_SCRIPT_CODE_H
#define VETREL_SCRIPT_CODE_H

#include <array>
#include <cstdint>

#include "script/expr_node.h"
#include "script/script.h"

namespace shiori {
class logcode;
}

namespace script {

struct Instruction {
    std::int32_t op;
    std::int32_t operand;
};

class Code {
  public:
    static constexpr std::int32_t kCapacity = 5000;
    // A request of codegenerator only, never stored: "the operator whose
    // node kind is the operand".
    static constexpr std::int32_t kOperatorByKind = 4;

    // Appends {op, operand} and traces it; for kOperatorByKind the stored
    // opcode is the operator of the node kind given as operand.  When the
    // array is full the instruction is dropped without a word.
    void codegenerator(std::int32_t op, std::int32_t operand);
    // Appends the instructions of the tree, operands before their operator,
    // arguments left to right.  A null tree emits nothing.
    void gen_expr(const ExprNode* node);

    // Records the current code_count as a new label of script; the label's
    // number.  Traced.
    std::int32_t genlabel(Script& script);
    // A new label and the jump op (OP_JP or OP_JPZ) that goes to it; the
    // label's number.
    std::int32_t emit_jump(Script& script, std::int32_t op);
    // Emits the OP_LBL of a label made by emit_jump.
    void place_label(std::int32_t label);
    // Gives every jump of script's labels the index of its OP_LBL (traced on
    // standard output); a jump left without one goes to the end of the code,
    // which is reported on standard output and in log at level 0.  1.
    int resolve_labels(Script& script, shiori::logcode& log);

    std::int32_t code_count() const { return count_; }
    // The instruction at index; index must be below code_count().
    const Instruction& at(std::int32_t index) const {
        return code_[static_cast<std::size_t>(index)];
    }

  private:
    // Sets the target of the jump at index to target.
    void patch_jump(std::int32_t index, std::int32_t target);

    std::array<Instruction, kCapacity> code_{};
    std::int32_t count_ = 0;
};

}  // namespace script

#endif  // VETREL_SCRIPT_CODE_H
