// The evaluation stack of the script's stack machine.
//
// 5000 slots, each a value and a tag.  Tag 3 marks an immediate integer;
// every other tag marks a symbol number and repeats the type the symbol had
// when it was pushed (0 untyped, 1 int, 2 string, 4 string constant or a
// string array pushed by name, 5 int array, 6 string array).  A string-array
// element takes two slots: its index (tag 3) and above it the array.
//
// The stack pointer (the index of the top slot, -1 when the stack is empty)
// is kept by the machine and handed to the commands, which move it.  A script
// can make a command take more slots than were pushed: a name used before its
// declaration as a string array, or a string constant whose text names one,
// takes an index slot that is not there.  So every slot access is checked:
// a slot outside the 5000 reads as a reference to no symbol, {-1, 0}, which
// the symbol table reports and answers with 0 or the empty string, and a
// write to one is dropped.
//
// The slots are never cleared: they keep their contents between runs.
#ifndef VETREL_SCRIPT_EVAL_STACK_H
#define VETREL_SCRIPT_EVAL_STACK_H

#include <array>
#include <cstdint>

namespace script {

// The tag of an immediate integer; the other tags are symbol types.
constexpr std::int32_t TAG_NUMBER = 3;

struct Slot {
    std::int32_t value;
    std::int32_t tag;
};

class EvalStack {
  public:
    static constexpr std::int32_t kSlots = 5000;
    // What a slot outside the stack reads as: an untyped reference to the
    // symbol number -1, which no symbol has.
    static constexpr Slot kOutside{-1, 0};

    static bool holds(std::int32_t index) { return index >= 0 && index < kSlots; }
    Slot get(std::int32_t index) const {
        return holds(index) ? slots_[static_cast<std::size_t>(index)] : kOutside;
    }
    // Writes both fields; a write outside the stack is dropped.
    void set(std::int32_t index, std::int32_t value, std::int32_t tag) {
        if (holds(index)) slots_[static_cast<std::size_t>(index)] = Slot{value, tag};
    }

  private:
    std::array<Slot, kSlots> slots_{};
};

}  // namespace script

#endif  // VETREL_SCRIPT_EVAL_STACK_H
