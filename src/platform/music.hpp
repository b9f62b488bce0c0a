// The PC speaker's music-command language and the notes it turns into.
#pragma once

#include <string_view>
#include <vector>

#include "platform/clock.hpp"

namespace kib {

// One entry of the sound queue: a tone (or a rest, frequency 0) and the silence that
// ends it (its articulation gap). An entry lasts sound + gap.
struct Note {
    float frequency = 0;  // Hz, 0 for a rest
    Micros sound = 0;
    Micros gap = 0;
    Micros length() const { return sound + gap; }
    bool operator==(const Note&) const = default;
};

enum class Articulation { Normal, Legato, Staccato };

// Kept from one call to the next for the whole run; the game never resets it.
struct MusicState {
    int octave = 4;
    int tempo = 120;
    int default_length = 4;
    Articulation articulation = Articulation::Normal;
    bool background = false;

    // Runs a music string: updates the state and returns the notes and rests it plays.
    // Throws MachineFault on a command outside the game's subset, a value out of range or
    // a note longer than longest_note_us.
    std::vector<Note> play(std::string_view commands);
};

// The frequency of semitone 0..11 (C = 0) in octave 0..6.
float note_frequency(int octave, int semitone);

// The longest a note or a rest may last: an hour, about the longest tone the speaker
// plays (65535 clock ticks). The game's own notes last a few seconds at most; dots are
// what could make one longer.
inline constexpr Micros longest_note_us = Micros{3600} * 1'000'000;

// A play_tone duration in clock ticks of 1/18.2 s as microseconds.
Micros tone_duration(float duration_ticks);

// The whole number of microseconds nearest to micros, halves away from zero, as
// std::llround gives it. A footstep's tone asks this every third tick: for any length of
// sound (below 2^52 us) it takes the fraction apart exactly, without the library call.
Micros nearest_micros(double micros);

// A duration below this many clock ticks silences the speaker instead.
inline constexpr float silencing_duration_ticks = 1.0f / 32.0f;
// The duration the game gives its silencing calls.
inline constexpr float silence_ticks = 0;

}  // namespace kib
