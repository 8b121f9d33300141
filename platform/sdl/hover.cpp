#include "platform/sdl/hover.h"

#include "platform/backend.h"

namespace plat::sdl::hover {

namespace {

bool pending = false;
Uint64 due = 0;
int32_t restX = 0;
int32_t restY = 0;

void Cancel() {
    pending = false;
    input::HoverEnd();
}

void Start(int32_t x, int32_t y, const Placement& place) {
    input::HoverEnd();
    pending = ToDevice(place, x, y, &restX, &restY);
    due = SDL_GetTicks64() + kRestMilliseconds;
}

}  // namespace

void Observe(const SDL_Event& event, const Placement& place) {
    switch (event.type) {
    case SDL_MOUSEMOTION:
        Start(event.motion.x, event.motion.y, place);
        break;
    case SDL_MOUSEBUTTONDOWN:
        if (event.button.button == SDL_BUTTON_LEFT) {
            Start(event.button.x, event.button.y, place);  // tap and hold
        } else {
            Cancel();
        }
        break;
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEWHEEL:
    case SDL_KEYDOWN:
        Cancel();
        break;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_LEAVE || event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            Cancel();
        }
        break;
    default:
        break;
    }
}

int WaitEvent(SDL_Event* event) {
    for (;;) {
        if (!pending) return SDL_WaitEvent(event);
        const Uint64 now = SDL_GetTicks64();
        if (now >= due) {
            pending = false;
            input::Hover(restX, restY);
            return kRested;
        }
        if (SDL_WaitEventTimeout(event, static_cast<int>(due - now)) == 1) return 1;
    }
}

}  // namespace plat::sdl::hover
