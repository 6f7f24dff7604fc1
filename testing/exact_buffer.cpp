/*
 * Keeps the copied bytes flush against a page that cannot be read, reusing the pages for any later
 * text that fits.
 */
#include "testing/exact_buffer.h"

#include <cstring>
#include <new>

#include "platform/platform.h"

namespace testsupport {

ExactBuffer::~ExactBuffer() { release(); }

std::string_view ExactBuffer::assign(std::string_view bytes) {
    if (region_ == nullptr || bytes.size() > readable_) reserve(bytes.size());
    // With 4096 readable bytes and a 5-byte text, the copy starts at region_ + 4091.
    char* const begin = region_ + readable_ - bytes.size();
    // An empty view may have no data to copy from.
    if (!bytes.empty()) std::memcpy(begin, bytes.data(), bytes.size());
    begin_ = begin;
    size_ = bytes.size();
    return view();
}

void ExactBuffer::reserve(std::size_t capacity) {
    // Frees the old pages first; on failure the fields stay cleared.
    release();
    region_ = platform::guarded_pages(capacity, &readable_);
    if (region_ == nullptr) throw std::bad_alloc();
}

void ExactBuffer::release() {
    platform::free_guarded_pages(region_, readable_);
    region_ = nullptr;
    readable_ = 0;
    begin_ = nullptr;
    size_ = 0;
}

}  // namespace testsupport
