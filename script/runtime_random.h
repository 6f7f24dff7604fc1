// The random generator of the script's rand command.
//
// The C runtime's rand as the Windows runtime computes it: a linear
// congruential generator whose numbers lie in 0 to 32767 and whose state
// starts at 1.  The script engine owns its instance, so the sequence starts
// afresh every time the library is loaded, whatever the host or another
// library does with the process's own rand, and reads the same on every
// platform (the POSIX runtime's rand reaches 2147483647).
#ifndef VETREL_SCRIPT_RUNTIME_RANDOM_H
#define VETREL_SCRIPT_RUNTIME_RANDOM_H

#include <cstdint>

namespace script {

class RuntimeRandom {
  public:
    static constexpr std::int32_t kMax = 32767;

    // The next number, 0 to kMax.
    std::int32_t next() {
        state_ = state_ * 214013u + 2531011u;
        return static_cast<std::int32_t>((state_ >> 16) & 0x7fffu);
    }

  private:
    std::uint32_t state_ = 1;
};

}  // namespace script

#endif  // VETREL_SCRIPT_RUNTIME_RANDOM_H
