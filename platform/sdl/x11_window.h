// What only X11 tells or needs, beside SDL: the window's size as the display shows it, which
// is not always the size SDL takes it to have (SDL counts a fullscreen request as done at
// once, while on X11 only the window manager carries it out, and with none, or one that
// declines, the window keeps its size); and a first showing that does not hang on a window
// manager that lost the request.
#pragma once

#include <SDL.h>

namespace plat::sdl {

// The window's size on the display; outside X11, SDL's own.
void WindowSizeShown(SDL_Window* window, int* width, int* height);

// Asks for the window to be mapped until the display maps it, for a few seconds at most; on
// X11 only. SDL asks once and then waits for the map without end, and a window manager
// still starting up (one started with the session, beside the program) can drop that one
// request: the program would hang with no window. Once the window is mapped, SDL's own
// showing does not wait.
void MapWindowSurely(SDL_Window* window);

}  // namespace plat::sdl
