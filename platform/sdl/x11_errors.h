// X errors that SDL's own event wake-ups can cause and that must not end the program.
#pragma once

namespace plat::sdl {

// To call before SDL starts its video: SDL puts its own handler in front and hands errors
// on to this one, and it puts this one back before it closes its connections at shutdown,
// which is when the stray error arrives.
void TolerateStrayWakeupErrors();

}  // namespace plat::sdl
