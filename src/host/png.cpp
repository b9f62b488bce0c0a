// Screenshots through libpng's simplified writer: the picture the player sees, one
// PNG pixel for each pixel of the screen mode.
#include "host/png.hpp"

#include <cstdint>
#include <string>
#include <vector>

#include "host/png_library.hpp"
#include "platform/disk_file.hpp"
#include "platform/fault.hpp"
#include "platform/path_text.hpp"

namespace kib {

// The file is written beside its target and renamed over it (replace_file), so a failed
// write never damages a screenshot that was there.
void write_png(const std::filesystem::path& path, const Video& video) {
    std::vector<std::uint8_t> rgb;
    video.render_rgb(rgb);

    const PngLibrary png(path);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(video.shown_width());
    image.height = static_cast<png_uint_32>(video.shown_height());
    image.format = PNG_FORMAT_RGB;
    png_alloc_size_t size = 0;
    std::string bytes;
    // First the size the picture needs, then the picture.
    int encoded = png.write_to_memory(&image, nullptr, &size, 0, rgb.data(), 0, nullptr);
    if (encoded != 0) {
        bytes.resize(size);
        encoded = png.write_to_memory(&image, bytes.data(), &size, 0, rgb.data(), 0, nullptr);
        bytes.resize(size);
    }
    const std::string message = image.message;
    png.free(&image);
    if (encoded == 0) {
        throw FileError(text_of(path) + ": cannot write the screenshot (" + message + ")");
    }
    replace_file(path, bytes);
}

}  // namespace kib
