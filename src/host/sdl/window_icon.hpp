// The window's own icon, the picture the desktop entry shows (host/icon.hpp).
#pragma once

#include <SDL.h>

namespace kib {

// Sets the icon of the window; a window manager that takes none, or a failure, leaves
// the window as it was: the icon changes nothing of the game.
void set_window_icon(SDL_Window* window);

}  // namespace kib
