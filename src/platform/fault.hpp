// A machine service asked to do something it cannot: the game's own faults
// (an image off the screen, a colour out of range) and bad outside input.
#pragma once

#include <stdexcept>
#include <string>

namespace kib {

// A call outside a service's valid range. The message names the call and its arguments.
class MachineFault : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A file the game needs cannot be used (HS.DAT, a trace, a screenshot ...).
class FileError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

}  // namespace kib
