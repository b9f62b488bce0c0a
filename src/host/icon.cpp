// The icon: the hero image from the game's data, whole-number scaled with its pixels a
// little taller than wide as on the old screen, on a rounded tile whose edges are
// smoothed by sampling each icon pixel at a grid of points.
#include "host/icon.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "model/rooms.hpp"
#include "model/sprites.hpp"
#include "platform/video.hpp"

namespace kib {

namespace {

// The tile, in parts of the icon's size: a margin around it, its corner radius and the
// width of its edge. Margin and edge are whole pixels, the edge at least one, so that the
// edge is seen in full even on the smallest icons.
constexpr int tile_parts = 32;
constexpr int tile_margin_parts = 1;
constexpr int corner_radius_parts = 5;
constexpr int edge_width_parts = 1;
constexpr std::uint32_t tile_rgb = 0x000000;  // the game's background colour 0
constexpr int edge_colour = 1;                // foreground colour 1, cyan
constexpr int hero_colour = 3;                // foreground colour 3, white
constexpr double hero_height = 3.0 / 4;       // the hero's height at most, of the icon's
constexpr double row_to_column = 1.2;  // a row of the old screen 1.2 times as tall as a column
constexpr int samples_across = 4;      // points sampled across and down each pixel

Image hero_image() {
    // A screen of its own for the drawing, on the heap: the window is made deep in the call
    // stack, and the stack's pages, once touched, stay with the program to its end.
    const auto video = std::make_unique<Video>();
    video->set_screen_mode(ScreenMode::Graphics);
    video->clear_screen();
    DataReader data;
    return build_sprites(*video, data).hero;
}

struct TileShape {
    double size = 0;
    double margin = 0;
    double radius = 0;
    double edge = 0;
};

TileShape tile_shape(int size) {
    const double part = static_cast<double>(size) / tile_parts;
    return {static_cast<double>(size), std::floor(tile_margin_parts * part),
            corner_radius_parts * part, std::max(1.0, std::round(edge_width_parts * part))};
}

// How far a point lies outside the rounded tile (negative inside), in pixels.
double outside_tile(double x, double y, const TileShape& tile) {
    const double half = tile.size / 2;
    const double straight = half - tile.margin - tile.radius;  // centre to a corner's centre
    const double across = std::abs(x - half) - straight;
    const double down = std::abs(y - half) - straight;
    const double inner = std::min(std::max(across, down), 0.0);
    return std::hypot(std::max(across, 0.0), std::max(down, 0.0)) + inner - tile.radius;
}

struct HeroPlace {
    int left = 0;
    int top = 0;
    int scale_x = 1;
    int scale_y = 1;
};

HeroPlace place_hero(const Image& hero, int size) {
    HeroPlace place;
    place.scale_y = std::max(1, static_cast<int>(hero_height * size) / hero.height);
    place.scale_x = std::max(1, static_cast<int>(std::lround(place.scale_y / row_to_column)));
    place.left = (size - hero.width * place.scale_x) / 2;
    place.top = (size - hero.height * place.scale_y) / 2;
    return place;
}

bool hero_covers(const Image& hero, const HeroPlace& place, int x, int y) {
    const int column = x - place.left;
    const int row = y - place.top;
    if (column < 0 || row < 0 || column >= hero.width * place.scale_x ||
        row >= hero.height * place.scale_y) {
        return false;
    }
    return hero.at(column / place.scale_x, row / place.scale_y) != 0;
}

constexpr std::array<std::uint8_t, 4> clear{0, 0, 0, 0};

std::array<std::uint8_t, 4> opaque(std::uint32_t rgb) {
    return {static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
            static_cast<std::uint8_t>(rgb), 255};
}

// The colour of the tile at a point that far outside it (negative inside).
std::optional<std::uint32_t> tile_colour(double outside, const TileShape& tile) {
    if (outside > 0) return std::nullopt;
    return outside > -tile.edge ? foreground_rgb(edge_colour) : tile_rgb;
}

// One pixel of the tile: the colours of the points of it that the tile covers, averaged,
// and how much of it they cover. No point of a pixel is more than a pixel from its
// centre, so a pixel whose centre is further than that from the tile's outline and from
// the edge's inner line is of one colour, and needs no sampling.
std::array<std::uint8_t, 4> tile_pixel(int x, int y, const TileShape& tile) {
    const double centre = outside_tile(x + 0.5, y + 0.5, tile);
    if (std::abs(centre) > 1 && std::abs(centre + tile.edge) > 1) {
        const std::optional<std::uint32_t> rgb = tile_colour(centre, tile);
        return rgb ? opaque(*rgb) : clear;
    }
    std::array<int, 3> sum{};
    int covered = 0;
    for (int sy = 0; sy < samples_across; ++sy) {
        for (int sx = 0; sx < samples_across; ++sx) {
            const std::optional<std::uint32_t> rgb =
                tile_colour(outside_tile(x + (sx + 0.5) / samples_across,
                                         y + (sy + 0.5) / samples_across, tile),
                            tile);
            if (!rgb) continue;
            sum[0] += static_cast<int>(*rgb >> 16 & 0xFF);
            sum[1] += static_cast<int>(*rgb >> 8 & 0xFF);
            sum[2] += static_cast<int>(*rgb & 0xFF);
            ++covered;
        }
    }
    if (covered == 0) return clear;
    const auto mean = [&](int s) { return static_cast<std::uint8_t>((s + covered / 2) / covered); };
    const int all = samples_across * samples_across;
    return {mean(sum[0]), mean(sum[1]), mean(sum[2]),
            static_cast<std::uint8_t>((covered * 255 + all / 2) / all)};
}

}  // namespace

IconPicture icon_picture(int size) {
    if (size < smallest_icon_size || size > largest_icon_size) {
        throw std::invalid_argument(
            "an icon of " + std::to_string(size) + " pixels: the sizes run from " +
            std::to_string(smallest_icon_size) + " to " + std::to_string(largest_icon_size));
    }
    const Image hero = hero_image();
    const HeroPlace place = place_hero(hero, size);
    const TileShape tile = tile_shape(size);
    const std::uint32_t hero_rgb = foreground_rgb(hero_colour);
    IconPicture icon{size, std::vector<std::uint8_t>(static_cast<std::size_t>(size) * size * 4)};
    auto out = icon.rgba.begin();
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const std::array<std::uint8_t, 4> pixel =
                hero_covers(hero, place, x, y) ? opaque(hero_rgb) : tile_pixel(x, y, tile);
            out = std::copy(pixel.begin(), pixel.end(), out);
        }
    }
    return icon;
}

}  // namespace kib
