/* What the small X tools share: a display whose errors end the tool, and the pixels of a
 * window region as 0xRRGGBB values. */
#ifndef KORVANE_TESTS_DESKTOP_XIMAGE_H
#define KORVANE_TESTS_DESKTOP_XIMAGE_H

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static inline int ximage_failed(Display* display, XErrorEvent* error) {
    (void)display;
    fprintf(stderr, "X error %d\n", error->error_code);
    exit(1);
}

static inline Display* ximage_open(void) {
    Display* display = XOpenDisplay(NULL);
    if (display == NULL) {
        fprintf(stderr, "no display\n");
        exit(1);
    }
    XSetErrorHandler(ximage_failed);
    return display;
}

/* "root" or a window id as xdotool prints it. */
static inline Window ximage_window(Display* display, const char* name) {
    return strcmp(name, "root") == 0 ? DefaultRootWindow(display) : (Window)strtoul(name, NULL, 0);
}

static inline unsigned ximage_channel(unsigned long pixel, unsigned long mask) {
    if (mask == 0) {
        return 0;
    }
    int shift = 0;
    while (((mask >> shift) & 1) == 0) {
        ++shift;
    }
    return (unsigned)(((pixel & mask) >> shift) * 255 / (mask >> shift));
}

/* The region's pixels, row by row, as 0xRRGGBB; the caller frees them. Width and height of
 * 0 or less mean "to the window's edge". */
static inline unsigned* ximage_grab(Display* display, Window window, int x, int y, int* width, int* height) {
    XWindowAttributes attributes;
    XGetWindowAttributes(display, window, &attributes);
    if (*width <= 0) {
        *width = attributes.width - x;
    }
    if (*height <= 0) {
        *height = attributes.height - y;
    }
    XImage* image = XGetImage(display, window, x, y, (unsigned)*width, (unsigned)*height, AllPlanes,
                              ZPixmap);
    if (image == NULL) {
        fprintf(stderr, "no image\n");
        exit(1);
    }
    unsigned* rgb = malloc(sizeof *rgb * (size_t)*width * (size_t)*height);
    if (rgb == NULL) {
        exit(1);
    }
    const Visual* v = attributes.visual;
    for (int row = 0; row < *height; ++row) {
        for (int col = 0; col < *width; ++col) {
            unsigned long p = XGetPixel(image, col, row);
            rgb[row * *width + col] = ximage_channel(p, v->red_mask) << 16 |
                                      ximage_channel(p, v->green_mask) << 8 |
                                      ximage_channel(p, v->blue_mask);
        }
    }
    XDestroyImage(image);
    return rgb;
}

#endif
