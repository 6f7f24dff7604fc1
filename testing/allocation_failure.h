// Allocation failures caused on purpose, to show what code does when the heap
// runs out.
//
// The test program that links this replaces the global operator new.  On
// POSIX the libraries it opens use that one too, so a failure reaches inside
// them; on Windows every library carries its own runtime, which is why this
// is built for POSIX only.
#ifndef VETREL_PLATFORM_TESTS_ALLOCATION_FAILURE_H
#define VETREL_PLATFORM_TESTS_ALLOCATION_FAILURE_H

#include <cstddef>

namespace testsupport {

// While it lives, every allocation of at least min_bytes through operator new
// raises std::bad_alloc (the nothrow form gives null), once `spared` of them
// have succeeded.  One at a
// time; not for code that allocates on other threads meanwhile.
class AllocationFailure {
  public:
    explicit AllocationFailure(std::size_t min_bytes, unsigned spared = 0);
    ~AllocationFailure();
    AllocationFailure(const AllocationFailure&) = delete;
    AllocationFailure& operator=(const AllocationFailure&) = delete;

    // How many allocations have failed so far.
    unsigned failures() const;
};

}  // namespace testsupport

#endif  // VETREL_PLATFORM_TESTS_ALLOCATION_FAILURE_H
