// The pen as a back end that shows the screen to a person turns its pointer into it: put
// down on the device screen, it stays down wherever the pointer goes until it is lifted, and
// moves and lifts off the screen land on its nearest pixel. Shared by the desktop window and
// the web page; each calls these with points of its window or page and the placement of
// the screen there, and they hand the pen's input to the window system.
#pragma once

#include "platform/shared/screen_placement.h"

#include <cstdint>

namespace plat::shared::pen {

// The pointer's button went down at a point: the pen goes down when the point is on the
// device screen and the pen is up. True when it did.
bool Down(const Placement& place, int32_t x, int32_t y);
// The pointer moved with its button held: true when the pen is down and moved along.
bool Move(const Placement& place, int32_t x, int32_t y);
// The pointer's button came up at a point: true when the pen was down and is lifted there.
bool Up(const Placement& place, int32_t x, int32_t y);
// The pointer went elsewhere (the window lost the focus, the browser took the pointer): the
// pen is lifted where it was last, so it never stays down for good. True when it was down.
bool Lift();
// Up, at the start of a run.
void Reset();

}  // namespace plat::shared::pen
