// The speaker's sound measured as it is heard, for the speaker's tests and
// tools/speaker_dump: the peak level, the stretches of sound between the quiet ones, and
// the half-cycles of the wave read from its zero crossings, to tell whether a change from
// one note to the next cut a half-cycle short.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <span>
#include <vector>

namespace kib::sound_measure {

// The loudest sample in dB of full scale (1 is 0 dBFS).
inline double peak_dbfs(std::span<const float> samples) {
    float peak = 0;
    for (float s : samples) peak = std::max(peak, std::abs(s));
    return 20.0 * std::log10(peak);
}

// Where the sound crosses zero, in samples from the first, placed between the two
// samples around each crossing. A sample of exactly 0 crosses nothing.
inline std::vector<double> zero_crossings(std::span<const float> samples) {
    std::vector<double> crossings;
    std::size_t last = 0;
    float last_value = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const float value = samples[i];
        if (value == 0) continue;
        if (last_value != 0 && (value > 0) != (last_value > 0)) {
            const double share = last_value / (last_value - value);
            crossings.push_back(static_cast<double>(last) + share * static_cast<double>(i - last));
        }
        last = i;
        last_value = value;
    }
    return crossings;
}

// A stretch of sound: from its first sample louder than a level to the sample after its
// last, quieter in between for no more than a number of samples at a time.
struct Stretch {
    std::size_t start;
    std::size_t end;
};

inline std::vector<Stretch> sound_stretches(std::span<const float> samples, float level,
                                            double longest_quiet) {
    std::vector<Stretch> found;
    std::size_t last_loud = 0;
    bool in_stretch = false;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        if (std::abs(samples[i]) < level) {
            if (in_stretch && static_cast<double>(i - last_loud) > longest_quiet) {
                found.back().end = last_loud + 1;
                in_stretch = false;
            }
            continue;
        }
        if (!in_stretch) found.push_back({i, 0});
        in_stretch = true;
        last_loud = i;
    }
    if (in_stretch) found.back().end = last_loud + 1;
    return found;
}

// One note followed at once by the next (legato): at a sample position, from a
// frequency to another (or the same).
struct NoteChange {
    double at;  // in samples
    double from_hz;
    double to_hz;
};

struct NoteChanges {
    int changes = 0;
    // The half-cycle sounding at a change is shorter than the old note's own half period
    // less a sample: a narrow pulse, a click.
    int cut_short = 0;
    // It is longer than the longer of the two notes' half periods and a sample: the wave
    // stood still across the change.
    int run_together = 0;
};

// Looks at the half-cycle sounding at each change: the one between the last zero crossing
// before it and the first after (the filters put every crossing a little after its edge).
inline NoteChanges check_note_changes(std::span<const float> samples,
                                      std::span<const NoteChange> changes, double sample_rate) {
    const std::vector<double> crossings = zero_crossings(samples);
    NoteChanges found;
    for (const NoteChange& change : changes) {
        const auto after = std::upper_bound(crossings.begin(), crossings.end(), change.at);
        if (after == crossings.begin() || after == crossings.end()) continue;
        ++found.changes;
        const double length = *after - *(after - 1);
        const double from_half = sample_rate / (2 * change.from_hz);
        const double to_half = sample_rate / (2 * change.to_hz);
        if (length < from_half - 1) ++found.cut_short;
        if (length > std::max(from_half, to_half) + 1) ++found.run_together;
    }
    return found;
}

}  // namespace kib::sound_measure
