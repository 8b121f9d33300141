/* Prints the colour of one pixel of a window as RRGGBB, as the X server shows it.
 * Usage: xpixel WINDOW-ID X Y */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>
#include <stdlib.h>

static int failed(Display* display, XErrorEvent* error) {
    (void)display;
    fprintf(stderr, "xpixel: X error %d\n", error->error_code);
    exit(1);
}

/* The 8-bit value of one colour channel of a TrueColor pixel. */
static unsigned channel(unsigned long pixel, unsigned long mask) {
    if (mask == 0) {
        return 0;
    }
    int shift = 0;
    while (((mask >> shift) & 1) == 0) {
        ++shift;
    }
    unsigned long max = mask >> shift;
    return (unsigned)(((pixel & mask) >> shift) * 255 / max);
}

int main(int argc, char** argv) {
    if (argc != 4) {
        fprintf(stderr, "usage: xpixel WINDOW-ID X Y\n");
        return 2;
    }
    Display* display = XOpenDisplay(NULL);
    if (display == NULL) {
        fprintf(stderr, "xpixel: no display\n");
        return 1;
    }
    XSetErrorHandler(failed);
    Window window = (Window)strtoul(argv[1], NULL, 0);
    XWindowAttributes attributes;
    XGetWindowAttributes(display, window, &attributes);
    XImage* image = XGetImage(display, window, atoi(argv[2]), atoi(argv[3]), 1, 1, AllPlanes,
                              ZPixmap);
    if (image == NULL) {
        fprintf(stderr, "xpixel: no image\n");
        return 1;
    }
    unsigned long pixel = XGetPixel(image, 0, 0);
    printf("%02x%02x%02x\n", channel(pixel, attributes.visual->red_mask),
           channel(pixel, attributes.visual->green_mask),
           channel(pixel, attributes.visual->blue_mask));
    XDestroyImage(image);
    XCloseDisplay(display);
    return 0;
}
