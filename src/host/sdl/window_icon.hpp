// The window's own icon, the picture the desktop entry shows (host/icon.hpp).
#pragma once

#include <SDL.h>

#include "host/icon.hpp"

namespace kib {

// The window's icon picture. Drawn before SDL starts, the screen the drawing takes is given
// back before SDL's own allocations, which then use its place instead of growing the heap.
IconPicture window_icon();

// Sets the icon of the window; a window manager that takes none, or a failure, leaves
// the window as it was: the icon changes nothing of the game.
void set_window_icon(SDL_Window* window, IconPicture icon);

}  // namespace kib
