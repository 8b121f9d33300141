// The browser back end: the device screen on a canvas in a page, pointer and keys, Web
// Audio, the help in a new tab, and the device folder kept in the browser's storage. Only
// the page's entry point starts it; the page itself (page.js) does the browser's side.
#pragma once

#include <cstdint>

namespace plat::web {

// What saves the game: run whenever the program is about to wait for the player after
// input that may have changed something, and at its first wait, so the browser's storage
// always holds what the desktop would save at exit. It returns true when it wrote the save
// file (only then is the device folder copied into the browser's storage). Give it before
// Start.
void SetSaveRoutine(bool (*routine)());

// Installs the back end, with the page's storage already copied into the device folder.
// The save file (a plain name in the device folder) is kept only whole: a stored value that
// is not exactly saveFileSize bytes is damaged; it is set aside unread.
void Start(const char* saveFileName, uint32_t saveFileSize);

// Uninstalls it and tells the page the program has ended.
void Stop();

}  // namespace plat::web
