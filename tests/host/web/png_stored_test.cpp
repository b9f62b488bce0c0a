// The browser build's PNG writer, read back with libpng (which checks every CRC and the
// zlib stream's checksum): the picture comes back pixel for pixel, in one stored block and
// in several, and a screenshot is the visible page as the native writer writes it.
#include "host/web/png_stored.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/png_reader.hpp"

namespace kib {
namespace {

using testing::PngPicture;
using testing::read_png;

// Every byte different from its neighbours, so a row or a block out of place shows.
std::vector<std::uint8_t> pattern(int width, int height) {
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * height * 3);
    for (std::size_t i = 0; i < rgb.size(); ++i)
        rgb[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
    return rgb;
}

TEST(StoredPng, ReadsBackPixelForPixel) {
    struct Case {
        const char* name;
        int width;
        int height;
    };
    // Row data of 1x1 is 4 bytes; 640x200 is 384 200 bytes, six stored blocks, the last
    // one short; 21845x1 fills exactly one block of 65 535 bytes plus its filter byte.
    const Case cases[] = {
        {"one pixel", 1, 1},
        {"graphics screen", 320, 200},
        {"text screen", 640, 200},
        {"a block and one byte", 21845, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::uint8_t> rgb = pattern(c.width, c.height);
        const PngPicture picture = read_png(stored_png(c.width, c.height, rgb));
        EXPECT_EQ(picture.width, c.width);
        EXPECT_EQ(picture.height, c.height);
        EXPECT_TRUE(picture.rgb == rgb);
    }
}

TEST(StoredPng, ScreenshotIsTheVisiblePageInItsColours) {
    struct Case {
        const char* name;
        ScreenMode mode;
        int width;
    };
    const Case cases[] = {
        {"graphics", ScreenMode::Graphics, 320},
        {"text", ScreenMode::Text, 640},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Video video;
        video.set_screen_mode(c.mode);
        if (c.mode == ScreenMode::Graphics) {
            video.set_background_colour(1);
            video.draw_line(0, 0, 319, 199, 2);
        }
        video.set_text_position(3, 5, Cursor::Shown);
        video.print_text("KIB");
        std::vector<std::uint8_t> shown;
        video.render_rgb(shown);
        const PngPicture picture = read_png(screenshot_png(video));
        EXPECT_EQ(picture.width, c.width);
        EXPECT_EQ(picture.height, 200);
        EXPECT_TRUE(picture.rgb == shown) << "the screenshot is not the rendered page";
    }
}

}  // namespace
}  // namespace kib
