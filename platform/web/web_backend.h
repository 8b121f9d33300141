// The browser back end: the device screen on a canvas in a page, pointer and keys, Web
// Audio, the help in a new tab, and the device folder kept in the browser's storage. Only
// the page's entry point starts it; the page itself (page.js) does the browser's side.
#pragma once

namespace plat::web {

// What saves the game: run whenever the program is about to wait for the player after
// input that may have changed something, and at its first wait, so the browser's storage
// always holds what the desktop would save at exit. Give it before Start.
void SetSaveRoutine(void (*routine)());

// Installs the back end, with the page's storage already copied into the device folder.
void Start();

// Uninstalls it and tells the page the program has ended.
void Stop();

}  // namespace plat::web
