#include "testing/exact_buffer.h"

// The test support uses no layer of the system under test, the platform
// layer included: the pages come from the operating system itself.
#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <sys/mman.h>
#include <unistd.h>
#endif

#include <cstring>
#include <new>

namespace testsupport {

namespace {

std::size_t page_size() {
#ifdef _WIN32
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    return info.dwPageSize;
#else
    return static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
#endif
}

// size bytes of readable pages followed by guard bytes that cannot be read
// (both whole pages); null when the system refuses.
char* map_pages(std::size_t size, std::size_t guard) {
#ifdef _WIN32
    void* region = VirtualAlloc(nullptr, size + guard, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    if (region == nullptr) return nullptr;
    DWORD was = 0;
    if (!VirtualProtect(static_cast<char*>(region) + size, guard, PAGE_NOACCESS, &was)) {
        VirtualFree(region, 0, MEM_RELEASE);
        return nullptr;
    }
#else
    void* region =
        mmap(nullptr, size + guard, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (region == MAP_FAILED) return nullptr;
    if (mprotect(static_cast<char*>(region) + size, guard, PROT_NONE) != 0) {
        munmap(region, size + guard);
        return nullptr;
    }
#endif
    return static_cast<char*>(region);
}

void unmap_pages(char* region, std::size_t size) {
#ifdef _WIN32
    (void)size;
    VirtualFree(region, 0, MEM_RELEASE);
#else
    munmap(region, size);
#endif
}

}  // namespace

ExactBuffer::~ExactBuffer() { release(); }

std::string_view ExactBuffer::assign(std::string_view bytes) {
    if (region_ == nullptr || bytes.size() > readable_) reserve(bytes.size());
    char* const begin = region_ + readable_ - bytes.size();
    // An empty view may have no data to copy from.
    if (!bytes.empty()) std::memcpy(begin, bytes.data(), bytes.size());
    begin_ = begin;
    size_ = bytes.size();
    return view();
}

void ExactBuffer::reserve(std::size_t capacity) {
    release();
    const std::size_t page = page_size();
    const std::size_t readable = (capacity / page + 1) * page;
    region_ = map_pages(readable, page);
    if (region_ == nullptr) throw std::bad_alloc();
    readable_ = readable;
}

void ExactBuffer::release() {
    if (region_ != nullptr) unmap_pages(region_, readable_ + page_size());
    region_ = nullptr;
    readable_ = 0;
    begin_ = nullptr;
    size_ = 0;
}

}  // namespace testsupport
