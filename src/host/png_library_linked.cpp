// libpng linked into the program, where nothing loads it at run time.
#include "host/png_library.hpp"

namespace kib {

PngLibrary::PngLibrary(const std::filesystem::path&)
    : write_to_memory(&png_image_write_to_memory), free(&png_image_free) {}

PngLibrary::~PngLibrary() = default;

}  // namespace kib
