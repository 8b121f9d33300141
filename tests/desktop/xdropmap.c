// A window manager that drops the first request to map a window and grants every later one,
// as one still starting up can; it answers requests to move or resize as asked. Prints
// "ready" once it holds the display's window management. Usage: xdropmap (on $DISPLAY)
#include <X11/Xlib.h>
#include <stdio.h>

int main(void) {
    Display* display = XOpenDisplay(NULL);
    if (display == NULL) {
        fprintf(stderr, "xdropmap: cannot open the display\n");
        return 1;
    }
    // Another window manager makes this fail, and Xlib's default handler ends the program.
    XSelectInput(display, DefaultRootWindow(display), SubstructureRedirectMask);
    XSync(display, False);
    puts("ready");
    fflush(stdout);
    int dropped = 0;
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == MapRequest) {
            if (!dropped) {
                dropped = 1;
                continue;
            }
            XMapWindow(display, event.xmaprequest.window);
        } else if (event.type == ConfigureRequest) {
            const XConfigureRequestEvent* request = &event.xconfigurerequest;
            XWindowChanges changes = {request->x, request->y, request->width, request->height,
                                      request->border_width, request->above, request->detail};
            XConfigureWindow(display, request->window, (unsigned)request->value_mask, &changes);
        }
        XFlush(display);
    }
}
