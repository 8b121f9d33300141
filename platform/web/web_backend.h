// The browser back end: the device screen on a canvas in a page, pointer and keys, Web
// Audio, the help in a new tab, and the device folder kept in the browser's storage. Only
// the page's entry point starts it; the page itself (page.js) does the browser's side.
#pragma once

#include <cstdint>

namespace plat::web {

// Installs the back end, with the page's storage already copied into the device folder.
// The save file (a plain name in the device folder) is kept only whole: a stored value that
// is not exactly saveFileSize bytes is damaged; it is set aside unread.
void Start(const char* saveFileName, uint32_t saveFileSize);

// Uninstalls it and tells the page the program has ended.
void Stop();

}  // namespace plat::web
