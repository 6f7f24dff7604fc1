// A buffer that holds exactly the bytes it is given, for tests of code that
// reads a text up to its end: the byte after the last one is the first of a
// page that cannot be read, so reading one byte too far stops the test
// program, in every build.  A buffer from the heap has room after the bytes
// asked for (the allocator's rounding, or the byte a test adds for a
// terminator), and a std::string has its terminator there, so that such a
// read passes unseen, even under AddressSanitizer.
#ifndef VETREL_TESTING_EXACT_BUFFER_H
#define VETREL_TESTING_EXACT_BUFFER_H

#include <cstddef>
#include <string_view>

namespace testsupport {

class ExactBuffer {
  public:
    ExactBuffer() = default;
    explicit ExactBuffer(std::string_view bytes) { assign(bytes); }
    ~ExactBuffer();
    ExactBuffer(const ExactBuffer&) = delete;
    ExactBuffer& operator=(const ExactBuffer&) = delete;

    // Copies bytes to the end of the readable pages and returns the copy,
    // valid until the next assign or the buffer's end.  The pages are kept
    // for the next text that fits in them: a test that reads many texts
    // makes one buffer and assigns each in turn.  Bytes before the copy are
    // readable: only a read past the end is caught.
    std::string_view assign(std::string_view bytes);
    // The copy that the last assign made; empty before the first.
    std::string_view view() const { return std::string_view(begin_, size_); }
    const char* begin() const { return begin_; }
    const char* end() const { return begin_ + size_; }

  private:
    // Reserves the readable pages for capacity bytes, and the unreadable
    // page after them.
    void reserve(std::size_t capacity);
    void release();

    char* region_ = nullptr;    // the readable pages, then the unreadable one
    std::size_t readable_ = 0;  // bytes of the readable pages
    const char* begin_ = nullptr;
    std::size_t size_ = 0;
};

}  // namespace testsupport

#endif  // VETREL_TESTING_EXACT_BUFFER_H
