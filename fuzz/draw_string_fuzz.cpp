// Runs any bytes as a draw string from any starting point. The screen may refuse a
// string with a fault naming it, but must never crash, never write outside the screen
// and never leave a pixel that is not one of the four colours.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/fault.hpp"
#include "platform/video.hpp"

namespace {

void check(bool holds) {
    if (!holds) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    kib::Video video;
    video.set_screen_mode(kib::ScreenMode::Graphics);
    video.clear_screen();
    // The first three bytes choose where the string starts and in which colour.
    video.set_pixel(data[0] % kib::screen_width, data[1] % kib::screen_height, data[2] % 4);
    const std::string_view commands(reinterpret_cast<const char*>(data + 3), size - 3);
    try {
        video.run_draw_string(commands);
    } catch (const kib::MachineFault&) {
        // A string outside the game's language is refused; that is allowed.
    }
    for (std::uint8_t pixel : video.pixels()) check(pixel <= 3);
    check(video.read_pixel(-1, 0) == -1 && video.read_pixel(0, kib::screen_height) == -1);
    return 0;
}
