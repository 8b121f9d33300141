// Pacing of what the main window draws outside painting (popping and settling, the startup
// demo): on the handheld each cell copy took a moment, so a pop's settling played as a
// quick cascade. Here a blit that would overwrite part of the main window drawn since the
// screen was last shown first shows the screen and waits one frame, so every move of a
// bubble is seen. Painting and everything else shows when the program next waits.
// Shared by the back ends that show the screen to a person (desktop window, web page).
#pragma once

#include "platform/backend.h"

#include <cstdint>

namespace plat::shared::pacing {

inline constexpr uint32_t kFrameMilliseconds = 15;

// A notice from the window system; may wait a frame through the back end's Sleep, which
// shows the screen first.
void Observe(const TraceEvent& event, Backend& backend);
// The screen was just shown: everything drawn so far has been seen.
void Presented();

}  // namespace plat::shared::pacing
