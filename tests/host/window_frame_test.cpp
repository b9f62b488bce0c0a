// The window's frame: redrawing only the parts it reports changed leaves the window
// showing what scaling the whole screen (as drawn for screenshots, the cursor over it)
// would, in both screen modes, through changes of pixels, characters, pages, colours,
// modes and the cursor.
#include "host/window_frame.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "host/cursor.hpp"
#include "host/scaling.hpp"
#include "platform/video.hpp"
#include "support/case_names.hpp"

namespace kib {
namespace {

// The window picture the tests scale into: 960x720, as at scale 3.
constexpr Size window{960, 720};

// The screen as it should look: drawn whole as for a screenshot, the cursor over it.
std::vector<std::uint32_t> expected_picture(const Video& video, bool cursor_on) {
    std::vector<std::uint8_t> rgb;
    video.render_rgb(rgb);
    const int width = video.shown_width();
    std::vector<std::uint32_t> picture(rgb.size() / 3);
    for (std::size_t i = 0; i < picture.size(); ++i) {
        picture[i] = 0xFF000000 | std::uint32_t{rgb[3 * i]} << 16 |
                     std::uint32_t{rgb[3 * i + 1]} << 8 | rgb[3 * i + 2];
    }
    if (const std::optional<CursorBox> box = cursor_on ? cursor_box(video) : std::nullopt) {
        for (int y = box->top; y < box->top + cursor_rows; ++y) {
            std::fill_n(picture.begin() + y * width + box->left, cursor_cell_size,
                        0xFF000000 | box->rgb);
        }
    }
    return picture;
}

// One change to the screen, and whether the cursor is in its shown half after it.
struct Step {
    std::function<void(Video&)> change;
    bool cursor_on = false;
};

struct FrameCase {
    std::string name;
    std::function<void(Video&)> start;
    std::vector<Step> steps;
};

void PrintTo(const FrameCase& c, std::ostream* out) {
    *out << c.name;
}

void nothing(Video&) {}

void graphics_with_ledges(Video& video) {
    video.set_screen_mode(ScreenMode::Graphics);
    video.set_background_colour(1);
    video.draw_line(0, 190, 319, 190, 2);
    video.fill_box(40, 120, 140, 122, 3);
}

Image sprite() {
    Image image{7, 12, std::vector<std::uint8_t>(7 * 12)};
    for (std::size_t i = 0; i < image.pixels.size(); ++i) {
        image.pixels[i] = static_cast<std::uint8_t>(1 + i % 3);
    }
    return image;
}

// A sprite moved by XOR from (x, y) one column on.
std::function<void(Video&)> move_sprite(int x, int y) {
    return [x, y](Video& video) {
        const Image image = sprite();
        video.put_image(x, y, image);
        video.put_image(x + 1, y, image);
    };
}

void text_screen(Video& video) {
    video.set_screen_mode(ScreenMode::Text);
    video.set_text_position(3, 10);
    video.print_text("HIGH SCORES", LineEnd::NewLine);
}

std::function<void(Video&)> type_at(int row, int column, std::string text) {
    return [row, column, text](Video& video) {
        video.set_text_position(row, column, Cursor::Shown);
        video.print_text(text);
    };
}

class FrameRedraw : public ::testing::TestWithParam<FrameCase> {};

// The fault this guards against: a change the frame does not report (or reports too
// small), which leaves stale pixels in the window, or a row made in the wrong colours.
TEST_P(FrameRedraw, OfTheChangedPartsShowsWhatScalingTheWholeScreenWould) {
    const FrameCase& c = GetParam();
    Video video;
    c.start(video);
    WindowFrame frame;
    PictureScaler scaler;
    const int pitch = window.width * static_cast<int>(sizeof(std::uint32_t));
    std::vector<std::uint32_t> shown(static_cast<std::size_t>(window.width) * window.height);
    bool whole = true;
    frame.update(video, {false, video.background_held_black()}, whole);
    scaler.set_sizes(frame.size(), window);
    scaler.scale(frame, shown.data(), pitch, {0, 0, window.width, window.height});

    for (std::size_t step = 0; step < c.steps.size(); ++step) {
        c.steps[step].change(video);
        const bool cursor_on = c.steps[step].cursor_on;
        whole = false;
        const std::vector<Rect> changed =
            frame.update(video, {cursor_on, video.background_held_black()}, whole);
        scaler.set_sizes(frame.size(), window);
        for (const Rect& part : changed) {
            scaler.scale(frame, shown.data(), pitch, scaler.destination_of(part));
        }

        PictureScaler fresh;
        fresh.set_sizes({video.shown_width(), video.shown_height()}, window);
        std::vector<std::uint32_t> expected(shown.size());
        fresh.scale(expected_picture(video, cursor_on), expected.data(), pitch,
                    {0, 0, window.width, window.height});
        if (shown != expected) {
            const auto at = static_cast<std::size_t>(
                std::mismatch(shown.begin(), shown.end(), expected.begin()).first - shown.begin());
            FAIL() << "step " << step << ": the window differs first at " << at % window.width
                   << "," << at / window.width;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Changes, FrameRedraw,
    ::testing::Values(FrameCase{"sprites moving on the graphics screen",
                                graphics_with_ledges,
                                {{move_sprite(20, 108)},
                                 {move_sprite(21, 108)},
                                 {move_sprite(280, 178)},
                                 {move_sprite(312, 188)}}},
                      FrameCase{"the background colour and its dark hold",
                                graphics_with_ledges,
                                {{[](Video& v) { v.set_background_colour(4); }},
                                 {[](Video& v) { v.set_hold_background_black(true); }},
                                 {move_sprite(100, 50)},
                                 {[](Video& v) { v.set_hold_background_black(false); }}}},
                      FrameCase{"the cursor blinking and moving on the graphics screen",
                                graphics_with_ledges,
                                {{type_at(25, 1, "ROOM 1"), true},
                                 {nothing, false},
                                 {nothing, true},
                                 {type_at(25, 40, "K"), true},
                                 {type_at(1, 1, ""), true}}},
                      FrameCase{"characters typed on the text screen",
                                text_screen,
                                {{type_at(10, 5, "A"), true},
                                 {type_at(10, 6, "B"), false},
                                 {type_at(25, 79, "Z"), true},
                                 {[](Video& v) { v.clear_screen(); }, true},
                                 {type_at(1, 80, "!"), true}}},
                      FrameCase{"text pages written unseen and then shown",
                                text_screen,
                                {{[](Video& v) {
                                     v.set_screen_mode(ScreenMode::Text, 1, 0);
                                     v.set_text_position(5, 5);
                                     v.print_text("ON PAGE ONE");
                                 }},
                                 {[](Video& v) { v.set_screen_mode(ScreenMode::Text, 1, 1); }},
                                 {[](Video& v) { v.set_screen_mode(ScreenMode::Text, 1, 0); }}}},
                      FrameCase{"the mode changed back and forth",
                                text_screen,
                                {{graphics_with_ledges},
                                 {text_screen, true},
                                 {[](Video& v) { v.set_screen_mode(ScreenMode::Graphics); }},
                                 {move_sprite(0, 0)}}}),
    testing::CaseName{});

TEST(WindowFrame, IsTheShownScreensSize) {
    Video video;
    WindowFrame frame;
    bool whole = false;
    video.set_screen_mode(ScreenMode::Text);
    EXPECT_EQ(frame.update(video, {}, whole), (std::vector<Rect>{{0, 0, 640, 200}}));
    EXPECT_TRUE(whole);  // the first frame is all new
    EXPECT_EQ(frame.size(), (Size{640, 200}));
    whole = false;
    video.set_screen_mode(ScreenMode::Graphics);
    EXPECT_EQ(frame.update(video, {}, whole), (std::vector<Rect>{{0, 0, 320, 200}}));
    EXPECT_TRUE(whole);
    EXPECT_EQ(frame.size(), (Size{320, 200}));
    whole = false;
    EXPECT_TRUE(frame.update(video, {}, whole).empty());  // nothing changed
    EXPECT_FALSE(whole);
}

}  // namespace
}  // namespace kib
