/*
 * Writes the listing of the compiled code. dump_code puts headings on standard output and in the
 * log at level 1, then builds each line with dump_line for every index below code_count. dump_line
 * chooses the format by the opcode's operand shape: a symbol's name, a number, or a jump target in
 * a later column. Every line starts with line_head's fixed-width index and opcode name.
 */
#include "script/code_dump.h"

#include <cstdio>

#include "script/opcodes.h"
#include "shiori/data/logcode.h"

namespace script {

namespace {

// "%4d  %-10s" : index and name, the start of every line.
std::string line_head(std::int32_t index, std::int32_t op) {
    char head[64];
    // snprintf cuts the text to fit head; "%4d" pads the index, so 7 becomes "   7".
    std::snprintf(head, sizeof head, "%4d  %-10s", index, opcode_name(op));
    return head;
}

std::string symbol_line(std::int32_t index, const Instruction& instruction, const Symbol& symbols) {
    // Cut at a NUL byte, as every other text of the listing is.
    std::string name = symbols.get_symbol_name(instruction.operand).c_str();
    return line_head(index, instruction.op) + " " + name + "\n";
}

std::string number_line(std::int32_t index, const Instruction& instruction) {
    return line_head(index, instruction.op) + " " + std::to_string(instruction.operand) + "\n";
}

// The target goes in the REF_LINE column, after an empty SUB_CODE column.
std::string jump_line(std::int32_t index, const Instruction& instruction) {
    char tail[48];
    // " %10s" with an empty string gives eleven spaces, so the target appears after a blank
    // SUB_CODE column: operand 12 becomes twelve spaces, then "12".
    std::snprintf(tail, sizeof tail, " %10s %d\n", "", instruction.operand);
    return line_head(index, instruction.op) + tail;
}

std::string bare_line(std::int32_t index, const Instruction& instruction) {
    return line_head(index, instruction.op) + "\n";
}

std::string headings(const char* format) {
    char text[80];
    std::snprintf(text, sizeof text, format, "LINE", "OP_CODE", "SUB_CODE", "REF_LINE");
    return text;
}

}  // namespace

// at() does not check bounds, so index must be below code.code_count().
std::string dump_line(const Code& code, std::int32_t index, const Symbol& symbols) {
    const Instruction& instruction = code.at(index);
    switch (operand_shape(instruction.op)) {
        case OPERAND_SYMBOL:
            return symbol_line(index, instruction, symbols);
        case OPERAND_NUMBER:
            return number_line(index, instruction);
        case OPERAND_JUMP:
            return jump_line(index, instruction);
        // Kind and no-operand instructions show only their head, and so does any shape the switch
        // does not list.
        case OPERAND_KIND:
        case OPERAND_NONE:
            break;
    }
    return bare_line(index, instruction);
}

int dump_code(const Code& code, const Script& /*script*/, const Symbol& symbols,
              shiori::logcode& log) {
    std::int32_t count = code.code_count();
    std::printf("--- Script Dump Code ---\n");
    std::printf("code_count:%dL\n", count);
    // The headings already end in a newline, so standard output gets a blank line that the log
    // does not.
    std::printf("%s\n", headings("%4s  %-10s %-10s %s\n").c_str());
    log.write("#== Script Dump Code ==#\n", 1);
    log.write("code_count : " + std::to_string(count) + "L\n", 1);
    log.write(headings("%4s  %-10s %-10s %s\n"), 1);
    log.write(" -----------------------------------\n", 1);
    for (std::int32_t index = 0; index < count; ++index) {
        std::string line = dump_line(code, index, symbols);
        std::printf("%s", line.c_str());
        log.write(line, 1);
    }
    log.write("\n", 1);
    // The script argument is unused and the result is always 1.
    return 1;
}

}  // namespace script
