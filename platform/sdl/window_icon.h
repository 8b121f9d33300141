// The desktop window's icon, from a picture the program hands over before the start.
#pragma once

#include <SDL.h>

namespace plat::sdl {

// Give the window the icon set with SetWindowIcon, if any.
void ApplyWindowIcon(SDL_Window* window);

}  // namespace plat::sdl
