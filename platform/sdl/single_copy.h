// One running copy per user on the desktop.
//
// The first copy holds a lock (flock on a file in $XDG_RUNTIME_DIR, else in a private
// folder /tmp/korvane-<uid>) for as long as it runs; the kernel drops it when the process
// ends, however it ends, so a crash never leaves it stale. Beside the lock the running copy
// listens on a UNIX socket: a later copy connects, says "raise", and the running copy
// brings its window to the front. Only connections from the same user are heard.
//
// The runtime folder may be unusable, or another session's: the running copy also holds
// the data folder's lock (LockDataFolder), so two copies never write one save file. A copy
// found only through that lock cannot be raised; the later start just ends.
#pragma once

#include <SDL.h>

namespace plat::sdl::single_copy {

// Take the locks, or learn that another copy holds one. Call after SDL_Init. Returns false,
// after one line on stderr, when neither lock can be taken: the program must not run, since
// nothing would keep another copy from writing the same save file.
bool Claim();
// Another copy of this user held the lock when Claim ran.
bool OtherCopyRunning();
// Ask the running copy to raise its window; true when it answered.
bool AskToRaise();
// True, after raising and focusing the window, when the event is a raise request.
bool HandleEvent(const SDL_Event& event, SDL_Window* window);
// Stop listening and let the lock go.
void Release();

}  // namespace plat::sdl::single_copy
