// The music-command language: the notes tunes play, state kept between strings,
// rejected commands, note frequencies and tone durations.
#include "platform/music.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/fault.hpp"
#include "support/case_names.hpp"

namespace kib {
namespace {

struct TuneCase {
    std::string commands;
    std::vector<Note> notes;
};

void PrintTo(const TuneCase& c, std::ostream* out) {
    *out << testing::spelled(c.commands);
}

class TuneTest : public ::testing::TestWithParam<TuneCase> {};

// Each string runs on a fresh state: octave 4, tempo 120, quarter notes, normal.
TEST_P(TuneTest, PlaysTheseNotes) {
    MusicState state;
    EXPECT_EQ(state.play(GetParam().commands), GetParam().notes);
}

INSTANTIATE_TEST_SUITE_P(
    Lengths, TuneTest,
    ::testing::Values(
        // A quarter at tempo 120 is half a second; normal sounds 7/8 of it.
        TuneCase{"C", {{1047, 437'500, 62'500}}}, TuneCase{"C8", {{1047, 218'750, 31'250}}},
        TuneCase{"L8C", {{1047, 218'750, 31'250}}},
        TuneCase{"L8CC2", {{1047, 218'750, 31'250}, {1047, 875'000, 125'000}}},
        TuneCase{"MLT200C6D12", {{1047, 200'000, 0}, {1175, 100'000, 0}}},
        TuneCase{"MST60C1", {{1047, 3'000'000, 1'000'000}}},
        TuneCase{"MLT255C64", {{1047, 14'706, 0}}}, TuneCase{"MLT32C1", {{1047, 7'500'000, 0}}},
        // A dot adds half the length again, each further dot half of that.
        TuneCase{"MLC.", {{1047, 750'000, 0}}}, TuneCase{"MLC8..", {{1047, 562'500, 0}}},
        TuneCase{"MLL2C", {{1047, 1'000'000, 0}}},
        // The longest note there is: a whole note at the slowest tempo with 15 dots lasts
        // 55 minutes; a 16th dot would make it longer than an hour.
        TuneCase{"MLT32L1C" + std::string(15, '.'), {{1047, 3'284'204'178, 0}}},
        // Rests are silent entries of their length, whatever the articulation.
        TuneCase{"P4", {{0, 500'000, 0}}}, TuneCase{"MSP8.", {{0, 375'000, 0}}},
        TuneCase{"L16P2C", {{0, 1'000'000, 0}, {1047, 109'375, 15'625}}}),
    testing::CaseName{});

INSTANTIATE_TEST_SUITE_P(
    Pitches, TuneTest,
    ::testing::Values(TuneCase{"MLO3CDEFGAB",
                               {{523, 500'000, 0},
                                {587, 500'000, 0},
                                {659, 500'000, 0},
                                {699, 500'000, 0},
                                {784, 500'000, 0},
                                {880, 500'000, 0},
                                {988, 500'000, 0}}},
                      TuneCase{"MLO4C#D-C+",
                               {{1109, 500'000, 0}, {1109, 500'000, 0}, {1109, 500'000, 0}}},
                      TuneCase{"MLO3E-B-", {{622, 500'000, 0}, {932, 500'000, 0}}},
                      // Sharpening B and flattening C cross into the next octave.
                      TuneCase{"MLO4B#C-", {{2093, 500'000, 0}, {988, 500'000, 0}}},
                      TuneCase{"MLO0CO6B", {{65, 500'000, 0}, {7902, 500'000, 0}}},
                      // Blanks, semicolons and small letters are read like the rest.
                      TuneCase{"ml o2 a;t60 p4", {{440, 500'000, 0}, {0, 1'000'000, 0}}}),
    testing::CaseName{});

TEST(MusicStateTest, KeepsEverythingFromOneStringToTheNext) {
    MusicState state;
    EXPECT_TRUE(state.play("MBMLT200O3").empty());
    EXPECT_EQ(state.play("CL8G"), (std::vector<Note>{{523, 300'000, 0}, {784, 150'000, 0}}));
    EXPECT_EQ(state.octave, 3);
    EXPECT_EQ(state.tempo, 200);
    EXPECT_EQ(state.default_length, 8);
    EXPECT_EQ(state.articulation, Articulation::Legato);
    EXPECT_TRUE(state.background);
}

TEST(MusicStateTest, SwitchesBetweenBackgroundAndForeground) {
    MusicState state;
    EXPECT_FALSE(state.background);
    state.play("MB");
    EXPECT_TRUE(state.background);
    state.play("CMF");
    EXPECT_FALSE(state.background);
    state.play("MFMB");
    EXPECT_TRUE(state.background);
}

TEST(MusicStateTest, RejectsCommandsAndValuesOutsideTheLanguage) {
    const std::vector<std::string> bad = {"X",  "N10", ">",  "<",   "V5",   "T31",  "T256", "T",
                                          "O7", "O",   "L0", "L65", "L",    "C0",   "C65",  "P",
                                          "P0", "P65", "M",  "MX",  "O6B#", "O0C-", "C#-"};
    for (const std::string& commands : bad) {
        MusicState state;
        EXPECT_THROW(state.play(commands), MachineFault) << commands;
    }
}

// No note or rest lasts more than an hour, however many dots follow it, so no length
// overflows or turns negative; the string is refused instead.
TEST(MusicStateTest, RefusesNotesLongerThanAnHour) {
    const std::vector<std::string> too_long = {
        "T32L1C" + std::string(16, '.'), "T32P1" + std::string(16, '.'),
        "C" + std::string(76, '.'),      "T255L64C" + std::string(10'000, '.'),
        "C" + std::string(1 << 20, '.'),
    };
    for (const std::string& commands : too_long) {
        MusicState state;
        EXPECT_THROW(state.play(commands), MachineFault) << commands.substr(0, 12);
    }
}

TEST(NoteFrequencyTest, HalvesTheTopOctaveRoundingOnTheLastBitShiftedOut) {
    struct Case {
        int octave;
        int semitone;
        float hz;
    };
    const Case cases[] = {
        {6, 0, 4186}, {6, 11, 7902}, {5, 1, 2218}, {4, 0, 1047}, {4, 1, 1109},
        {3, 0, 523},  {3, 3, 622},   {3, 11, 988}, {2, 9, 440},  {2, 1, 277},
        {1, 3, 156},  {0, 0, 65},    {0, 11, 123},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(note_frequency(c.octave, c.semitone), c.hz) << c.octave << "/" << c.semitone;
    }
    EXPECT_THROW(note_frequency(7, 0), MachineFault);
    EXPECT_THROW(note_frequency(-1, 0), MachineFault);
    EXPECT_THROW(note_frequency(3, 12), MachineFault);
}

TEST(ToneDurationTest, CountsClockTicksOfOneEighteenPointTwoSecond) {
    EXPECT_EQ(tone_duration(18.2f), 1'000'000);
    EXPECT_EQ(tone_duration(2), 109'890);
    EXPECT_EQ(tone_duration(0.1f), 5'495);
    EXPECT_EQ(tone_duration(0), 0);
}

// Rounding to whole microseconds gives what std::llround gives: halves away from zero,
// the doubles just below a half down (where adding 0.5 would round up), and the largest
// lengths, where a double holds no fraction any more.
TEST(ToneDurationTest, RoundsToTheNearestMicrosecondAsTheLibraryDoes) {
    // The edges, with what lround gives by its definition (some C libraries round the
    // largest value below a half up, so these are written out).
    const double below_half = std::nextafter(0.5, 0.0);
    const struct {
        double value;
        Micros nearest;
    } edges[] = {{0.0, 0},
                 {-0.0, 0},
                 {0.5, 1},
                 {-0.5, -1},
                 {1.5, 2},
                 {2.5, 3},
                 {-2.5, -3},
                 {below_half, 0},
                 {-below_half, 0},
                 {std::nextafter(2.5, 0.0), 2},
                 {std::nextafter(2.5, 3.0), 3},
                 {109'890.10989010989, 109'890},
                 {5'494.505494505494, 5'495},
                 {4503599627370495.5, 4503599627370496},
                 {4503599627370497.0, 4503599627370497},
                 {-4503599627370495.5, -4503599627370496},
                 {1e17, 100'000'000'000'000'000}};
    for (const auto& edge : edges)
        EXPECT_EQ(nearest_micros(edge.value), edge.nearest) << edge.value;
    for (int ticks = 0; ticks <= 65535; ticks += 7) {
        for (float part : {0.0f, 0.1f, 0.25f, 0.5f, 0.7f}) {
            const double micros = (ticks + part) * 1e6 / 18.2;
            ASSERT_EQ(nearest_micros(micros), std::llround(micros)) << ticks << " + " << part;
        }
    }
}

}  // namespace
}  // namespace kib
