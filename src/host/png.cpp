// Screenshots through libpng's simplified writer: the picture the player sees, one
// PNG pixel for each pixel of the screen mode.
#include "host/png.hpp"

#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/fault.hpp"

namespace kib {

void write_png(const std::filesystem::path& path, const Video& video) {
    std::vector<std::uint8_t> rgb;
    video.render_rgb(rgb);

    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(video.shown_width());
    image.height = static_cast<png_uint_32>(video.shown_height());
    image.format = PNG_FORMAT_RGB;
    const int written = png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr);
    const std::string message = image.message;
    png_image_free(&image);
    if (written == 0) {
        throw FileError(path.string() + ": cannot write the screenshot (" + message + ")");
    }
}

}  // namespace kib
