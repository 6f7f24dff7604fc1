#include "script/machine.h"

#include <cstdio>
#include <cstring>

#include "kit/print.h"
#include "script/commands.h"
#include "script/opcodes.h"
#include "shiori/data/logcode.h"

namespace script {

namespace {

// Writes the decimal text of value ending at end; returns where it begins.
char* decimal_before(char* end, std::int32_t value) {
    std::uint32_t magnitude =
        value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
    do {
        *--end = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0) *--end = '-';
    return end;
}

char* append_decimal(char* out, std::int32_t value) {
    char digits[12];
    char* const end = digits + sizeof digits;
    const char* begin = decimal_before(end, value);
    while (begin != end) *out++ = *begin++;
    return out;
}

char* append_text(char* out, const char* text, std::size_t size) {
    std::memcpy(out, text, size);
    return out + size;
}

// The trace line of the instruction at pc, "PC:<pc> : SP:<sp> : <top>", the
// top slot's value only when the stack holds one: one write, no format to
// parse (it is written for every instruction).
void trace_instruction(std::int32_t pc, std::int32_t sp, const EvalStack& stack) {
    char line[64];
    char* out = append_text(line, "PC:", 3);
    out = append_decimal(out, pc);
    out = append_text(out, " : SP:", 6);
    out = append_decimal(out, sp);
    out = append_text(out, " : ", 3);
    if (sp >= 0) out = append_decimal(out, stack.get(sp).value);
    *out++ = '\n';
    std::fwrite(line, 1, static_cast<std::size_t>(out - line), stdout);
}

std::int32_t divide(std::int32_t a, std::int32_t b) {
    if (b == 0) return 0;
    return wrap32(static_cast<std::int64_t>(a) / b);
}

// What the machine prints when a command whose row asks for a report
// returns 0: the place and the name of its instruction, and the row's text.
void report_failure(std::int32_t pc, const char* name, const char* failure) {
    std::printf("PC %4d : %s:%s\n", pc, name, failure);
}

}  // namespace

int Machine::exec_code() {
    std::int32_t sp = -1;
    for (std::int32_t pc = 0; pc < code.code_count(); ++pc) {
        trace_instruction(pc, sp, stack);
        step(pc, sp);
        if (sp < -1) sp = -1;
        if (sp >= EvalStack::kSlots) sp = EvalStack::kSlots - 1;
    }
    return 1;
}

void Machine::pop_two(std::int32_t& sp, std::int32_t& a, std::int32_t& b) const {
    --sp;
    a = stack_int(sp);
    b = stack_int(sp + 1);
}

std::int32_t Machine::jump_target(std::int32_t pc, std::int32_t target) const {
    // Going back could loop for ever; the last instruction ends the run.
    if (target <= pc || target >= code.code_count()) return code.code_count() - 1;
    return target;
}

// The cases of the instructions that the machine does not run itself come
// from their rows of the opcode table; a row that the machine runs itself
// gives none, and its case is written below.  The switch has no default (a
// number that is no instruction does nothing) and a missing case is an
// error, so a row without its case does not compile; a case of the
// machine's own for a row that names another runner is a duplicate case.
#define VETREL_SCRIPT_CASE(name, number, shape, node_kind, runs, effect) \
    VETREL_SCRIPT_CASE_RUN(name, VETREL_SCRIPT_RUNNER_##runs)
// Each runner of a row as its kind, its function and its report.
#define VETREL_SCRIPT_RUNNER_IN_MACHINE IN_MACHINE, ,
#define VETREL_SCRIPT_RUNNER_NO_OP NO_OP, ,
#define VETREL_SCRIPT_RUNNER_COMMAND(f) COMMAND, f,
#define VETREL_SCRIPT_RUNNER_COMMAND_OR_REPORT(f, text) COMMAND_OR_REPORT, f, text
// One more step, so that the runner's parts arrive as arguments of their own.
#define VETREL_SCRIPT_CASE_RUN(...) VETREL_SCRIPT_CASE_BY(__VA_ARGS__)
#define VETREL_SCRIPT_CASE_BY(name, kind, f, text) VETREL_SCRIPT_CASE_##kind(name, f, text)
#define VETREL_SCRIPT_CASE_IN_MACHINE(name, f, text)
#define VETREL_SCRIPT_CASE_NO_OP(name, f, text) \
    case name:                                  \
        break;
#define VETREL_SCRIPT_CASE_COMMAND(name, f, text) \
    case name:                                    \
        f(*this, sp);                             \
        break;
#define VETREL_SCRIPT_CASE_COMMAND_OR_REPORT(name, f, text)     \
    case name:                                                  \
        if (f(*this, sp) == 0) report_failure(pc, #name, text); \
        break;

#pragma GCC diagnostic push
#pragma GCC diagnostic error "-Wswitch"
void Machine::step(std::int32_t& pc, std::int32_t& sp) {
    const Instruction& at = code.at(pc);
    std::int32_t a = 0;
    std::int32_t b = 0;
    switch (static_cast<Opcode>(at.op)) {
        case OP_POP:
            a = stack_int(sp);
            --sp;
            symbols.set_symbol_val(at.operand, a);
            break;
        case OP_PSHN:
            stack.set(++sp, at.operand, TAG_NUMBER);
            break;
        case OP_PSHI:
            stack.set(++sp, at.operand, symbols.get_symbol_type(at.operand));
            break;
        case OP_PSHP:
            stack.set(++sp, at.operand, TYPE_CONST);
            break;
        case OP_JP:
            pc = jump_target(pc, at.operand);
            break;
        case OP_JPZ:
            a = stack.get(sp).value;
            --sp;
            if (a == 0) pc = jump_target(pc, at.operand);
            break;
        case OP_SUB:
            pop_two(sp, a, b);
            stack.set(sp, wrap32(static_cast<std::int64_t>(a) - b), TAG_NUMBER);
            break;
        case OP_MUL:
            pop_two(sp, a, b);
            stack.set(sp, wrap32(static_cast<std::int64_t>(a) * b), TAG_NUMBER);
            break;
        case OP_DIV:
            pop_two(sp, a, b);
            stack.set(sp, divide(a, b), TAG_NUMBER);
            break;
        case OP_MIN:
            stack.set(sp, wrap32(-static_cast<std::int64_t>(stack_int(sp))), TAG_NUMBER);
            break;
        case OP_EQ:
            pop_two(sp, a, b);
            stack.set(sp, a == b, TAG_NUMBER);
            break;
        case OP_NEQ:
            pop_two(sp, a, b);
            stack.set(sp, a != b, TAG_NUMBER);
            break;
        case OP_GT:
            pop_two(sp, a, b);
            stack.set(sp, a > b, TAG_NUMBER);
            break;
        case OP_GE:
            pop_two(sp, a, b);
            stack.set(sp, a >= b, TAG_NUMBER);
            break;
        case OP_LS:
            pop_two(sp, a, b);
            stack.set(sp, a < b, TAG_NUMBER);
            break;
        case OP_LE:
            pop_two(sp, a, b);
            stack.set(sp, a <= b, TAG_NUMBER);
            break;
            // The instructions that the machine does not run itself, as
            // their rows say.
            VETREL_SCRIPT_OPCODES(VETREL_SCRIPT_CASE)
    }
}
#pragma GCC diagnostic pop

std::int32_t Machine::stack_int(std::int32_t slot) const {
    Slot s = stack.get(slot);
    switch (s.tag) {
        case TAG_NUMBER:
            return s.value;
        case TYPE_NONE:
        case TYPE_INT:
        case TYPE_CHAR:
        case TYPE_INTDIM:
            return symbols.get_symbol_val(s.value);
        default:
            return 0;
    }
}

std::string Machine::vetrel_script_getstackstring(std::int32_t& sp) {
    std::string storage;
    const std::string_view text = stack_string_view(sp, storage);
    if (text.data() == storage.data()) {
        storage.resize(text.size());
        return storage;
    }
    return std::string(text);
}

std::string_view Machine::stack_string_view(std::int32_t& sp, std::string& storage) {
    std::printf("vetrel_script_getstackstring\n");
    std::int32_t n = stack.get(sp).value;
    std::int32_t type = symbols.get_symbol_type(n);
    std::printf("symbol:%d : num : %d\n", type, n);
    std::string_view text;
    if (type == TYPE_CHAR) {
        // The type of a symbol that does not exist is none: n is valid.
        std::printf("TYPE_CHAR:%d\n", n);
        text = symbols.record(n).str;
    } else if (type == TYPE_CHARDIM) {
        std::printf("TYPE_CHARDIM:%d\n", n);
        --sp;
        storage = symbols.get_symbol_strdim(n, stack.get(sp).value);
        text = storage;
    } else {
        std::printf("String\n");
        storage = symbols.get_symbol_name(n);
        text = storage;
    }
    text = text.substr(0, text.find('\0'));
    kit::print(text);
    kit::print("\n");
    return text;
}

std::int32_t Machine::vetrel_script_setstackstring(std::int32_t& sp, const std::string& text) {
    log.write(" -- vetrel_script_setstackstring --\n", 10);
    std::printf("vetrel_script_setstackstring\n");
    std::int32_t n = stack.get(sp).value;
    std::printf("num:%d\n", n);
    std::int32_t type = symbols.get_symbol_type(n);
    if (type == TYPE_CHARDIM) {
        std::printf("TYPE_CHARDIM:%d\n", n);
        log.write(text + "\n", 10);
        --sp;
        std::int32_t index = stack.get(sp).value;
        std::int32_t stored = symbols.set_symbol_strdim(n, index, text);
        log.write(symbols.get_symbol_strdim(n, index) + "\n", 10);
        return stored;
    }
    // A string constant or an integer variable takes the text too, where
    // only get_symbol_str will ever see it.  A bad symbol number stores
    // nothing, and the caller hears of it.
    if (type == TYPE_CHAR) {
        std::printf("TYPE_CHAR:%d\n", n);
    } else {
        std::printf("String\n");
    }
    return symbols.set_symbol_str(n, text);
}

}  // namespace script
