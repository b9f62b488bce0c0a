// libpng loaded with dlopen for a screenshot and let go after it.
#include <dlfcn.h>

#include <string>

#include "host/png_library.hpp"
#include "platform/fault.hpp"
#include "platform/path_text.hpp"

namespace kib {

namespace {

// The library the headers came with: libpng16.so.16 for libpng 1.6.
std::string file_name() {
    return "libpng" + std::to_string(PNG_LIBPNG_VER_DLLNUM) + ".so." +
           std::to_string(PNG_LIBPNG_VER_SONUM);
}

[[noreturn]] void fail(const std::filesystem::path& path, const char* why) {
    throw FileError(text_of(path) + ": cannot write the screenshot (" +
                    (why != nullptr ? why : "libpng cannot be loaded") + ")");
}

template <typename Function>
Function function(void* handle, const std::filesystem::path& path, const char* name) {
    void* found = ::dlsym(handle, name);
    if (found == nullptr) {
        const std::string why = ::dlerror();
        ::dlclose(handle);
        fail(path, why.c_str());
    }
    return reinterpret_cast<Function>(found);
}

}  // namespace

PngLibrary::PngLibrary(const std::filesystem::path& path)
    : handle_(::dlopen(file_name().c_str(), RTLD_NOW | RTLD_LOCAL)) {
    if (handle_ == nullptr) fail(path, ::dlerror());
    write_to_memory =
        function<decltype(&png_image_write_to_memory)>(handle_, path, "png_image_write_to_memory");
    free = function<decltype(&png_image_free)>(handle_, path, "png_image_free");
}

PngLibrary::~PngLibrary() {
    ::dlclose(handle_);
}

}  // namespace kib
