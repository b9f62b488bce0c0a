// The speaker's samples: pitch and level of notes, silences with their 10 ms ring, one
// voice, the game speed, late notes and the frozen playhead.
#include "host/speaker.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "host/options.hpp"
#include "support/case_names.hpp"

namespace kib {
namespace {

constexpr int rate = 48000;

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

double dbfs(float level) {
    return 20.0 * std::log10(level);
}

struct Pitch {
    float frequency;
};

void PrintTo(const Pitch& p, std::ostream* out) {
    *out << p.frequency << " Hz";
}

class SpeakerPitch : public ::testing::TestWithParam<Pitch> {};

TEST_P(SpeakerPitch, PlaysTheNoteFrequencyAtAboutMinusSixDecibels) {
    const float frequency = GetParam().frequency;
    Speaker speaker(rate);
    speaker.note(0, tone(frequency, 2'000'000));
    const auto samples = render_ms(speaker, 1000);

    EXPECT_NEAR(measured_frequency(samples, 100, 1000), frequency, frequency * 0.005);
    const double level = dbfs(peak_between(samples, 100, 1000));
    EXPECT_GT(level, -7.5) << frequency << " Hz";
    EXPECT_LT(level, -4.5) << frequency << " Hz";
}

INSTANTIATE_TEST_SUITE_P(Notes, SpeakerPitch,
                         ::testing::Values(Pitch{37}, Pitch{131}, Pitch{440}, Pitch{1047},
                                           Pitch{2093}),
                         testing::CaseName{});

// The volume scales the speaker's samples linearly, 100 keeping its own level; the
// default volume peaks at about -12 dBFS.
TEST(Speaker, VolumeScalesTheLevelLinearly) {
    auto peak_at = [](double gain) {
        Speaker speaker(rate);
        speaker.set_gain(gain);
        speaker.note(0, tone(440, 2'000'000));
        return peak_between(render_ms(speaker, 500), 100, 500);
    };
    const float full = peak_at(1);
    const struct {
        int volume;
        double share;
    } cases[] = {{0, 0}, {1, 0.01}, {25, 0.25}, {default_volume, 0.5}, {100, 1}};
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(speaker_gain(c.volume), c.share) << "volume " << c.volume;
        EXPECT_NEAR(peak_at(speaker_gain(c.volume)), c.share * full, 1e-6) << "volume " << c.volume;
    }
    const double level = dbfs(peak_at(speaker_gain(default_volume)));
    EXPECT_GT(level, -13.5);
    EXPECT_LT(level, -10.5);
}

TEST(Speaker, IsQuietWithNothingQueued) {
    Speaker speaker(rate);
    EXPECT_EQ(peak_between(render_ms(speaker, 100), 0, 100), 0.0f);
}

TEST(Speaker, StartsANoteAtFullLevelWithoutFadingIn) {
    Speaker speaker(rate);
    speaker.note(10'000, tone(440, 100'000));
    const auto samples = render_ms(speaker, 50);
    EXPECT_EQ(peak_between(samples, 0, 10), 0.0f);
    // From rest the first edge swings half as far as the edges of a running wave.
    EXPECT_GT(peak_between(samples, 10, 10.2), 0.6 * Speaker::peak);
}

TEST(Speaker, AShortNoteClicksForItsOwnLength) {
    // The 5.5 ms footstep: sound for its length, then quiet once the filters settle.
    Speaker speaker(rate);
    speaker.note(0, tone(800, 5'500));
    const auto samples = render_ms(speaker, 60);
    EXPECT_GT(peak_between(samples, 4, 5.4), 0.3);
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

    EXPECT_GT(peak_between(samples, cut.sounds_until_ms - 2, cut.sounds_until_ms), 0.3) << cut.what;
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

TEST(Speaker, RunsVirtualTimeAtTheGameSpeed) {
    // At twice the speed a 200 ms note lasts 100 ms of samples.
    Speaker speaker(rate);
    speaker.set_speed(2);
    speaker.note(0, tone(440, 200'000));
    const auto samples = render_ms(speaker, 300);
    EXPECT_GT(peak_between(samples, 95, 99), 0.3);
    EXPECT_LT(peak_between(samples, 130, 300), 1e-3);
    EXPECT_NEAR(speaker.playhead(), 600'000, 1);
}

TEST(Speaker, PlaysTheRestOfANoteThatArrivesLate) {
    Speaker speaker(rate);
    speaker.set_playhead(150'000);
    speaker.note(100'000, tone(440, 100'000));
    const auto samples = render_ms(speaker, 100);
    EXPECT_GT(peak_between(samples, 0, 49), 0.3);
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
    EXPECT_GT(peak_between(resumed, 0, 49), 0.3);
    EXPECT_LT(peak_between(resumed, 80, 100), 1e-3);
}

}  // namespace
}  // namespace kib
