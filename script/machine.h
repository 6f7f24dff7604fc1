// The stack machine that runs the compiled script.
//
// exec_code runs the code array once, from its first instruction to its
// last, tracing every instruction on standard output.  The machine itself
// does the pushes, the jumps, subtraction, multiplication, division,
// negation and the comparisons; every other operator and every built-in
// command is a function of its own (commands.h), named by its instruction's
// row of the opcode table (opcodes.h), that works on the same evaluation
// stack through the operations below.  Values live in the symbol table; the
// stack holds immediate integers and references to symbols.
//
// Arithmetic is 32-bit and wraps around.  Division by zero gives 0, and the
// smallest integer divided by -1 gives itself (the wrapped quotient).
//
// Jumps go forward only.  A jump whose target is not ahead of it inside the
// code (a program cut short at the code array's end, a label never placed)
// ends the run, so every run ends.  The stack pointer is brought back into
// the stack after every instruction: a command that took more slots than a
// statement pushed leaves it at -1, and the next statement starts afresh.
//
// A Machine does not own what it works on; those objects outlive it.
#ifndef VETREL_SCRIPT_MACHINE_H
#define VETREL_SCRIPT_MACHINE_H

#include <cstdint>
#include <string>
#include <string_view>

#include "script/code.h"
#include "script/eval_stack.h"
#include "script/runtime_random.h"
#include "script/saori_call.h"
#include "script/symbol.h"

namespace shiori {
class dic_data;
class dic_file;
class ini_data;
class logcode;
struct MtState;
}  // namespace shiori

namespace script {

// The low 32 bits of an exact result, as a signed integer: the script's
// wrap-around arithmetic, without undefined behaviour.
inline std::int32_t wrap32(std::int64_t value) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

// What the commands reach outside the stack and the symbol table.
struct Surroundings {
    shiori::logcode& log;            // the script log
    Saori_call& saori;               // the SAORI table
    const shiori::ini_data& config;  // the ghost's configuration
    const shiori::dic_file& base;    // the ghost directory
    const shiori::dic_data& dictionary;
    shiori::MtState& choices;  // the generator of the dictionary's choices
};

class Machine {
  public:
    Machine(Symbol& symbol_table, const Code& code_array, const Surroundings& around)
        : symbols(symbol_table),
          code(code_array),
          log(around.log),
          saori(around.saori),
          config(around.config),
          base(around.base),
          dictionary(around.dictionary),
          choices(around.choices) {}

    // Runs the code array once.  1.
    int exec_code();

    // The integer a slot stands for: tag 3 its value, tags 0, 1, 2 and 5 the
    // integer value of the variable it names; tags 4 and 6 (a text, a string
    // array) 0.
    std::int32_t stack_int(std::int32_t slot) const;
    void stack_set(std::int32_t slot, std::int32_t value, std::int32_t tag) {
        stack.set(slot, value, tag);
    }
    // The raw value of the top slot, whatever its tag.
    std::int32_t stack_top_value(const std::int32_t& sp) const { return stack.get(sp).value; }
    // The text the top slot refers to, cut at its first NUL byte: a string
    // variable's value, a string-array element (the index slot below is
    // consumed), or the name of any other symbol (the text of a string
    // constant).  Traced on standard output.
    std::string vetrel_script_getstackstring(std::int32_t& sp);
    // The same text with the same traces, without a copy where it is a
    // string variable's value: the view then holds until the symbol table
    // changes; other texts are put in storage and viewed there.
    std::string_view stack_string_view(std::int32_t& sp, std::string& storage);
    // Stores text into what the top slot refers to (an array element
    // consumes the index slot below).  1, or the store's result: 0 when
    // nothing was stored (a bare array name, a bad symbol number).
    std::int32_t vetrel_script_setstackstring(std::int32_t& sp, const std::string& text);
    // The two operands of a binary operator, lower first; the stack pointer
    // is left on the lower one, which receives the result.
    void pop_two(std::int32_t& sp, std::int32_t& a, std::int32_t& b) const;

    EvalStack stack;
    // The generator of rand; it starts from its fixed state with the machine.
    RuntimeRandom random;
    Symbol& symbols;
    const Code& code;
    shiori::logcode& log;
    Saori_call& saori;
    const shiori::ini_data& config;
    const shiori::dic_file& base;
    const shiori::dic_data& dictionary;
    shiori::MtState& choices;

  private:
    // Executes the instruction at pc; may move pc (jumps) and sp.
    void step(std::int32_t& pc, std::int32_t& sp);
    // Where a jump at pc to target leaves the program counter.
    std::int32_t jump_target(std::int32_t pc, std::int32_t target) const;
};

}  // namespace script

#endif  // VETREL_SCRIPT_MACHINE_H
