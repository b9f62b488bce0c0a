// The speaker's samples: pitch and level of notes, the volume, silences with their 10 ms
// ring, one voice, notes that follow each other on the timer chip's rules, rests, the game
// speed, late notes, the frozen playhead, and the steering that follows a device whose
// clock runs fast or slow.
#include "host/speaker.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <utility>
#include <vector>

#include "host/options.hpp"
#include "support/case_names.hpp"
#include "support/sound_measure.hpp"

namespace kib::speaker_test {
namespace {

constexpr int rate = 48000;
constexpr double micros_per_sample = 1e6 / rate;
// Louder than this, a note is sounding; every note peaks well above it, and the filters
// have let a note's end ring out below 1e-3 some 10 ms after it.
constexpr float sounding = 0.4 * Speaker::peak;
// The speaker line's own level: an edge from off, and a high note's peak.
constexpr double line_level = Speaker::peak / 2;

std::size_t samples_for(double ms) {
    return static_cast<std::size_t>(ms * rate / 1000.0);
}

std::vector<float> render_ms(Speaker& speaker, double ms) {
    std::vector<float> out(samples_for(ms));
    speaker.render(out);
    return out;
}

Note tone(float frequency, Micros sound) {
    return {frequency, sound, 0};
}

// The loudest sample between two times, in ms from the start of the buffer.
float peak_between(const std::vector<float>& samples, double from_ms, double to_ms) {
    float peak = 0;
    for (std::size_t i = samples_for(from_ms); i < samples_for(to_ms) && i < samples.size(); ++i) {
        peak = std::max(peak, std::abs(samples[i]));
    }
    return peak;
}

// Frequency from the rising zero crossings between two times.
double measured_frequency(const std::vector<float>& samples, double from_ms, double to_ms) {
    std::size_t first = 0;
    std::size_t last = 0;
    int rises = 0;
    for (std::size_t i = samples_for(from_ms) + 1; i < samples_for(to_ms); ++i) {
        if (samples[i - 1] < 0 && samples[i] >= 0) {
            if (rises == 0) first = i;
            last = i;
            ++rises;
        }
    }
    if (rises < 2) return 0;
    return (rises - 1) * static_cast<double>(rate) / static_cast<double>(last - first);
}

double dbfs(double level) {
    return 20.0 * std::log10(level);
}

struct Pitch {
    float frequency;
};

void PrintTo(const Pitch& p, std::ostream* out) {
    *out << p.frequency << " Hz";
}

class SpeakerPitch : public ::testing::TestWithParam<Pitch> {};

// The line swings between two levels whatever the note. Through the high-pass a low note
// peaks at the speaker's level; a high note's half-waves end before they decay, and it
// peaks nearer the line's own level (the low-pass takes a little off the highest).
TEST_P(SpeakerPitch, PlaysTheNoteFrequencyBetweenTheLineLevelAndThePeak) {
    const float frequency = GetParam().frequency;
    Speaker speaker(rate);
    speaker.note(0, tone(frequency, 2'000'000));
    const auto samples = render_ms(speaker, 1000);

    EXPECT_NEAR(measured_frequency(samples, 100, 1000), frequency, frequency * 0.005);
    const double level = dbfs(peak_between(samples, 100, 1000));
    EXPECT_LE(level, dbfs(Speaker::peak) + 0.01) << frequency << " Hz";
    EXPECT_GT(level, dbfs(line_level) - 0.6) << frequency << " Hz";
}

INSTANTIATE_TEST_SUITE_P(Notes, SpeakerPitch,
                         ::testing::Values(Pitch{37}, Pitch{131}, Pitch{440}, Pitch{1047},
                                           Pitch{2093}),
                         testing::CaseName{});

// The volume scales the speaker's samples linearly, 100 keeping its own level; the
// default volume peaks at about -12 dBFS (a low note, which reaches the speaker's peak).
TEST(Speaker, VolumeScalesTheLevelLinearly) {
    auto peak_at = [](double gain) {
        Speaker speaker(rate, gain);
        speaker.note(0, tone(65, 2'000'000));
        return peak_between(render_ms(speaker, 500), 100, 500);
    };
    const float full = peak_at(1);
    const struct {
        int volume;
        double share;
    } cases[] = {{0, 0}, {1, 0.01}, {25, 0.25}, {default_volume, 0.5}, {100, 1}, {-5, 0}, {140, 1}};
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(speaker_gain(c.volume), c.share) << "volume " << c.volume;
        EXPECT_NEAR(peak_at(speaker_gain(c.volume)), c.share * full, 1e-6) << "volume " << c.volume;
    }
    const double level = dbfs(peak_at(speaker_gain(default_volume)));
    EXPECT_GT(level, -12.5);
    EXPECT_LT(level, -11.5);
}

// A change of volume while a note sounds glides to the new level in a few milliseconds
// instead of stepping the wave at one sample.
TEST(Speaker, AVolumeChangeGlidesWithoutAStep) {
    Speaker speaker(rate);
    speaker.note(0, tone(2093, 1'000'000));
    const float before = peak_between(render_ms(speaker, 100), 50, 100);
    speaker.set_gain(0.25);
    const auto after = render_ms(speaker, 50);
    EXPECT_GT(peak_between(after, 0, 0.5), 0.85 * before);
    EXPECT_LT(peak_between(after, 0, 0.5), 1.001 * before);
    const float mid = peak_between(after, 1.5, 2);
    EXPECT_LT(mid, 0.85 * before);
    EXPECT_GT(mid, 0.4 * before);
    EXPECT_NEAR(peak_between(after, 5, 50), 0.25 * before, 0.01 * before);
}

TEST(Speaker, IsQuietWithNothingQueued) {
    Speaker speaker(rate);
    EXPECT_EQ(peak_between(render_ms(speaker, 100), 0, 100), 0.0f);
}

TEST(Speaker, StartsANoteAtFullLevelWithoutFadingIn) {
    Speaker speaker(rate);
    speaker.note(10'010, tone(440, 100'000));
    const auto samples = render_ms(speaker, 50);
    EXPECT_EQ(peak_between(samples, 0, 10), 0.0f);
    // From rest the first edge swings the line from off to high, half as far as the edges
    // of a running wave: at once, within a few samples.
    EXPECT_GT(peak_between(samples, 10, 10.2), 0.85 * line_level);
}

TEST(Speaker, AFootstepIsOnePulseOfItsOwnLength) {
    // The 5.5 ms footstep at 40 Hz is shorter than its own half-wave (12.5 ms): the line
    // goes high and is switched off when the note ends, without finishing the half-wave.
    Speaker speaker(rate);
    speaker.note(0, tone(40, 5'500));
    std::vector<float> samples(samples_for(60));
    std::vector<float> line(samples.size());
    speaker.render(samples, line);
    const auto waves = sound_measure::half_waves(line);
    ASSERT_EQ(waves.size(), 1u);
    EXPECT_EQ(waves[0].level, 1);
    EXPECT_TRUE(waves[0].from_off);
    EXPECT_TRUE(waves[0].to_off);
    EXPECT_NEAR(waves[0].length() * micros_per_sample, 5'500, 0.1);
    // As heard: a click up at once, down as the line is switched off, then quiet.
    EXPECT_GT(peak_between(samples, 0, 0.2), 0.85 * line_level);
    const auto crossings = sound_measure::zero_crossings(samples);
    ASSERT_FALSE(crossings.empty());
    EXPECT_NEAR(crossings.front() * micros_per_sample, 5'500, 100);
    EXPECT_LT(peak_between(samples, 40, 60), 1e-3);
}

struct Cut {
    const char* what;
    Micros note_length;
    Micros silence_at;
    Micros queued_after;  // a second note queued behind the first (0: none)
    double sounds_until_ms;
};

void PrintTo(const Cut& c, std::ostream* out) {
    *out << c.what;
}

class SpeakerSilence : public ::testing::TestWithParam<Cut> {};

TEST_P(SpeakerSilence, CutsTheNoteAfterItsRingAndDropsWhatWasQueued) {
    const Cut& cut = GetParam();
    Speaker speaker(rate);
    speaker.note(0, tone(440, cut.note_length));
    if (cut.queued_after > 0) speaker.note(cut.note_length, tone(660, cut.queued_after));
    speaker.silence(cut.silence_at);
    const auto samples = render_ms(speaker, 1000);

    EXPECT_GT(peak_between(samples, cut.sounds_until_ms - 2, cut.sounds_until_ms), sounding)
        << cut.what;
    EXPECT_LT(peak_between(samples, cut.sounds_until_ms + 30, 1000), 1e-3) << cut.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cuts, SpeakerSilence,
    ::testing::Values(Cut{"rings on 10 ms", 500'000, 200'000, 0, 210},
                      Cut{"queued note dropped", 300'000, 200'000, 400'000, 210},
                      Cut{"ends sooner than the ring", 205'000, 200'000, 0, 205},
                      Cut{"silenced as it starts", 500'000, 0, 0, 10}),
    testing::CaseName{});

TEST(Speaker, PlaysANoteQueuedAfterASilence) {
    Speaker speaker(rate);
    speaker.note(0, tone(440, 500'000));
    speaker.silence(100'000);
    speaker.note(300'000, tone(880, 100'000));
    const auto samples = render_ms(speaker, 500);
    EXPECT_LT(peak_between(samples, 150, 300), 1e-3);
    EXPECT_NEAR(measured_frequency(samples, 310, 400), 880, 5);
    EXPECT_LT(peak_between(samples, 430, 500), 1e-3);
}

TEST(Speaker, ANewNoteTakesOverTheOneVoice) {
    Speaker speaker(rate);
    speaker.note(0, tone(440, 500'000));
    speaker.note(100'000, tone(1000, 100'000));
    const auto samples = render_ms(speaker, 400);
    EXPECT_NEAR(measured_frequency(samples, 20, 100), 440, 5);
    EXPECT_NEAR(measured_frequency(samples, 110, 200), 1000, 10);
    EXPECT_LT(peak_between(samples, 230, 400), 1e-3);
}

TEST(Speaker, ARestSilencesTheNoteBeforeIt) {
    Speaker speaker(rate);
    speaker.note(0, tone(440, 500'000));
    speaker.note(100'000, tone(0, 100'000));
    const auto samples = render_ms(speaker, 300);
    EXPECT_LT(peak_between(samples, 130, 300), 1e-3);
}

// Notes played one straight after the other, each of a frequency and a length.
struct Legato {
    const char* what;
    std::vector<std::pair<float, Micros>> notes;
};

void PrintTo(const Legato& l, std::ostream* out) {
    *out << l.what;
}

class SpeakerLegato : public ::testing::TestWithParam<Legato> {};

// The timer chip takes a new count at its next output edge: at every change the
// half-cycle sounding runs to its own end, and the next is the new note's, so no narrow
// pulse clicks between the notes and the wave never stands still across a change.
TEST_P(SpeakerLegato, ANoteFollowingAnotherTakesOverAtTheEndOfTheHalfWave) {
    const Legato& legato = GetParam();
    Speaker speaker(rate);
    std::vector<sound_measure::NoteChange> changes;
    Micros at = 20'000;
    for (std::size_t i = 0; i < legato.notes.size(); ++i) {
        const auto [frequency, length] = legato.notes[i];
        speaker.note(at, tone(frequency, length));
        if (i > 0)
            changes.push_back({at / micros_per_sample, legato.notes[i - 1].first, frequency});
        at += length;
    }
    std::vector<float> samples(samples_for(static_cast<double>(at) / 1000 + 50));
    std::vector<float> line(samples.size());
    speaker.render(samples, line);
    // Never louder than the speaker's peak, whatever the notes before.
    EXPECT_LE(peak_between(samples, 0, static_cast<double>(at) / 1000 + 50), Speaker::peak);

    const auto found = sound_measure::check_note_changes(line, changes, rate);
    EXPECT_EQ(found.changes, static_cast<int>(changes.size()));
    EXPECT_EQ(found.cut_short, 0);
    EXPECT_EQ(found.run_together, 0);
    EXPECT_EQ(found.ended_by_rest, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Tunes, SpeakerLegato,
    ::testing::Values(
        Legato{"a scale up and down, changes at every phase",
               {{262, 37'123},
                {294, 41'017},
                {330, 29'311},
                {349, 33'777},
                {392, 45'005},
                {440, 31'413},
                {392, 27'270},
                {349, 39'999},
                {330, 35'555},
                {294, 30'303},
                {262, 50'000}}},
        Legato{"low to high and back",
               {{65, 40'321}, {2093, 20'111}, {65, 33'333}, {1047, 17'777}, {131, 50'000}}},
        Legato{"the same note again", {{440, 10'300}, {440, 10'300}, {440, 10'300}, {440, 10'300}}},
        Legato{"the title's first bar",
               {{131, 200'000},
                {147, 100'000},
                {156, 200'000},
                {165, 100'000},
                {196, 200'000},
                {220, 100'000}}}),
    testing::CaseName{});

// The death wail: 75 and 85 Hz in turn, 5.5 ms each, every note shorter than its own
// half-wave. On the chip each edge takes the note sounding then, so the wave turns over
// at every edge, a half-wave of one note or the other, instead of standing high.
TEST(Speaker, NotesShorterThanTheirHalfWaveTakeTurnsAtTheEdges) {
    Speaker speaker(rate);
    for (int i = 0; i < 20; ++i) {
        speaker.note(i * 5'500, tone(i % 2 == 0 ? 75 : 85, 5'500));
    }
    std::vector<float> samples(samples_for(120));
    std::vector<float> line(samples.size());
    speaker.render(samples, line);
    const auto waves = sound_measure::half_waves(line);
    const double half_75 = rate / (2.0 * 75);
    const double half_85 = rate / (2.0 * 85);
    ASSERT_GE(waves.size(), 15u);
    for (std::size_t i = 0; i + 1 < waves.size(); ++i) {
        const double length = waves[i].length();
        EXPECT_TRUE(std::abs(length - half_75) < 1e-3 || std::abs(length - half_85) < 1e-3)
            << "half-wave " << i << ": " << length << " samples";
        EXPECT_EQ(waves[i + 1].level, -waves[i].level) << "half-wave " << i;
    }
    // The last is switched off where the last note ends, at 110 ms.
    EXPECT_TRUE(waves.back().to_off);
    EXPECT_NEAR(waves.back().end * micros_per_sample, 110'000, 0.1);
}

TEST(Speaker, RunsVirtualTimeAtTheGameSpeed) {
    // At twice the speed a 200 ms note lasts 100 ms of samples.
    Speaker speaker(rate);
    speaker.set_speed(2);
    speaker.note(0, tone(440, 200'000));
    const auto samples = render_ms(speaker, 300);
    EXPECT_GT(peak_between(samples, 95, 99), sounding);
    EXPECT_LT(peak_between(samples, 130, 300), 1e-3);
    EXPECT_NEAR(speaker.playhead(), 600'000, 1);
}

TEST(Speaker, PlaysTheRestOfANoteThatArrivesLate) {
    Speaker speaker(rate);
    speaker.set_playhead(150'000);
    speaker.note(100'000, tone(440, 100'000));
    const auto samples = render_ms(speaker, 100);
    EXPECT_GT(peak_between(samples, 0, 49), sounding);
    EXPECT_LT(peak_between(samples, 80, 100), 1e-3);
}

TEST(Speaker, StandsStillAndQuietWhileFrozen) {
    Speaker speaker(rate);
    speaker.note(0, tone(440, 100'000));
    render_ms(speaker, 50);
    speaker.set_frozen(true);
    const double held = speaker.playhead();
    const auto frozen = render_ms(speaker, 200);
    EXPECT_EQ(speaker.playhead(), held);
    EXPECT_LT(peak_between(frozen, 30, 200), 1e-3);
    speaker.set_frozen(false);
    const auto resumed = render_ms(speaker, 100);
    EXPECT_GT(peak_between(resumed, 0, 49), sounding);
    EXPECT_LT(peak_between(resumed, 80, 100), 1e-3);
}

// A sound device that takes its buffers of samples as its own clock says, which runs
// clock_share as fast as the game's: the window host's callback, steering the playhead
// to the game's clock less the host's lag before each buffer.
constexpr std::size_t device_buffer = 512;
constexpr double host_lag_us = 30'000;

struct DeviceRun {
    std::vector<float> samples;
    double heard_per_sample_us;     // wall time of one sample as the device plays it
    double largest_step_share = 0;  // the playhead's largest move in a buffer, against its own
    double smallest_step_share = 2;
};

DeviceRun play_on_device(Speaker& speaker, double clock_share, double seconds) {
    DeviceRun run;
    run.heard_per_sample_us = micros_per_sample / clock_share;
    const double buffer_us = device_buffer * micros_per_sample;
    speaker.set_playhead(-host_lag_us);
    std::vector<float> buffer(device_buffer);
    for (double wall = 0; wall < seconds * 1e6; wall += device_buffer * run.heard_per_sample_us) {
        speaker.follow(wall - host_lag_us);
        const double before = speaker.playhead();
        speaker.render(buffer);
        const double step = (speaker.playhead() - before) / buffer_us;
        run.largest_step_share = std::max(run.largest_step_share, step);
        run.smallest_step_share = std::min(run.smallest_step_share, step);
        run.samples.insert(run.samples.end(), buffer.begin(), buffer.end());
    }
    return run;
}

// The stretches where the sound is on, in wall microseconds as the device plays them: a
// note, unless a quiet of more than 1 ms broke it.
struct Burst {
    double start;
    double end;
};

std::vector<Burst> bursts(const DeviceRun& run) {
    constexpr double longest_quiet_us = 1'000;
    std::vector<Burst> found;
    for (const auto& stretch : sound_measure::sound_stretches(
             run.samples, 0.02f, longest_quiet_us / run.heard_per_sample_us)) {
        found.push_back({static_cast<double>(stretch.start) * run.heard_per_sample_us,
                         static_cast<double>(stretch.end) * run.heard_per_sample_us});
    }
    return found;
}

struct Device {
    const char* what;
    double clock_share;
};

void PrintTo(const Device& d, std::ostream* out) {
    *out << d.what;
}

class SpeakerOnADevice : public ::testing::TestWithParam<Device> {};

// A minute of notes and rests of many lengths on a device whose clock is off: every note
// is heard, whole, for its own length within a few per cent, at its own time less the
// host's lag within a few ms; the playhead never jumps, its rate trimmed gently.
TEST_P(SpeakerOnADevice, PlaysEveryNoteOnTimeWithoutJumps) {
    const Device& device = GetParam();
    Speaker speaker(rate);
    struct Played {
        Micros start;
        Micros length;
    };
    std::vector<Played> played;
    constexpr Micros lengths[] = {40'000, 55'000, 90'000, 130'000, 250'000, 500'000};
    constexpr Micros rests[] = {30'000, 45'000, 60'000};
    constexpr float frequencies[] = {262, 330, 392, 523, 659};
    Micros at = 100'000;
    for (std::size_t i = 0; at < 58'000'000; ++i) {
        const Micros length = lengths[i % std::size(lengths)];
        speaker.note(at, tone(frequencies[i % std::size(frequencies)], length));
        played.push_back({at, length});
        at += length + rests[i % std::size(rests)];
    }
    const DeviceRun run = play_on_device(speaker, device.clock_share, 60);
    const std::vector<Burst> heard = bursts(run);

    ASSERT_EQ(heard.size(), played.size()) << device.what;
    for (std::size_t i = 0; i < played.size(); ++i) {
        const double late = heard[i].start - static_cast<double>(played[i].start);
        EXPECT_NEAR(late, host_lag_us, 12'000) << device.what << ", note " << i;
        const double length = heard[i].end - heard[i].start;
        const auto wanted = static_cast<double>(played[i].length);
        // The filters ring on a few ms after the line is switched off.
        EXPECT_GT(length, 0.97 * wanted) << device.what << ", note " << i;
        EXPECT_LT(length, 1.03 * wanted + 6'000) << device.what << ", note " << i;
    }
    EXPECT_LT(run.largest_step_share, 1 + Speaker::trim_limit + 1e-9) << device.what;
    EXPECT_GT(run.smallest_step_share, 1 - Speaker::trim_limit - 1e-9) << device.what;
    EXPECT_NEAR(speaker.trim(), 1 / device.clock_share, 0.003) << device.what;
}

INSTANTIATE_TEST_SUITE_P(Clocks, SpeakerOnADevice,
                         ::testing::Values(Device{"5 per cent fast", 1.05},
                                           Device{"5 per cent slow", 0.95},
                                           Device{"half a per cent fast", 1.005},
                                           Device{"on time", 1.0}),
                         testing::CaseName{});

struct Offset {
    const char* what;
    double ahead_us;  // where the playhead starts, against where it should be
    bool jumps;
};

void PrintTo(const Offset& o, std::ostream* out) {
    *out << o.what;
}

class SpeakerSteering : public ::testing::TestWithParam<Offset> {};

// Off by a little, the playhead is steered back smoothly; off by more than a stall's
// worth, it jumps to where it should be at once.
TEST_P(SpeakerSteering, SteersASmallOffsetAndJumpsAfterAStall) {
    const Offset& offset = GetParam();
    Speaker speaker(rate);
    std::vector<float> buffer(device_buffer);
    const double buffer_us = device_buffer * micros_per_sample;
    speaker.set_playhead(offset.ahead_us);
    speaker.follow(0);
    EXPECT_EQ(speaker.playhead() == 0, offset.jumps) << offset.what;
    double largest_off = 0;
    double wall = 0;
    for (; wall < 5e6; wall += buffer_us) {
        speaker.follow(wall);
        largest_off = std::max(largest_off, std::abs(speaker.playhead() - wall));
        speaker.render(buffer);
    }
    EXPECT_LT(std::abs(speaker.playhead() - wall), 500) << offset.what;
    EXPECT_LE(largest_off, std::abs(offset.jumps ? 0 : offset.ahead_us) + 1) << offset.what;
}

INSTANTIATE_TEST_SUITE_P(Offsets, SpeakerSteering,
                         ::testing::Values(Offset{"50 ms ahead", 50'000, false},
                                           Offset{"50 ms behind", -50'000, false},
                                           Offset{"95 ms ahead", 95'000, false},
                                           Offset{"a stall 300 ms ahead", 300'000, true},
                                           Offset{"a stall 2 s behind", -2'000'000, true}),
                         testing::CaseName{});

}  // namespace
}  // namespace kib::speaker_test
