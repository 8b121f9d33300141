/* Stacking order and a window to put over another, for a desktop without a window manager.
 * Usage: xstack cover X Y WIDTH HEIGHT   maps a plain window there, prints its id once it is
 *                                        mapped, and keeps it until the tool is ended
 *        xstack order                    prints the root's children, bottom first */
#include "ximage.h"

#include <unistd.h>

int main(int argc, char** argv) {
    if (argc == 6 && strcmp(argv[1], "cover") == 0) {
        Display* display = ximage_open();
        Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), atoi(argv[2]),
                                            atoi(argv[3]), (unsigned)atoi(argv[4]),
                                            (unsigned)atoi(argv[5]), 0, 0, 0x800000);
        XSelectInput(display, window, StructureNotifyMask);
        XMapRaised(display, window);
        XEvent event;
        do {
            XNextEvent(display, &event);
        } while (event.type != MapNotify);
        printf("%lu\n", window);
        fflush(stdout);
        for (;;) {
            pause();
        }
    }
    if (argc == 2 && strcmp(argv[1], "order") == 0) {
        Display* display = ximage_open();
        Window root, parent, *children = NULL;
        unsigned count = 0;
        if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
            return 1;
        }
        for (unsigned i = 0; i < count; ++i) {
            printf("%lu\n", children[i]);
        }
        XFree(children);
        XCloseDisplay(display);
        return 0;
    }
    fprintf(stderr, "usage: xstack cover X Y WIDTH HEIGHT | xstack order\n");
    return 2;
}
