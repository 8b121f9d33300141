#include "platform/sdl/x11_errors.h"

#include "platform/backend.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <unistd.h>

#include <cstdio>
#include <mutex>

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

// Xlib calls this once per connection that breaks, possibly from two threads (SDL wakes
// the main thread through a second connection): the first saves and ends the process; any
// other waits on the lock until it has. _exit, since Xlib would otherwise exit() with
// other threads still running; nothing else is left to do.
std::mutex ending;

int OnDisplayLost(Display*) {
    ending.lock();
    std::fputs("korvane: the display is gone; saving the game and ending\n", stderr);
    RunEmergencySave();
    _exit(1);
}

}  // namespace

void TolerateStrayWakeupErrors() {
    XErrorHandler current = XSetErrorHandler(OnXError);
    if (current != OnXError) {
        previous = current;  // Xlib's default, which reports the error and exits
    }
}

void SaveWhenTheDisplayGoes() { XSetIOErrorHandler(OnDisplayLost); }

}  // namespace plat::sdl
