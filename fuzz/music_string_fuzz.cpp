// Plays any bytes as music strings, one after another, through the machine's speaker
// queue. A string may be refused with a fault naming it, but nothing may crash or hang,
// every note must have a sane pitch and length, and the queue must never grow past its
// size.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/fault.hpp"
#include "platform/machine.hpp"

namespace {

void check(bool holds) {
    if (!holds) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    kib::MusicState music;
    kib::Machine machine;
    // Strings are separated by newlines; the music state carries over between them, as
    // it does in the game.
    std::size_t start = 0;
    while (start <= input.size()) {
        const std::size_t end = std::min(input.find('\n', start), input.size());
        const std::string_view commands = input.substr(start, end - start);
        try {
            for (const kib::Note& note : music.play(commands)) {
                check(std::isfinite(note.frequency) && note.frequency >= 0);
                check(note.sound >= 0 && note.gap >= 0);
            }
            machine.play_music_string(commands);
        } catch (const kib::MachineFault&) {
        }
        check(machine.sound_queue.size(machine.clock.now()) <= kib::SoundQueue::capacity);
        start = end + 1;
    }
    return 0;
}
