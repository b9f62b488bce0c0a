// The two functions of libpng the screenshot uses. Where the system loads libraries at
// run time (png_library_loaded.cpp), libpng, and zlib with it, is loaded for the
// screenshot and let go after it: most runs take none, and linked in they would stay in
// the window program's memory, some 170 KiB, for the whole run. Elsewhere
// (png_library_linked.cpp) it is linked into the program.
#pragma once

#include <png.h>

#include <filesystem>

namespace kib {

class PngLibrary {
  public:
    // Throws FileError naming the screenshot's path when libpng cannot be had.
    explicit PngLibrary(const std::filesystem::path& path);
    ~PngLibrary();
    PngLibrary(const PngLibrary&) = delete;
    PngLibrary& operator=(const PngLibrary&) = delete;

    decltype(&png_image_write_to_memory) write_to_memory = nullptr;
    decltype(&png_image_free) free = nullptr;

  private:
    void* handle_ = nullptr;
};

}  // namespace kib
