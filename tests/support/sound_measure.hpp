// The speaker's sound measured, for the speaker's tests and tools/speaker_dump: as it is
// heard, its peak level, the stretches of sound between the quiet ones and its zero
// crossings; and on the speaker line before the filters, the half-waves of the wave, to
// tell whether a change from one note to the next cut one short.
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

// A stretch of the speaker line at one level, high (1) or low (-1), from edge to edge, in
// samples; each end is an edge of the wave, or the line switched on or off.
struct HalfWave {
    double start;
    double end;
    int level;
    bool from_off;
    bool to_off;
    double length() const { return end - start; }
};

// The half-waves of the speaker line as Speaker::render gives it, each sample the line's
// average over its interval: a sample between the levels of the samples around it holds
// an edge, placed within it by how much of each level it holds.
inline std::vector<HalfWave> half_waves(std::span<const float> line) {
    constexpr double exact = 1e-6;
    const auto whole = [](double value) {
        return std::abs(value - std::round(value)) < exact && std::abs(value) <= 1 + exact;
    };
    std::vector<HalfWave> found;
    double before = 0;  // the level before the one at start
    double level = 0;
    double start = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const double value = line[i];
        if (std::abs(value - level) < exact) continue;
        double edge = static_cast<double>(i);
        double next = std::round(value);
        if (!whole(value)) {
            // The edge falls inside this sample, towards the level of the next.
            if (i + 1 >= line.size() || !whole(line[i + 1])) continue;
            next = std::round(line[i + 1]);
            if (next == level) continue;  // off and on again within a sample
            edge += (value - next) / (level - next);
        }
        if (level != 0) {
            found.push_back({start, edge, static_cast<int>(level), before == 0, next == 0});
        }
        before = level;
        level = next;
        start = edge;
    }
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
    int changes = 0;  // those where the line was on
    // The half-wave sounding at a change is shorter than its own note's half period less
    // a sample: a narrow pulse, a click.
    int cut_short = 0;
    // It is longer than that and a sample: the wave stood still across the change.
    int run_together = 0;
    // A rest switched the line off before it ended (no edge of the wave then).
    int ended_by_rest = 0;
};

// Looks at the half-wave of the speaker line sounding at each change. Its own note is the
// one sounding at its first edge: the note before the change, or before an earlier change
// within it when the notes are shorter than their half-waves, or the new note when the
// change falls on the edge. The changes come in time order.
inline NoteChanges check_note_changes(std::span<const float> line,
                                      std::span<const NoteChange> changes, double sample_rate) {
    const std::vector<HalfWave> waves = half_waves(line);
    NoteChanges found;
    for (std::size_t k = 0; k < changes.size(); ++k) {
        const NoteChange& change = changes[k];
        auto wave = std::upper_bound(waves.begin(), waves.end(), change.at,
                                     [](double at, const HalfWave& w) { return at < w.start; });
        if (wave == waves.begin() || (wave - 1)->end <= change.at) continue;  // the line is off
        --wave;
        ++found.changes;
        if (wave->to_off) {
            ++found.ended_by_rest;
            continue;
        }
        std::size_t first = k;
        while (first > 0 && changes[first - 1].at > wave->start) --first;
        const double own_hz =
            changes[first].at > wave->start ? changes[first].from_hz : change.to_hz;
        const double own_half = sample_rate / (2 * own_hz);
        if (wave->length() < own_half - 1) ++found.cut_short;
        if (wave->length() > own_half + 1) ++found.run_together;
    }
    return found;
}

}  // namespace kib::sound_measure
