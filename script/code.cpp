#include "script/code.h"

#include <cstdio>
#include <string>
#include <vector>

#include "script/opcodes.h"
#include "shiori/data/logcode.h"

namespace script {

void Code::codegenerator(std::int32_t op, std::int32_t operand) {
    if (count_ >= kCapacity) return;
    std::int32_t stored = op == kOperatorByKind ? opcode_for_node_kind(operand) : op;
    code_[static_cast<std::size_t>(count_)] = Instruction{stored, operand};
    std::printf("codegenerator[%3d]:%3d:%3d\n", count_, stored, operand);
    ++count_;
}

void Code::gen_expr(const ExprNode* node) {
    if (!node) return;
    if (node->left) {
        gen_expr(node->left);
    } else if (node->kind == NODE_ELEMENT) {
        // A string array named without a subscript: index -1 stands for the
        // whole array.
        std::printf("hit!!\n");
        codegenerator(OP_PSHN, -1);
    }
    gen_expr(node->right);
    switch (node->kind) {
        case NODE_VARIABLE:
            std::printf("ID:%d\n", node->value);
            codegenerator(OP_PSHI, node->value);
            return;
        case NODE_NUMBER:
            codegenerator(OP_PSHN, node->value);
            return;
        case NODE_STRING:
            codegenerator(OP_PSHP, node->value);
            return;
        case NODE_ARGUMENTS:
            return;
        case NODE_ELEMENT:
            std::printf("DIM %d %d\n", node->right ? node->right->value : -1,
                        node->left ? node->left->value : -1);
            return;
        default:
            break;
    }
    std::int32_t op = opcode_for_node_kind(node->kind);
    if (operand_shape(op) == OPERAND_KIND) {
        codegenerator(kOperatorByKind, node->kind);
    } else {
        codegenerator(op, node->value);
    }
}

std::int32_t Code::genlabel(Script& script) {
    script.labels.push_back(count_);
    std::int32_t label = static_cast<std::int32_t>(script.labels.size()) - 1;
    std::printf("genlabel:%d:%d\n", label, count_);
    return label;
}

std::int32_t Code::emit_jump(Script& script, std::int32_t op) {
    std::int32_t label = genlabel(script);
    codegenerator(op, label);
    return label;
}

void Code::place_label(std::int32_t label) { codegenerator(OP_LBL, label); }

void Code::patch_jump(std::int32_t index, std::int32_t target) {
    code_[static_cast<std::size_t>(index)].operand = target;
}

int Code::resolve_labels(Script& script, shiori::logcode& log) {
    const std::vector<std::int32_t>& labels = script.labels;
    std::printf("label_count: %d\n", static_cast<int>(labels.size()));
    for (std::size_t label = 0; label < labels.size(); ++label) {
        std::printf("label_count:%d:%d\n", static_cast<int>(label), labels[label]);
    }
    // A recorded index at or beyond code_count belongs to a jump that was
    // dropped because the array was full: there is nothing to patch.
    auto jump_stored = [&](std::int32_t index) { return index >= 0 && index < count_; };
    std::vector<bool> placed(labels.size(), false);
    for (std::int32_t k = 0; k < count_; ++k) {
        const Instruction& instruction = at(k);
        if (instruction.op != OP_LBL) continue;
        std::int32_t label = instruction.operand;
        if (label < 0 || static_cast<std::size_t>(label) >= labels.size()) continue;
        std::int32_t jump = labels[static_cast<std::size_t>(label)];
        if (!jump_stored(jump)) continue;
        patch_jump(jump, k);
        placed[static_cast<std::size_t>(label)] = true;
    }
    // Left as it is, the operand of a jump without its OP_LBL is a label
    // number, which as a code index may lie behind the jump (a loop that
    // never ends) or outside the code.  The last instruction is the one
    // place that is always ahead of the jump and inside the code: the run
    // goes on after it, that is, it ends.
    for (std::size_t label = 0; label < labels.size(); ++label) {
        std::int32_t jump = labels[label];
        if (placed[label] || !jump_stored(jump)) continue;
        patch_jump(jump, count_ - 1);
        char message[160];
        std::snprintf(message, sizeof message,
                      "#== Warning ==#\nresolve_labels : label %d of the jump at %d was never "
                      "placed; the jump now ends the program (%d)\n\n",
                      static_cast<int>(label), jump, count_ - 1);
        std::fputs(message, stdout);
        log.write(message, 0);
    }
    return 1;
}

}  // namespace script
