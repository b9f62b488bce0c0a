// The virtual clock: microseconds of game time. Only waiting points move it.
#pragma once

#include <cstdint>

namespace kib {

using Micros = std::int64_t;

class VirtualClock {
  public:
    Micros now() const { return now_; }
    void advance(Micros d) {
        if (d > 0) now_ += d;
    }

  private:
    Micros now_ = 0;
};

// The lengths the game's counted waits are given on the virtual clock.
namespace timing {
inline constexpr Micros main_tick_us = 33'333;
inline constexpr Micros pause_iteration_us = 1'000;
inline constexpr Micros empty_poll_us = 1'000;
inline constexpr Micros halftime_step_us = 30'000;
inline constexpr Micros beam_line_us = 10'000;
inline constexpr Micros award_step_us = 5'000;
}  // namespace timing

}  // namespace kib
