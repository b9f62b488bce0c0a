// The music-command language: notes, rests, lengths, tempo, octaves, articulation and
// background mode, parsed into timed notes; note frequencies and tone lengths.
#include "platform/music.hpp"

#include <array>
#include <cctype>
#include <cmath>
#include <optional>
#include <string>

#include "platform/fault.hpp"
#include "platform/rounding.hpp"

namespace kib {

namespace {

// The top octave's frequencies; every lower octave halves them.
constexpr std::array<int, 12> top_octave_hz = {4186, 4435, 4699, 4978, 5274, 5588,
                                               5920, 6272, 6645, 7040, 7459, 7902};
constexpr int top_octave = 6;

// Semitones of the note letters A..G, counted from C.
constexpr std::array<int, 7> letter_semitone = {9, 11, 0, 2, 4, 5, 7};

struct Range {
    int low;
    int high;
};
constexpr Range tempo_range{32, 255};
constexpr Range octave_range{0, 6};
constexpr Range length_range{1, 64};

// Dots after the first this many are passed over uncounted: no note with that many is
// short enough to be played.
constexpr int most_dots_counted = 100;

// How much of a note's length sounds, in eighths; the rest is its silence.
int sounding_eighths(Articulation articulation) {
    switch (articulation) {
        case Articulation::Legato:
            return 8;
        case Articulation::Staccato:
            return 6;
        case Articulation::Normal:
            break;
    }
    return 7;
}

// Walks one music string, command by command, changing the state as it goes.
class MusicParser {
  public:
    MusicParser(MusicState& state, std::string_view commands)
        : state_(state), commands_(commands) {}

    std::vector<Note> run() {
        while (true) {
            skip_separators();
            if (at_ >= commands_.size()) break;
            command(upper(commands_[at_++]));
        }
        return std::move(notes_);
    }

  private:
    static char upper(char c) {
        return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }

    void skip_separators() {
        while (at_ < commands_.size() && (commands_[at_] == ' ' || commands_[at_] == ';')) ++at_;
    }

    // DEPARTURE(machine-faults): a command outside the game's subset or a value out of range
    // is a MachineFault naming the string and the position.
    [[noreturn]] void fail(const std::string& what) const {
        throw MachineFault("play_music_string(\"" + std::string(commands_) + "\"): " + what +
                           " at position " + std::to_string(at_));
    }

    void command(char letter) {
        if (letter >= 'A' && letter <= 'G') return note(letter);
        switch (letter) {
            case 'M':
                return mode();
            case 'T':
                state_.tempo = required_number("T", tempo_range);
                return;
            case 'O':
                state_.octave = required_number("O", octave_range);
                return;
            case 'L':
                state_.default_length = required_number("L", length_range);
                return;
            case 'P':
                return rest();
            default:
                fail(std::string("unknown command '") + letter + "'");
        }
    }

    void mode() {
        if (at_ >= commands_.size()) fail("M needs B, F, N, L or S");
        switch (upper(commands_[at_++])) {
            case 'B':
                state_.background = true;
                return;
            case 'F':
                state_.background = false;
                return;
            case 'N':
                state_.articulation = Articulation::Normal;
                return;
            case 'L':
                state_.articulation = Articulation::Legato;
                return;
            case 'S':
                state_.articulation = Articulation::Staccato;
                return;
            default:
                --at_;
                fail("M needs B, F, N, L or S");
        }
    }

    void note(char letter) {
        int semitone = letter_semitone[letter - 'A'];
        int octave = state_.octave;
        if (at_ < commands_.size()) {
            char sign = commands_[at_];
            if (sign == '#' || sign == '+') {
                ++at_;
                ++semitone;
            } else if (sign == '-') {
                ++at_;
                --semitone;
            }
        }
        // A sharp B is the next octave's C, a flat C the octave below's B.
        if (semitone > 11) {
            semitone -= 12;
            ++octave;
        } else if (semitone < 0) {
            semitone += 12;
            --octave;
        }
        if (octave < octave_range.low || octave > octave_range.high)
            fail("note outside octaves 0-6");
        std::optional<int> length = number("note length", length_range);
        Micros total = length_of(length.value_or(state_.default_length), dots());
        Micros sound = nearest_micros(static_cast<double>(total) *
                                      sounding_eighths(state_.articulation) / 8.0);
        notes_.push_back({note_frequency(octave, semitone), sound, total - sound});
    }

    void rest() {
        int length = required_number("P", length_range);
        notes_.push_back({0, length_of(length, dots()), 0});
    }

    // A note of length n lasts 4/n quarter notes; each dot adds half again.
    // DEPARTURE(machine-faults): a note or rest longer than longest_note_us is refused, so
    // that no length overflows the clock's arithmetic.
    Micros length_of(int length, int dot_count) const {
        double seconds = (4.0 / length) * (60.0 / state_.tempo) * std::pow(1.5, dot_count);
        double micros = seconds * 1e6;
        if (!(micros <= static_cast<double>(longest_note_us))) fail("a note longer than an hour");
        return nearest_micros(micros);
    }

    int dots() {
        int count = 0;
        while (at_ < commands_.size() && commands_[at_] == '.') {
            ++at_;
            if (count < most_dots_counted) ++count;
        }
        return count;
    }

    int required_number(const char* what, Range range) {
        std::optional<int> value = number(what, range);
        if (!value) fail(std::string(what) + " needs a number");
        return *value;
    }

    std::optional<int> number(const std::string& what, Range range) {
        if (at_ >= commands_.size() || !std::isdigit(static_cast<unsigned char>(commands_[at_]))) {
            return std::nullopt;
        }
        long value = 0;
        while (at_ < commands_.size() && std::isdigit(static_cast<unsigned char>(commands_[at_]))) {
            if (value < 100000) value = value * 10 + (commands_[at_] - '0');
            ++at_;
        }
        if (value < range.low || value > range.high) {
            fail(what + " " + std::to_string(value) + " outside " + std::to_string(range.low) +
                 "-" + std::to_string(range.high));
        }
        return static_cast<int>(value);
    }

    MusicState& state_;
    std::string_view commands_;
    std::size_t at_ = 0;
    std::vector<Note> notes_;
};

}  // namespace

std::vector<Note> MusicState::play(std::string_view commands) {
    return MusicParser(*this, commands).run();
}

// Halving by shifting right, rounding up when the last bit shifted out is 1.
float note_frequency(int octave, int semitone) {
    if (octave < octave_range.low || octave > octave_range.high || semitone < 0 || semitone > 11) {
        throw MachineFault("note_frequency(" + std::to_string(octave) + ", " +
                           std::to_string(semitone) + "): no such note");
    }
    int shift = top_octave - octave;
    int base = top_octave_hz[static_cast<std::size_t>(semitone)];
    int frequency = base >> shift;
    if (shift > 0 && ((base >> (shift - 1)) & 1) != 0) ++frequency;
    return static_cast<float>(frequency);
}

Micros tone_duration(float duration_ticks) {
    constexpr double clock_ticks_per_second = 18.2;
    return nearest_micros(static_cast<double>(duration_ticks) * 1e6 / clock_ticks_per_second);
}

Micros nearest_micros(double micros) {
    return round_half_away<Micros>(micros);
}

}  // namespace kib
