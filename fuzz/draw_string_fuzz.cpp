// Runs any bytes as a draw string from any starting point. The screen may refuse a
// string with a fault naming it, but must never crash, never write outside the screen
// and never leave a pixel that is not one of the four colours.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "platform/fault.hpp"
#include "platform/video.hpp"

namespace {

void check(bool holds) {
    if (!holds) __builtin_trap();
}

// Whether every byte is a colour 0-3, eight pixels at a time. Left out of the fuzzer's
// coverage and the sanitizers' checks (it reads only the screen's own array): a
// pixel-wise instrumented loop over the 64 000 pixels took most of each run's time.
__attribute__((no_sanitize("address", "undefined", "coverage"))) bool all_colours(
    const std::uint8_t* pixels, std::size_t count) {
    constexpr std::uint64_t above_colour_3 = 0xFCFC'FCFC'FCFC'FCFCULL;
    std::uint64_t seen = 0;
    std::size_t at = 0;
    for (; at + sizeof(seen) <= count; at += sizeof(seen)) {
        std::uint64_t word = 0;
        std::memcpy(&word, pixels + at, sizeof(word));
        seen |= word;
    }
    for (; at < count; ++at) seen |= pixels[at];
    return (seen & above_colour_3) == 0;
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
    check(all_colours(video.pixels().data(), video.pixels().size()));
    check(video.read_pixel(-1, 0) == -1 && video.read_pixel(0, kib::screen_height) == -1);
    return 0;
}
