// One compilation of a script: the parser and the actions of its rules.
//
// A Compiler ties together what a compilation works on (the scanner and its
// input, the symbol table, the code array, the node pool, the Script that
// receives the labels, and the script log) and runs the parser over the
// scanner's input.  The parser compiles in a single pass: each statement is
// turned into instructions as soon as it is recognised, through the actions
// below, which are the only way the grammar reaches the code generator.
// None of these objects is owned; they outlive the Compiler.  Nothing is
// reset between compilations: a second one appends to the same code array
// and label table.
#ifndef VETREL_SCRIPT_COMPILER_H
#define VETREL_SCRIPT_COMPILER_H

#include <cstdint>
#include <cstdio>
#include <string>

#include "script/code.h"
#include "script/expr_node.h"
#include "script/scanner.h"
#include "script/script.h"
#include "script/symbol.h"

namespace shiori {
class logcode;
}

namespace script {

// Writes a compile error: "#== ERROR ==#", the text, an empty line; to the
// script log at level 0 and to standard output.
void script_error(shiori::logcode& log, const std::string& text);

// The node pool of one compilation.
constexpr std::int32_t kCompileNodes = 1000;

// The whole compilation of the script that file reads: a fresh node pool of
// kCompileNodes nodes, the parse, the labels resolved and the code listing
// dumped.  The scanner is left without input.  The parser's result (see
// Compiler::parse).
int compile_script(std::FILE* file, Scanner& scanner, Symbol& symbols, Code& code, NodeArea& nodes,
                   Script& script, shiori::logcode& log);

class Compiler {
  public:
    static constexpr int kParserStackStart = 200;
    static constexpr int kParserStackLimit = 400;

    Compiler(Scanner& input, Symbol& symbol_table, Code& code_array, NodeArea& node_pool,
             Script& compiled, shiori::logcode& script_log)
        : scanner(input),
          symbols(symbol_table),
          code(code_array),
          nodes(node_pool),
          script(compiled),
          log(script_log) {}

    // Parses the scanner's whole input.  0 when it was accepted, 1 when the
    // error recovery gave up (at the end of the input), 2 when the parser's
    // stack overflowed.  Every statement compiled before and after an error
    // stays in the code.
    int parse();

    // The parser's actions.  A statement whose tree lost nodes because the
    // pool ran out compiles to nothing; an if condition that did compiles
    // as false, so the jumps still fit together.
    void assign(std::int32_t variable, ExprNode* value);
    void declare(std::int32_t variable, std::int32_t type);
    void declare_int(std::int32_t variable, ExprNode* value);
    void command(ExprNode* call);
    // The condition and its OP_JPZ; the label of the jump.
    std::int32_t if_head(ExprNode* condition);
    // The OP_JP over the else branch and the label of the if's jump; the
    // label of the new jump.
    std::int32_t else_mark(std::int32_t if_label);
    // The node of a string-array element; a null index stands for the whole
    // array (compiled as index -1).
    ExprNode* element(std::int32_t array, ExprNode* index);
    // Places the label that ends an if or an else branch.
    void end_if(std::int32_t label);
    void recovered();
    // The parser's complaint: "parse error" or "parser stack overflow",
    // with the scanner's line, unless the scanner already failed.
    void syntax_error(const char* parser_message);

    // The next token of the scanner's input; its value in value.
    int next_token(std::int32_t& value) { return scanner.next_token(symbols, value); }

    Scanner& scanner;
    Symbol& symbols;
    Code& code;
    NodeArea& nodes;
    Script& script;
    shiori::logcode& log;

  private:
    // Emits the tree unless it lost nodes, then empties the pool; whether
    // it was emitted.
    bool compile_tree(ExprNode* tree);
};

}  // namespace script

#endif  // VETREL_SCRIPT_COMPILER_H
