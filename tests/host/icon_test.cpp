// The program's icon: the game's hero, whole, with the old screen's tall pixels, that
// stands out from whatever panel the desktop puts it on.
#include "host/icon.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "model/rooms.hpp"
#include "model/sprites.hpp"
#include "platform/video.hpp"
#include "support/case_names.hpp"

namespace kib {
namespace icon_test {

struct IconSize {
    int size;
};

void PrintTo(const IconSize& s, std::ostream* out) {
    *out << s.size << " pixels";
}

std::array<std::uint8_t, 4> icon_pixel(const IconPicture& icon, int x, int y) {
    const auto* p = &icon.rgba[(static_cast<std::size_t>(y) * icon.size + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

bool is_white(const std::array<std::uint8_t, 4>& p) {
    return p == std::array<std::uint8_t, 4>{255, 255, 255, 255};
}

// The brightness, 0 to 1, of a pixel put over a panel of one grey (0 to 1).
double brightness_over(const std::array<std::uint8_t, 4>& p, double panel) {
    const double alpha = p[3] / 255.0;
    const double own = (0.2126 * p[0] + 0.7152 * p[1] + 0.0722 * p[2]) / 255.0;
    return alpha * own + (1 - alpha) * panel;
}

Image game_hero() {
    Video video;
    video.set_screen_mode(ScreenMode::Graphics);
    video.clear_screen();
    DataReader data;
    return build_sprites(video, data).hero;
}

// Where the hero is: the box of the icon's white pixels.
struct Box {
    int left, top, right, bottom;  // right and bottom past the last pixel
};

Box white_box(const IconPicture& icon) {
    Box box{icon.size, icon.size, 0, 0};
    for (int y = 0; y < icon.size; ++y) {
        for (int x = 0; x < icon.size; ++x) {
            if (!is_white(icon_pixel(icon, x, y))) continue;
            box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1),
                   std::max(box.bottom, y + 1)};
        }
    }
    return box;
}

class IconAtSize : public ::testing::TestWithParam<IconSize> {};

TEST_P(IconAtSize, IsTheGamesHeroWithTallPixelsCentred) {
    const IconPicture icon = icon_picture(GetParam().size);
    ASSERT_EQ(icon.size, GetParam().size);
    ASSERT_EQ(icon.rgba.size(), static_cast<std::size_t>(icon.size) * icon.size * 4);
    const Image hero = game_hero();
    const Box box = white_box(icon);
    ASSERT_LT(box.left, box.right) << "no white hero in the icon";
    const int width = box.right - box.left;
    const int height = box.bottom - box.top;
    // The hero's image has lit pixels in its first and last column and row, so the box of
    // the white pixels is the image at its scale.
    ASSERT_EQ(width % hero.width, 0) << width;
    ASSERT_EQ(height % hero.height, 0) << height;
    const int scale_x = width / hero.width;
    const int scale_y = height / hero.height;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            ASSERT_EQ(is_white(icon_pixel(icon, box.left + x, box.top + y)),
                      hero.at(x / scale_x, y / scale_y) != 0)
                << "at " << box.left + x << "," << box.top + y;
        }
    }
    // The old screen's rows were 1.2 times as tall as its columns were wide.
    const double pixel_shape = static_cast<double>(scale_y) / scale_x;
    EXPECT_GE(pixel_shape, 1.0);
    EXPECT_LE(pixel_shape, 1.4);
    EXPECT_GE(height, icon.size * 6 / 10) << "the hero is small in his icon";
    EXPECT_LE(std::abs(box.left - (icon.size - box.right)), 1) << "not centred across";
    EXPECT_LE(std::abs(box.top - (icon.size - box.bottom)), 1) << "not centred down";
}

TEST_P(IconAtSize, HeroStandsOutOnLightAndDarkPanels) {
    const IconPicture icon = icon_picture(GetParam().size);
    for (const double panel : {1.0, 0.5, 0.0}) {
        int outline = 0;
        for (int y = 1; y + 1 < icon.size; ++y) {
            for (int x = 1; x + 1 < icon.size; ++x) {
                const auto p = icon_pixel(icon, x, y);
                if (!is_white(p)) continue;
                for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                    const auto q = icon_pixel(icon, x + dx, y + dy);
                    if (is_white(q)) continue;
                    ++outline;
                    EXPECT_GT(brightness_over(p, panel) - brightness_over(q, panel), 0.6)
                        << "beside the hero at " << x + dx << "," << y + dy << " on a panel of "
                        << panel;
                }
            }
        }
        EXPECT_GT(outline, 0);
    }
}

TEST_P(IconAtSize, TileHasRoundCornersAndShowsOnDarkPanels) {
    const IconPicture icon = icon_picture(GetParam().size);
    const int last = icon.size - 1;
    for (const auto& [x, y] : {std::pair{0, 0}, {last, 0}, {0, last}, {last, last}}) {
        // Less than half covered: rounded off.
        EXPECT_LT(static_cast<int>(icon_pixel(icon, x, y)[3]), 128) << "corner " << x << "," << y;
    }
    // Coming in from each side at the middle, the tile's first opaque pixel is bright
    // enough to be seen on a black panel, and the tile inside it dark enough for a white one.
    const int middle = icon.size / 2;
    for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
        int x = dx < 0 ? last : dx > 0 ? 0 : middle;
        int y = dy < 0 ? last : dy > 0 ? 0 : middle;
        const auto inside = [&] { return x >= 0 && x <= last && y >= 0 && y <= last; };
        while (inside() && icon_pixel(icon, x, y)[3] != 255) {
            x += dx;
            y += dy;
        }
        ASSERT_TRUE(inside()) << "no opaque pixel from " << dx << "," << dy;
        EXPECT_GT(brightness_over(icon_pixel(icon, x, y), 0.0), 0.5) << "edge at " << x << "," << y;
        bool dark_inside = false;
        for (; inside() && !is_white(icon_pixel(icon, x, y)); x += dx, y += dy) {
            if (brightness_over(icon_pixel(icon, x, y), 1.0) < 0.2) dark_inside = true;
        }
        EXPECT_TRUE(dark_inside) << "no dark tile between the edge and the hero, from " << dx << ","
                                 << dy;
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, IconAtSize,
                         ::testing::Values(IconSize{smallest_icon_size}, IconSize{48}, IconSize{64},
                                           IconSize{128}, IconSize{256}),
                         testing::CaseName{});

TEST(IconSizes, RefusesSizesOutsideItsRange) {
    for (const int size : {-1, 0, smallest_icon_size - 1, largest_icon_size + 1}) {
        EXPECT_THROW(icon_picture(size), std::invalid_argument) << size;
    }
    EXPECT_EQ(icon_picture(largest_icon_size).size, largest_icon_size);
}

}  // namespace icon_test
}  // namespace kib
