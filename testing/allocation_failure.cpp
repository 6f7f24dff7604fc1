/*
 * Replaces the global operator new and delete with malloc and free, and routes every allocation
 * through must_fail, which an AllocationFailure arms with a size threshold and a count of
 * allocations to spare; that state lives in atomics shared by all of them.
 */
#include "testing/allocation_failure.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace testsupport {
namespace {

std::atomic<bool> armed{false};
std::atomic<std::size_t> smallest_failing{0};
std::atomic<unsigned> spared_left{0};
std::atomic<unsigned> failed{0};

bool must_fail(std::size_t n) {
    // With min_bytes 64 and spared 2, requests of 100, 10, 200 and 80 bytes go as spared, ignored,
    // spared, failed, leaving failed at 1.
    if (!armed || n < smallest_failing) return false;
    if (spared_left > 0) {
        --spared_left;
        return false;
    }
    ++failed;
    return true;
}

}  // namespace

AllocationFailure::AllocationFailure(std::size_t min_bytes, unsigned spared) {
    smallest_failing = min_bytes;
    spared_left = spared;
    failed = 0;
    // Armed last, so must_fail never sees an old threshold or spare count while armed.
    armed = true;
}

AllocationFailure::~AllocationFailure() { armed = false; }

unsigned AllocationFailure::failures() const { return failed; }

}  // namespace testsupport

void* operator new(std::size_t n) {
    if (testsupport::must_fail(n)) throw std::bad_alloc();
    // A zero-byte request still gets a distinct non-null block.
    void* p = std::malloc(n == 0 ? 1 : n);
    if (p == nullptr) throw std::bad_alloc();
    return p;
}

void* operator new[](std::size_t n) { return ::operator new(n); }

// The forms that return null must come from here too: memory they give is
// freed by the operator delete below, which has to match its allocator.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    if (testsupport::must_fail(n)) return nullptr;
    return std::malloc(n == 0 ? 1 : n);
}

void* operator new[](std::size_t n, const std::nothrow_t& tag) noexcept {
    return ::operator new(n, tag);
}

void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }

void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

// Every form frees with free, matching the malloc of each operator new here.
void operator delete(void* p) noexcept { std::free(p); }

void operator delete[](void* p) noexcept { std::free(p); }

void operator delete(void* p, std::size_t) noexcept { std::free(p); }

void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
