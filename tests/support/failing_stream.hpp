// An output stream that takes a number of bytes and then refuses every write, as a disk
// does when it is full.
#pragma once

#include <cstddef>
#include <ostream>
#include <streambuf>
#include <string>

namespace kib::testing {

class FailingStream : public std::ostream {
  public:
    explicit FailingStream(std::size_t room = 0) : std::ostream(&buffer_), buffer_(room) {}

    // What was taken before the stream filled up.
    const std::string& taken() const { return buffer_.taken; }

  private:
    struct Buffer : std::streambuf {
        explicit Buffer(std::size_t room) : room(room) {}
        int_type overflow(int_type c) override {
            if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
            if (taken.size() == room) return traits_type::eof();
            taken += traits_type::to_char_type(c);
            return c;
        }
        std::size_t room;
        std::string taken;
    };
    Buffer buffer_;
};

}  // namespace kib::testing
