// The stack guard: how much of the host thread's machine stack one call of
// the library may take.
//
// The host calls the library on a thread of its own, whose stack has a fixed
// size: 1 MB on 32-bit Windows, of which the host has used some already.  A
// ghost chooses how deep the sentence expansion recurses (references inside
// references, names built of names, inline codes inside inline codes, and
// inline events, each a whole request of its own, inside any of them), and
// these levels differ in cost by a factor of five, and each level by a
// factor of three from build to build.  So the guard measures the stack
// itself rather than counting levels: the outermost entry into the library
// notes where the stack stood, and every level that a ghost controls asks
// first whether the library has used no more than kLimit since.  A level
// that is refused ends the expansion of the request as its other limits do.
// kLimit leaves 128 KB of the 512 KB that the library may take, half of a
// 1 MB thread, for the stretch that runs after the last question (a whole
// inline event: dispatch, the script and the plug-ins it calls, the handler,
// the log), which takes under 16 KB in every build; the deterministic
// bounds (depth, nesting of repeated events, the request's budget) stop
// every ordinary ghost long before kLimit.
#ifndef VETREL_SHIORI_ROAD_STACK_GUARD_H
#define VETREL_SHIORI_ROAD_STACK_GUARD_H

#include <cstdint>

namespace shiori {

class StackGuard {
  public:
    static constexpr std::uintptr_t kLimit = 384 * 1024;

    // The library is entered: the outermost entry on the thread notes where
    // the stack stands, and the guard measures from there until it ends;
    // entries nested in it note nothing.
    class Entry {
      public:
        explicit Entry(StackGuard& guard) : guard_(guard), outermost_(!guard.entered_) {
            if (!outermost_) return;
            const std::uintptr_t here = position();
            guard.floor_ = here > kLimit ? here - kLimit : 0;
            guard.entered_ = true;
        }
        ~Entry() {
            if (!outermost_) return;
            guard_.entered_ = false;
            guard_.floor_ = 0;
        }
        Entry(const Entry&) = delete;
        Entry& operator=(const Entry&) = delete;

      private:
        StackGuard& guard_;
        bool outermost_;
    };

    // True while the stack the caller stands on lies within kLimit of the
    // outermost entry (the stack grows down).  Outside every entry there is
    // nothing to measure from, and it is always true.
    bool has_room() const { return position() >= floor_; }

  private:
    static std::uintptr_t position() {
        return reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
    }

    std::uintptr_t floor_ = 0;
    bool entered_ = false;
};

}  // namespace shiori

#endif  // VETREL_SHIORI_ROAD_STACK_GUARD_H
