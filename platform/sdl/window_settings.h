// What the desktop window remembers from one start to the next: the whole scale it showed
// the device screen at, and whether it was fullscreen. A small text file of the desktop's
// own, $XDG_CONFIG_HOME/korvane/window.conf, never part of the game's save file; a missing
// or damaged one means the defaults.
#pragma once

#include <cstdint>
#include <string>

namespace plat::sdl {

struct WindowSettings {
    int32_t scale = 0;  // 0: none remembered
    bool fullscreen = false;
};

inline constexpr int32_t kMaxRememberedScale = 64;

// The settings in a file's text; defaults for a text that is damaged in any way.
WindowSettings ParseWindowSettings(const std::string& text);
std::string FormatWindowSettings(const WindowSettings& settings);

// The file in the user's config folder, or "" when there is no such folder.
std::string WindowSettingsPath();
// Read from the file; defaults when it is missing, unreadable, not a regular file or damaged.
WindowSettings LoadWindowSettings(const std::string& path);
// Written whole or not at all (a new file renamed over the old); false, with one line for
// the host, when it cannot be.
bool SaveWindowSettings(const std::string& path, const WindowSettings& settings);

// The scale a window opens at on a display whose usable area is given (0 x 0 when not
// known): the remembered one while the display has room for it, the largest that does
// when it has not, and with nothing remembered the largest within 90 % of the area.
int32_t ChooseWindowScale(int32_t usableWidth, int32_t usableHeight, int32_t remembered);

// Where a window of the given length starts along one side of the display's usable area
// (start and length): centred, and on a display too small for it, at the area's start, so
// its menu and title are never off the screen.
int32_t WindowStart(int32_t usableStart, int32_t usableLength, int32_t windowLength);

}  // namespace plat::sdl
