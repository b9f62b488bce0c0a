// The command line: every option, its value, and what the program refuses.
#include "host/options.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/command_words.hpp"

namespace kib {
namespace {

using testing::words;

struct GoodCommand {
    std::vector<std::string> args;
    std::function<bool(const Options&)> holds;
    const char* what;
};

TEST(Options, ReadEveryOptionAndItsValue) {
    const GoodCommand cases[] = {
        {{},
         [](const Options& o) {
             return !o.help && !o.version && o.scale == 0 && !o.fullscreen && !o.mute &&
                    o.speed == 1 && o.hiscores == "HS.DAT" && !o.record && !o.play && !o.headless &&
                    !o.trace && !o.state && !o.no_flash && o.picture == PictureMode::sharp &&
                    o.volume == 50;
         },
         "the defaults"},
        {{"--help"}, [](const Options& o) { return o.help; }, "--help"},
        {{"-h"}, [](const Options& o) { return o.help && !o.version; }, "-h"},
        {{"-h", "--headless"},
         [](const Options& o) { return o.help; },
         "-h even with --headless alone"},
        {{"--version"}, [](const Options& o) { return o.version; }, "--version"},
        {{"--scale", "3"}, [](const Options& o) { return o.scale == 3; }, "--scale 3"},
        {{"--scale=2"}, [](const Options& o) { return o.scale == 2; }, "--scale=2"},
        {{"--fullscreen"}, [](const Options& o) { return o.fullscreen; }, "--fullscreen"},
        {{"--no-aspect"},
         [](const Options& o) { return o.picture == PictureMode::square; },
         "--no-aspect"},
        {{"--picture", "square"},
         [](const Options& o) { return o.picture == PictureMode::square; },
         "--picture square"},
        {{"--picture=integer"},
         [](const Options& o) { return o.picture == PictureMode::integer; },
         "--picture=integer"},
        {{"--no-aspect", "--picture", "sharp"},
         [](const Options& o) { return o.picture == PictureMode::sharp; },
         "--picture after --no-aspect"},
        {{"--picture", "integer", "--no-aspect"},
         [](const Options& o) { return o.picture == PictureMode::square; },
         "--no-aspect after --picture"},
        {{"--volume", "0"}, [](const Options& o) { return o.volume == 0; }, "--volume 0"},
        {{"--volume", "100"}, [](const Options& o) { return o.volume == 100; }, "--volume 100"},
        {{"--volume=7"}, [](const Options& o) { return o.volume == 7; }, "--volume=7"},
        {{"--mute"}, [](const Options& o) { return o.mute; }, "--mute"},
        {{"--speed", "2.5"}, [](const Options& o) { return o.speed == 2.5; }, "--speed 2.5"},
        {{"--speed", "0.25"}, [](const Options& o) { return o.speed == 0.25; }, "--speed 0.25"},
        {{"--speed", "0.015625"},
         [](const Options& o) { return o.speed == 1.0 / 64; },
         "--speed 1/64, the slowest"},
        {{"--speed", "64"},
         [](const Options& o) { return o.speed == 64; },
         "--speed 64, the fastest"},
        {{"--speed", "1e1"}, [](const Options& o) { return o.speed == 10; }, "--speed 1e1"},
        {{"--hiscores", "/tmp/x/HS.DAT"},
         [](const Options& o) { return o.hiscores == "/tmp/x/HS.DAT"; },
         "--hiscores"},
        {{"--record", "r.kib"}, [](const Options& o) { return o.record == "r.kib"; }, "--record"},
        {{"--play", "p.kib"},
         [](const Options& o) { return o.play == "p.kib" && !o.headless; },
         "--play"},
        {{"--headless", "--play", "p.kib"},
         [](const Options& o) { return o.headless && o.play == "p.kib"; },
         "--headless --play"},
        {{"--trace", "t.jsonl"}, [](const Options& o) { return o.trace == "t.jsonl"; }, "--trace"},
        {{"--state", "s.json"}, [](const Options& o) { return o.state == "s.json"; }, "--state"},
        {{"--no-flash"}, [](const Options& o) { return o.no_flash; }, "--no-flash"},
        {{"--scale", "2", "--scale", "4"},
         [](const Options& o) { return o.scale == 4; },
         "the last of a repeated option"},
        {{"--headless", "--help"},
         [](const Options& o) { return o.help; },
         "--help even with --headless alone"},
        {{"--play", "-file-with-dash"},
         [](const Options& o) { return o.play == "-file-with-dash"; },
         "a value that looks odd"},
    };
    for (const GoodCommand& c : cases) {
        Options options;
        ASSERT_NO_THROW(options = parse_options(words(c.args))) << c.what;
        EXPECT_TRUE(c.holds(options)) << c.what;
    }
}

TEST(Options, RefuseUnknownOptionsAndBadValues) {
    struct BadCommand {
        std::vector<std::string> args;
        const char* message;
    };
    const BadCommand cases[] = {
        {{"--frobnicate"}, "unknown option '--frobnicate'"},
        {{"-x"}, "unknown option '-x'"},
        {{"-h=1"}, "unknown option '-h=1'"},
        {{"-help"}, "unknown option '-help'"},
        {{"play.kib"}, "unexpected argument 'play.kib'"},
        {{"--scale"}, "--scale needs a value"},
        {{"--scale", "0"}, "--scale needs a whole number"},
        {{"--scale", "-2"}, "--scale needs a whole number"},
        {{"--scale", "2.5"}, "--scale needs a whole number"},
        {{"--scale", "big"}, "--scale needs a whole number"},
        {{"--scale", "99"}, "--scale needs a whole number"},
        {{"--scale="}, "--scale needs a whole number"},
        {{"--speed", "0"}, "--speed needs a number from 1/64 to 64, not '0'"},
        {{"--speed", "-1"}, "--speed needs a number from 1/64 to 64, not '-1'"},
        {{"--speed", "0.0156"}, "--speed needs a number from 1/64 to 64, not '0.0156'"},
        {{"--speed", "64.001"}, "--speed needs a number from 1/64 to 64, not '64.001'"},
        {{"--speed", "100"}, "--speed needs a number from 1/64 to 64, not '100'"},
        {{"--speed", "fast"}, "--speed needs a number from 1/64 to 64, not 'fast'"},
        {{"--speed", "2x"}, "--speed needs a number from 1/64 to 64, not '2x'"},
        {{"--speed", "nan"}, "--speed needs a number from 1/64 to 64, not 'nan'"},
        {{"--speed", "inf"}, "--speed needs a number from 1/64 to 64, not 'inf'"},
        {{"--speed", "-inf"}, "--speed needs a number from 1/64 to 64, not '-inf'"},
        {{"--speed", "1/64"}, "--speed needs a number from 1/64 to 64, not '1/64'"},
        {{"--speed"}, "--speed needs a value: --speed F"},
        {{"--volume", "101"}, "--volume needs a whole number from 0 to 100, not '101'"},
        {{"--volume", "-1"}, "--volume needs a whole number from 0 to 100, not '-1'"},
        {{"--volume", "50.5"}, "--volume needs a whole number from 0 to 100, not '50.5'"},
        {{"--volume", "loud"}, "--volume needs a whole number from 0 to 100, not 'loud'"},
        {{"--volume="}, "--volume needs a whole number from 0 to 100, not ''"},
        {{"--volume"}, "--volume needs a value: --volume N"},
        {{"--picture", "blurry"}, "--picture needs one of sharp, integer or square, not 'blurry'"},
        {{"--picture", "Sharp"}, "--picture needs one of sharp, integer or square, not 'Sharp'"},
        {{"--picture", ""}, "--picture needs one of sharp, integer or square, not ''"},
        {{"--picture"}, "--picture needs a value: --picture MODE"},
        {{"--no-aspect=1"}, "--no-aspect takes no value"},
        {{"--play"}, "--play needs a value"},
        {{"--play", ""}, "--play needs a file name"},
        {{"--trace", ""}, "--trace needs a file name"},
        {{"--mute=yes"}, "--mute takes no value"},
        {{"--headless"}, "--headless needs an input script"},
        {{"--headless", "--trace", "t"}, "--headless needs an input script"},
    };
    for (const BadCommand& c : cases) {
        try {
            parse_options(words(c.args));
            ADD_FAILURE() << c.message << ": accepted";
        } catch (const UsageError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
                << "got: " << e.what();
        }
    }
}

TEST(Options, AUsageErrorIsOneLinePointingToHelp) {
    const struct {
        std::vector<std::string> args;
        std::string line;
    } cases[] = {
        {{"--frobnicate"}, "kib: unknown option '--frobnicate' (see kib --help)"},
        // Line ends and other control bytes in a value are written out, a long value is
        // cut short: the message stays one short line.
        {{"--scale", "2\n3"},
         "kib: --scale needs a whole number from 1 to 32, not '2\\x0A3' (see kib --help)"},
        {{"--scale", "4\r\n"},
         "kib: --scale needs a whole number from 1 to 32, not '4\\x0D\\x0A' (see kib --help)"},
        {{"--speed", "\x1b[2J"},
         "kib: --speed needs a number from 1/64 to 64, not '\\x1B[2J' (see kib --help)"},
        {{"--picture", std::string(100'000, 'w')},
         "kib: --picture needs one of sharp, integer or square, not '" + std::string(40, 'w') +
             "...' (100000 bytes) (see kib --help)"},
    };
    for (const auto& c : cases) {
        try {
            parse_options(words(c.args));
            ADD_FAILURE() << c.line << ": accepted";
        } catch (const UsageError& e) {
            EXPECT_EQ(usage_error_line(e), c.line);
        }
    }
}

}  // namespace
}  // namespace kib
