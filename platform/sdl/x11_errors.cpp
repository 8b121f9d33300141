#include "platform/sdl/x11_errors.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>

namespace plat::sdl {

namespace {

XErrorHandler previous = nullptr;

// SDL wakes its blocking event wait by sending a message to the window through a second
// connection to the X server. The server may take that message only after the first
// connection has destroyed the window at shutdown; the BadWindow it answers then would reach
// Xlib's default handler, which ends the program with 1 instead of the game's exit code.
int OnXError(Display* display, XErrorEvent* error) {
    if (error->error_code == BadWindow && error->request_code == X_SendEvent) {
        return 0;
    }
    return previous != nullptr ? previous(display, error) : 0;
}

}  // namespace

void TolerateStrayWakeupErrors() {
    XErrorHandler current = XSetErrorHandler(OnXError);
    if (current != OnXError) {
        previous = current;  // Xlib's default, which reports the error and exits
    }
}

}  // namespace plat::sdl
