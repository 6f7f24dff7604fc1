/*
 * Compiles a script in one pass and turns parser errors into log messages. compile_script prepares
 * a fresh node pool, points the scanner at the file, runs the generated parser through a Compiler,
 * resolves the jump labels and dumps the code listing. The parser calls the Compiler's actions
 * once per recognised statement, and each action emits that statement's tree into the code array.
 * After every statement the node pool is emptied so the next one has the full capacity. A
 * statement whose tree lost nodes emits nothing, but an if head still emits its jump so the labels
 * stay paired.
 */
#include "script/compiler.h"

#include <cstdio>
#include <cstring>

#include "script/code_dump.h"
#include "script/opcodes.h"
#include "script/script_parser.hpp"
#include "shiori/data/logcode.h"

namespace script {

namespace {
// "行目" (the number before it is a line number)
const char kLineWord[] = "\x8d\x73\x96\xda";
}  // namespace

int compile_script(std::FILE* file, Scanner& scanner, Symbol& symbols, Code& code, NodeArea& nodes,
                   Script& script, shiori::logcode& log) {
    // Each compilation gets a pool of its own, so nodes or an exhausted flag left from an earlier
    // one cannot leak into this parse.
    nodes.init_node_area(kCompileNodes);
    scanner.set_input(file);
    Compiler compiler(scanner, symbols, code, nodes, script, log);
    const int result = compiler.parse();
    // The caller closes the file after this returns, so the scanner must not keep it.
    scanner.set_input(nullptr);
    // Labels are resolved only after the whole parse, because a forward jump's target is placed
    // later. Resolving and dumping also happen after a failed parse, over whatever code was
    // emitted.
    code.resolve_labels(script, log);
    dump_code(code, script, symbols, log);
    return result;
}

void script_error(shiori::logcode& log, const std::string& text) {
    std::string message = "#== ERROR ==#\n" + text + "\n";
    log.write(message, 0);
    std::fputs(message.c_str(), stdout);
}

int Compiler::parse() { return script_yyparse(*this); }

bool Compiler::compile_tree(ExprNode* tree) {
    // A tree built after a failed allocation may hold null children, so it is never handed to the
    // generator.
    bool complete = !nodes.exhausted();
    if (complete) code.gen_expr(tree);
    // The pool is reset even when nothing was emitted; otherwise one oversized statement would
    // starve every statement after it.
    nodes.reset_node_area();
    return complete;
}

void Compiler::assign(std::int32_t variable, ExprNode* value) {
    if (compile_tree(value)) code.codegenerator(OP_POP, variable);
}

void Compiler::declare(std::int32_t variable, std::int32_t type) {
    symbols.set_symbol_type(variable, type);
    nodes.reset_node_area();
}

void Compiler::declare_int(std::int32_t variable, ExprNode* value) {
    symbols.set_symbol_type(variable, TYPE_INT);
    assign(variable, value);
}

void Compiler::command(ExprNode* call) { compile_tree(call); }

std::int32_t Compiler::if_head(ExprNode* condition) {
    // Pushing 0 makes the OP_JPZ always jump, so the branch is skipped and its end label still
    // gets its matching jump.
    if (!compile_tree(condition)) code.codegenerator(OP_PSHN, 0);
    return code.emit_jump(script, OP_JPZ);
}

std::int32_t Compiler::else_mark(std::int32_t if_label) {
    // The OP_JP is emitted before the if's label is placed, so a false condition lands just after
    // it, at the start of the else branch, while the then branch jumps over the else.
    std::int32_t label = code.emit_jump(script, OP_JP);
    code.place_label(if_label);
    return label;
}

ExprNode* Compiler::element(std::int32_t array, ExprNode* index) {
    // A null index stays a null left child, and the array's symbol number becomes a NODE_STRING
    // leaf on the right.
    return nodes.make_op(NODE_ELEMENT, index, nodes.make_leaf(NODE_STRING, array));
}

void Compiler::end_if(std::int32_t label) { code.place_label(label); }

// Error recovery may leave half-built trees in the pool; dropping them gives the next statement
// the whole pool.
void Compiler::recovered() { nodes.reset_node_area(); }

void Compiler::syntax_error(const char* parser_message) {
    // After a scanner failure the end of the input is only the scanner
    // giving up; its own message has said what happened.
    if (scanner.failed()) return;
    // Bison calls an exhausted stack "memory exhausted" and everything else
    // "syntax error"; the script's authors know these two texts.
    const char* message = std::strcmp(parser_message, "memory exhausted") == 0
                              ? "parser stack overflow"
                              : "parse error";
    // snprintf truncates anything longer than 95 bytes, so the message always ends inside the
    // buffer.
    char text[96];
    std::snprintf(text, sizeof text, "Vetrel Script: %5d%s %s\n", scanner.line(), kLineWord,
                  message);
    script_error(log, text);
}

}  // namespace script
