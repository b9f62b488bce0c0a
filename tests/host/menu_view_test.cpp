// The host menu in the window: its box below the game's top text row in each picture,
// the line under a point, and nothing drawn outside the box.
#include "host/menu_view.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/case_names.hpp"

namespace kib {
namespace {
// The folder's tests are one translation unit: these names are kept apart.
namespace menu_view_cases {

struct ViewCase {
    Size output;
    PictureMode mode;
};

void PrintTo(const ViewCase& c, std::ostream* out) {
    *out << c.output.width << "x" << c.output.height << " "
         << (c.mode == PictureMode::sharp     ? "sharp"
             : c.mode == PictureMode::integer ? "integer"
                                              : "square");
}

class MenuPlace : public ::testing::TestWithParam<ViewCase> {};

// The longest page the menu has: the controls at a glance.
std::vector<MenuLine> longest_page() {
    HostMenu menu({});
    menu.open({});
    for (int i = 0; i < 6; ++i) menu.press(MenuKey::Down);
    menu.press(MenuKey::Choose);
    return menu.lines();
}

TEST_P(MenuPlace, StandsInThePictureBelowItsTopTextRowAndFindsItsLines) {
    const ViewCase& c = GetParam();
    const Rect picture = picture_rect(c.output, c.mode);
    const std::vector<MenuLine> lines = longest_page();
    const MenuLayout layout = menu_layout(lines.size(), picture);
    const Rect& box = layout.box;
    EXPECT_EQ(intersection(box, picture), box);
    EXPECT_GE(box.y, picture.y + top_text_row_height(picture.height));
    // Every line fits across, in letters of whole device pixels.
    EXPECT_LE(static_cast<int>(menu_columns) * 8 * layout.letters.across, box.width);
    EXPECT_LE(layout.text_y + layout.lines * layout.line_height, box.bottom());
    // The middle of each line is that line; above and below the lines is none.
    for (int line = 0; line < layout.lines; ++line) {
        const int y = layout.text_y + line * layout.line_height + layout.line_height / 2;
        EXPECT_EQ(menu_line_at(layout, box.x + box.width / 2, y), line);
    }
    EXPECT_EQ(menu_line_at(layout, box.x + 1, box.y), std::nullopt);
    EXPECT_EQ(menu_line_at(layout, box.x + 1, layout.text_y + layout.lines * layout.line_height),
              std::nullopt);
    EXPECT_EQ(menu_line_at(layout, box.x - 1, layout.text_y), std::nullopt);

    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(c.output.width * c.output.height),
                                      0x12345678);
    draw_menu(layout, lines, pixels.data(), c.output.width * 4);
    for (int y = 0; y < c.output.height; ++y) {
        for (int x = 0; x < c.output.width; ++x) {
            const bool touched =
                pixels[static_cast<std::size_t>(y * c.output.width + x)] != 0x12345678;
            const bool in_box = intersection({x, y, 1, 1}, box) == Rect{x, y, 1, 1};
            ASSERT_EQ(touched, in_box) << x << "," << y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, MenuPlace,
                         ::testing::Values(ViewCase{{320, 240}, PictureMode::sharp},
                                           ViewCase{{640, 480}, PictureMode::sharp},
                                           ViewCase{{700, 525}, PictureMode::sharp},
                                           ViewCase{{920, 690}, PictureMode::integer},
                                           ViewCase{{1920, 1080}, PictureMode::sharp},
                                           ViewCase{{1920, 1080}, PictureMode::integer},
                                           ViewCase{{1920, 1080}, PictureMode::square}),
                         testing::CaseName{});

TEST(MenuView, TheLettersAreTheGameTextsSize) {
    // 4 device pixels across and 5 down for each font pixel in a 1280x1000 picture, as the
    // game's own text has there.
    const MenuLayout layout = menu_layout(10, {320, 40, 1280, 1000});
    EXPECT_EQ(layout.letters.across, 4);
    EXPECT_EQ(layout.letters.down, 5);
    EXPECT_EQ(layout.line_height, 40);
}

}  // namespace menu_view_cases
}  // namespace
}  // namespace kib
