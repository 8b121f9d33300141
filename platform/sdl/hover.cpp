/*
 * Feeds pointer events to the shared rest timer and ends the event wait when a rest falls due.
 * Observe starts or cancels the timer by event type, and WaitEvent sleeps no longer than that
 * timer has left. Both go by SDL_GetTicks64, so the two must stay on the same clock.
 */
#include "platform/sdl/hover.h"

#include "platform/shared/rest_timer.h"

namespace plat::sdl::hover {

namespace {

void Start(int32_t x, int32_t y, const shared::Placement& place) {
    int32_t deviceX = 0;
    int32_t deviceY = 0;
    const bool onScreen = shared::ToDevice(place, x, y, &deviceX, &deviceY);
    shared::rest_timer::Start(onScreen, deviceX, deviceY, SDL_GetTicks64());
}

}  // namespace

void Observe(const SDL_Event& event, const shared::Placement& place) {
    switch (event.type) {
    case SDL_MOUSEMOTION:
        Start(event.motion.x, event.motion.y, place);
        break;
    case SDL_MOUSEBUTTONDOWN:
        if (event.button.button == SDL_BUTTON_LEFT) {
            Start(event.button.x, event.button.y, place);  // tap and hold
        } else {
            shared::rest_timer::Cancel();
        }
        break;
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEWHEEL:
    case SDL_KEYDOWN:
        shared::rest_timer::Cancel();
        break;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_LEAVE || event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            shared::rest_timer::Cancel();
        }
        break;
    default:
        break;
    }
}

int WaitEvent(SDL_Event* event) {
    for (;;) {
        const int64_t remaining = shared::rest_timer::Remaining(SDL_GetTicks64());
        // A negative remainder leaves nothing to time, so the wait has no limit.
        if (remaining < 0) return SDL_WaitEvent(event);
        if (shared::rest_timer::ReportIfDue(SDL_GetTicks64())) return kRested;
        // 0 here is a timeout, not a lost queue, so the loop asks the timer again.
        if (SDL_WaitEventTimeout(event, static_cast<int>(remaining)) == 1) return 1;
    }
}

}  // namespace plat::sdl::hover
