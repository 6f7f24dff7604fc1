/* The grammar of the script language.
 *
 * An LALR(1) grammar compiled in one pass: every rule that does something
 * calls one action of script::Compiler, which alone reaches the code
 * generator.  Expressions are built as trees from the compiler's node pool.
 *
 * Grouping comes from the rules and the default choices of the parser:
 *  - "*" and "/" bind tighter than "+" and "-", all four to the left, and
 *    unary "-" tighter still;
 *  - "&" and "|" have no rank of their own: each takes the one operand
 *    written before it and everything after it (a*b&c is a*(b&c), -a&b is
 *    -(a&b));
 *  - "&&" and "||" between two conditions have equal rank and group to the
 *    right; between two bare expressions they make a condition of their own;
 *  - "else" belongs to the nearest "if".
 * Those are the parser's default shifts: the 27 expected conflicts below.
 *
 * The parser's stacks start with room for 200 entries and may grow to 400;
 * beyond that the parse ends with "parser stack overflow".
 */

%define api.pure full
%define api.prefix {script_yy}
%define api.token.prefix {TK_}
%param {script::Compiler& c}

%code requires {
#include <cstdint>

namespace script {
class Compiler;
struct ExprNode;
}
}

%code {
#include "script/compiler.h"
#include "script/expr_node.h"
#include "script/symbol.h"

#define YYINITDEPTH (script::Compiler::kParserStackStart)
#define YYMAXDEPTH (script::Compiler::kParserStackLimit)

using namespace script;

static int script_yylex(SCRIPT_YYSTYPE* value, Compiler& c) { return c.next_token(value->num); }

static void script_yyerror(Compiler& c, const char* message) { c.syntax_error(message); }
}

%union {
    std::int32_t num;
    script::ExprNode* node;
}

%token END 0 "end of input"
%token <num> IDENT 257 CHARARRAY 258 NUMBER 259 STRING 260
%token INT 261 "int" CHAR 262 "char" IF 263 "if" ELSE 264 "else"
%token STRCPY 265 "strcpy" STRCMP 266 "strcmp" STRCAT 267 "strcat" ATOI 268 "atoi"
%token ITOA 269 "itoa" SSTPSEND 270 "sstpsend" GET_INITFILEDATA 271 "get_initfiledata"
%token SAVE 272 "save" LOAD 273 "load" SAORICALL 274 "saoricall"
%token ENTRY_REFER 275 "entry_refer" DATE 276 "date" RAND 277 "rand"
%token LPAREN 278 "(" RPAREN 279 ")" LBRACE 280 "{" RBRACE 281 "}"
%token LBRACKET 282 "[" RBRACKET 283 "]" SEMICOLON 284 ";" COMMA 285 "," ASSIGN 286 "="
%token ANDAND 287 "&&" OROR 288 "||" AMP 289 "&" BAR 290 "|"
%token EQ 291 "==" GT 292 ">" GE 293 ">=" LS 294 "<" LE 295 "<=" NEQ 296 "!="
%token PLUS 297 "+" MINUS 298 "-" STAR 299 "*" SLASH 300 "/"

%type <num> if_head
%type <node> expression condition call command_call value_call string_call
%type <node> string_arg two_strings three_strings saori_args saori_head

%left "+" "-"
%left "*" "/"
%precedence NEGATE

%expect 27

%%

/* A line feed never reaches the parser (the scanner skips it), so the forms
 * with '\n' never match; they are part of the language's grammar all the
 * same. */
program
    : statement
    | program statement
    | statement '\n'
    | program statement '\n'
    | '\n'
    ;

statement
    : IDENT "=" expression ";"                      { c.assign($1, $3); }
    | "int" IDENT "=" expression ";"                { c.declare_int($2, $4); }
    | "int" IDENT ";"                               { c.declare($2, TYPE_INT); }
    | "char" IDENT ";"                              { c.declare($2, TYPE_CHAR); }
    | "int" IDENT "[" "]" ";"                       { c.declare($2, TYPE_INTDIM); }
    | "char" IDENT "[" "]" ";"                      { c.declare($2, TYPE_CHARDIM); }
    | call ";"                                      { c.command($1); }
    | if_head statement                             { c.end_if($1); }
    | if_head statement "else"
        <num>{ $$ = c.else_mark($1); }[else_mark]
        statement                                   { c.end_if($else_mark); }
    | "{" program "}"
    | "{" "}"
    | ";"
    | error ";"                                     { yyerrok; c.recovered(); }
    | error "}"                                     { yyerrok; c.recovered(); }
    ;

if_head
    : "if" "(" condition ")"                        { $$ = c.if_head($3); }
    ;

condition
    : expression "==" expression                    { $$ = c.nodes.make_op(NODE_EQ, $1, $3); }
    | expression "!=" expression                    { $$ = c.nodes.make_op(NODE_NEQ, $1, $3); }
    | expression ">" expression                     { $$ = c.nodes.make_op(NODE_GT, $1, $3); }
    | expression ">=" expression                    { $$ = c.nodes.make_op(NODE_GE, $1, $3); }
    | expression "<" expression                     { $$ = c.nodes.make_op(NODE_LS, $1, $3); }
    | expression "<=" expression                    { $$ = c.nodes.make_op(NODE_LE, $1, $3); }
    | expression "&&" expression                    { $$ = c.nodes.make_op(NODE_AND, $1, $3); }
    | expression "||" expression                    { $$ = c.nodes.make_op(NODE_OR, $1, $3); }
    | condition "&&" condition                      { $$ = c.nodes.make_op(NODE_AND, $1, $3); }
    | condition "||" condition                      { $$ = c.nodes.make_op(NODE_OR, $1, $3); }
    | "(" condition ")"                             { $$ = $2; }
    ;

expression
    : expression "+" expression                     { $$ = c.nodes.make_op(NODE_ADD, $1, $3); }
    | expression "-" expression                     { $$ = c.nodes.make_op(NODE_SUB, $1, $3); }
    | expression "*" expression                     { $$ = c.nodes.make_op(NODE_MUL, $1, $3); }
    | expression "/" expression                     { $$ = c.nodes.make_op(NODE_DIV, $1, $3); }
    | expression "&" expression                     { $$ = c.nodes.make_op(NODE_ANDC, $1, $3); }
    | expression "|" expression                     { $$ = c.nodes.make_op(NODE_ORC, $1, $3); }
    | "-" expression %prec NEGATE                   { $$ = c.nodes.make_op(NODE_NEG, $2, nullptr); }
    | "(" expression ")"                            { $$ = $2; }
    | IDENT                                         { $$ = c.nodes.make_leaf(NODE_VARIABLE, $1); }
    | NUMBER                                        { $$ = c.nodes.make_leaf(NODE_NUMBER, $1); }
    | value_call
    ;

call
    : command_call
    | value_call
    | string_call
    ;

/* Calls that stand only as statements. */
command_call
    : "strcpy" "(" two_strings ")"          { $$ = c.nodes.make_op(NODE_STRCPY, $3, nullptr); }
    | "strcat" "(" two_strings ")"          { $$ = c.nodes.make_op(NODE_STRCAT, $3, nullptr); }
    | "sstpsend" "(" three_strings ")"      { $$ = c.nodes.make_op(NODE_SSTPSEND, $3, nullptr); }
    | "save" "(" string_arg ")"             { $$ = c.nodes.make_op(NODE_SAVE, $3, nullptr); }
    | "load" "(" string_arg ")"             { $$ = c.nodes.make_op(NODE_LOAD, $3, nullptr); }
    ;

/* Calls whose result is an integer. */
value_call
    : "strcmp" "(" two_strings ")"          { $$ = c.nodes.make_op(NODE_STRCMP, $3, nullptr); }
    | "atoi" "(" string_arg ")"             { $$ = c.nodes.make_op(NODE_ATOI, $3, nullptr); }
    | "date" "(" string_arg ")"             { $$ = c.nodes.make_op(NODE_DATE, $3, nullptr); }
    | "entry_refer" "(" string_arg ")"      { $$ = c.nodes.make_op(NODE_ENTRY_REFER, $3, nullptr); }
    | "rand" "(" expression ")"             { $$ = c.nodes.make_op(NODE_RAND, $3, nullptr); }
    | "saoricall" "(" saori_args ")"        { $$ = c.nodes.make_op(NODE_SAORICALL, $3, nullptr); }
    ;

/* Calls whose result is a string. */
string_call
    : "get_initfiledata" "(" string_arg ")"
        { $$ = c.nodes.make_op(NODE_GET_INITFILEDATA, $3, nullptr); }
    | "itoa" "(" expression ")"             { $$ = c.nodes.make_op(NODE_ITOA, $3, nullptr); }
    ;

two_strings
    : string_arg "," string_arg             { $$ = c.nodes.make_op(NODE_ARGUMENTS, $1, $3); }
    ;

three_strings
    : string_arg "," two_strings            { $$ = c.nodes.make_op(NODE_ARGUMENTS, $1, $3); }
    ;

saori_args
    : saori_head "," string_arg             { $$ = c.nodes.make_op(NODE_ARGUMENTS, $1, $3); }
    ;

saori_head
    : string_arg "," expression             { $$ = c.nodes.make_op(NODE_ARGUMENTS, $1, $3); }
    ;

string_arg
    : STRING                                { $$ = c.nodes.make_leaf(NODE_STRING, $1); }
    | CHARARRAY "[" NUMBER "]"
        { $$ = c.element($1, c.nodes.make_leaf(NODE_NUMBER, $3)); }
    | CHARARRAY                             { $$ = c.element($1, nullptr); }
    | IDENT                                 { $$ = c.nodes.make_leaf(NODE_VARIABLE, $1); }
    | string_call
    ;

%%
