// The desktop back end: one SDL2 window showing the device screen, the mouse as the pen,
// the keys platform/shared/keys lets through, sound and the desktop's document viewer.
// Only the program's entry point starts it; nothing here exposes SDL.
#pragma once

#include "platform/platform.h"

#include <cstdint>

namespace plat::sdl {

// Opens the desktop window and installs the back end. Returns false, after one line on
// stderr, when there is no display to show it on, or when nothing can keep a second copy
// from writing the same save file (single_copy::Claim).
bool Start();

// Closes the window and the audio device and uninstalls the back end.
void Stop();

// The window's icon, given before Start: a picture whose pixels of the given colour are
// left transparent. The picture must outlive the program's run.
void SetWindowIcon(const BitmapResource& picture, uint32_t transparentRgb);

}  // namespace plat::sdl
