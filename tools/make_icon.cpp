// Writes the desktop icon at one size as a PNG file: the same picture the window sets as
// its own icon (host/icon.hpp).
#include <png.h>

#include <exception>
#include <iostream>
#include <stdexcept>
#include <string>

#include "host/icon.hpp"

namespace {

void write_rgba_png(const char* path, const kib::IconPicture& icon) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(icon.size);
    image.height = static_cast<png_uint_32>(icon.size);
    image.format = PNG_FORMAT_RGBA;
    const int written = png_image_write_to_file(&image, path, 0, icon.rgba.data(), 0, nullptr);
    const std::string message = image.message;
    png_image_free(&image);
    if (written == 0)
        throw std::runtime_error(std::string("cannot write ") + path + ": " + message);
}

int parse_size(const std::string& text) {
    std::size_t used = 0;
    const int size = std::stoi(text, &used);
    if (used != text.size()) throw std::invalid_argument("not a whole number: " + text);
    return size;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: kib_make_icon SIZE OUTPUT.png\n";
        return 2;
    }
    try {
        write_rgba_png(argv[2], kib::icon_picture(parse_size(argv[1])));
    } catch (const std::exception& e) {
        std::cerr << "kib_make_icon: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
