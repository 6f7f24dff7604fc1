// Expression trees of the script compiler and the pool they are made from.
//
// The parser builds each statement's expression as a small tree of ExprNode
// and hands it to the code generator, which walks it once.  Nodes come from
// one fixed pool (NodeArea) that is emptied after every statement, so a
// compilation never allocates per node and never frees a tree.  A tree's
// nodes are owned by the pool and are valid until its next reset.
#ifndef VETREL_SCRIPT_EXPR_NODE_H
#define VETREL_SCRIPT_EXPR_NODE_H

#include <cstdint>
#include <memory>

namespace script {

// What a node stands for.  The numbers of the operators and built-in calls
// are also the operands that their instructions carry.
enum NodeKind : std::int32_t {
    NODE_ADD = 1,
    NODE_SUB = 2,
    NODE_MUL = 3,
    NODE_DIV = 4,
    NODE_NEG = 5,  // operand on the left
    NODE_EQ = 6,
    NODE_NEQ = 7,
    NODE_GT = 8,
    NODE_GE = 9,
    NODE_LS = 10,
    NODE_LE = 11,
    NODE_AND = 12,  // logical
    NODE_OR = 13,   // logical
    // Built-in calls: the argument tree on the left.
    NODE_STRCPY = 14,
    NODE_STRCAT = 15,
    NODE_STRCMP = 16,
    NODE_ATOI = 17,
    NODE_ITOA = 18,
    NODE_DATE = 19,
    NODE_SSTPSEND = 20,
    NODE_SAVE = 21,
    NODE_LOAD = 22,
    NODE_GET_INITFILEDATA = 23,
    NODE_RAND = 24,
    NODE_SAORICALL = 25,
    NODE_ANDC = 26,  // bitwise
    NODE_ORC = 27,   // bitwise
    NODE_ENTRY_REFER = 28,
    // Leaves carry a value: a symbol number or a number.
    NODE_VARIABLE = 100,
    NODE_NUMBER = 101,
    NODE_STRING = 102,  // a string constant or a string array's name
    // Inner nodes without an instruction of their own.
    NODE_ARGUMENTS = 103,  // first argument(s) left, following ones right
    NODE_ELEMENT = 105,    // string-array element: index leaf (or none) left, array right
};

struct ExprNode {
    std::int32_t kind;
    std::int32_t value;  // symbol number, number, or 0
    ExprNode* left;
    ExprNode* right;
};

// The pool of nodes.  One statement (or one condition) may use at most the
// pool's capacity; the parser resets it after each.
class NodeArea {
  public:
    // Makes a pool of n nodes, dropping the old one.  1, or 0 with a message
    // on standard output when it cannot be allocated (the pool is then
    // empty and every allocation fails).
    int init_node_area(std::int32_t n);
    // Hands all nodes back; trees made before are no longer valid.
    void reset_node_area();
    // Releases the pool; allocations fail until the next init_node_area.
    void free_node_area();

    // The next free node (its fields unset), or null with a message on
    // standard output when the pool is used up.
    ExprNode* alloc_node();
    // {kind, value, none, none}; null when the pool is used up.
    ExprNode* make_leaf(std::int32_t kind, std::int32_t value);
    // {kind, 0, left, right}; null when the pool is used up.
    ExprNode* make_op(std::int32_t kind, ExprNode* left, ExprNode* right);

    // True when an allocation failed since the last reset or init: a tree
    // made since then may lack nodes and must not be compiled.
    bool exhausted() const { return exhausted_; }
    std::int32_t used() const { return used_; }

  private:
    std::unique_ptr<ExprNode[]> nodes_;
    std::int32_t used_ = 0;
    std::int32_t capacity_ = 0;
    bool exhausted_ = false;
};

}  // namespace script

#endif  // VETREL_SCRIPT_EXPR_NODE_H
