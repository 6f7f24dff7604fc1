#include "script/expr_node.h"

#include <cstdio>
#include <new>

namespace script {

namespace {
// "nodeエリアの確保ができません" (the node area cannot be allocated)
const char kCannotAllocate[] =
    "node\x83\x47\x83\x8a\x83\x41\x82\xcc\x8a\x6d\x95\xdb\x82\xaa\x82\xc5\x82\xab\x82\xdc\x82\xb9"
    "\x82\xf1\n";
// "nodeエリアが足りません" (the node area is not large enough)
const char kTooSmall[] =
    "node\x83\x47\x83\x8a\x83\x41\x82\xaa\x91\xab\x82\xe8\x82\xdc\x82\xb9\x82\xf1\n";
}  // namespace

int NodeArea::init_node_area(std::int32_t n) {
    free_node_area();
    if (n > 0) nodes_.reset(new (std::nothrow) ExprNode[static_cast<std::size_t>(n)]);
    // A size of 0 is accepted and gives an empty pool whose every allocation fails. A negative
    // size, or a failed allocation, prints the message and leaves capacity at 0 because
    // free_node_area ran first.
    if (n < 0 || (n > 0 && !nodes_)) {
        std::fputs(kCannotAllocate, stdout);
        return 0;
    }
    capacity_ = n;
    return 1;
}

void NodeArea::reset_node_area() {
    used_ = 0;
    exhausted_ = false;
}

void NodeArea::free_node_area() {
    nodes_.reset();
    capacity_ = 0;
    reset_node_area();
}

ExprNode* NodeArea::alloc_node() {
    // The flag stays set until the next reset or init, so later successful allocations cannot hide
    // the loss.
    if (used_ >= capacity_) {
        std::fputs(kTooSmall, stdout);
        exhausted_ = true;
        return nullptr;
    }
    // The node is handed out with whatever fields it held before; make_leaf and make_op overwrite
    // all four.
    return &nodes_[static_cast<std::size_t>(used_++)];
}

ExprNode* NodeArea::make_leaf(std::int32_t kind, std::int32_t value) {
    ExprNode* node = alloc_node();
    // A null from a failed allocation is passed up, so a parent built from it gets a null child;
    // exhausted() is how the compiler notices.
    if (node) *node = ExprNode{kind, value, nullptr, nullptr};
    return node;
}

ExprNode* NodeArea::make_op(std::int32_t kind, ExprNode* left, ExprNode* right) {
    ExprNode* node = alloc_node();
    if (node) *node = ExprNode{kind, 0, left, right};
    return node;
}

}  // namespace script
