// A PNG file read back as RGB pixels with libpng, which checks every CRC and the zlib
// stream's checksum on the way: a file it cannot read is a test failure and an empty
// picture. The tests that use it link libpng.
#pragma once

#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace kib::testing {

struct PngPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;

    // The pixel as 0xRRGGBB.
    std::uint32_t at(int x, int y) const {
        const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 3;
        return (std::uint32_t{rgb[i]} << 16) | (std::uint32_t{rgb[i + 1]} << 8) | rgb[i + 2];
    }
};

// The pixels of an image whose reading has begun; what names the file in a failure.
inline PngPicture finish_png(png_image& image, const std::string& what) {
    image.format = PNG_FORMAT_RGB;
    PngPicture picture{static_cast<int>(image.width), static_cast<int>(image.height), {}};
    picture.rgb.resize(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr) == 0) {
        ADD_FAILURE() << what << ": " << image.message;
    }
    png_image_free(&image);
    return picture;
}

inline PngPicture read_png(const std::filesystem::path& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path.string().c_str()) == 0) {
        ADD_FAILURE() << path << ": " << image.message;
        return {};
    }
    return finish_png(image, path.string());
}

inline PngPicture read_png(const std::vector<std::uint8_t>& file) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&image, file.data(), file.size()) == 0) {
        ADD_FAILURE() << "the PNG in memory: " << image.message;
        return {};
    }
    return finish_png(image, "the PNG in memory");
}

}  // namespace kib::testing
