#include "platform/sdl/x11_window.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>

namespace plat::sdl {

namespace {

// The X11 connection and window of an SDL window; false outside X11.
bool X11Parts(SDL_Window* window, Display** display, Window* x11Window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11 ||
        info.info.x11.display == nullptr) {
        return false;
    }
    *display = info.info.x11.display;
    *x11Window = info.info.x11.window;
    return true;
}

bool Mapped(Display* display, Window window) {
    XWindowAttributes attributes;
    return XGetWindowAttributes(display, window, &attributes) != 0 && attributes.map_state != IsUnmapped;
}

// A window manager maps a window within milliseconds once it runs; one still starting gets
// the request again every so often, long enough for a slow start on a loaded machine.
constexpr Uint32 kAskAgainMilliseconds = 250;
constexpr Uint32 kGiveUpMilliseconds = 10000;
constexpr Uint32 kLookMilliseconds = 5;

}  // namespace

void WindowSizeShown(SDL_Window* window, int* width, int* height) {
    Display* display = nullptr;
    Window x11Window = 0;
    XWindowAttributes attributes;
    if (X11Parts(window, &display, &x11Window) && XGetWindowAttributes(display, x11Window, &attributes) != 0) {
        *width = attributes.width;
        *height = attributes.height;
        return;
    }
    SDL_GetWindowSize(window, width, height);
}

void MapWindowSurely(SDL_Window* window) {
    Display* display = nullptr;
    Window x11Window = 0;
    if (!X11Parts(window, &display, &x11Window)) return;
    const Uint32 start = SDL_GetTicks();
    Uint32 asked = start;
    XMapRaised(display, x11Window);
    XSync(display, False);
    while (!Mapped(display, x11Window)) {
        const Uint32 now = SDL_GetTicks();
        if (now - start >= kGiveUpMilliseconds) return;
        if (now - asked >= kAskAgainMilliseconds) {
            XMapRaised(display, x11Window);
            XSync(display, False);
            asked = now;
        }
        SDL_Delay(kLookMilliseconds);
    }
}

}  // namespace plat::sdl
