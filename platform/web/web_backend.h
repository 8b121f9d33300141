// The browser back end: the device screen on a canvas in a page, pointer and keys, Web
// Audio, the help in a new tab, and the device folder kept in the browser's storage. Only
// the page's entry point starts it; the page itself (page.js) does the browser's side.
#pragma once

#include <cstdint>
#include <vector>

namespace plat::web {

// Where the page's sounds come from: the site holds no sound files, the program makes each
// one the first time it is played. samples gives the samples of a sound file by its plain
// name, 16-bit mono at sampleRate, or none for a name that is no sound.
struct SoundSource {
    int32_t sampleRate;
    std::vector<int16_t> (*samples)(const char* name);
};

// Installs the back end, with the page's storage already copied into the device folder.
// The save file (a plain name in the device folder) is kept only whole: a stored value that
// is not exactly saveFileSize bytes is damaged; it is set aside unread.
void Start(const char* saveFileName, uint32_t saveFileSize, SoundSource sounds);

// Uninstalls it and tells the page the program has ended.
void Stop();

}  // namespace plat::web
