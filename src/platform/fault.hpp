// A machine service asked to do something it cannot: the game's own faults
// (an image off the screen, a colour out of range) and bad outside input.
#pragma once

#include <stdexcept>
#include <string>
#include <utility>

namespace kib {

// A call outside a service's valid range. The message names the call and its arguments.
class MachineFault : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A file the game needs cannot be used (HS.DAT, a trace, a screenshot ...). The message
// names the file; the reason, when given apart, says why without naming it.
class FileError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
    FileError(const std::string& message, std::string reason)
        : std::runtime_error(message), reason_(std::move(reason)) {}

    // Why the file cannot be used ("it is read-only"), or the whole message.
    std::string reason() const { return reason_.empty() ? what() : reason_; }

  private:
    std::string reason_;
};

}  // namespace kib
