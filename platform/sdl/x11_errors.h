// What the X connection can do to the program: errors SDL's own event wake-ups cause and
// that must not end it, and the loss of the display, which must not lose the game.
#pragma once

namespace plat::sdl {

// To call before SDL starts its video: SDL puts its own handler in front and hands errors
// on to this one, and it puts this one back before it closes its connections at shutdown,
// which is when the stray error arrives.
void TolerateStrayWakeupErrors();

// When the connection to the display breaks (the X server ends, the session is logged
// out), Xlib ends the program from inside whatever call noticed. Before it does, the
// emergency save runs (RunEmergencySave): the records are whole in memory, and writing the
// file needs nothing from the display. The program then ends with 1.
void SaveWhenTheDisplayGoes();

}  // namespace plat::sdl
