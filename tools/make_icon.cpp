// Makes the desktop icon from the game's own hero image: the image is built the way the
// game builds it at start-up, then drawn large in white on a transparent square, with the
// pixels a little taller than wide as on the old screen.
#include <png.h>

#include <cstdio>
#include <exception>
#include <iostream>
#include <memory>
#include <vector>

#include "app/rooms.hpp"
#include "app/sprites.hpp"
#include "platform/video.hpp"

namespace {

constexpr int icon_size = 64;
constexpr int scale_x = 5;  // 7 columns -> 35 pixels
constexpr int scale_y = 4;  // 12 rows -> 48 pixels: a 1.2 pixel aspect, as on the CGA screen

std::vector<std::uint8_t> icon_rgba(const kib::Image& hero) {
    std::vector<std::uint8_t> rgba(icon_size * icon_size * 4, 0);
    const int left = (icon_size - hero.width * scale_x) / 2;
    const int top = (icon_size - hero.height * scale_y) / 2;
    const std::uint32_t white = kib::foreground_rgb(3);
    for (int y = 0; y < hero.height * scale_y; ++y) {
        for (int x = 0; x < hero.width * scale_x; ++x) {
            if (hero.at(x / scale_x, y / scale_y) == 0) continue;
            std::uint8_t* p = &rgba[((top + y) * icon_size + left + x) * 4];
            p[0] = static_cast<std::uint8_t>(white >> 16);
            p[1] = static_cast<std::uint8_t>(white >> 8);
            p[2] = static_cast<std::uint8_t>(white);
            p[3] = 255;
        }
    }
    return rgba;
}

void write_rgba_png(const char* path, const std::vector<std::uint8_t>& rgba) {
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path, "wb"), &std::fclose);
    if (!file) throw std::runtime_error(std::string("cannot write ") + path);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error(std::string("cannot write ") + path);
    }
    png_init_io(png, file.get());
    png_set_IHDR(png, info, icon_size, icon_size, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < icon_size; ++y)
        png_write_row(png, &rgba[static_cast<std::size_t>(y) * icon_size * 4]);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: kib_make_icon OUTPUT.png\n";
        return 2;
    }
    try {
        kib::Video video;
        video.set_screen_mode(kib::ScreenMode::Graphics);
        video.clear_screen();
        kib::DataReader data;
        const kib::Sprites sprites = kib::build_sprites(video, data);
        write_rgba_png(argv[1], icon_rgba(sprites.hero));
    } catch (const std::exception& e) {
        std::cerr << "kib_make_icon: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
