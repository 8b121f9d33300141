// The pointer's rests, for tooltips: a motion with no button held and then none for a
// moment is a rest; so is the pen held down that long. The wait for events gets a timeout
// only while a rest is pending, so the idle program still blocks without one.
#pragma once

#include "platform/sdl/screen_scaling.h"

#include <SDL.h>

#include <cstdint>

namespace plat::sdl::hover {

inline constexpr uint32_t kRestMilliseconds = 500;
inline constexpr int kRested = 2;

// Watch an event for the start or end of a rest.
void Observe(const SDL_Event& event, const Placement& place);
// Like SDL_WaitEvent (1 with an event, 0 when the queue is gone), but a rest that falls
// due meanwhile is reported to the window system (input::Hover) and returns kRested.
int WaitEvent(SDL_Event* event);

}  // namespace plat::sdl::hover
