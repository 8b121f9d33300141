// SDL's events as the pointer's rests (platform/shared/rest_timer.h), for tooltips.
#pragma once

#include "platform/shared/screen_placement.h"

#include <SDL.h>

namespace plat::sdl::hover {

inline constexpr int kRested = 2;

// Watch an event for the start or end of a rest.
void Observe(const SDL_Event& event, const shared::Placement& place);
// Like SDL_WaitEvent (1 with an event, 0 when the queue is gone), but a rest that falls
// due meanwhile is reported to the window system (input::Hover) and returns kRested.
int WaitEvent(SDL_Event* event);

}  // namespace plat::sdl::hover
