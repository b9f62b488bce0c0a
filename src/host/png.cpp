// Screenshots through libpng's simplified writer: the picture the player sees, one
// PNG pixel for each pixel of the screen mode.
#include "host/png.hpp"

#include <dlfcn.h>
#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/disk_file.hpp"
#include "platform/fault.hpp"

namespace kib {
namespace {

// libpng, and zlib with it, is loaded for the screenshot and let go after it: most runs
// take none, and linked in they would stay in the window program's memory, some 170 KiB,
// for the whole run.
class PngLibrary {
  public:
    explicit PngLibrary(const std::filesystem::path& path)
        : handle_(::dlopen(file_name().c_str(), RTLD_NOW | RTLD_LOCAL)) {
        if (handle_ == nullptr) fail(path, ::dlerror());
        write_to_memory =
            function<decltype(&png_image_write_to_memory)>(path, "png_image_write_to_memory");
        free = function<decltype(&png_image_free)>(path, "png_image_free");
    }
    ~PngLibrary() { ::dlclose(handle_); }
    PngLibrary(const PngLibrary&) = delete;
    PngLibrary& operator=(const PngLibrary&) = delete;

    decltype(&png_image_write_to_memory) write_to_memory = nullptr;
    decltype(&png_image_free) free = nullptr;

  private:
    // The library the headers came with: libpng16.so.16 for libpng 1.6.
    static std::string file_name() {
        return "libpng" + std::to_string(PNG_LIBPNG_VER_DLLNUM) + ".so." +
               std::to_string(PNG_LIBPNG_VER_SONUM);
    }

    template <typename Function>
    Function function(const std::filesystem::path& path, const char* name) {
        void* found = ::dlsym(handle_, name);
        if (found == nullptr) {
            const std::string why = ::dlerror();
            ::dlclose(handle_);
            fail(path, why.c_str());
        }
        return reinterpret_cast<Function>(found);
    }

    [[noreturn]] static void fail(const std::filesystem::path& path, const char* why) {
        throw FileError(path.string() + ": cannot write the screenshot (" +
                        (why != nullptr ? why : "libpng cannot be loaded") + ")");
    }

    void* handle_;
};

}  // namespace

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
        throw FileError(path.string() + ": cannot write the screenshot (" + message + ")");
    }
    replace_file(path, bytes);
}

}  // namespace kib
