// Pacing of what the main window draws outside painting (popping and settling, the startup
// demo): on the handheld each cell copy took a moment, so a pop's settling played as a
// quick cascade. Here a blit that would overwrite part of the main window drawn since the
// screen was last shown first shows the screen and waits one frame, so every move of a
// bubble is seen. Painting and everything else shows when the program next waits.
#pragma once

#include "platform/backend.h"

#include <cstdint>

namespace plat::sdl::pacing {

inline constexpr uint32_t kFrameMilliseconds = 15;

// A notice from the window system; may present through the back end and wait a frame.
void Observe(const TraceEvent& event, Backend& backend);
// The screen was just shown: everything drawn so far has been seen.
void Presented();

}  // namespace plat::sdl::pacing
