// Trace lines and the state file: exact text, fixed key order, numbers written as the
// game holds them.
#include "host/trace.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "host/recorder.hpp"
#include "platform/fault.hpp"
#include "support/failing_stream.hpp"

namespace kib {
namespace {

TEST(TraceNumbers, AreIntegersWhenWholeAndExactOtherwise) {
    struct Case {
        float value;
        const char* text;
    };
    const Case cases[] = {
        {0, "0"},
        {-0.0f, "0"},
        {1, "1"},
        {-1, "-1"},
        {3000, "3000"},
        {1'000'000, "1000000"},  // never 1e+06
        {16'777'216, "16777216"},
        {123'456'792, "123456792"},  // the float's own value, not a rounded form
        {0.5f, "0.5"},
        {-2.5f, "-2.5"},
        {0.1f, "0.1"},  // the shortest text that reads back as the same float
        {33.3f, "33.3"},
        {0.00001f, "0.00001"},
        {-9.19e18f, "-9190000209684332544"},        // whole, below 2^63: an integer
        {1e19f, "9999999980506447872"},             // whole beyond 2^63: still every digit
        {std::numeric_limits<float>::denorm_min(),  // the longest fixed text there is
         "0.000000000000000000000000000000000000000000001"},
        {std::numeric_limits<float>::quiet_NaN(), "null"},
        {std::numeric_limits<float>::infinity(), "null"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(number_text(c.value), c.text) << c.value;
        if (std::isfinite(c.value)) {
            EXPECT_EQ(std::strtof(number_text(c.value).c_str(), nullptr),
                      c.value);  // denormals too
        }
    }
}

TEST(TraceNumbers, GiveMillisecondsWithUpToThreeDecimals) {
    struct Case {
        Micros time;
        const char* text;
    };
    const Case cases[] = {
        {0, "0"},
        {1, "0.001"},
        {10, "0.01"},
        {100, "0.1"},
        {1'000, "1"},
        {1'500, "1.5"},
        {33'333, "33.333"},
        {66'666, "66.666"},
        {1'000'010, "1000.01"},
        {100'000'000'000, "100000000"},
    };
    for (const Case& c : cases) EXPECT_EQ(millis_text(c.time), c.text) << c.time;
}

TEST(TraceStrings, EscapeWhatJsonCannotHoldPlainly) {
    EXPECT_EQ(json_string("KIB"), "\"KIB\"");
    EXPECT_EQ(json_string("a\"b\\c"), "\"a\\\"b\\\\c\"");
    EXPECT_EQ(json_string(std::string("\0K", 2)), "\"\\u0000K\"");
    EXPECT_EQ(json_string("\r\x1b"), "\"\\u000d\\u001b\"");
    EXPECT_EQ(json_string("\xC4"), "\"\\u00c4\"");
    // Whatever the bytes, the result is JSON that reads back.
    EXPECT_EQ(nlohmann::json::parse(json_string(std::string("x\0\xff\"", 4))).get<std::string>(),
              std::string("x\0\xc3\xbf\"", 5));
}

GameState sample_state() {
    GameState s;
    s.room_number = 3;
    s.hero_x = 25;
    s.hero_y = 170.5f;
    s.hero_state = 2;
    s.walk_direction = -1;
    s.vertical_direction = 0;
    s.fall_counter = 4;
    s.jump_counter = 7;
    s.robot_x = {10, 20, 30};
    s.robot_y = {40, 50, 60};
    s.robot_direction = {1, -1, 0};
    s.oxygen_counter = 2999;
    s.keys_taken = 2;
    s.score = 1250;
    s.men_left = 3;
    s.level = 1;
    s.secret_counter = 0;
    s.mover_x = {86, 136, 114};
    return s;
}

TEST(TraceLines, WriteATickWithEveryFieldInOrder) {
    EXPECT_EQ(tick_line(sample_state(), {42, 1'400'000 - 14}),
              "{\"tick\":42,\"t\":1399.986,\"room\":3,"
              "\"hero\":{\"x\":25,\"y\":170.5,\"state\":2,\"walk\":-1,\"vdir\":0,\"fall\":4,"
              "\"jump\":7},"
              "\"robots\":[{\"x\":10,\"y\":40,\"dir\":1},{\"x\":20,\"y\":50,\"dir\":-1},"
              "{\"x\":30,\"y\":60,\"dir\":0}],"
              "\"oxygen\":2999,\"keys_taken\":2,\"score\":1250,\"men\":3,\"level\":1,"
              "\"secret\":0,\"movers\":[86,136,114]}");
}

TEST(TraceLines, WriteAScreenChangeWithItsExtraField) {
    struct Case {
        ScreenChange change;
        TraceTime at;
        const char* line;
    };
    const Case cases[] = {
        {{"title", "", "", false}, {0, 0}, "{\"screen\":\"title\",\"tick\":0,\"t\":0}"},
        {{"room", "room", "3", true},
         {120, 4'000'500},
         "{\"screen\":\"room\",\"room\":3,\"tick\":120,\"t\":4000.5}"},
        {{"restart", "room", "6", true},
         {7, 1},
         "{\"screen\":\"restart\",\"room\":6,\"tick\":7,\"t\":0.001}"},
        {{"death", "cause", "oxygen", false},
         {3000, 99'999'000},
         "{\"screen\":\"death\",\"cause\":\"oxygen\",\"tick\":3000,\"t\":99999}"},
        {{"halftime", "number", "2", true},
         {5, 2'000},
         "{\"screen\":\"halftime\",\"number\":2,\"tick\":5,\"t\":2}"},
    };
    for (const Case& c : cases) EXPECT_EQ(screen_line(c.change, c.at), c.line);
}

TEST(StateFile, AddsTheScreenTheOptionsAndTheTableAfterTheTickFields) {
    GameState s = sample_state();
    s.typed_code = "KIB3";
    s.sound_flag = -2;
    s.control_mode = 1;
    for (int place = 1; place <= HighScoreTable::places; ++place) {
        s.hiscores.place(place) = {"P" + std::to_string(place), 1000.0f * (6 - place)};
    }
    s.hiscores.place(6) = {"SIXTH", 1};  // the insertion place is not part of the table

    std::string json = state_json(s, {42, 1'400'000}, "menu");
    std::string tick = tick_line(s, {42, 1'400'000});
    ASSERT_TRUE(json.starts_with(tick.substr(0, tick.size() - 1) + ","));
    EXPECT_EQ(json.substr(tick.size()),
              "\"screen\":\"menu\",\"typed_code\":\"KIB3\",\"sound_flag\":-2,"
              "\"control_mode\":1,\"hiscores\":[{\"name\":\"P1\",\"score\":5000},"
              "{\"name\":\"P2\",\"score\":4000},{\"name\":\"P3\",\"score\":3000},"
              "{\"name\":\"P4\",\"score\":2000},{\"name\":\"P5\",\"score\":1000}]}");
    EXPECT_EQ(nlohmann::json::parse(json).at("hiscores").size(), 5u);
}

// The trace goes out a block at a time, each line as tick_line and screen_line make it:
// the first lines of a block wait for its last, a screen line goes out at once with the
// lines before it, and flush writes what is left.
TEST(TraceWriter, WritesABlockOfTicksAtATimeAndEveryScreenLineAtOnce) {
    const GameState s = sample_state();
    const auto at = [](std::uint64_t tick) {
        return TraceTime{tick, static_cast<Micros>(tick) * 33'333};
    };
    std::ostringstream out;
    TraceWriter writer(out, "trace.jsonl");
    std::string lines;
    std::uint64_t tick = 1;
    for (; tick < TraceWriter::trace_block_ticks; ++tick) {
        writer.tick(s, at(tick));
        lines += tick_line(s, at(tick)) + '\n';
    }
    EXPECT_EQ(out.str(), "") << "a block that is not full";
    writer.tick(s, at(tick));
    lines += tick_line(s, at(tick)) + '\n';
    EXPECT_EQ(out.str(), lines) << "a full block";

    writer.tick(s, at(++tick));
    lines += tick_line(s, at(tick)) + '\n';
    EXPECT_EQ(out.str().size(), lines.size() - tick_line(s, at(tick)).size() - 1);
    const ScreenChange death{"death", "cause", "oxygen", false};
    writer.screen(death, at(tick));
    lines += screen_line(death, at(tick)) + '\n';
    EXPECT_EQ(out.str(), lines) << "a screen line";

    writer.tick(s, at(++tick));
    lines += tick_line(s, at(tick)) + '\n';
    writer.flush();
    EXPECT_EQ(out.str(), lines) << "flushed";
}

// The writer takes the text of a number that is the same as at its place in the line
// before: every line is still the one tick_line writes, as numbers change, grow, shrink,
// change sign, or have texts too long to keep.
TEST(TraceWriter, WritesEachTickLineAsTickLineDoesWhileNumbersChange) {
    std::vector<GameState> states(6, sample_state());
    states[1].hero_x = 26;
    states[2].hero_x = 1234.5f;
    states[2].score = -0.0f;
    states[3].hero_x = 7;
    states[3].robot_y[2] = std::numeric_limits<float>::denorm_min();
    states[4].robot_y[2] = std::numeric_limits<float>::denorm_min();
    states[4].oxygen_counter = std::numeric_limits<float>::quiet_NaN();
    states[5].mover_x = {-86, 0.1f, 1e19f};
    std::ostringstream out;
    std::string lines;
    {
        TraceWriter writer(out, "trace.jsonl");
        for (std::uint64_t tick = 0; tick < 2 * states.size(); ++tick) {
            const GameState& s = states[tick % states.size()];
            writer.tick(s, {tick, 0});
            lines += tick_line(s, {tick, 0}) + '\n';
        }
    }
    EXPECT_EQ(out.str(), lines);
}

// Every number of a tick line, each once (in any order: lines are compared with tick_line's).
std::vector<float*> every_tick_number(GameState& s) {
    std::vector<float*> numbers = {&s.room_number,  &s.hero_x,         &s.hero_y,
                                   &s.hero_state,   &s.walk_direction, &s.vertical_direction,
                                   &s.fall_counter, &s.jump_counter,   &s.oxygen_counter,
                                   &s.keys_taken,   &s.score,          &s.men_left,
                                   &s.level,        &s.secret_counter};
    for (auto* row : {&s.robot_x, &s.robot_y, &s.robot_direction, &s.mover_x}) {
        for (float& x : *row) numbers.push_back(&x);
    }
    return numbers;
}

// Numbers whose texts the writer could get wrong: the edges of a digit more or less, of
// the whole numbers it writes itself and of the float's exact integers; signs, halves,
// fractions, the longest texts, and what is no number at all.
const float tricky_numbers[] = {
    0,
    -0.0f,
    1,
    -1,
    9,
    10,
    -10,
    99,
    100,
    -100,
    999,
    1000,
    9999,
    10000,
    99999,
    100000,
    999999,
    1'000'000,
    9'999'999,
    16'777'216,
    123'456'792,
    999'999'936,  // the float below 10^9
    1e9f,
    2'147'483'520,   // the float below 2^31
    2147483648.0f,   // 2^31
    -2147483648.0f,  // -2^31
    -2'147'483'520,
    4294967296.0f,
    1e19f,
    -9.19e18f,
    0.5f,
    -0.5f,
    2.5f,
    -2.5f,
    170.5f,
    0.1f,
    33.3f,
    -0.00001f,
    1.5e-7f,
    std::numeric_limits<float>::denorm_min(),
    -std::numeric_limits<float>::denorm_min(),
    std::numeric_limits<float>::max(),
    std::numeric_limits<float>::quiet_NaN(),
    -std::numeric_limits<float>::quiet_NaN(),
    std::numeric_limits<float>::infinity(),
    -std::numeric_limits<float>::infinity(),
    7,
};

// What the writer has put out since the last call, flushed.
class WrittenLines {
  public:
    explicit WrittenLines(TraceWriter& writer, const std::ostringstream& out)
        : writer_(writer), out_(out) {}
    std::string next() {
        writer_.flush();
        std::string text = out_.str().substr(taken_);
        taken_ = out_.str().size();
        return text;
    }

  private:
    TraceWriter& writer_;
    const std::ostringstream& out_;
    std::size_t taken_ = 0;
};

// The first line of a writer has every number formatted as it comes.
TEST(TraceWriter, WritesAFirstLineOfAnyNumbersAsTickLineDoes) {
    for (float value : tricky_numbers) {
        GameState s = sample_state();
        for (float* number : every_tick_number(s)) *number = value;
        std::ostringstream out;
        TraceWriter writer(out, "trace.jsonl");
        WrittenLines lines(writer, out);
        writer.tick(s, {1, 0});
        EXPECT_EQ(lines.next(), tick_line(s, {1, 0}) + '\n') << value;
    }
}

// Later lines keep the text of the line before and write again the numbers that changed:
// each line is still tick_line's, whatever number comes at whatever place, longer or
// shorter than the one before, alone or with another number changing in the same line.
TEST(TraceWriter, WritesEveryNumberAtEveryPlaceAsTickLineDoes) {
    constexpr std::size_t count = std::size(tricky_numbers);
    GameState sample = sample_state();
    const std::size_t places = every_tick_number(sample).size();
    ASSERT_EQ(places, tick_line_numbers);
    for (std::size_t place = 0; place < places; ++place) {
        GameState s = sample_state();
        float& number = *every_tick_number(s)[place];
        float& other = *every_tick_number(s)[places - 1 - place];
        std::ostringstream out;
        TraceWriter writer(out, "trace.jsonl");
        WrittenLines lines(writer, out);
        for (std::uint64_t tick = 0; tick < 2 * count; ++tick) {
            number = tricky_numbers[tick % count];
            if (tick % 3 == 0) other = tricky_numbers[tick * 7 % count];
            writer.tick(s, {tick, 0});
            ASSERT_EQ(lines.next(), tick_line(s, {tick, 0}) + '\n')
                << "place " << place << ": " << number << ", the other " << other;
        }
    }
}

TEST(TraceWriter, WritesTicksAndTimesAsTickLineDoes) {
    constexpr auto most_ticks = std::numeric_limits<std::uint64_t>::max();
    const TraceTime times[] = {
        {0, 0},
        {1, 1},
        {9, 10},
        {10, 100},
        {99, 999},
        {100, 1'000},
        {101, 1'001},
        {999, 1'010},
        {1'000, 1'100},
        {12'345, 33'333},
        {12'346, 66'667},
        {4'294'967'295, 999'999},
        {4'294'967'296, 4'294'967'295'999},  // the last millisecond below 2^32
        {most_ticks, 4'294'967'296'000},
        {2, std::numeric_limits<Micros>::max()},
        {3, -1},
        {4, -1'500},
        {5, std::numeric_limits<Micros>::min()},
        {6, 33'333},
    };
    const GameState s = sample_state();
    std::ostringstream out;
    TraceWriter writer(out, "trace.jsonl");
    WrittenLines lines(writer, out);
    for (const TraceTime& at : times) {
        writer.tick(s, at);
        EXPECT_EQ(lines.next(), tick_line(s, at) + '\n') << at.tick << " at " << at.now;
    }
}

TEST(TraceWriter, WritesItsLastLinesWhenARunEndsOnAnError) {
    std::ostringstream out;
    {
        TraceWriter writer(out, "trace.jsonl");
        writer.tick(sample_state(), {1, 0});
    }
    EXPECT_EQ(out.str(), tick_line(sample_state(), {1, 0}) + '\n');
}

// A full disk: the write that fails throws at once, naming the file: at the first screen
// line, or at the end of the first block of ticks.
TEST(TraceWriter, AFailedWriteIsAFileErrorNamingTheFileWhenItHappens) {
    const auto expect_file_error = [](auto&& write, const char* what) {
        try {
            write();
            ADD_FAILURE() << what << ": no error";
        } catch (const FileError& e) {
            EXPECT_EQ(std::string(e.what()), "cannot write trace.jsonl: the write failed") << what;
        }
    };
    testing::FailingStream full;
    TraceWriter at_screen(full, "trace.jsonl");
    expect_file_error([&] { at_screen.screen({"instructions"}, {0, 0}); }, "a screen line");

    testing::FailingStream almost_full(100);
    TraceWriter at_block(almost_full, "trace.jsonl");
    for (std::uint64_t tick = 1; tick < TraceWriter::trace_block_ticks; ++tick) {
        at_block.tick(sample_state(), {tick, 0});
    }
    expect_file_error([&] { at_block.tick(sample_state(), {64, 0}); }, "a block of ticks");
    EXPECT_EQ(almost_full.taken().size(), 100u);
}

}  // namespace
}  // namespace kib
