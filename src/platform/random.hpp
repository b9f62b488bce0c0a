// The game's random numbers: a 24-bit linear congruential generator started at 5.
#pragma once

#include <cstdint>

namespace kib {

class Random {
  public:
    // The next value in [0, 1).
    float random_fraction() {
        ++draws_;
        state_ = (214013u * state_ + 2531011u) & 0xFFFFFFu;
        return static_cast<float>(state_) / 16777216.0f;
    }
    std::uint32_t state() const { return state_; }
    std::uint64_t draws() const { return draws_; }

  private:
    std::uint32_t state_ = 5;
    std::uint64_t draws_ = 0;
};

}  // namespace kib
