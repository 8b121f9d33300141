// Which keys pressed on the host reach the program: the one choice every back end asks,
// so the desktop window and the web page take the same keys. A back end only turns its
// own key codes into virtual keys (0 for a key that has none) and its modifier state into
// input::kShift, input::kControl and input::kAlt.
//
// What reaches the program: F1, F10, Enter, Escape, Tab, Space and the arrows, with Shift
// or Ctrl or neither; letters with Ctrl. A key held down repeats only for the arrows. Keys
// held with Alt are left to the desktop (its window menu and shortcuts), and so is every
// other key; a back end's own keys (such as the desktop window's F11) never get here.
#pragma once

#include "platform/backend.h"

#include <cstdint>

namespace plat::shared::keys {

// Whether a key press goes to the program; `repeat` when the host reports it as the repeat
// of a key held down.
bool Reaches(UINT virtualKey, uint32_t modifiers, bool repeat);

// Hands the key to the window system (input::KeyDown) when it reaches the program; returns
// whether it did, so that a back end can leave the other keys to its host.
bool Deliver(UINT virtualKey, uint32_t modifiers, bool repeat);

}  // namespace plat::shared::keys
