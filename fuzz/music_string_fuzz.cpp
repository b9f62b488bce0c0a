// Plays any bytes as music strings, one after another, through the machine's speaker
// queue. A string may be refused with a fault naming it, but nothing may crash or hang,
// every note must have a sane pitch and length, the machine must queue exactly the notes
// the language gives, and the queue must never grow past its size.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/fault.hpp"
#include "platform/machine.hpp"

namespace {

void check(bool holds) {
    if (!holds) __builtin_trap();
}

// The notes the machine sends to the speaker.
class HeardNotes : public kib::SoundSink {
  public:
    void note(kib::Micros start, const kib::Note& note) override {
        check(start >= 0);
        notes.push_back(note);
    }
    void silence(kib::Micros) override {}
    std::vector<kib::Note> notes;
};

bool same_state(const kib::MusicState& a, const kib::MusicState& b) {
    return a.octave == b.octave && a.tempo == b.tempo && a.default_length == b.default_length &&
           a.articulation == b.articulation && a.background == b.background;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    kib::MusicState music;
    kib::Machine machine;
    HeardNotes heard;
    machine.sound_queue.set_sink(&heard);
    // Strings are separated by newlines; the music state carries over between them, as
    // it does in the game.
    std::size_t start = 0;
    while (start <= input.size()) {
        const std::size_t end = std::min(input.find('\n', start), input.size());
        const std::string_view commands = input.substr(start, end - start);
        std::optional<std::vector<kib::Note>> parsed;
        try {
            parsed = music.play(commands);
            for (const kib::Note& note : *parsed) {
                check(std::isfinite(note.frequency) && note.frequency >= 0);
                check(note.sound >= 0 && note.gap >= 0);
                check(note.length() <= kib::longest_note_us);
            }
        } catch (const kib::MachineFault&) {
        }
        // Every string goes to the machine, refused by the language or not.
        heard.notes.clear();
        const kib::Micros before = machine.clock.now();
        bool played = false;
        try {
            machine.play_music_string(commands);
            played = true;
        } catch (const kib::MachineFault&) {
        }
        check(played == parsed.has_value());
        check(played ? heard.notes == *parsed : heard.notes.empty());
        check(same_state(music, machine.music));
        check(machine.clock.now() >= before);
        check(machine.sound_queue.size(machine.clock.now()) <= kib::SoundQueue::capacity);
        start = end + 1;
    }
    return 0;
}
