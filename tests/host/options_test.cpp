// The command line: every option, its value, and what the program refuses.
#include "host/options.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace kib {
namespace {

std::vector<std::string_view> words(const std::vector<std::string>& args) {
    return {args.begin(), args.end()};
}

struct GoodCommand {
    std::vector<std::string> args;
    std::function<bool(const Options&)> holds;
    const char* what;
};

TEST(Options, ReadEveryOptionAndItsValue) {
    const GoodCommand cases[] = {
        {{},
         [](const Options& o) {
             return !o.help && !o.version && o.scale == 0 && !o.fullscreen && !o.no_aspect &&
                    !o.mute && o.speed == 1 && o.hiscores == "HS.DAT" && !o.record && !o.play &&
                    !o.headless && !o.trace && !o.state && !o.no_flash;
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
        {{"--no-aspect"}, [](const Options& o) { return o.no_aspect; }, "--no-aspect"},
        {{"--mute"}, [](const Options& o) { return o.mute; }, "--mute"},
        {{"--speed", "2.5"}, [](const Options& o) { return o.speed == 2.5; }, "--speed 2.5"},
        {{"--speed", "0.25"}, [](const Options& o) { return o.speed == 0.25; }, "--speed 0.25"},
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
        {{"--speed", "0"}, "--speed needs a number above 0"},
        {{"--speed", "-1"}, "--speed needs a number above 0"},
        {{"--speed", "fast"}, "--speed needs a number above 0"},
        {{"--speed", "nan"}, "--speed needs a number above 0"},
        {{"--speed", "inf"}, "--speed needs a number above 0"},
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
        const char* line;
    } cases[] = {
        {{"--frobnicate"}, "kib: unknown option '--frobnicate' (see kib --help)"},
        {{"--scale", "2\n3"},
         "kib: --scale needs a whole number from 1 to 32, not '2 3' (see kib --help)"},
        {{"--scale", "4\r\n"},
         "kib: --scale needs a whole number from 1 to 32, not '4  ' (see kib --help)"},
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
