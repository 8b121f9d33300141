// The save written while the program waits for the player, on a thread of its own: flushing
// a file to the disk takes from a fraction of a millisecond to tens of milliseconds on a busy
// disk, and a tap the player makes meanwhile must not wait for it. The routine run is the
// resting save's write (SaveAtRest), which reads none of the program's records.
#pragma once

namespace plat::sdl::saver {

void Start();
// Asks for one write soon. Asked again while one is under way, it writes once more after it.
void Request();
// Lets a write asked for run to its end, then ends the thread.
void Stop();

}  // namespace plat::sdl::saver
