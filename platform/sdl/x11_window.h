// The window's size as the display shows it, which is not always the size SDL takes it to
// have: SDL counts a fullscreen request as done at once, while on X11 only the window
// manager carries it out, and with none (or one that declines) the window keeps its size.
#pragma once

#include <SDL.h>

namespace plat::sdl {

// The window's size on the display; outside X11, SDL's own.
void WindowSizeShown(SDL_Window* window, int* width, int* height);

}  // namespace plat::sdl
