// The system layer of the window system: what the layers above it share of the system calls.
//
// Shape of the thing:
// - The window system stands in four layers, each a folder and a library, each calling only
//   the ones below it: system (this one) < gdi (contexts, drawing, text) < user (windows,
//   messages, dialogs, the standard controls) < commctrl (the command bar with its menus and
//   tooltips, the status bar). Whatever resets the whole system stands above all four
//   (platform/reset.cpp).
// - The system layer knows nothing of windows or pixels: time and chance, formatting, sound
//   requests, the input panel, starting the help viewer, the file calls, lines for the host,
//   and the one pointer to the back end that every layer above reaches the host through.
// - Time, chance, sound and documents come from the back end; without one installed, time
//   stands still at 0, chance gives 0 and nothing plays or opens.
// - A name the program gives for a file of its own (a sound, the help, the save file) passes
//   the plain-file-name rule (PlainFileName) here, in the call that takes it, and reaches a
//   back end or the host only if it is such a name.
// - The file calls reach only the data folder; a save writes a new file and renames it over
//   the old one when closed (files.cpp).
#pragma once

#include "platform/backend.h"
#include "platform/platform.h"

namespace plat {

// Send a notice to the back end, if one is installed.
void TraceToBackend(const TraceEvent& event);

// The system layer's part of ResetWindowSystem: the generator back at seed 1.
void ResetSystem();

}  // namespace plat
