// The icon handed to SDL as a surface over the icon's RGBA pixels, which SDL copies.
#include "host/sdl/window_icon.hpp"

#include "host/icon.hpp"

namespace kib {

namespace {

constexpr int window_icon_size = 64;  // as the smallest icon the desktop entry installs

}  // namespace

IconPicture window_icon() {
    return icon_picture(window_icon_size);
}

void set_window_icon(SDL_Window* window, IconPicture icon) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        icon.rgba.data(), icon.size, icon.size, 32, icon.size * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return;
    SDL_SetWindowIcon(window, surface);
    SDL_FreeSurface(surface);
}

}  // namespace kib
